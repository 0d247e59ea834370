// How a full-strength break spreads the rack: over 50 racks (rack numbers
// (k + 0.5) / 50), the pairs of object balls left closer than two and a half
// diameters, the balls potted, and the breaks that pot the cue ball or the
// eight, by where the cue ball's line passes the apex (its lateral distance
// from the apex's centre) and the hit point. The figures in
// docs/real-physics.md come from here.
#include <benchmark/benchmark.h>

#include <cmath>

#include "core/shot_power.h"
#include "physics/table_world.h"

namespace vellicor {
namespace {

constexpr int kRacks = 50;
constexpr float kCloseDistance = 0.25f;  // two and a half diameters

void BreakSpread(benchmark::State& state, PhysicsModel model, float offset, float height, bool tight = true) {
  TableWorld world(model);
  if (!tight) world.Balls().TightRack = false;
  double pairs = 0, potted = 0, cue = 0, eight = 0;
  for (auto _ : state) {
    pairs = potted = cue = eight = 0;
    for (int k = 0; k < kRacks; ++k) {
      const double u = (k + 0.5) / kRacks;
      world.Balls().SetRandomSource([u] { return u; });
      world.Rack();
      const Vector3 from = world.Balls().GetPosition(0);
      const Vector3 apex = world.Balls().GetPosition(15);
      const float dx = apex.x + offset - from.x, dz = apex.z - from.z;
      const float length = std::sqrt(dx * dx + dz * dz);
      const float speed = world.LaunchSpeed(kMaxShotPower);
      world.Strike({dx / length * speed, 0, dz / length * speed}, 0, height);
      world.RunToRest(100000);
      const ShotOutcome outcome = world.Outcome();
      world.FinishShot();
      for (int i = 1; i < kBallCount; ++i) {
        if (outcome.Pocket[i] > 0) ++potted;
        if (!world.Balls().IsOnTable(i)) continue;
        const Vector3 a = world.Balls().GetPosition(i);
        for (int j = i + 1; j < kBallCount; ++j) {
          if (!world.Balls().IsOnTable(j)) continue;
          const Vector3 b = world.Balls().GetPosition(j);
          if (std::hypot(a.x - b.x, a.z - b.z) < kCloseDistance) ++pairs;
        }
      }
      if (outcome.Pocket[0] > 0) ++cue;
      if (outcome.Pocket[8] > 0) ++eight;
    }
  }
  state.counters["close_pairs"] = pairs / kRacks;
  state.counters["potted_per_rack"] = potted / kRacks;
  state.counters["cue_potted"] = cue;
  state.counters["eight_potted"] = eight;
}

void BM_BreakSpreadReal(benchmark::State& state) {
  BreakSpread(state, PhysicsModel::Real, static_cast<float>(state.range(0)) / 1000,
              static_cast<float>(state.range(1)) / 100);
}
// The line past the apex in thousandths of a unit, the hit point's height in
// hundredths of a radius.
BENCHMARK(BM_BreakSpreadReal)
    ->ArgsProduct({{0, 60, 100, 120, 150}, {30, 0, -30}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_BreakSpreadLoose(benchmark::State& state) {
  BreakSpread(state, PhysicsModel::Real, static_cast<float>(state.range(0)) / 1000,
              static_cast<float>(state.range(1)) / 100, false);
}
BENCHMARK(BM_BreakSpreadLoose)
    ->ArgsProduct({{0, 100}, {0, -30}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_BreakSpreadClassic(benchmark::State& state) { BreakSpread(state, PhysicsModel::FixedTick, 0, 0); }
BENCHMARK(BM_BreakSpreadClassic)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace vellicor
