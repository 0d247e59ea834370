// A settings file as the game reads it at its start: any bytes give the
// values and at most one line, never a crash, an exception of the JSON
// library or a deep recursion; and whatever was read, the file the game
// writes next is one the reader takes again, with the same values.
#include <string>

#include "fuzz_target.h"
#include "window/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vellicor;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const LoadedSettings loaded = ParseSettings(text, "settings.json");
  if (loaded.problem.find('\n') != std::string::npos) __builtin_trap();
  // Read as a settings document (bad values of single keys included): the
  // document kept for the next write holds its version.
  if (!loaded.document.contains("version")) return 0;
  const std::string written = SettingsText(SettingsDocument(loaded.values, loaded.document));
  if (written.empty()) __builtin_trap();
  const LoadedSettings again = ParseSettings(written, "settings.json");
  if (!again.problem.empty() || !(again.values == loaded.values)) __builtin_trap();
  return 0;
}
