#include "table/camera_clearance.h"

#include <algorithm>
#include <cmath>

namespace vellicor {

namespace {

constexpr float kNearestToSight = 0.2f;  // as the dolly stops

bool OverTable(const Vector3& p, const TableGeometry& table) {
  return p.x > table.MinX - kCameraClearance && p.x < table.MaxX + kCameraClearance &&
         p.z > table.MinZ - kCameraClearance && p.z < table.MaxZ + kCameraClearance;
}

// Whether the segment from a to b passes within reach of centre, strictly
// between its ends; t is where along it (0..1) it comes nearest.
bool Blocks(const Vector3& a, const Vector3& b, const Vector3& centre, float reach, float& t) {
  const Vector3 ab = Subtract(b, a);
  const float length2 = Dot(ab, ab);
  if (length2 <= 0) return false;
  t = Dot(Subtract(centre, a), ab) / length2;
  if (t <= 0 || t >= 1) return false;
  const Vector3 nearest = Add(a, Scale(ab, t));
  const Vector3 off = Subtract(centre, nearest);
  return Dot(off, off) < reach * reach;
}

}  // namespace

Vector3 ClearEye(const Vector3& eye, const TableGeometry& table, std::span<const Vector3> balls, float radius,
                 const Vector3* sight) {
  Vector3 p = eye;
  if (OverTable(p, table)) {
    float minZ = 0, maxZ = 0, minX = 0, maxX = 0;
    table.GetPlayBounds(minZ, maxZ, minX, maxX);
    const bool overBed = p.x > minX + kCameraClearance && p.x < maxX - kCameraClearance &&
                         p.z > minZ + kCameraClearance && p.z < maxZ - kCameraClearance;
    p.y = std::max(p.y, (overBed ? 0 : table.RailHeight) + kCameraClearance);
  }
  const float reach = radius + kCameraClearance;
  // Rising over one ball may not put the eye in another: balls lie apart on
  // the cloth, so one pass over them, highest last, settles it.
  for (const Vector3& centre : balls) {
    const float dx = p.x - centre.x, dz = p.z - centre.z;
    const float across2 = dx * dx + dz * dz;
    if (across2 >= reach * reach) continue;
    const float dy = p.y - centre.y;
    if (across2 + dy * dy < reach * reach) p.y = centre.y + std::sqrt(reach * reach - across2);
  }
  if (sight == nullptr) return p;
  for (int tries = 0; tries < 16; ++tries) {
    bool moved = false;
    for (const Vector3& centre : balls) {
      if (Dot(Subtract(centre, *sight), Subtract(centre, *sight)) < 1e-6f) continue;  // the cue ball itself
      float t = 0;
      if (!Blocks(p, *sight, centre, reach, t)) continue;
      const Vector3 toSight = Subtract(*sight, p);
      const float length = Length(toSight);
      const Vector3 along = Scale(toSight, 1 / length);
      // Just past the ball along the line.
      const float past = Dot(Subtract(centre, p), along) + reach;
      if (length - past >= kNearestToSight) {
        p = Add(p, Scale(along, past));
      } else {
        // Too near the cue ball that way: look over the ball instead, from
        // where the line to the cue ball grazes its top.
        const float lift = centre.y + reach - (p.y + (sight->y - p.y) * t);
        p.y += std::max(lift, 0.0f) / std::max(1 - t, 0.05f);
      }
      moved = true;
    }
    if (!moved) break;
  }
  return p;
}

}  // namespace vellicor
