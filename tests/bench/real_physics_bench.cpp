// The Real (event-based, spin) model against its goal: the break to rest in
// at most the classic model's time on the same machine (BM_BreakShotToRest
// in physics_bench.cpp plays the same break with the classic model).
#include <benchmark/benchmark.h>

#include "physics/pool_balls.h"
#include "physics/real_physics.h"
#include "table/pool_table.h"

namespace vellicor {
namespace {

// The classic benchmark's break (u = 0.5, cue ball at 7 units/s along +z,
// hit in the centre) and one with draw and side, run to rest frame by frame.
void RealBreak(benchmark::State& state, float side, float height) {
  PoolTable table;
  table.ComputeGeometry(2, 4);
  PoolBalls balls;
  balls.CreatePhysicalBalls();
  balls.SetRandomSource([] { return 0.5; });
  balls.RackBalls();
  RealPhysics physics(table);
  long frames = 0;
  for (auto _ : state) {
    physics.SetUp(balls.BallRecords);
    physics.Strike(MakeVector3(0, 0, 7), side, height);
    frames = physics.RunToRest(100000);
    benchmark::DoNotOptimize(physics.Ball(0));
  }
  state.counters["frames"] = static_cast<double>(frames);
}

void BM_RealBreakShotToRest(benchmark::State& state) { RealBreak(state, 0, 0); }
BENCHMARK(BM_RealBreakShotToRest)->Unit(benchmark::kMillisecond);

void BM_RealBreakWithDrawAndSide(benchmark::State& state) { RealBreak(state, 0.3f, -0.3f); }
BENCHMARK(BM_RealBreakWithDrawAndSide)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vellicor
