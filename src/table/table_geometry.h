// TableGeometry: the table's fixed geometry (outer rectangle, pockets,
// cushion outlines, bounds of play) as plain data. The physics, the rules
// and the computer see only this; the drawn table (PoolTable) adds its
// meshes and drawing on top.
//
// Table units, y up, the cloth at y = 0, the centre at the origin; x across
// the table, z along it. Pocket p (1..6) and cushion k (1..6) are stored at
// index p - 1 and k - 1.
#pragma once

#include <array>

#include "core/math.h"
#include "table/pocket_number.h"

namespace vellicor {

// The game's table: its outer size in table units, x across and z along.
inline constexpr float kTableWidth = 2;
inline constexpr float kTableLength = 4;
inline constexpr int kCushionCount = 6;

// Points 1..5 of each cushion as the collision controller reads them: the
// first outline point twice, then the B jaw, the nose and the A jaw.
using CushionPointTable = std::array<std::array<Vector3, 5>, kCushionCount>;
using PocketTable = std::array<Vector3, kPocketCount>;

class TableGeometry {
 public:
  // Fixes every field below from the outer width (along x) and length
  // (along z). Any values are accepted.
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
};

}  // namespace vellicor
