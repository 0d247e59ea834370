// PoolTable: the table as it is drawn, its geometry (TableGeometry,
// table_geometry.h) with the meshes, textures and drawing.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/math.h"
#include "platform/device.h"
#include "table/table_geometry.h"

namespace vellicor {

struct TableMesh;

// The drawn table: the geometry with its meshes in device buffers, its
// textures and materials, and the drawing of one frame of it.
class PoolTable : public TableGeometry {
 public:
  PoolTable();
  ~PoolTable();
  PoolTable(const PoolTable&) = delete;
  PoolTable& operator=(const PoolTable&) = delete;
  PoolTable(PoolTable&&) = default;
  PoolTable& operator=(PoolTable&&) = default;

  // Computes the geometry, builds every mesh into device buffers and loads
  // the three textures from the folder appPath ("TableTop.bmp", "TexWood.bmp",
  // "BlackHole.dds"). lightVector is the scene light's direction with w = 0,
  // for the cushion shadows. Throws GameError(kErrorTable, "Unable to create
  // the Table") when the device gives no buffer; a texture that cannot be
  // loaded throws the loader's own error. The device must outlive the table.
  void CreateTable(float width, float length, Device& device, const std::string& appPath,
                   const Vector4& lightVector);
  // Another look's pictures and materials for the same meshes (the modern
  // look's cloth, polished wood and cloth-covered cushions).
  struct Skin {
    Texture* Cloth = nullptr;
    Texture* Wood = nullptr;
    // As TableMaterials; the cushions wear the cloth's picture.
    std::array<Material, 5> Materials{};
  };
  // Draws the whole table, in its own look or the skin's; leaves the base
  // state as it found it (see the drawing source for what else stays set).
  // Does nothing before CreateTable.
  void DrawTable(const Skin* skin = nullptr);
  // The pocket decal: a public builder, as the drawing of holes needs only it.
  bool CreatePocket();

  // ---- Filled by CreateTable ----
  // One indexed mesh in device buffers; counts as drawn.
  struct MeshBuffers {
    std::unique_ptr<VertexBuffer> Vertices;
    std::unique_ptr<IndexBuffer> Indices;
    std::int32_t VertexCount = 0;
    std::int32_t IndexCount = 0;
  };
  MeshBuffers Body, RailTop, Bed, PocketWalls, Cushions;
  std::unique_ptr<VertexBuffer> PocketVertices;       // the decal: 4 vertices, a strip
  std::unique_ptr<VertexBuffer> CushionShadowVertices;  // drawn with the cushions' indices
  std::uint32_t VertexStride = 32;                    // bytes of a Vertex
  std::uint32_t ShadowVertexStride = 16;              // bytes of a ShadowVertex
  std::unique_ptr<Texture> ClothTexture, WoodTexture, PocketTexture;
  // 0 body, 1 rail top, 2 bed, 3 pocket walls, 4 cushions.
  std::array<Material, 5> TableMaterials{};
  Vector4 LightVector{};   // the scene light's direction, w = 0
  Plane ShadowPlane{};     // the cushion shadows lie on it: y = 0.01
  Matrix4 TableWorld{};    // world matrix of every table mesh: the identity

 private:
  bool CreateBody();
  bool CreateRailTop();
  bool CreateBed();
  bool CreatePocketWalls();
  bool CreateCushions();
  bool FillMesh(const TableMesh& mesh, MeshBuffers& buffers);
  std::unique_ptr<Texture> LoadTexture(const char* name);

  Device* device_ = nullptr;
  std::string appPath_;
};

}  // namespace vellicor
