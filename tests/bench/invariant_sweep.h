// Random legal shots through the table world, every tick checked: the sweep
// behind the invariant benchmark (thousands of shots, figures as counters)
// and the unit test (a few hundred, every figure that must stay 0 checked).
// What each figure counts is told in invariant_bench.cpp.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>

#include "physics/table_world.h"
#include "table_outline.h"

namespace vellicor {

inline constexpr double kInvariantStrongest = 7.33;    // units per second
inline constexpr int kInvariantMaxTicks = 10000;
inline constexpr float kContactTolerance = 1e-4f;  // as the controller's overlap limit

struct InvariantFigures {
  long shots = 0, ticks = 0;
  long notFinite = 0, outsideTicks = 0, outsideTwoTicks = 0, outsideAtRest = 0, mergedTicks = 0,
       mergedShots = 0, mergedAtEnd = 0, notAtRest = 0;
};

class InvariantSweep {
 public:
  // model: the physics the shots are played with; the Real model's strikes
  // also take a random hit point within half a radius of the centre, and
  // with raisedCue a random elevation of the cue, 0 to 85 degrees (balls
  // in flight are over the table, not on it: the outline is not theirs).
  explicit InvariantSweep(std::uint64_t seed, PhysicsModel model = PhysicsModel::FixedTick, bool raisedCue = false)
      : random_(seed), world_(model), outline_(world_.Table()), raisedCue_(raisedCue) {}

  void Shot(bool rack, InvariantFigures& figures) {
    if (rack) {
      const double u = Uniform(0, 1);
      balls_.SetRandomSource([u] { return u; });
      balls_.RackBalls();
    } else {
      Place();
    }
    const double a = Uniform(0, 2 * 3.14159265358979323846);
    const double speed = Uniform(0, kInvariantStrongest);
    float side = 0, height = 0;
    if (world_.Model() == PhysicsModel::Real) {
      const double tipAngle = Uniform(0, 2 * 3.14159265358979323846), tip = 0.5 * std::sqrt(Uniform(0, 1));
      side = static_cast<float>(tip * std::cos(tipAngle));
      height = static_cast<float>(tip * std::sin(tipAngle));
    }
    const float elevation = raisedCue_ ? static_cast<float>(Uniform(0, 85)) : 0.0f;
    world_.BeginShot();
    world_.Strike(MakeVector3(static_cast<float>(speed * std::sin(a)), 0,
                              static_cast<float>(speed * std::cos(a))),
                  side, height, elevation);
    ++figures.shots;
    std::array<bool, kBallCount> wasOutside{};
    long mergedTicks = 0;
    // What the contacts leave, before the motion of the same tick (the
    // FixedTick model); the Real model answers its contacts at their exact
    // times, so it is looked at after each whole step.
    auto check = [&] {
      bool notFinite = false, outside = false, outsideTwice = false;
      for (int i = 0; i < kBallCount; ++i) {
        if (!InPlay(i) || Flying(i)) {
          wasOutside[i] = false;
          continue;
        }
        const Vector3 p = balls_.GetPosition(i), v = balls_.GetVelocity(i);
        if (!Finite(p) || !Finite(v)) notFinite = true;
        const bool out = !outline_.Contains(p.x, p.z);
        outside |= out;
        outsideTwice |= out && wasOutside[i];
        wasOutside[i] = out;
      }
      figures.notFinite += notFinite;
      figures.outsideTicks += outside;
      figures.outsideTwoTicks += outsideTwice;
    };
    const bool real = world_.Model() == PhysicsModel::Real;
    if (!real) world_.SetContactsObserver([&](const PoolBalls&) { check(); });
    const ShotRun run = world_.RunToRest(kInvariantMaxTicks, [&](const StepEvents&) {
      if (real) check();
      mergedTicks += MergedAtRest();
    });
    world_.SetContactsObserver({});
    const long ticks = run.Steps;
    figures.ticks += ticks;
    figures.mergedTicks += mergedTicks;
    figures.mergedShots += mergedTicks > 0;
    figures.mergedAtEnd += MergedAtRest();
    if (balls_.IsAnyBallMoving()) ++figures.notAtRest;
    for (int i = 0; i < kBallCount; ++i) {
      const Vector3 p = balls_.GetPosition(i);
      if (InPlay(i) && !outline_.Contains(p.x, p.z)) {
        ++figures.outsideAtRest;
        break;
      }
    }
  }

 private:
  static bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
  double Uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random_); }
  bool InPlay(int i) const { return balls_.IsOnTable(i) && balls_.GetPocket(i) == 0; }
  bool Flying(int i) const {
    const RealPhysics* real = world_.Real();
    return real != nullptr && real->Ball(i).Motion == BallMotion::Airborne;
  }

  // 2 to 16 balls, the cue ball among them, each wholly inside the cushion
  // noses and none touching another.
  void Place() {
    balls_.RackBalls();  // a fresh ball set: orientations, pockets and counters
    std::array<int, kBallCount> order{};
    for (int i = 0; i < kBallCount; ++i) order[i] = i;
    std::shuffle(order.begin() + 1, order.end(), random_);
    const int count = std::uniform_int_distribution<int>(2, kBallCount)(random_);
    float minZ, maxZ, minX, maxX;
    world_.Table().GetPlayBounds(minZ, maxZ, minX, maxX);
    const float r = balls_.Radius;
    for (BallRecord& ball : balls_.BallRecords) ball.SinkCounter = static_cast<std::int16_t>(balls_.SinkTicks + 1);
    for (int k = 0; k < count; ++k) {
      const int i = order[k];
      Vector3 p;
      bool free = false;
      while (!free) {
        p = MakeVector3(static_cast<float>(Uniform(minX + r, maxX - r)), r,
                        static_cast<float>(Uniform(minZ + r, maxZ - r)));
        free = true;
        for (int j = 0; j < k && free; ++j) {
          const Vector3 q = balls_.GetPosition(order[j]);
          const float dx = p.x - q.x, dz = p.z - q.z;
          free = dx * dx + dz * dz > 4 * r * r;
        }
      }
      balls_.SetPosition(i, p);
      balls_.BallRecords[i].SinkCounter = 0;
    }
  }

  bool MergedAtRest() const {
    const float limit = 2 * balls_.Radius - kContactTolerance;
    for (int i = 0; i < kBallCount; ++i) {
      if (!InPlay(i) || !(balls_.GetVelocity(i) == Vector3{})) continue;
      for (int j = i + 1; j < kBallCount; ++j) {
        if (!InPlay(j) || !(balls_.GetVelocity(j) == Vector3{})) continue;
        const Vector3 a = balls_.GetPosition(i), b = balls_.GetPosition(j);
        const float dx = a.x - b.x, dz = a.z - b.z;
        if (dx * dx + dz * dz < limit * limit) return true;
      }
    }
    return false;
  }

  std::mt19937_64 random_;
  TableWorld world_;
  PoolBalls& balls_ = world_.Balls();
  TableOutline outline_;
  bool raisedCue_ = false;
};

}  // namespace vellicor
