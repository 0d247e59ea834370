// Random legal shots, half of them breaks of a rack (random rack position,
// cue direction and strength up to 7.33 units/s), half random placements of
// 2 to 16 balls that do not touch, with the cue ball struck the same way;
// every tick of every shot is checked. Counters:
//   shots, ticks            how much was played
//   not_finite              ticks after which a ball on the table had a
//                           position or velocity that is not a number
//   outside_ticks           ticks after which, once the contacts were
//                           answered, a ball on the table stood outside the
//                           cushions' outline (a ball driven into a cushion
//                           may stand there for one tick before it is sent
//                           back: the cushion's time of contact is looked for
//                           within the past tick only)
//   outside_two_ticks       such a ball still outside one tick later
//   outside_at_rest         shots ending with a ball outside the outline
//   merged_ticks            ticks after which two balls at rest stood more
//                           than the contact tolerance (1e-4) inside contact
//                           distance (a ball pushed out of another one may
//                           be pushed into a resting neighbour, which the
//                           next tick pushes out again)
//   merged_shots            shots with such a tick
//   merged_at_end           shots ending with two balls that close
//   not_at_rest             shots still moving after 10,000 ticks
// Not checked, on purpose: a ball meeting two others in one tick may leave
// with more kinetic energy than it brought (its working velocity is not
// refreshed within its pass); recorded shots depend on that order.
// Run alone: vellicor-bench --benchmark_filter=InvariantSweep
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

#include "physics/pool_balls.h"
#include "physics/pool_collision_controller.h"
#include "table/pool_table.h"
#include "table_outline.h"

namespace vellicor {
namespace {

constexpr double kStrongest = 7.33;    // units per second
constexpr int kMaxTicks = 10000;
constexpr float kContactTolerance = 1e-4f;  // as the controller's overlap limit

struct InvariantFigures {
  long shots = 0, ticks = 0;
  long notFinite = 0, outsideTicks = 0, outsideTwoTicks = 0, outsideAtRest = 0, mergedTicks = 0,
       mergedShots = 0, mergedAtEnd = 0, notAtRest = 0;
};

class InvariantSweep {
 public:
  explicit InvariantSweep(std::uint64_t seed) : random_(seed), outline_(MakeTable(table_)) {
    balls_.CreatePhysicalBalls();
    controller_.CreateController(&balls_, &table_);
  }

  void Shot(bool rack, InvariantFigures& figures) {
    if (rack) {
      const double u = Uniform(0, 1);
      balls_.SetRandomSource([u] { return u; });
      balls_.RackBalls();
    } else {
      Place();
    }
    const double a = Uniform(0, 2 * 3.14159265358979323846);
    const double speed = Uniform(0, kStrongest);
    controller_.ClearFirstContact();
    balls_.SetCueVelocity(MakeVector3(static_cast<float>(speed * std::sin(a)), 0,
                                      static_cast<float>(speed * std::cos(a))));
    ++figures.shots;
    std::array<bool, kBallCount> wasOutside{};
    int ticks = 0;
    long mergedTicks = 0;
    while (balls_.IsAnyBallMoving() && ticks < kMaxTicks) {
      controller_.ResolveCollisions();
      bool notFinite = false, outside = false, outsideTwice = false;
      for (int i = 0; i < kBallCount; ++i) {
        if (!InPlay(i)) {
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
      balls_.MoveBalls();
      ++ticks;
      figures.notFinite += notFinite;
      figures.outsideTicks += outside;
      figures.outsideTwoTicks += outsideTwice;
      mergedTicks += MergedAtRest();
    }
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
  static const PoolTable& MakeTable(PoolTable& table) {
    table.ComputeGeometry(2, 4);
    return table;
  }
  static bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
  double Uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random_); }
  bool InPlay(int i) const { return balls_.IsOnTable(i) && balls_.GetPocket(i) == 0; }

  // 2 to 16 balls, the cue ball among them, each wholly inside the cushion
  // noses and none touching another.
  void Place() {
    balls_.RackBalls();  // a fresh ball set: orientations, pockets and counters
    std::array<int, kBallCount> order{};
    for (int i = 0; i < kBallCount; ++i) order[i] = i;
    std::shuffle(order.begin() + 1, order.end(), random_);
    const int count = std::uniform_int_distribution<int>(2, kBallCount)(random_);
    float minZ, maxZ, minX, maxX;
    table_.GetPlayBounds(minZ, maxZ, minX, maxX);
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
  PoolTable table_;
  TableOutline outline_;
  PoolBalls balls_;
  PoolCollisionController controller_;
};

// state.range(0) shots, breaks and placements in turn; the same seed gives
// the same shots on every run.
void BM_InvariantSweep(benchmark::State& state) {
  InvariantFigures figures;
  for (auto _ : state) {
    figures = {};
    InvariantSweep sweep(20261216);
    for (long shot = 0; shot < state.range(0); ++shot) sweep.Shot(shot % 2 == 0, figures);
    benchmark::DoNotOptimize(figures);
  }
  state.counters["shots"] = static_cast<double>(figures.shots);
  state.counters["ticks"] = static_cast<double>(figures.ticks);
  state.counters["not_finite"] = static_cast<double>(figures.notFinite);
  state.counters["outside_ticks"] = static_cast<double>(figures.outsideTicks);
  state.counters["outside_two_ticks"] = static_cast<double>(figures.outsideTwoTicks);
  state.counters["outside_at_rest"] = static_cast<double>(figures.outsideAtRest);
  state.counters["merged_ticks"] = static_cast<double>(figures.mergedTicks);
  state.counters["merged_shots"] = static_cast<double>(figures.mergedShots);
  state.counters["merged_at_end"] = static_cast<double>(figures.mergedAtEnd);
  state.counters["not_at_rest"] = static_cast<double>(figures.notAtRest);
}
BENCHMARK(BM_InvariantSweep)->Arg(4000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vellicor
