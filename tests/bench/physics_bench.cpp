// The physics against its goals: a whole break shot simulated to rest in
// under 2 ms, one tick far below the game's 25 ms frame.
#include <benchmark/benchmark.h>

#include "physics/pool_balls.h"
#include "physics/pool_collision_controller.h"
#include "table/pool_table.h"

namespace vellicor {
namespace {

struct BreakSetUp {
  BreakSetUp() {
    table.ComputeGeometry(2, 4);
    balls.CreatePhysicalBalls();
    balls.SetRandomSource([] { return 0.5; });
    controller.CreateController(&balls, &table);
  }
  void Rack() {
    balls.RackBalls();
    controller.ClearFirstContact();
    balls.SetCueVelocity(MakeVector3(0, 0, 7));
  }
  PoolTable table;
  PoolBalls balls;
  PoolCollisionController controller;
};

// One tick with all sixteen balls on the table and moving: the state a few
// ticks after the break, restored before every tick.
void BM_TickSixteenMovingBalls(benchmark::State& state) {
  BreakSetUp s;
  s.Rack();
  for (int tick = 0; tick < 12; ++tick) {
    s.controller.ResolveCollisions();
    s.balls.MoveBalls();
  }
  for (int i = 0; i < 16; ++i) {
    if (s.balls.GetVelocity(i) == Vector3{}) s.balls.SetVelocity(i, MakeVector3(0.3f, 0, -0.2f));
  }
  const auto snapshot = s.balls.BallRecords;
  for (auto _ : state) {
    s.balls.BallRecords = snapshot;
    s.controller.ResolveCollisions();
    s.balls.MoveBalls();
    benchmark::DoNotOptimize(s.balls.BallRecords);
  }
}
BENCHMARK(BM_TickSixteenMovingBalls);

// The fixed break (u = 0.5, cue ball at 7 units/s along +z) run to rest.
void BM_BreakShotToRest(benchmark::State& state) {
  BreakSetUp s;
  int ticks = 0;
  for (auto _ : state) {
    s.Rack();
    ticks = 0;
    while (s.balls.IsAnyBallMoving()) {
      s.controller.ResolveCollisions();
      s.balls.MoveBalls();
      ++ticks;
    }
    benchmark::DoNotOptimize(s.balls.BallRecords);
  }
  state.counters["ticks"] = ticks;
}
BENCHMARK(BM_BreakShotToRest)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vellicor
