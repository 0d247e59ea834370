/*
 * Reads, checks and writes the player's settings file as JSON. Reading goes ReadSettings, then
 * ParseSettings (which catches any library exception), then ParseSettingsDocument, which builds
 * the tree through a depth-limited builder, checks the version and takes each known key by itself.
 * Writing goes SettingsDocument, which lays this version's keys over the kept document through
 * SetOwnKeys, then SettingsText, which fits the text to the reader's size limit, then
 * WriteSettings, which clears dead temporaries and replaces the file whole. Reader and writer
 * share the name tables: a name's position in its table is the value stored in Settings.
 */
#include "window/settings.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <type_traits>

#include "core/outside_file.h"
#include "core/text.h"
#include "window/whole_file.h"

namespace vellicor {
namespace {

// The settings are a few hundred bytes; anything near this is not ours.
constexpr std::size_t kLargestFile = 64 * 1024;
// Deepest nesting of objects and lists the file may hold; this version's
// deepest key ("window") needs 2. Deeper is refused while the file is read,
// before any copy or dump could recurse through it (a 64 KiB file nests
// 32,000 deep), and so the writer never meets it.
constexpr int kMaxDepth = 64;
// A file with any other integer version is refused whole, and every write stamps this one.
constexpr int kVersion = 1;

// The order of each table is the stored value, so reordering changes what saved files mean: "loud"
// reads as volume 3 and volume 3 is written back as "loud".
constexpr std::array<std::string_view, 4> kVolumes = {"mute", "quiet", "balanced", "loud"};
constexpr std::array<std::string_view, 5> kOpponents = {"person", "computer-low", "computer-middle",
                                                        "computer-high", "computer-master"};
constexpr std::array<std::string_view, 2> kLanguages = {"zh", "en"};
constexpr std::array<std::string_view, 2> kDisplays = {"stretched", "sharp"};
constexpr std::array<std::string_view, 2> kPhysics = {"classic", "real"};
constexpr std::array<std::string_view, 3> kCameras = {"full", "fast", "off"};
constexpr std::array<std::string_view, 2> kGames = {"eight", "nine"};
constexpr std::array<std::string_view, 2> kStyles = {"classic", "modern"};

// The match is exact and case-sensitive, and a non-string gives nothing: "quiet" gives 1, while
// "Quiet" or 1 gives nullopt.
template <std::size_t N>
std::optional<int> IndexOf(const nlohmann::json& value, const std::array<std::string_view, N>& names) {
  if (!value.is_string()) return std::nullopt;
  const std::string& text = value.get_ref<const std::string&>();
  for (std::size_t i = 0; i < N; ++i) {
    if (names[i] == text) return static_cast<int>(i);
  }
  return std::nullopt;
}

// A missing key or a non-integer number gives nullopt; a float such as 5.0 is not an integer here.
std::optional<int> IntIn(const nlohmann::json& object, const char* key, int low, int high) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_number_integer()) return std::nullopt;
  // Above the signed range the number would wrap into it.
  if (it->is_number_unsigned() && it->get<unsigned long long>() > static_cast<unsigned long long>(high)) {
    return std::nullopt;
  }
  const auto value = it->get<long long>();
  if (value < low || value > high) return std::nullopt;
  return static_cast<int>(value);
}

// All four fields must be present and in range, width and height at least 1, or the whole place is
// refused.
std::optional<WindowPlace> PlaceOf(const nlohmann::json& value) {
  if (!value.is_object()) return std::nullopt;
  const auto x = IntIn(value, "x", -32768, 32767);
  const auto y = IntIn(value, "y", -32768, 32767);
  const auto width = IntIn(value, "width", 1, 32767);
  const auto height = IntIn(value, "height", 1, 32767);
  if (!x || !y || !width || !height) return std::nullopt;
  return WindowPlace{*x, *y, *width, *height};
}

