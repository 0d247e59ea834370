// The matches the player saves: their folder ($XDG_DATA_HOME/vellicor/
// matches, ~/.local/share/... when it is unset), a record written whole or
// not at all under the local date and time, and the list the open dialog
// shows.
#pragma once

#include <ctime>
#include <string>
#include <vector>

namespace vellicor {

// The folder, or empty when neither XDG_DATA_HOME nor HOME names one.
std::string SavedMatchesFolder();

struct SaveResult {
  std::string path;   // the file written, when error is empty
  std::string error;  // one line
};

// Writes text into folder as "YYYY-MM-DD-HH-MM-SS.jsonl" of the local time
// when (a second file in the same second gets "-2", "-3", ...; a name is
// taken with O_EXCL, so no save replaces another): to a temporary file
// first, renamed into place once whole.
SaveResult SaveMatchText(const std::string& folder, const std::string& text, std::time_t when);

// The match in play when the game last ended: one file in folder,
// "last-match.jsonl", which each such save replaces whole (a temporary file
// renamed over it, so a crash never leaves half of one).
inline constexpr const char* kLastMatchName = "last-match.jsonl";
SaveResult SaveLastMatch(const std::string& folder, const std::string& text);

struct SavedMatch {
  std::string path;
  std::string name;  // the file's name, escaped for showing
};

// The records in folder (files ending in ".jsonl"), newest first by name
// (the names are local times); none when the folder is missing.
std::vector<SavedMatch> ListSavedMatches(const std::string& folder);

}  // namespace vellicor
