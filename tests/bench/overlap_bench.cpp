// How often balls sink into each other over 768 full-power breaks (8 rack
// positions x 96 cue directions), reported as counters:
//   deeper_than_radius  breaks with two balls more than a radius inside
//                       contact distance after some tick
//   merged_at_rest      breaks ending with two centres closer than 0.05
//   deepest             the deepest overlap seen, table units
//   deepest_at_rest     the deepest overlap left when a break ended
//   deep_ticks          ticks, over all breaks, with such a deep pair
//   deep_two_ticks      breaks where a deep pair showed two ticks in a row
// Run alone: vellicor-bench --benchmark_filter=RackSweep
#include <benchmark/benchmark.h>

#include "break_sweep.h"

namespace vellicor {
namespace {

void BM_RackSweepOverlaps(benchmark::State& state) {
  SweepFigures figures;
  for (auto _ : state) {
    figures = RunWholeSweep();
    benchmark::DoNotOptimize(figures);
  }
  state.counters["breaks"] = figures.breaks;
  state.counters["deeper_than_radius"] = figures.deeperThanRadius;
  state.counters["merged_at_rest"] = figures.mergedAtRest;
  state.counters["not_at_rest"] = figures.notAtRest;
  state.counters["deepest"] = figures.deepest;
  state.counters["deepest_at_rest"] = figures.deepestAtRest;
  state.counters["deep_ticks"] = figures.deepTicks;
  state.counters["deep_two_ticks"] = figures.deepForTwoTicks;
}
BENCHMARK(BM_RackSweepOverlaps)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vellicor