// Builds the document as the library's own parser does, refusing nesting
// deeper than kMaxDepth as it goes. Without exceptions: a parse error or a
// number beyond a double's range ends the parse with its byte noted.
class DepthLimitedBuilder {
 public:
  using Json = nlohmann::json;
  // The false turns off exceptions in the DOM builder, so errors come back through parse_error.
  explicit DepthLimitedBuilder(Json& root) : dom_(root, false) {}

  bool null() { return dom_.null(); }
  bool boolean(bool value) { return dom_.boolean(value); }
  bool number_integer(Json::number_integer_t value) { return dom_.number_integer(value); }
  bool number_unsigned(Json::number_unsigned_t value) { return dom_.number_unsigned(value); }
  bool number_float(Json::number_float_t value, const Json::string_t& text) {
    return dom_.number_float(value, text);
  }
  bool string(Json::string_t& value) { return dom_.string(value); }
  bool binary(Json::binary_t& value) { return dom_.binary(value); }
  bool key(Json::string_t& value) { return dom_.key(value); }
  // Enter runs first, so a container that is too deep never reaches the tree, and returning false
  // stops sax_parse.
  bool start_object(std::size_t size) { return Enter() && dom_.start_object(size); }
  bool end_object() {
    // This matches the increment in Enter, so depth_ counts only the containers still open.
    --depth_;
    return dom_.end_object();
  }
  bool start_array(std::size_t size) { return Enter() && dom_.start_array(size); }
  bool end_array() {
    --depth_;
    return dom_.end_array();
  }
  template <class Exception>
  bool parse_error(std::size_t position, const std::string& token, const Exception& error) {
    errorByte_ = position;
    // Only the out_of_range type marks a number beyond a double's range; every other error counts
    // as not JSON.
    outOfRange_ = std::is_same_v<Exception, nlohmann::detail::out_of_range>;
    return dom_.parse_error(position, token, error);
  }

  bool TooDeep() const { return tooDeep_; }
  bool OutOfRange() const { return outOfRange_; }
  std::size_t ErrorByte() const { return errorByte_; }

 private:
  bool Enter() {
    // The top-level object is depth 1 and "window" is depth 2; the 65th nested opening is refused.
    if (depth_ >= kMaxDepth) {
      tooDeep_ = true;
      return false;
    }
    ++depth_;
    return true;
  }

  nlohmann::detail::json_sax_dom_parser<Json> dom_;
  int depth_ = 0;
  bool tooDeep_ = false, outOfRange_ = false;
  std::size_t errorByte_ = 0;
};

std::string Line(const std::string& path, const std::string& problem) {
  // The path is passed through EscapeText before it goes into the quoted line.
  return "vellicor: settings file \"" + EscapeText(path) + "\" " + problem;
}

}  // namespace

// Example: XDG_CONFIG_HOME=/cfg gives /cfg/vellicor/settings.json; a relative value is ignored in
// favour of HOME. An empty result makes ReadSettings return the start values and WriteSettings
// report the problem.
std::string SettingsPath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string folder;
  if (config != nullptr && config[0] == '/') {
    folder = config;
  } else {
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') return {};
    folder = std::string(home) + "/.config";
  }
  return folder + "/vellicor/settings.json";
}

