// PoolTable: the table's fixed geometry (outer rectangle, pockets, cushion
// outlines, bounds of play) as plain data, plus, later, its meshes and drawing.
//
// Table units, y up, the cloth at y = 0, the centre at the origin; x across
// the table, z along it. Pocket p (1..6) and cushion k (1..6) are stored at
// index p - 1 and k - 1.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/math.h"
#include "platform/device.h"
#include "table/pocket_number.h"

namespace vellicor {

struct TableMesh;

// The game's table: its outer size in table units, x across and z along.
inline constexpr float kTableWidth = 2;
inline constexpr float kTableLength = 4;
inline constexpr int kCushionCount = 6;

// Points 1..5 of each cushion as the collision controller reads them: the
// first outline point twice, then the B jaw, the nose and the A jaw.
using CushionPointTable = std::array<std::array<Vector3, 5>, kCushionCount>;
using PocketTable = std::array<Vector3, kPocketCount>;

class PoolTable {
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
  // Draws the whole table; leaves the base state as it found it (see the
  // drawing source for what else stays set). Does nothing before CreateTable.
  void DrawTable();
  // The pocket decal: a public builder, as the drawing of holes needs only it.
  bool CreatePocket();

  // The geometry step of table creation: fixes every field below from the
  // outer width (along x) and length (along z). Any values are accepted.
  void ComputeGeometry(float width, float length);

  // Pocket centres in pocket order and the pocket radius.
  void GetPockets(PocketTable& pockets, float& radius) const;
  // Bounds of play enclosed by the cushion noses, z first: min z, max z, min x, max x.
  void GetPlayBounds(float& minZ, float& maxZ, float& minX, float& maxX) const;
  void GetCushionOutlines(CushionPointTable& points) const;

  // Outer edges of the table.
  float MaxX = 0, MinX = 0, MaxZ = 0, MinZ = 0;
  float RailHeight = 0;    // rail top above the bed
  float RailWidth = 0;     // outer edge to the pocket-centre line
  float PocketRadius = 0;
  PocketTable TablePockets{};
  // Four outline points per cushion: O1 = Q5, O2 = Q6, O3 = Q3, O4 = Q2.
  std::array<std::array<Vector3, 4>, kCushionCount> CushionOutlines{};
  // The six profile points Q1..Q6 of every cushion; the cushion meshes are
  // built from the same points so that what is drawn is what balls strike.
  std::array<std::array<Vector3, 6>, kCushionCount> CushionProfiles{};

  // ---- The drawing half, filled by CreateTable ----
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
