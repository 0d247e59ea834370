// Files the game keeps for the player (its settings, its saved matches) are
// replaced whole or not at all: a crash or a full disk mid-write leaves the
// previous file, never half of the new one.
#pragma once

#include <string>

namespace vellicor {

// Writes text to temporary (in the same folder as path), flushes it to the
// disk and renames it onto path. Returns the system's reason when any step
// fails (the temporary file is then removed), an empty string otherwise.
std::string ReplaceFileWhole(const std::string& temporary, const std::string& path, const std::string& text);

}  // namespace vellicor