namespace {

LoadedSettings ParseSettingsDocument(const std::string& text, const std::string& path) {
  LoadedSettings loaded;
  if (text.empty()) {
    loaded.problem = Line(path, "is empty; the start values are used");
    return loaded;
  }
  nlohmann::json document;
  DepthLimitedBuilder builder(document);
  // TooDeep is tested first, so a refused nesting is reported as such rather than as a parse
  // error.
  if (!nlohmann::json::sax_parse(text, &builder) || builder.TooDeep()) {
    std::string why;
    if (builder.TooDeep()) {
      why = "is nested deeper than " + std::to_string(kMaxDepth) + " levels";
    } else if (builder.OutOfRange()) {
      why = "holds a number beyond a double's range (at byte " + std::to_string(builder.ErrorByte()) + ")";
    } else {
      why = "is not JSON (at byte " + std::to_string(builder.ErrorByte()) + ")";
    }
    loaded.problem = Line(path, why + "; the start values are used");
    return loaded;
  }
  if (!document.is_object()) {
    loaded.problem = Line(path, "holds no JSON object; the start values are used");
    return loaded;
  }
  const auto version = document.find("version");
  // A version written as 1.0 is a float, so it counts as having no version.
  if (version == document.end() || !version->is_number_integer()) {
    loaded.problem = Line(path, "has no \"version\": not Vellicor's settings; the start values are used");
    return loaded;
  }
  if (version->get<long long>() != kVersion) {
    // dump shows the version as written, for example "has version 2, this game reads version 1".
    loaded.problem = Line(path, "has version " + version->dump() + ", this game reads version " +
                                    std::to_string(kVersion) + "; the start values are used");
    return loaded;
  }

  // Each key on its own: a bad value costs that key alone.
  std::string badKeys;
  // Names are joined in the order the keys are checked, for example "volume, camera".
  auto bad = [&badKeys](const char* key) { badKeys += (badKeys.empty() ? "" : ", ") + std::string(key); };
  Settings& values = loaded.values;
  // An absent key keeps its start value and is not listed; only a present value that cannot be
  // used is.
  auto each = [&](const char* key, auto&& apply) {
    const auto it = document.find(key);
    if (it != document.end() && !apply(*it)) bad(key);
  };
  each("volume", [&](const nlohmann::json& v) {
    const auto i = IndexOf(v, kVolumes);
    if (i) values.volume = *i;
    return i.has_value();
  });
  each("opponent", [&](const nlohmann::json& v) {
    const auto i = IndexOf(v, kOpponents);
    if (i) values.opponent = *i;
    return i.has_value();
  });
  each("full_screen", [&](const nlohmann::json& v) {
    if (v.is_boolean()) values.fullScreen = v.get<bool>();
    return v.is_boolean();
  });
  each("window", [&](const nlohmann::json& v) {
    // A refused place still assigns nullopt, which means the start size, centred.
    values.window = PlaceOf(v);
    return values.window.has_value();
  });
  each("language", [&](const nlohmann::json& v) {
    const auto i = IndexOf(v, kLanguages);
    if (i) values.language = static_cast<Language>(*i);
    return i.has_value();
  });
  each("display", [&](const nlohmann::json& v) {
    const auto i = IndexOf(v, kDisplays);
    if (i) values.display = static_cast<DisplayMode>(*i);
    return i.has_value();
  });
  each("physics", [&](const nlohmann::json& v) {
    const auto i = IndexOf(v, kPhysics);
    if (i) values.physics = *i;
    return i.has_value();
  });
  each("camera", [&](const nlohmann::json& v) {
    const auto i = IndexOf(v, kCameras);
    if (i) values.camera = *i;
    return i.has_value();
  });
  each("game", [&](const nlohmann::json& v) {
    const auto i = IndexOf(v, kGames);
    // Games are stored from 1, so "nine" at index 1 becomes 2.
    if (i) values.game = *i + 1;
    return i.has_value();
  });
  each("ghost_ball", [&](const nlohmann::json& v) {
    if (v.is_boolean()) values.ghostBall = v.get<bool>();
    return v.is_boolean();
  });
  each("style", [&](const nlohmann::json& v) {
    const auto i = IndexOf(v, kStyles);
    if (i) values.style = static_cast<ViewStyle>(*i);
    return i.has_value();
  });
  // The document is kept even when some keys are bad, so unknown keys survive the next write,
  // where SetOwnKeys overwrites the bad ones.
  loaded.document = std::move(document);
  if (!badKeys.empty()) loaded.problem = Line(path, "has bad values for " + badKeys + "; those keys take their start values");
  return loaded;
}

}  // namespace

