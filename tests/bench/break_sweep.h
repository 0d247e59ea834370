// Full-power breaks over a sweep of rack positions and cue directions, run to
// rest, with a watch on how deep any two balls on the table ever sink into
// each other. Shared by the overlap benchmark (the whole sweep) and the unit
// tests (a few representative breaks).
#pragma once

#include <algorithm>
#include <cmath>

#include "physics/table_world.h"

namespace vellicor {

inline constexpr int kSweepRacks = 8;        // rack positions u = k / 8
inline constexpr int kSweepDirections = 96;  // cue directions d * 2 pi / 96

// What one break did to the spacing of the balls.
struct BreakOverlap {
  float deepest = 0;          // largest (2 x radius - centre distance) seen, table units
  float closestAtRest = 1;    // smallest centre distance once everything stopped
  int deepestTick = -1;       // tick after which the deepest overlap was seen
  int deepestA = -1, deepestB = -1;  // the pair
  int deepTicks = 0;          // ticks after which some pair was deeper than a radius
  int longestDeepRun = 0;     // most such ticks in a row
  int ticks = 0;
  bool atRest = false;
};

// Runs one break: rack position u, cue ball at 7 units/s along
// (sin a, 0, cos a). Overlaps are measured after every tick, on the state
// that is drawn, among balls still on the table and not captured.
class BreakSweep {
 public:
  BreakSweep() = default;

  BreakOverlap Run(int rack, int direction, int maxTicks = 10000) {
    const double u = static_cast<double>(rack) / kSweepRacks;
    balls_.SetRandomSource([u] { return u; });
    world_.Rack();
    const double a = direction * 2 * 3.14159265358979323846 / kSweepDirections;
    world_.Strike(MakeVector3(static_cast<float>(7 * std::sin(a)), 0,
                              static_cast<float>(7 * std::cos(a))));
    BreakOverlap result;
    deepRun_ = 0;
    result.atRest = world_.RunToRest(maxTicks, [&](const StepEvents&) {
      ++result.ticks;
      Measure(result);
    }).AtRest;
    result.closestAtRest = ClosestPair();
    return result;
  }

  // Horizontal distance of two centres.
  float Distance(int a, int b) const {
    const Vector3 pa = balls_.GetPosition(a), pb = balls_.GetPosition(b);
    const float dx = pa.x - pb.x, dz = pa.z - pb.z;
    return std::sqrt(dx * dx + dz * dz);
  }
  bool InPlay(int i) const { return balls_.IsOnTable(i) && balls_.GetPocket(i) == 0; }

  PoolBalls& Balls() { return balls_; }
  PoolCollisionController& Controller() { return world_.Collisions(); }

 private:
  void Measure(BreakOverlap& result) {
    bool deep = false;
    for (int i = 0; i < kBallCount; ++i) {
      if (!InPlay(i)) continue;
      for (int j = i + 1; j < kBallCount; ++j) {
        if (!InPlay(j)) continue;
        const float depth = 2 * balls_.Radius - Distance(i, j);
        deep = deep || depth > balls_.Radius;
        if (depth > result.deepest) {
          result.deepest = depth;
          result.deepestTick = result.ticks;
          result.deepestA = i;
          result.deepestB = j;
        }
      }
    }
    deepRun_ = deep ? deepRun_ + 1 : 0;
    if (deep) ++result.deepTicks;
    result.longestDeepRun = std::max(result.longestDeepRun, deepRun_);
  }
  float ClosestPair() const {
    float closest = 1;
    for (int i = 0; i < kBallCount; ++i) {
      if (!InPlay(i)) continue;
      for (int j = i + 1; j < kBallCount; ++j) {
        if (InPlay(j)) closest = std::min(closest, Distance(i, j));
      }
    }
    return closest;
  }

  TableWorld world_;
  PoolBalls& balls_ = world_.Balls();
  int deepRun_ = 0;
};

// Figures over the whole sweep.
struct SweepFigures {
  int breaks = 0;
  int deeperThanRadius = 0;  // breaks with a pair deeper than a radius at some tick
  int mergedAtRest = 0;      // breaks ending with two centres closer than 0.05
  int notAtRest = 0;         // breaks still moving at the tick limit
  int deepTicks = 0;         // ticks, over all breaks, with a pair deeper than a radius
  int deepForTwoTicks = 0;   // breaks with such a pair after two ticks in a row
  float deepest = 0;         // deepest overlap of all, table units
  float deepestAtRest = 0;   // deepest overlap left when a break ended, table units
};

inline SweepFigures RunWholeSweep() {
  BreakSweep sweep;
  SweepFigures figures;
  for (int rack = 0; rack < kSweepRacks; ++rack) {
    for (int direction = 0; direction < kSweepDirections; ++direction) {
      const BreakOverlap r = sweep.Run(rack, direction);
      ++figures.breaks;
      if (r.deepest > 0.05f) ++figures.deeperThanRadius;
      if (r.closestAtRest < 0.05f) ++figures.mergedAtRest;
      if (!r.atRest) ++figures.notAtRest;
      figures.deepTicks += r.deepTicks;
      if (r.longestDeepRun >= 2) ++figures.deepForTwoTicks;
      figures.deepest = std::max(figures.deepest, r.deepest);
      figures.deepestAtRest = std::max(figures.deepestAtRest, 2 * sweep.Balls().Radius - r.closestAtRest);
    }
  }
  return figures;
}

}  // namespace vellicor
