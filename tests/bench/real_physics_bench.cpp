// The Real (event-based, spin) model against its goals: the break to rest in
// at most the classic model's time on the same machine (BM_BreakShotToRest
// in physics_bench.cpp plays the same break with the classic model), and a
// jump shot to rest in under 5 ms of processor time.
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

// A jump at 45 degrees over a ball 0.3 units ahead, at the indicator's
// strongest stroke, with the rack behind it: flight, landings, bounces and
// the contacts after, to rest.
void BM_RealJumpShotToRest(benchmark::State& state) {
  PoolTable table;
  table.ComputeGeometry(2, 4);
  PoolBalls balls;
  balls.CreatePhysicalBalls();
  balls.SetRandomSource([] { return 0.5; });
  balls.RackBalls();
  balls.SetPosition(1, MakeVector3(0, 0.05f, -0.6f));
  RealPhysics physics(table);
  long frames = 0;
  for (auto _ : state) {
    physics.SetUp(balls.BallRecords);
    physics.Strike(MakeVector3(0, 0, 7.33f), 0, 0, 45);
    frames = physics.RunToRest(100000);
    benchmark::DoNotOptimize(physics.Ball(0));
  }
  state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_RealJumpShotToRest)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vellicor