LoadedSettings ReadSettings(const std::string& path) {
  // With no path there is nothing to read, so the start values come back with no line.
  if (path.empty()) return {};
  OutsideFile file = ReadOutsideFile(path, kLargestFile);
  std::string problem;
  switch (file.What) {
    case OutsideFile::Problem::None: break;
    // A missing file is the normal first run and gives the start values silently.
    case OutsideFile::Problem::Missing: return {};
    case OutsideFile::Problem::CannotOpen:
    // Open and read failures carry the system's errno text; any other problem is described by
    // OutsideFileProblem.
    case OutsideFile::Problem::CannotRead: problem = std::string("cannot be read: ") + std::strerror(file.Errno); break;
    default: problem = OutsideFileProblem(file); break;
  }
  // A text longer than the limit is refused here as well as by the read.
  if (problem.empty() && file.Text.size() > kLargestFile) problem = "is larger than 64 KiB";
  if (!problem.empty()) {
    LoadedSettings loaded;
    loaded.problem = Line(path, problem + "; the start values are used");
    return loaded;
  }
  return ParseSettings(file.Text, path);
}

LoadedSettings ParseSettings(const std::string& text, const std::string& path) {
  try {
    // Any nlohmann exception that escapes the checks becomes one line and the start values.
    return ParseSettingsDocument(text, path);
  } catch (const nlohmann::json::exception&) {
    // The checks below ask before they take; this is the last guard that
    // keeps the library's surprises from ending the game.
    LoadedSettings loaded;
    loaded.problem = Line(path, "cannot be read as settings; the start values are used");
    return loaded;
  }
}


namespace {
void SetOwnKeys(const Settings& values, nlohmann::json& document);
}  // namespace

nlohmann::json SettingsDocument(const Settings& values, const nlohmann::json& kept) {
  // A kept value that is not an object, such as null, is replaced by an empty object.
  nlohmann::json document = kept.is_object() ? kept : nlohmann::json::object();
  SetOwnKeys(values, document);
  // Unknown keys that would take the file past what the reader reads are
  // not kept: the player's own values matter more.
  if (SettingsText(document).empty()) {
    document = nlohmann::json::object();
    SetOwnKeys(values, document);
  }
  return document;
}

std::string SettingsText(const nlohmann::json& document) {
  // Invalid UTF-8 cannot come from the reader, which refuses it; replacing
  // it keeps the dump from throwing all the same.
  constexpr auto kReplace = nlohmann::json::error_handler_t::replace;
  // Example: if the indented text is 70,000 bytes and the compact one 60,000, the compact text is
  // returned; the trailing newline counts toward the limit.
  std::string text = document.dump(2, ' ', false, kReplace) + "\n";
  if (text.size() <= kLargestFile) return text;
  text = document.dump(-1, ' ', false, kReplace) + "\n";
  if (text.size() <= kLargestFile) return text;
  return {};
}

