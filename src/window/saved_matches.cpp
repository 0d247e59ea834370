#include "window/saved_matches.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "core/text.h"
#include "window/whole_file.h"

namespace vellicor {

namespace {

// Far more than a player saves in a second; a folder already holding this
// many of one second is not worth searching further.
constexpr int kMostSavesInASecond = 100000;

std::string Problem(const std::string& path, const std::string& why) {
  return "vellicor: match not saved to \"" + EscapeText(path) + "\": " + why;
}

// The folder made if it is missing: "" or the line that says why the save
// (of what) cannot be made.
std::string MakeFolder(const std::string& folder, const char* what) {
  if (folder.empty()) return std::string("vellicor: ") + what + " not saved: neither XDG_DATA_HOME nor HOME names a folder";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  return error ? Problem(folder, "the folder cannot be made: " + error.message()) : std::string();
}

}  // namespace

std::string SavedMatchesFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data != nullptr && data[0] == '/') return std::string(data) + "/vellicor/matches";
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') return {};
  return std::string(home) + "/.local/share/vellicor/matches";
}

SaveResult SaveMatchText(const std::string& folder, const std::string& text, std::time_t when) {
  SaveResult result;
  result.error = MakeFolder(folder, "match");
  if (!result.error.empty()) return result;
  std::tm local{};
  localtime_r(&when, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H-%M-%S", &local);
  // The name is taken with O_EXCL before anything is written, so that no
  // save, of this game or another, ever replaces an earlier one; the record
  // then arrives whole over that empty file.
  std::string path;
  for (int n = 1;; ++n) {
    path = folder + "/" + stamp + (n == 1 ? std::string() : "-" + std::to_string(n)) + ".jsonl";
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      close(fd);
      break;
    }
    if (errno != EEXIST || n >= kMostSavesInASecond) {
      result.error = Problem(path, errno == EEXIST ? "too many saves in one second" : std::strerror(errno));
      return result;
    }
  }
  const std::string temporary = folder + "/." + stamp + ".tmp-" + std::to_string(getpid());
  if (const std::string why = ReplaceFileWhole(temporary, path, text); !why.empty()) {
    unlink(path.c_str());
    result.error = Problem(path, why);
    return result;
  }
  result.path = path;
  return result;
}

SaveResult SaveLastMatch(const std::string& folder, const std::string& text) {
  SaveResult result;
  result.error = MakeFolder(folder, "last match");
  if (!result.error.empty()) return result;
  const std::string path = folder + "/" + kLastMatchName;
  const std::string temporary = folder + "/.last-match.tmp-" + std::to_string(getpid());
  if (const std::string why = ReplaceFileWhole(temporary, path, text); !why.empty()) {
    result.error = Problem(path, why);
    return result;
  }
  result.path = path;
  return result;
}

std::vector<SavedMatch> ListSavedMatches(const std::string& folder) {
  std::vector<SavedMatch> matches;
  if (folder.empty()) return matches;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.size() <= 6 || name[0] == '.' || name.compare(name.size() - 6, 6, ".jsonl") != 0) continue;
    if (!it->is_regular_file(error)) continue;
    matches.push_back({it->path().string(), EscapeText(name)});
  }
  std::sort(matches.begin(), matches.end(),
            [](const SavedMatch& a, const SavedMatch& b) { return a.path > b.path; });
  // Only the newest: a dialog list of thousands helps nobody.
  if (matches.size() > 200) matches.resize(200);
  return matches;
}

}  // namespace vellicor
