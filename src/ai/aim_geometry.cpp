/*
 * Computes ghost-ball pot lines for the computer's shots in the x-z table plane. LineFor finds the
 * target's direction to the aim point, scores the pocket's angle with PocketFactor, puts the ghost
 * ball one contact distance behind the target, and rejects thin cuts, off-table ghosts and paths
 * blocked by another ball (PathClear, built on SegmentDistance). A line that passes gets an ease
 * score and two least launch speeds; PowersFor turns the first into the strengths tried.
 * MinPowerWithSpin uses a travel-per-speed-squared constant computed once from the physics
 * parameters.
 */
#include "ai/aim_geometry.h"

#include <algorithm>

#include "core/shot_power.h"
#include "physics/real_physics_parameters.h"

namespace vellicor::planning {

float SegmentDistance(const Vector3& a, const Vector3& b, const Vector3& c) {
  const float ex = b.x - a.x, ez = b.z - a.z;
  const float len2 = ex * ex + ez * ez;
  // The projection of c onto the segment is clamped to its ends; a zero-length segment measures
  // from a. E.g. a (0,0), b (2,0), c (3,1): t = 1.5 becomes 1, giving √2.
  float t = len2 > 0 ? ((c.x - a.x) * ex + (c.z - a.z) * ez) / len2 : 0;
  t = std::clamp(t, 0.0f, 1.0f);
  const float dx = a.x + ex * t - c.x, dz = a.z + ez * t - c.z;
  return std::sqrt(dx * dx + dz * dz);
}

bool SegmentsCross(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d) {
  auto side = [](const Vector3& p, const Vector3& q, const Vector3& r) {
    return (q.x - p.x) * (r.z - p.z) - (q.z - p.z) * (r.x - p.x);
  };
  const float d1 = side(c, d, a), d2 = side(c, d, b), d3 = side(a, b, c), d4 = side(a, b, d);
  // The segments cross when each one's ends lie on opposite sides of the other; a side value of
  // zero counts as non-positive.
  return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
}

bool PathClear(const BallSnapshot& balls, const Vector3& a, const Vector3& b, int skip1, int skip2,
               float contact) {
  for (int k = 0; k < kBallCount; ++k) {
    // The balls taking part and any ball no longer on the table are ignored.
    if (k == skip1 || k == skip2 || !OnTable(balls[k])) continue;
    if (SegmentDistance(a, b, PositionOf(balls[k])) < contact) return false;
  }
  return true;
}

double PocketFactor(int pocket, const Vector3& centre, const Vector3& u) {
  // Pockets 2 and 5 are treated as middle pockets; the others are corners.
  const bool middle = pocket == 2 || pocket == 5;
  const float sx = centre.x > 0 ? 1.0f : -1.0f;
  double c = 0, limit = 0;
  if (middle) {
    c = u.x * sx;
    limit = std::cos(40.0 * std::numbers::pi / 180);
  } else {
    const float sz = centre.z > 0 ? 1.0f : -1.0f;
    // The cosine between u and the corner's bisector, pointing toward the corner's side in both x
    // and z.
    c = (u.x * sx + u.z * sz) / std::numbers::sqrt2;
    limit = std::cos(50.0 * std::numbers::pi / 180);
  }
  // Linear from 0 at the limit to 1 straight in: a middle pocket at 20 degrees gives (0.940 −
  // 0.766) / 0.234 ≈ 0.74.
  return c <= limit ? 0 : (c - limit) / (1 - limit);
}

namespace {

// How far a ball sent off without spin travels on the physics with spin,
// per square of its speed: it slides until it rolls at 5/7 of its speed,
// 12 v^2 / (49 us g), then rolls to rest, (5 v / 7)^2 / (2 ur g).
double SpinTravelPerSpeedSquared() {
  const RealPhysicsParameters p;
  return 12 / (49 * p.SlidingFriction * p.Gravity) + 25 / (98 * p.RollingFriction * p.Gravity);
}

}  // namespace

float MinPowerWithSpin(float d1, float d2, float cosCut) {
  // Computed once on first call and shared by every later call.
  static const double k = SpinTravelPerSpeedSquared();
  // The speed the target needs to cover d2 plus 0.2, then the cue ball's speed at contact needed
  // to give it that, and finally the launch speed whose square loses d1 / k on the way.
  const double target = std::sqrt((static_cast<double>(d2) + 0.2) / k);
  const double arrival = target / (0.975 * static_cast<double>(cosCut));
  return static_cast<float>(std::sqrt(arrival * arrival + static_cast<double>(d1) / k));
}

std::array<float, 6> PowersFor(const PotLine& line) {
  std::array<float, 6> powers = {line.MinPower + 0.3f, line.MinPower * 1.4f + 0.8f,
                                 line.MinPower * 1.8f + 2.0f, line.MinPower + 0.1f,
                                 line.MinPower * 1.2f + 0.4f, line.MinPower * 1.6f + 1.4f};
  // Each strength is held within the range a shot may take.
  for (float& power : powers) power = std::clamp(power, kMinShotPower, kMaxShotPower);
  return powers;
}

PotLine LineFor(const Reach& reach, const BallSnapshot& balls, const Vector3& cue, int target,
                int pocket, const Vector3& aim, const Vector3& pocketCentre) {
  const float contact = reach.Contact;
  PotLine line;
  const Vector3 t = PositionOf(balls[target]);
  const Vector3 toPocket{aim.x - t.x, 0, aim.z - t.z};
  const float d2 = Flat(toPocket);
  // Each early return gives the default line, whose Ok is false.
  if (d2 < 1e-4f) return line;
  const Vector3 u = FlatUnit(toPocket);
  const double pocketFactor = PocketFactor(pocket, pocketCentre, u);
  if (pocketFactor <= 0) return line;
  // The ghost ball sits one contact distance behind the target, opposite its way to the aim point.
  const Vector3 ghost{t.x - u.x * contact, t.y, t.z - u.z * contact};
  if (std::abs(ghost.x) > reach.GhostX || std::abs(ghost.z) > reach.GhostZ) return line;
  const Vector3 toGhost{ghost.x - cue.x, 0, ghost.z - cue.z};
  const float d1 = Flat(toGhost);
  if (d1 < 1e-4f) return line;
  const Vector3 dir = FlatUnit(toGhost);
  const float cosCut = dir.x * u.x + dir.z * u.z;
  if (cosCut < 0.17f) return line;  // thinner than about 80 degrees
  // The cue ball is skipped on the target's path because at contact it stands at the ghost ball.
  if (!PathClear(balls, t, aim, target, 0, contact)) return line;
  if (!PathClear(balls, cue, ghost, 0, target, contact)) return line;
  line.Ok = true;
  line.Direction = dir;
  line.CueTravel = d1;
  line.TargetTravel = d2;
  line.CosCut = cosCut;
  line.PocketFactor = pocketFactor;
  // E.g. a straight shot into a pocket taken square on, with d1 + d2 = 1, has ease 1 / 1.6 =
  // 0.625.
  line.Ease = std::pow(static_cast<double>(cosCut), 1.5) * std::sqrt(pocketFactor) /
              (1 + 0.6 * static_cast<double>(d1 + d2));
  // A ball from speed v rolls 2 v in all: the cue ball arrives with v - d1 / 2
  // and hands the target that times the cut's cosine.
  line.MinPower = d1 / 2 + (d2 / 2 + 0.2f) / cosCut;
  line.MinPowerWithSpin = MinPowerWithSpin(d1, d2, cosCut);
  return line;
}

}  // namespace vellicor::planning
