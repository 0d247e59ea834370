// The cushions' outline seen from above: noses and jaws of the six cushions,
// closed across each pocket by the line between the backs of its cushions.
// Every ball on the table has its centre inside it once a tick's contacts
// are answered; shared by the physics sweeps.
#pragma once

#include <array>

#include "table/table_geometry.h"

namespace vellicor {

class TableOutline {
 public:
  explicit TableOutline(const TableGeometry& table) {
    // Cushion 1, then round the table the way the outline runs: each
    // cushion's last point (its A end) meets the next one's first across a
    // pocket.
    constexpr int kOrder[kCushionCount] = {0, 5, 4, 3, 2, 1};
    int n = 0;
    for (int k : kOrder) {
      for (const Vector3& point : table.CushionOutlines[k]) corners_[n++] = point;
    }
  }

  // Whether the centre (x, z) lies inside the outline.
  bool Contains(float x, float z) const {
    // Crossings of a ray towards +x with the outline's edges.
    bool inside = false;
    for (std::size_t a = 0, b = corners_.size() - 1; a < corners_.size(); b = a++) {
      const Vector3& p = corners_[a];
      const Vector3& q = corners_[b];
      if ((p.z > z) != (q.z > z)) {
        const double crossX = p.x + (static_cast<double>(z) - p.z) * (q.x - p.x) / (q.z - p.z);
        if (x < crossX) inside = !inside;
      }
    }
    return inside;
  }

 private:
  std::array<Vector3, 4 * kCushionCount> corners_{};
};

}  // namespace vellicor
