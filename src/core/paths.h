// Where the game finds its files: every asset lies beside the executable.
#pragma once

#include <string>

namespace vellicor {

// "\Messages\Player1.dds" with appPath "/opt/game" gives
// "/opt/game/Messages/Player1.dds": backslashes become path separators.
std::string AssetPath(const std::string& appPath, const std::string& windowsName);
// The folder of the running executable, without a trailing separator.
std::string ExecutableFolder();

}  // namespace vellicor
