// The table's meshes as plain arrays, computed from its geometry.
//
// Every builder here is a pure function of the table's geometry fields, so
// the shapes can be checked without a device; PoolTable's creation copies
// these arrays into device buffers. Positions in table units, triangles wound
// clockwise when seen from the side their normal points to.
#pragma once

#include <cstdint>
#include <vector>

#include "core/math.h"
#include "table/table_geometry.h"

namespace vellicor {

// Position, normal and texture coordinates: the 32-byte layout 0x112.
struct MeshVertex {
  float x = 0, y = 0, z = 0;
  float nx = 0, ny = 0, nz = 0;
  float tu = 0, tv = 0;
};
static_assert(sizeof(MeshVertex) == 32);

// Position and packed ARGB colour: the 16-byte layout 0x42.
struct MeshShadowVertex {
  float x = 0, y = 0, z = 0;
  PackedColour colour = 0;
};
static_assert(sizeof(MeshShadowVertex) == 16);

struct TableMesh {
  std::vector<MeshVertex> Vertices;
  std::vector<std::uint16_t> Indices;  // triangle list; empty for the pocket decal's strip
};

// A pocket-sized square at the origin facing up, drawn as a strip of two
// triangles and moved onto each pocket when drawn.
TableMesh BuildPocketMesh(const TableGeometry& table);
// The wooden pedestal, underside and apron: 36 vertices, 54 indices.
TableMesh BuildBodyMesh(const TableGeometry& table);
// The rail band with the pocket discs cut out: 84 vertices, 228 indices.
TableMesh BuildRailTopMesh(const TableGeometry& table);
// The cloth: 4 vertices, 6 indices.
TableMesh BuildBedMesh(const TableGeometry& table);
// Pocket arcs and inner rail faces down to y = -0.1: 144 vertices, 336 indices.
TableMesh BuildPocketWallMesh(const TableGeometry& table);
// The six cushions from their profile points: 84 vertices, 108 indices.
TableMesh BuildCushionMesh(const TableGeometry& table);
// The cushion vertices as translucent black shadow vertices, one for one.
std::vector<MeshShadowVertex> BuildCushionShadow(const TableMesh& cushions);
// The outline points O1..O4 of every cushion, read back from the finished
// cushion vertices so that the collision outlines are exactly what is drawn.
std::array<std::array<Vector3, 4>, kCushionCount> CushionOutlinesFromMesh(const TableMesh& cushions);

// Completes a quarter mesh (x >= 0, z >= 0) into the whole table: copies
// mirrored in x, then everything mirrored in z, keeping every copy
// front-facing.
void MirrorQuarter(TableMesh& mesh);

}  // namespace vellicor
