/*
 * Derives all of the table's fixed geometry from its outer size in one ComputeGeometry call. It
 * places six pocket centres on lines RailWidth inside the outer edges, then gives each cushion six
 * profile points between the two pockets it joins, and takes the collision outline from those
 * points. The getters only copy fields out, so they return zeros until ComputeGeometry has run.
 */
#include "table/table_geometry.h"

namespace vellicor {

namespace {
// Pockets A and B (1-based) at the two ends of each cushion.
constexpr int kCushionPockets[kCushionCount][2] = {{4, 3}, {3, 2}, {2, 1}, {1, 6}, {6, 5}, {5, 4}};
constexpr float kNoseInset = 0.06f;   // nose line inside the pocket-centre line
constexpr float kJawFactor = 2.5f;    // the nose ends this many pocket radii from a pocket centre
}  // namespace

void TableGeometry::ComputeGeometry(float width, float length) {
  MaxX = width / 2;
  MinX = -width / 2;
  MaxZ = length / 2;
  MinZ = -length / 2;
  RailHeight = 0.1f;
  RailWidth = 0.2f;
  PocketRadius = 0.08f;

  // On the 2 by 4 table the pockets lie at x = ±0.8 and z = -1.8, 0 or 1.8; pockets 1 to 3 run
  // from -z to +z on the +x side, and 4 to 6 come back along -x.
  TablePockets = {MakeVector3(MaxX - RailWidth, 0, MinZ + RailWidth),
                  MakeVector3(MaxX - RailWidth, 0, 0),
                  MakeVector3(MaxX - RailWidth, 0, MaxZ - RailWidth),
                  MakeVector3(MinX + RailWidth, 0, MaxZ - RailWidth),
                  MakeVector3(MinX + RailWidth, 0, 0),
                  MakeVector3(MinX + RailWidth, 0, MinZ + RailWidth)};

  const Vector3 up = MakeVector3(0, 1, 0);
  const float backTop = RailHeight - 0.01f;
  const float noseHeight = RailHeight - 0.02f;
  for (int k = 0; k < kCushionCount; ++k) {
    const Vector3 a = TablePockets[kCushionPockets[k][0] - 1];
    const Vector3 b = TablePockets[kCushionPockets[k][1] - 1];
    const Vector3 d = Normalize(Subtract(b, a));
    // s lies in the cloth plane, perpendicular to the cushion and kNoseInset long; only the nose
    // points use it, so the back points stay on the pocket-centre line.
    const Vector3 s = Scale(Cross(up, d), kNoseInset);
    const Vector3 rd = Scale(d, PocketRadius);
    const Vector3 jd = Scale(rd, kJawFactor);
    auto at = [](Vector3 p, float y) { return MakeVector3(p.x, y, p.z); };
    auto& q = CushionProfiles[k];
    // For cushion 1 (pocket 4 to pocket 3 on the 2 by 4 table) the back points sit at x = -0.72,
    // 0.08 past pocket 4, and the nose at x = -0.6, 0.2 past it; Q4..Q6 mirror these from pocket
    // 3.
    q[0] = at(Add(a, rd), 0);
    q[1] = at(Add(a, rd), backTop);
    q[2] = at(Add(Add(a, jd), s), noseHeight);
    q[3] = at(Subtract(b, rd), 0);
    q[4] = at(Subtract(b, rd), backTop);
    q[5] = at(Add(Subtract(b, jd), s), noseHeight);
    CushionOutlines[k] = {q[4], q[5], q[2], q[1]};
  }
}

void TableGeometry::GetPockets(PocketTable& pockets, float& radius) const {
  pockets = TablePockets;
  radius = PocketRadius;
}

void TableGeometry::GetPlayBounds(float& minZ, float& maxZ, float& minX, float& maxX) const {
  // Each bound is the nose point Q3 of one cushion (indices 3, 0, 4 and 1 lie along -z, +z, -x and
  // +x); the nose runs parallel to its pocket line, so either nose end gives the same coordinate.
  minZ = CushionOutlines[3][2].z;
  maxZ = CushionOutlines[0][2].z;
  minX = CushionOutlines[4][2].x;
  maxX = CushionOutlines[1][2].x;
}

void TableGeometry::GetCushionOutlines(CushionPointTable& points) const {
  for (int k = 0; k < kCushionCount; ++k) {
    const auto& o = CushionOutlines[k];
    points[k] = {o[0], o[0], o[1], o[2], o[3]};
  }
}

}  // namespace vellicor
