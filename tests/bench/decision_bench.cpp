// The computer's decision with each physics against its goal: with Real, a
// median of at most 0.5 s and at worst 2 s of processor time on this machine. The positions
// are those after the high level's own break of several racks, judged for an
// open table and for a player on the reds; each decision's wall time is
// taken as the game takes it (ComputerDecision::Milliseconds).
//
// Nine-ball has the same goal. Its positions are the ones the high level
// meets in the first shots after its own break of several racks: pots,
// safeties and a cue ball in hand, on a full rack and a thinned one.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "ai/shot_planner.h"
#include "physics/table_world.h"

namespace vellicor {
namespace {

// The calling thread's processor time, milliseconds: on a loaded machine
// the wall time also counts the others' work.
double ThreadMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

struct Position {
  BallSnapshot Balls;
  ShotMatch Match;
};

std::vector<Position> PositionsAfterBreaks(PhysicsModel model) {
  std::vector<Position> positions;
  ShotPlanner breaker(ComputerLevel::High, 7);
  breaker.SetPhysicsModel(model);
  for (double rack : {0.05, 0.2, 0.35, 0.5, 0.65, 0.8}) {
    TableWorld world(model);
    world.Balls().SetRandomSource([rack] { return rack; });
    world.Rack();
    const PlannedShot shot = breaker.PlanShot(world.Snapshot(), ShotMatch{}, true);
    const float speed = world.LaunchSpeed(shot.Power);
    world.Strike({std::sin(shot.Angle) * speed, 0, std::cos(shot.Angle) * speed}, shot.Side, shot.Height);
    world.RunToRest(4000);
    world.FinishShot();
    if (!world.Balls().IsOnTable(0)) continue;
    positions.push_back({world.Snapshot(), ShotMatch{}});
    positions.push_back({world.Snapshot(), ShotMatch{BallGroup::Red, BallGroup::Yellow}});
  }
  return positions;
}

// Nine-ball: the tables the high level meets in the first shots after its
// own break of each rack, kShotsPerRack of them, whoever's turn it would
// be (pots, safeties, a cue ball in hand put down where it would put it),
// until the 9 drops.
std::vector<Position> NineBallRuns(PhysicsModel model) {
  constexpr int kShotsPerRack = 4;
  std::vector<Position> positions;
  ShotPlanner player(ComputerLevel::High, 7);
  player.SetPhysicsModel(model);
  for (double rack : {0.1, 0.3, 0.5, 0.7, 0.9}) {
    TableWorld world(model);
    world.SetCueFirstContactInTimeOrder(true);
    world.Balls().SetRandomSource([rack] { return rack; });
    world.RackNineBall();
    ShotMatch match;
    match.NineBall = true;
    match.BreakShot = true;
    for (int shot = 0; shot <= kShotsPerRack; ++shot) {
      if (!world.Balls().IsOnTable(9)) break;
      BallSnapshot before = world.Snapshot();
      if (!world.Balls().IsOnTable(0)) {
        const Vector3 spot = player.PlaceCueBall(before, match);
        before[0].SinkCounter = 0;
        before[0].Pocket = 0;
        before[0].Matrix.m[3][0] = spot.x;
        before[0].Matrix.m[3][1] = spot.y;
        before[0].Matrix.m[3][2] = spot.z;
      }
      if (shot > 0) positions.push_back({before, match});
      const PlannedShot planned = player.PlanShot(before, match, match.BreakShot);
      world.SetUp(before);
      const float speed = world.LaunchSpeed(planned.Power);
      world.Strike({std::sin(planned.Angle) * speed, 0, std::cos(planned.Angle) * speed}, planned.Side,
                   planned.Height);
      world.RunToRest(4000);
      world.FinishShot();
      match.BreakShot = false;
    }
  }
  return positions;
}

void Decisions(benchmark::State& state, PhysicsModel model, bool nineBall,
               ComputerLevel level = ComputerLevel::High) {
  const std::vector<Position> positions = nineBall ? NineBallRuns(model) : PositionsAfterBreaks(model);
  ShotPlanner planner(level, 11);
  planner.SetPhysicsModel(model);
  std::vector<double> times, processor;
  for (auto _ : state) {
    for (const Position& p : positions) {
      const auto start = std::chrono::steady_clock::now();
      const double cpu = ThreadMilliseconds();
      benchmark::DoNotOptimize(planner.PlanShot(p.Balls, p.Match, false));
      processor.push_back(ThreadMilliseconds() - cpu);
      times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
  }
  std::sort(times.begin(), times.end());
  std::sort(processor.begin(), processor.end());
  state.counters["decisions"] = static_cast<double>(times.size());
  state.counters["median_ms"] = times.empty() ? 0 : times[times.size() / 2];
  state.counters["max_ms"] = times.empty() ? 0 : times.back();
  state.counters["median_cpu_ms"] = processor.empty() ? 0 : processor[processor.size() / 2];
  state.counters["max_cpu_ms"] = processor.empty() ? 0 : processor.back();
}

// The break: the processor time of the high and master levels' break
// decisions on six racks of each game with the Real physics (the most
// shots a decision plays out).
void BreakDecisions(benchmark::State& state, ComputerLevel level, bool nineBall) {
  std::vector<double> processor;
  for (auto _ : state) {
    for (double rack : {0.05, 0.2, 0.35, 0.5, 0.65, 0.8}) {
      TableWorld world(PhysicsModel::Real);
      world.Balls().SetRandomSource([rack] { return rack; });
      nineBall ? world.RackNineBall() : world.Rack();
      ShotPlanner planner(level, 7);
      planner.SetPhysicsModel(PhysicsModel::Real);
      ShotMatch match;
      match.NineBall = nineBall;
      match.BreakShot = true;
      const double cpu = ThreadMilliseconds();
      benchmark::DoNotOptimize(planner.PlanShot(world.Snapshot(), match, true));
      processor.push_back(ThreadMilliseconds() - cpu);
    }
  }
  std::sort(processor.begin(), processor.end());
  state.counters["decisions"] = static_cast<double>(processor.size());
  state.counters["median_cpu_ms"] = processor.empty() ? 0 : processor[processor.size() / 2];
  state.counters["max_cpu_ms"] = processor.empty() ? 0 : processor.back();
}

void BM_BreakDecisionReal(benchmark::State& state) { BreakDecisions(state, ComputerLevel::High, false); }
BENCHMARK(BM_BreakDecisionReal)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_BreakDecisionNineBallReal(benchmark::State& state) { BreakDecisions(state, ComputerLevel::High, true); }
BENCHMARK(BM_BreakDecisionNineBallReal)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_DecisionClassic(benchmark::State& state) { Decisions(state, PhysicsModel::FixedTick, false); }
BENCHMARK(BM_DecisionClassic)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_DecisionReal(benchmark::State& state) { Decisions(state, PhysicsModel::Real, false); }
BENCHMARK(BM_DecisionReal)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_DecisionNineBallClassic(benchmark::State& state) { Decisions(state, PhysicsModel::FixedTick, true); }
BENCHMARK(BM_DecisionNineBallClassic)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_DecisionNineBallReal(benchmark::State& state) { Decisions(state, PhysicsModel::Real, true); }
BENCHMARK(BM_DecisionNineBallReal)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The master level searches deepest: the same positions.
void BM_DecisionRealMaster(benchmark::State& state) {
  Decisions(state, PhysicsModel::Real, false, ComputerLevel::Master);
}
BENCHMARK(BM_DecisionRealMaster)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_DecisionNineBallRealMaster(benchmark::State& state) {
  Decisions(state, PhysicsModel::Real, true, ComputerLevel::Master);
}
BENCHMARK(BM_DecisionNineBallRealMaster)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_BreakDecisionRealMaster(benchmark::State& state) { BreakDecisions(state, ComputerLevel::Master, false); }
BENCHMARK(BM_BreakDecisionRealMaster)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
}  // namespace vellicor
