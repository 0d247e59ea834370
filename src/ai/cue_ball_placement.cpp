// The cue ball in hand: the free spot that gives the best next shot.
#include "ai/shot_planner.h"

#include <algorithm>

#include "ai/aim_geometry.h"

namespace vellicor {

using namespace planning;

bool ShotPlanner::FreeSpot(const BallSnapshot& balls, const Vector3& p) const {
  // The game's own test, with a hair of room so that rounding never matters.
  const float margin = radius_ + 0.002f;
  if (!(p.x > minX_ + margin && p.x < maxX_ - margin && p.z > minZ_ + margin && p.z < maxZ_ - margin)) {
    return false;
  }
  for (int i = 1; i < kBallCount; ++i) {
    const Vector3 b = PositionOf(balls[i]);
    const float dx = b.x - p.x, dz = b.z - p.z;
    const float clear = 2 * radius_ + 0.002f;
    if (dx * dx + dz * dz < clear * clear) return false;
  }
  return true;
}

Vector3 ShotPlanner::PlaceCueBall(const BallSnapshot& balls, const ShotMatch& match) {
  BallSnapshot trial = balls;
  trial[0].SinkCounter = 0;
  trial[0].Pocket = 0;
  auto placeAt = [&](const Vector3& p) {
    trial[0].Matrix.m[3][0] = p.x;
    trial[0].Matrix.m[3][1] = radius_;
    trial[0].Matrix.m[3][2] = p.z;
  };
  double bestValue = -1;
  Vector3 best{0, radius_, -1};
  // Straight in from behind each legal ball, a short way back.
  for (int t : ConstraintsOf(balls, match).OnBalls()) {
    const Vector3 tp = PositionOf(balls[t]);
    for (int p = 1; p <= kPocketCount; ++p) {
      const Vector3& centre = pockets_[p - 1];
      const Vector3 u = FlatUnit({centre.x - tp.x, 0, centre.z - tp.z});
      for (float back : {0.25f, 0.4f, 0.6f}) {
        const float behind = 2 * radius_ + back;
        const Vector3 spot{tp.x - u.x * behind, radius_, tp.z - u.z * behind};
        if (!FreeSpot(balls, spot)) continue;
        placeAt(spot);
        const Prospect prospect = ProspectOf(trial, match, true);
        const double value = prospect.Best + 0.05 * std::min(prospect.Good, 3);
        if (value > bestValue) {
          bestValue = value;
          best = spot;
        }
      }
    }
  }
  if (bestValue > 0) return best;
  // Nothing straight: the free place on a coarse grid with the best shot,
  // kept a little over a ball's width inside the cushion noses.
  constexpr float kGridInset = 0.14f;
  for (float z = minZ_ + kGridInset; z <= maxZ_ - kGridInset; z += 0.1f) {
    for (float x = minX_ + kGridInset; x <= maxX_ - kGridInset; x += 0.1f) {
      const Vector3 spot{x, radius_, z};
      if (!FreeSpot(balls, spot)) continue;
      placeAt(spot);
      const double value = ProspectOf(trial, match, true).Best;
      if (value > bestValue) {
        bestValue = value;
        best = spot;
      }
    }
  }
  return best;
}

}  // namespace vellicor
