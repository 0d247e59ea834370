#include "window/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "core/text.h"
#include "window/whole_file.h"

namespace vellicor {
namespace {

// The settings are a few hundred bytes; anything near this is not ours.
constexpr off_t kLargestFile = 64 * 1024;
constexpr int kVersion = 1;

constexpr std::array<std::string_view, 4> kVolumes = {"mute", "quiet", "balanced", "loud"};
constexpr std::array<std::string_view, 4> kOpponents = {"person", "computer-low", "computer-middle",
                                                        "computer-high"};
constexpr std::array<std::string_view, 2> kLanguages = {"zh", "en"};
constexpr std::array<std::string_view, 2> kDisplays = {"stretched", "sharp"};
constexpr std::array<std::string_view, 2> kPhysics = {"classic", "real"};
constexpr std::array<std::string_view, 2> kGames = {"eight", "nine"};

template <std::size_t N>
std::optional<int> IndexOf(const nlohmann::json& value, const std::array<std::string_view, N>& names) {
  if (!value.is_string()) return std::nullopt;
  const std::string& text = value.get_ref<const std::string&>();
  for (std::size_t i = 0; i < N; ++i) {
    if (names[i] == text) return static_cast<int>(i);
  }
  return std::nullopt;
}

std::optional<int> IntIn(const nlohmann::json& object, const char* key, int low, int high) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_number_integer()) return std::nullopt;
  const auto value = it->get<long long>();
  if (value < low || value > high) return std::nullopt;
  return static_cast<int>(value);
}

std::optional<WindowPlace> PlaceOf(const nlohmann::json& value) {
  if (!value.is_object()) return std::nullopt;
  const auto x = IntIn(value, "x", -32768, 32767);
  const auto y = IntIn(value, "y", -32768, 32767);
  const auto width = IntIn(value, "width", 1, 32767);
  const auto height = IntIn(value, "height", 1, 32767);
  if (!x || !y || !width || !height) return std::nullopt;
  return WindowPlace{*x, *y, *width, *height};
}

// Reads the whole file, or says in a few words why not.
std::string ReadWhole(const std::string& path, std::string& problem) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    problem = std::string("cannot be read: ") + std::strerror(errno);
    return {};
  }
  std::string text;
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    problem = std::string("cannot be read: ") + std::strerror(errno);
  } else if (S_ISDIR(info.st_mode)) {
    problem = "is a directory";
  } else if (!S_ISREG(info.st_mode)) {
    problem = "is not a regular file";
  } else if (info.st_size > kLargestFile) {
    problem = "is larger than 64 KiB";
  } else {
    char buffer[4096];
    while (true) {
      const ssize_t got = read(fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        problem = std::string("cannot be read: ") + std::strerror(errno);
        break;
      }
      if (got == 0) break;
      text.append(buffer, static_cast<std::size_t>(got));
      if (text.size() > static_cast<std::size_t>(kLargestFile)) {
        problem = "is larger than 64 KiB";
        break;
      }
    }
  }
  close(fd);
  return text;
}

std::string Line(const std::string& path, const std::string& problem) {
  return "vellicor: settings file \"" + EscapeText(path) + "\" " + problem;
}

}  // namespace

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

LoadedSettings ReadSettings(const std::string& path) {
  LoadedSettings loaded;
  if (path.empty()) return loaded;
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 && errno == ENOENT) return loaded;

  std::string problem;
  const std::string text = ReadWhole(path, problem);
  if (!problem.empty()) {
    loaded.problem = Line(path, problem + "; the start values are used");
    return loaded;
  }
  nlohmann::json document;
  try {
    document = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& error) {
    loaded.problem = Line(path, (text.empty() ? std::string("is empty")
                                              : "is not JSON (at byte " + std::to_string(error.byte) + ")") +
                                    "; the start values are used");
    return loaded;
  }
  if (!document.is_object()) {
    loaded.problem = Line(path, "holds no JSON object; the start values are used");
    return loaded;
  }
  const auto version = document.find("version");
  if (version == document.end() || !version->is_number_integer()) {
    loaded.problem = Line(path, "has no \"version\": not Vellicor's settings; the start values are used");
    return loaded;
  }
  if (version->get<long long>() != kVersion) {
    loaded.problem = Line(path, "has version " + version->dump() + ", this game reads version " +
                                    std::to_string(kVersion) + "; the start values are used");
    return loaded;
  }

  // Each key on its own: a bad value costs that key alone.
  std::string badKeys;
  auto bad = [&badKeys](const char* key) { badKeys += (badKeys.empty() ? "" : ", ") + std::string(key); };
  Settings& values = loaded.values;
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
  each("game", [&](const nlohmann::json& v) {
    const auto i = IndexOf(v, kGames);
    if (i) values.game = *i + 1;
    return i.has_value();
  });
  loaded.document = std::move(document);
  if (!badKeys.empty()) loaded.problem = Line(path, "has bad values for " + badKeys + "; those keys take their start values");
  return loaded;
}

nlohmann::json SettingsDocument(const Settings& values, const nlohmann::json& kept) {
  nlohmann::json document = kept.is_object() ? kept : nlohmann::json::object();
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
  // A file from before nine-ball stays as it was until the game is chosen.
  if (values.game != 1 || document.contains("game")) {
    document["game"] = kGames[static_cast<std::size_t>(values.game - 1)];
  }
  return document;
}

std::string WriteSettings(const std::string& path, const nlohmann::json& document) {
  if (path.empty()) return "vellicor: settings not saved: neither XDG_CONFIG_HOME nor HOME names a folder";
  const std::filesystem::path target(path);
  std::error_code error;
  std::filesystem::create_directories(target.parent_path(), error);
  if (error) return Line(path, "not saved: its folder cannot be made: " + error.message());
  const std::string temporary = path + ".tmp-" + std::to_string(getpid());
  const std::string text = document.dump(2) + "\n";
  if (const std::string why = ReplaceFileWhole(temporary, path, text); !why.empty()) {
    return Line(path, "not saved: " + why);
  }
  return {};
}

bool PlaceFitsScreens(const WindowPlace& place, const std::vector<WindowPlace>& screens,
                      int minWidth, int minHeight) {
  if (place.width < minWidth || place.height < minHeight) return false;
  for (const WindowPlace& screen : screens) {
    const bool cornerOn = place.x >= screen.x && place.x < screen.x + screen.width && place.y >= screen.y &&
                          place.y < screen.y + screen.height;
    if (cornerOn && place.width <= screen.width && place.height <= screen.height) return true;
  }
  return false;
}

}  // namespace vellicor
