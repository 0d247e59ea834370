// Reading a scenario must take time in proportion to its size, whatever its
// shape: a 10 MB file (the most a tool reads is 16 MB) is parsed or refused
// well within a second. The long lists are hostile files, refused once they
// pass the most values a scenario may hold; the white space is a scenario
// read to its end and accepted.
#include <benchmark/benchmark.h>

#include <string>

#include "scenario.h"

namespace vellicor {
namespace {

// {"zz":[E,E,...]} of about megabytes MB, E being element.
std::string ListOf(const std::string& element, long megabytes) {
  const std::size_t count = static_cast<std::size_t>(megabytes) * 1000000 / (element.size() + 1);
  std::string text = "{\"zz\":[";
  text.reserve(count * (element.size() + 1) + 16);
  for (std::size_t k = 0; k < count; ++k) {
    if (k > 0) text += ',';
    text += element;
  }
  text += "]}";
  return text;
}

void Parse(benchmark::State& state, const std::string& text, bool accepted) {
  for (auto _ : state) {
    try {
      benchmark::DoNotOptimize(ParseScenario(text));
      if (!accepted) state.SkipWithError("the scenario was accepted");
    } catch (const ScenarioError& error) {
      if (accepted) state.SkipWithError(error.what());
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

// The shape that was quadratic: a long list of objects.
void BM_ScenarioParseEmptyObjects(benchmark::State& state) { Parse(state, ListOf("{}", state.range(0)), false); }
void BM_ScenarioParseEmptyArrays(benchmark::State& state) { Parse(state, ListOf("[]", state.range(0)), false); }
// A break's scenario with megabytes of blanks after it.
void BM_ScenarioParseWhiteSpace(benchmark::State& state) {
  const std::string text = "{\"rack\": 0.5, \"cue_velocity\": [0, 0, 7]}" +
                           std::string(static_cast<std::size_t>(state.range(0)) * 1000000, ' ');
  Parse(state, text, true);
}

BENCHMARK(BM_ScenarioParseEmptyObjects)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScenarioParseEmptyArrays)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScenarioParseWhiteSpace)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vellicor
