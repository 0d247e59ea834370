// The game's only command-line words and where its help page lies.
#pragma once

#include <optional>
#include <string>

namespace vellicor {

// "--version" prints "Vellicor X.Y.Z" and asks to end with status 0; any
// other argument gets a one-line error and status 2; none lets the game
// start (nullopt).
std::optional<int> HandleCommandLine(int argc, const char* const* argv);

// The address the web link opens: the build's setting, or, when it is
// empty, the help page installed beside the game as a file:// address.
std::string WebAddress(const std::string& setting, const std::string& appPath);

// Hands the address to the desktop's opener (xdg-open) and returns at once.
// The opener and whatever it starts read and write nothing of the game's:
// with no browser installed it would fill standard error with its tries.
// Whether anything opens is not reported.
void OpenAddressQuietly(const std::string& address);

}  // namespace vellicor