namespace {

void SetOwnKeys(const Settings& values, nlohmann::json& document) {
  // The first four keys are always written; "window" is erased when there is no place, so a reset
  // drops a saved place.
  document["version"] = kVersion;
  document["volume"] = kVolumes[static_cast<std::size_t>(values.volume)];
  document["opponent"] = kOpponents[static_cast<std::size_t>(values.opponent)];
  document["full_screen"] = values.fullScreen;
  if (values.window) {
    document["window"] = {{"x", values.window->x},
                          {"y", values.window->y},
                          {"width", values.window->width},
                          {"height", values.window->height}};
  } else {
    document.erase("window");
  }
  document["language"] = kLanguages[static_cast<std::size_t>(values.language)];
  document["display"] = kDisplays[static_cast<std::size_t>(values.display)];
  document["physics"] = kPhysics[static_cast<std::size_t>(values.physics)];
  // A file from before the camera's setting stays as it was until one is chosen.
  if (values.camera != 0 || document.contains("camera")) {
    document["camera"] = kCameras[static_cast<std::size_t>(values.camera)];
  }
  // A file from before nine-ball stays as it was until the game is chosen.
  if (values.game != 1 || document.contains("game")) {
    // The minus 1 turns the stored game (1 or 2) back into a table index.
    document["game"] = kGames[static_cast<std::size_t>(values.game - 1)];
  }
  // Likewise a file from before the modern look.
  if (values.style != ViewStyle::Classic || document.contains("style")) {
    document["style"] = kStyles[static_cast<std::size_t>(values.style)];
  }
  // The start value is true, so the key is written only when it is false or already in the file.
  if (!values.ghostBall || document.contains("ghost_ball")) document["ghost_ball"] = values.ghostBall;
}

// Temporaries of writers that were killed mid-write: named after this file
// and a process that no longer exists. Anything else in the folder, and a
// temporary whose process lives (another game writing now), stays.
void RemoveStaleTemporaries(const std::filesystem::path& target) {
  // For settings.json the prefix is "settings.json.tmp-", which matches the temporary names
  // WriteSettings builds.
  const std::string prefix = target.filename().string() + ".tmp-";
  DIR* folder = opendir(target.parent_path().c_str());
  if (folder == nullptr) return;
  while (const dirent* entry = readdir(folder)) {
    const std::string_view name = entry->d_name;
    if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) continue;
    const std::string_view digits = name.substr(prefix.size());
    // At most 9 digits keeps stol within range; the name is longer than the prefix, so there is at
    // least one digit.
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string_view::npos) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(std::string(digits)));
    // A file is removed only when kill reports ESRCH, meaning no such process; own or non-positive
    // pids and any other error, such as EPERM for a process that exists, keep the file.
    if (pid <= 0 || pid == getpid() || kill(pid, 0) == 0 || errno != ESRCH) continue;
    struct stat info {};
    const std::string path = (target.parent_path() / std::string(name)).string();
    // lstat and S_ISREG let only regular files go, never links or folders with a matching name.
    if (lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) unlink(path.c_str());
  }
  closedir(folder);
}

}  // namespace

std::string WriteSettings(const std::string& path, const nlohmann::json& document) {
  if (path.empty()) return "vellicor: settings not saved: neither XDG_CONFIG_HOME nor HOME names a folder";
  const std::filesystem::path target(path);
  std::error_code error;
  // A folder that already exists is not an error.
  std::filesystem::create_directories(target.parent_path(), error);
  if (error) return Line(path, "not saved: its folder cannot be made: " + error.message());
  RemoveStaleTemporaries(target);
  // The pid in the name keeps two running games from sharing a temporary and lets
  // RemoveStaleTemporaries tell whether its writer is still alive.
  const std::string temporary = path + ".tmp-" + std::to_string(getpid());
  const std::string text = SettingsText(document);
  if (text.empty()) return Line(path, "not saved: it would be larger than 64 KiB");
  // On failure ReplaceFileWhole has already removed the temporary, and the earlier file stays.
  if (const std::string why = ReplaceFileWhole(temporary, path, text); !why.empty()) {
    return Line(path, "not saved: " + why);
  }
  return {};
}

bool PlaceFitsScreens(const WindowPlace& place, const std::vector<WindowPlace>& screens,
                      int minWidth, int minHeight) {
  // Example: on screen {0, 0, 1920, 1080}, a place at x 1919 has its corner on the screen (the
  // right edge is excluded), but a width of 2000 fails. The corner and the size must fit the same
  // screen, and an empty list fits nothing.
  if (place.width < minWidth || place.height < minHeight) return false;
  for (const WindowPlace& screen : screens) {
    const bool cornerOn = place.x >= screen.x && place.x < screen.x + screen.width && place.y >= screen.y &&
                          place.y < screen.y + screen.height;
    if (cornerOn && place.width <= screen.width && place.height <= screen.height) return true;
  }
  return false;
}

}  // namespace vellicor
