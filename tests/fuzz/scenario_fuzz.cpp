// A scenario as vellicor-shot reads it (the common keys and the tool's own),
// applied to a ball set and played for a few ticks: any input is refused with
// a ScenarioError or set up and simulated, never a crash, a stack overflow or
// undefined behaviour in the physics it lets through.
#include <algorithm>
#include <string>

#include "fuzz_target.h"
#include "physics/table_world.h"
#include "scenario.h"

namespace {

// Ticks played of an accepted scenario: enough to reach cushions and
// pockets from anywhere a fast ball may start, few enough to keep the
// fuzzer quick.
constexpr long kTicks = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vellicor;
  const std::string text(reinterpret_cast<const char*>(data), size);
  Scenario scenario;
  try {
    scenario = ParseScenario(text, {"simulate_ticks", "view", "camera", "stickers", "arrow"});
  } catch (const ScenarioError&) {
    return 0;
  }
  static TableWorld world;
  ApplyScenario(scenario, world.Balls());
  world.BeginShot();
  world.RunToRest(std::min(scenario.MaxTicks, kTicks));
  return 0;
}
