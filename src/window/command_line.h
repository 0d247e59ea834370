// The game's command-line words and where its help page lies.
#pragma once

#include <optional>
#include <string>

#include "window/settings.h"

namespace vellicor {

// What the command line asks of this run alone: none of it is kept.
struct RunChoices {
  std::optional<bool> fullScreen;  // --fullscreen / --windowed
  std::optional<Language> language;  // --language zh|en
  std::optional<DisplayMode> display;  // --display sharp|stretched
  std::optional<ViewStyle> style;  // --style classic|modern
  std::optional<std::string> replay;  // --replay FILE: a saved match to watch
  std::optional<std::string> resume;  // --resume FILE: a saved match to play on
};

// "--version" prints "Vellicor X.Y.Z" and "--help" the options, each asking
// to end with status 0; a bad argument gets a one-line error and status 2;
// otherwise the game starts (nullopt) with the options in choices (when
// given). The last of --fullscreen and --windowed counts.
std::optional<int> HandleCommandLine(int argc, const char* const* argv, RunChoices* choices = nullptr);

// The address the web link opens: the build's setting, or, when it is
// empty, the help page installed beside the game as a file:// address.
std::string WebAddress(const std::string& setting, const std::string& appPath);

// Hands the address to the desktop's opener (xdg-open) and returns at once.
// The opener and whatever it starts read and write nothing of the game's:
// with no browser installed it would fill standard error with its tries.
// Whether anything opens is not reported.
void OpenAddressQuietly(const std::string& address);

}  // namespace vellicor
