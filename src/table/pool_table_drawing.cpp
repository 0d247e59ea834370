// The table's device half: its meshes in buffers, its textures and materials,
// and the drawing of one frame of it.
#include <cstring>

#include "core/error.h"
#include "platform/buffer_copy.h"
#include "platform/image_file.h"
#include "table/pool_table.h"
#include "table/pool_table_meshes.h"

namespace vellicor {

namespace {

// The cushion shadows lie above the pocket holes (0.01 over 0.005), so a shadow falling across a
// hole darkens it, and both lie off the cloth at y = 0.
constexpr float kShadowHeight = 0.01f;  // cushion shadows lie just above the cloth
constexpr float kHoleHeight = 0.005f;   // pocket holes lie between cloth and shadows

// Diffuse and ambient share one colour, so the unlit side keeps the same hue; with no specular
// passed, the highlight stays off.
Material MakeMaterial(const Vector4& colour, const Vector4& specular) {
  Material m;
  m.Diffuse = colour;
  m.Ambient = colour;
  m.Specular = specular;
  m.Power = 10;
  return m;
}

// Copies a vertex array of one layout into the device's layout.
std::vector<Vertex> ToDeviceVertices(const std::vector<MeshVertex>& vertices) {
  // The two layouts are copied byte for byte, which needs their fields in the same order; the
  // assert checks only that the sizes match.
  std::vector<Vertex> out(vertices.size());
  static_assert(sizeof(Vertex) == sizeof(MeshVertex));
  // An empty array skips the copy, so no empty vector's data pointer reaches memcpy.
  if (!vertices.empty()) std::memcpy(out.data(), vertices.data(), vertices.size() * sizeof(Vertex));
  return out;
}

// The meshes are triangle lists, three indices per triangle: 6 indices give 2 triangles.
std::uint32_t TriangleCount(const PoolTable::MeshBuffers& mesh) {
  return static_cast<std::uint32_t>(mesh.IndexCount / 3);
}

}  // namespace

// DrawTable puts this identity back as the world matrix after the pocket loop has moved it.
PoolTable::PoolTable() : TableWorld(IdentityMatrix()) {}
PoolTable::~PoolTable() = default;

void PoolTable::CreateTable(float width, float length, Device& device, const std::string& appPath,
                            const Vector4& lightVector) {
  // The builders below all go through device_ and appPath_, so these are set first.
  device_ = &device;
  appPath_ = appPath;
  // The geometry comes before the builders, which read its pockets, rails and cushion profiles.
  ComputeGeometry(width, length);

  // Indexed as TableMaterials says: brown body, rail top white with the only specular highlight,
  // white bed so the cloth picture shows as is, grey pocket walls, green cushions.
  TableMaterials[0] = MakeMaterial(MakeVector4(153 / 255.0f, 113 / 255.0f, 84 / 255.0f, 0), {});
  TableMaterials[1] = MakeMaterial(MakeVector4(1, 1, 1, 0), MakeVector4(0.8f, 0.8f, 0.8f, 0));
  TableMaterials[2] = MakeMaterial(MakeVector4(1, 1, 1, 0), {});
  TableMaterials[3] = MakeMaterial(MakeVector4(0.4f, 0.4f, 0.4f, 0), {});
  TableMaterials[4] = MakeMaterial(MakeVector4(0.2f, 0.6f, 0.2f, 0), {});

  // Stops at the first builder the device cannot serve.
  const bool built = CreatePocket() && CreateBody() && CreateRailTop() && CreateBed() && CreatePocketWalls() &&
                     CreateCushions();
  // Buffers that earlier builders made stay in their members when this throws.
  if (!built) throw GameError(kErrorTable, "Unable to create the Table");

  // The light is kept only once every buffer exists; DrawTable rebuilds the shadow matrix from it
  // each frame.
  LightVector = lightVector;
  ShadowPlane = PlaneThroughPoints(MakeVector3(0, kShadowHeight, 0), MakeVector3(1, kShadowHeight, 0),
                                   MakeVector3(0, kShadowHeight, 1));
}

// The names passed in begin with a backslash, to follow the folder.
std::unique_ptr<Texture> PoolTable::LoadTexture(const char* name) {
  return CreateTextureFromFile(*device_, AssetPath(appPath_, name));
}

// The counts are set before the buffers are asked for, and the vertices go up before the indices;
// 16-bit indices hold a mesh to 65536 vertices.
bool PoolTable::FillMesh(const TableMesh& mesh, MeshBuffers& buffers) {
  const std::vector<Vertex> vertices = ToDeviceVertices(mesh.Vertices);
  const auto vertexBytes = static_cast<std::uint32_t>(vertices.size() * sizeof(Vertex));
  const auto indexBytes = static_cast<std::uint32_t>(mesh.Indices.size() * sizeof(std::uint16_t));
  buffers.VertexCount = static_cast<std::int32_t>(vertices.size());
  buffers.IndexCount = static_cast<std::int32_t>(mesh.Indices.size());
  buffers.Vertices = device_->CreateVertexBuffer(vertexBytes, 0, kFvfVertex, kPoolDefault);
  if (!buffers.Vertices) return false;
  FillVertexBuffer(*buffers.Vertices, 0, vertexBytes, 0, vertices.data());
  buffers.Indices = device_->CreateIndexBuffer(indexBytes, 0, Format::Index16, kPoolDefault);
  if (!buffers.Indices) return false;
  FillIndexBuffer(*buffers.Indices, 0, indexBytes, 0, mesh.Indices.data());
  return true;
}

// The decal has no index buffer: its 4 vertices are drawn as a strip of 2 triangles, once per
// pocket, each moved to its pocket by its own world matrix.
bool PoolTable::CreatePocket() {
  const std::vector<Vertex> vertices = ToDeviceVertices(BuildPocketMesh(*this).Vertices);
  const auto bytes = static_cast<std::uint32_t>(vertices.size() * sizeof(Vertex));
  PocketVertices = device_->CreateVertexBuffer(bytes, 0, kFvfVertex, kPoolDefault);
  if (!PocketVertices) return false;
  FillVertexBuffer(*PocketVertices, 0, bytes, 0, vertices.data());
  PocketTexture = LoadTexture("\\BlackHole.dds");
  return true;
}

bool PoolTable::CreateBody() { return FillMesh(BuildBodyMesh(*this), Body); }

bool PoolTable::CreateRailTop() {
  if (!FillMesh(BuildRailTopMesh(*this), RailTop)) return false;
  WoodTexture = LoadTexture("\\TexWood.bmp");
  return true;
}

bool PoolTable::CreateBed() {
  if (!FillMesh(BuildBedMesh(*this), Bed)) return false;
  ClothTexture = LoadTexture("\\TableTop.bmp");
  return true;
}

bool PoolTable::CreatePocketWalls() { return FillMesh(BuildPocketWallMesh(*this), PocketWalls); }

// The shadow vertices are the cushion vertices one for one, in the same order, so the shadow draw
// reuses the cushions' index buffer and counts.
bool PoolTable::CreateCushions() {
  const TableMesh mesh = BuildCushionMesh(*this);
  const std::vector<Vertex> vertices = ToDeviceVertices(mesh.Vertices);
  std::vector<ShadowVertex> shadow;
  for (const MeshShadowVertex& v : BuildCushionShadow(mesh)) shadow.push_back({v.x, v.y, v.z, v.colour});

  const auto vertexBytes = static_cast<std::uint32_t>(vertices.size() * sizeof(Vertex));
  const auto shadowBytes = static_cast<std::uint32_t>(shadow.size() * sizeof(ShadowVertex));
  const auto indexBytes = static_cast<std::uint32_t>(mesh.Indices.size() * sizeof(std::uint16_t));
  Cushions.VertexCount = static_cast<std::int32_t>(vertices.size());
  Cushions.IndexCount = static_cast<std::int32_t>(mesh.Indices.size());
  Cushions.Vertices = device_->CreateVertexBuffer(vertexBytes, 0, kFvfVertex, kPoolDefault);
  if (!Cushions.Vertices) return false;
  FillVertexBuffer(*Cushions.Vertices, 0, vertexBytes, 0, vertices.data());
  CushionShadowVertices = device_->CreateVertexBuffer(shadowBytes, 0, kFvfShadowVertex, kPoolDefault);
  if (!CushionShadowVertices) return false;
  FillVertexBuffer(*CushionShadowVertices, 0, shadowBytes, 0, shadow.data());
  Cushions.Indices = device_->CreateIndexBuffer(indexBytes, 0, Format::Index16, kPoolDefault);
  if (!Cushions.Indices) return false;
  FillIndexBuffer(*Cushions.Indices, 0, indexBytes, 0, mesh.Indices.data());

  // The collision outlines are read back from what is drawn.
  CushionOutlines = CushionOutlinesFromMesh(mesh);
  // CushionOutlines is written only once every cushion buffer exists.
  return true;
}

void PoolTable::DrawTable(const Skin* skin) {
  if (!device_) return;
  Device& d = *device_;
  const Material black{};
  // A skin replaces all five materials at once, never some of them.
  const std::array<Material, 5>& materials = skin ? skin->Materials : TableMaterials;

  d.SetTransform(Transform::World, TableWorld);
  d.SetVertexShader(kFvfVertex);

  // The skin's texture pointers are passed as they are, null included.
  d.SetTexture(0, skin ? skin->Wood : WoodTexture.get());
  d.SetMaterial(materials[1]);
  d.SetStreamSource(0, RailTop.Vertices.get(), VertexStride);
  d.SetIndices(RailTop.Indices.get(), 0);
  d.DrawIndexedPrimitive(Primitive::TriangleList, 0, RailTop.VertexCount, 0, TriangleCount(RailTop));

  d.SetTexture(0, skin ? skin->Cloth : ClothTexture.get());
  d.SetMaterial(materials[2]);
  d.SetStreamSource(0, Bed.Vertices.get(), VertexStride);
  d.SetIndices(Bed.Indices.get(), 0);
  d.DrawIndexedPrimitive(Primitive::TriangleList, 0, Bed.VertexCount, 0, TriangleCount(Bed));

  // The holes: black under lighting, shaped by the picture's alpha.
  d.SetMaterial(black);
  d.SetRenderState(RenderState::AlphaBlendEnable, 1);
  d.SetTextureStageState(0, StageState::AlphaOp, kTopSelectArg1);
  d.SetTextureStageState(0, StageState::AlphaArg1, kTaTexture);
  d.SetStreamSource(0, PocketVertices.get(), VertexStride);
  d.SetTexture(0, PocketTexture.get());
  for (const Vector3& pocket : TablePockets) {
    d.SetTransform(Transform::World, TranslationMatrix(pocket.x, kHoleHeight, pocket.z));
    d.DrawPrimitive(Primitive::TriangleStrip, 0, 2);
  }
  d.SetTextureStageState(0, StageState::AlphaOp, kTopSelectArg1);
  d.SetTextureStageState(0, StageState::AlphaArg1, kTaDiffuse);
  d.SetRenderState(RenderState::AlphaBlendEnable, 0);

  // Body and pocket walls are untextured, and the world goes back to the identity the pocket loop
  // left moved.
  d.SetTexture(0, nullptr);
  d.SetMaterial(materials[0]);
  d.SetTransform(Transform::World, TableWorld);
  d.SetStreamSource(0, Body.Vertices.get(), VertexStride);
  d.SetIndices(Body.Indices.get(), 0);
  d.DrawIndexedPrimitive(Primitive::TriangleList, 0, Body.VertexCount, 0, TriangleCount(Body));

  d.SetMaterial(materials[3]);
  d.SetStreamSource(0, PocketWalls.Vertices.get(), VertexStride);
  d.SetIndices(PocketWalls.Indices.get(), 0);
  d.DrawIndexedPrimitive(Primitive::TriangleList, 0, PocketWalls.VertexCount, 0, TriangleCount(PocketWalls));

  d.SetMaterial(materials[4]);
  // Only a skin dresses the cushions in cloth; its texture is cleared again so the shadow pass
  // draws in plain vertex colour.
  if (skin) d.SetTexture(0, skin->Cloth);
  d.SetStreamSource(0, Cushions.Vertices.get(), VertexStride);
  d.SetIndices(Cushions.Indices.get(), 0);
  d.DrawIndexedPrimitive(Primitive::TriangleList, 0, Cushions.VertexCount, 0, TriangleCount(Cushions));
  if (skin) d.SetTexture(0, nullptr);

  // The cushions flattened onto the cloth along the light, in their vertex
  // colour; with clockwise faces culled only one layer of the flattened
  // cushion darkens the cloth.
  d.SetTransform(Transform::World, ShadowMatrix(LightVector, ShadowPlane));
  d.SetVertexShader(kFvfShadowVertex);
  d.SetRenderState(RenderState::CullMode, kCullCw);
  d.SetRenderState(RenderState::SpecularEnable, 0);
  d.SetRenderState(RenderState::AlphaBlendEnable, 1);
  // With lighting off, the vertices' own colour (black, alpha 0.3) is drawn as it stands.
  d.SetRenderState(RenderState::Lighting, 0);
  d.SetMaterial(black);
  d.SetStreamSource(0, CushionShadowVertices.get(), ShadowVertexStride);
  // The index buffer bound for the cushions is still set, so no SetIndices call comes before this.
  d.DrawIndexedPrimitive(Primitive::TriangleList, 0, Cushions.VertexCount, 0, TriangleCount(Cushions));

  // Lighting, specular, counter-clockwise culling and blending off are the base state every other
  // draw expects, so they are restored here.
  d.SetRenderState(RenderState::Lighting, 1);
  d.SetRenderState(RenderState::SpecularEnable, 1);
  d.SetRenderState(RenderState::CullMode, kCullCcw);
  d.SetRenderState(RenderState::AlphaBlendEnable, 0);
}

}  // namespace vellicor
