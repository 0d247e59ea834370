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

#include "invariant_sweep.h"

namespace vellicor {
namespace {

// state.range(0) shots, breaks and placements in turn; the same seed gives
// the same shots on every run.
void Sweep(benchmark::State& state, PhysicsModel model, bool raisedCue = false) {
  InvariantFigures figures;
  for (auto _ : state) {
    figures = {};
    InvariantSweep sweep(20261216, model, raisedCue);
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
void BM_InvariantSweep(benchmark::State& state) { Sweep(state, PhysicsModel::FixedTick); }
BENCHMARK(BM_InvariantSweep)->Arg(4000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same shots with the Real model, each with a random hit point.
void BM_InvariantSweepReal(benchmark::State& state) { Sweep(state, PhysicsModel::Real); }
BENCHMARK(BM_InvariantSweepReal)->Arg(4000)->Iterations(1)->Unit(benchmark::kMillisecond);

// And with the cue raised at random, 0 to 85 degrees.
void BM_InvariantSweepRaisedCue(benchmark::State& state) { Sweep(state, PhysicsModel::Real, true); }
BENCHMARK(BM_InvariantSweepRaisedCue)->Arg(4000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vellicor
