// The physics against its goals: a whole break shot simulated to rest in
// under 2 ms, one tick far below the game's 25 ms frame.
#include <benchmark/benchmark.h>

#include "physics/table_world.h"

namespace vellicor {
namespace {

struct BreakSetUp {
  BreakSetUp() { balls.SetRandomSource([] { return 0.5; }); }
  void Rack() {
    world.Rack();
    world.Strike(MakeVector3(0, 0, 7));
  }
  TableWorld world;
  PoolBalls& balls = world.Balls();
};

// One tick with all sixteen balls on the table and moving: the state a few
// ticks after the break, restored before every tick.
void BM_TickSixteenMovingBalls(benchmark::State& state) {
  BreakSetUp s;
  s.Rack();
  for (int tick = 0; tick < 12; ++tick) s.world.Step();
  for (int i = 0; i < 16; ++i) {
    if (s.balls.GetVelocity(i) == Vector3{}) s.balls.SetVelocity(i, MakeVector3(0.3f, 0, -0.2f));
  }
  const auto snapshot = s.balls.BallRecords;
  for (auto _ : state) {
    s.balls.BallRecords = snapshot;
    s.world.Step();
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
    ticks = static_cast<int>(s.world.RunToRest(1000000).Steps);
    benchmark::DoNotOptimize(s.balls.BallRecords);
  }
  state.counters["ticks"] = ticks;
}
BENCHMARK(BM_BreakShotToRest)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vellicor
