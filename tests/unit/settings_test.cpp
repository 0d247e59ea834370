#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <optional>
#include <string>
#include <vector>

#include "window/command_line.h"
#include "window/settings.h"

namespace vellicor {
namespace {

namespace fs = std::filesystem;

class SettingsFileTest : public ::testing::Test {
 protected:
  SettingsFileTest() {
    folder = fs::temp_directory_path() / ("vellicor-settings-" + std::to_string(getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    path = (folder / "vellicor" / "settings.json").string();
  }
  ~SettingsFileTest() override {
    std::error_code ignored;
    fs::permissions(folder, fs::perms::owner_all, ignored);
    fs::remove_all(folder, ignored);
  }
  void Write(const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  std::string Read() const {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  fs::path folder;
  std::string path;
};

TEST_F(SettingsFileTest, NoFileGivesTheStartValuesAndNoLine) {
  const LoadedSettings loaded = ReadSettings(path);
  EXPECT_EQ(loaded.values, Settings{});
  EXPECT_EQ(loaded.problem, "");
  EXPECT_FALSE(fs::exists(fs::path(path).parent_path()));
}

// Each damaged file: the start values and one line that names the file and
// the problem; the file itself stays as it was.
TEST_F(SettingsFileTest, DamagedFilesGiveTheStartValuesAndOneLine) {
  struct Case {
    const char* name;
    std::string text;
    const char* problem;
  };
  const Case cases[] = {
      {"empty", "", "is empty"},
      {"not JSON", "volume = loud\n", "is not JSON (at byte 1)"},
      {"cut short", R"({"version": 1, "volume": "lo)", "is not JSON"},
      {"an array", R"([1, 2])", "holds no JSON object"},
      {"foreign", R"({"volume": "loud"})", "has no \"version\""},
      {"newer", R"({"version": 2, "volume": "loud"})", "has version 2"},
      {"huge", std::string(70000, ' ') + "{}", "is larger than 64 KiB"},
  };
  for (const Case& c : cases) {
    Write(c.text);
    const LoadedSettings loaded = ReadSettings(path);
    EXPECT_EQ(loaded.values, Settings{}) << c.name;
    EXPECT_NE(loaded.problem.find(c.problem), std::string::npos) << c.name << ": " << loaded.problem;
    EXPECT_NE(loaded.problem.find(path), std::string::npos) << c.name;
    EXPECT_EQ(loaded.problem.find('\n'), std::string::npos) << c.name;
    EXPECT_EQ(Read(), c.text) << c.name;
  }
}

TEST_F(SettingsFileTest, ADirectoryOrAnUnreadableFileGivesTheStartValuesAndOneLine) {
  fs::create_directories(path);
  LoadedSettings loaded = ReadSettings(path);
  EXPECT_EQ(loaded.values, Settings{});
  EXPECT_NE(loaded.problem.find("is a directory"), std::string::npos) << loaded.problem;
  fs::remove(path);

  Write(R"({"version": 1, "volume": "loud"})");
  fs::permissions(path, fs::perms::none);
  if (geteuid() == 0) GTEST_SKIP() << "root reads a file whatever its permissions";
  loaded = ReadSettings(path);
  EXPECT_EQ(loaded.values, Settings{});
  EXPECT_NE(loaded.problem.find("cannot be read: Permission denied"), std::string::npos) << loaded.problem;
}

// A wrong type or a value out of range costs its own key alone.
TEST_F(SettingsFileTest, BadValuesFallBackKeyByKey) {
  Write(R"({"version": 1, "volume": "deafening", "opponent": "computer-high", "display": 3,
            "full_screen": "yes", "language": "en", "physics": "events",
            "window": {"x": 10, "y": 20, "width": 900, "height": 99999}})");
  const LoadedSettings loaded = ReadSettings(path);
  Settings expected;
  expected.opponent = 3;
  expected.language = Language::English;
  EXPECT_EQ(loaded.values, expected);
  EXPECT_NE(loaded.problem.find("bad values for volume, full_screen, window, display, physics"),
            std::string::npos)
      << loaded.problem;
  Write(R"({"version": 1, "physics": "real"})");
  EXPECT_EQ(ReadSettings(path).values.physics, 1);
}

TEST_F(SettingsFileTest, RoundTripKeepsTheValuesAndUnknownKeys) {
  Write(R"({"version": 1, "volume": "quiet", "cloth": "blue", "later": {"a": [1, 2]}})");
  LoadedSettings loaded = ReadSettings(path);
  ASSERT_EQ(loaded.problem, "");
  Settings changed = loaded.values;
  EXPECT_EQ(changed.volume, 1);
  changed.volume = 3;
  changed.fullScreen = true;
  changed.window = WindowPlace{5, 6, 1000, 700};
  changed.display = DisplayMode::Sharp;
  changed.physics = 1;
  EXPECT_EQ(WriteSettings(path, SettingsDocument(changed, loaded.document)), "");
  loaded = ReadSettings(path);
  EXPECT_EQ(loaded.problem, "");
  EXPECT_EQ(loaded.values, changed);
  EXPECT_EQ(loaded.document["cloth"], "blue");
  EXPECT_EQ(loaded.document["later"]["a"][1], 2);
  // Written whole through a temporary file that is gone afterwards.
  for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path())) {
    EXPECT_EQ(entry.path().filename(), "settings.json");
  }
}

TEST_F(SettingsFileTest, AFolderThatCannotBeMadeIsOneLine) {
  std::ofstream(folder / "blocker") << "a file where the folder should be";
  const std::string blocked = (folder / "blocker" / "vellicor" / "settings.json").string();
  const std::string problem = WriteSettings(blocked, SettingsDocument(Settings{}, nullptr));
  EXPECT_NE(problem.find("not saved"), std::string::npos) << problem;
  EXPECT_EQ(problem.find('\n'), std::string::npos);
}

TEST(SettingsPath, FromXdgConfigHomeOrHome) {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  const std::string savedConfig = config ? config : "", savedHome = home ? home : "";
  setenv("XDG_CONFIG_HOME", "/cfg", 1);
  EXPECT_EQ(SettingsPath(), "/cfg/vellicor/settings.json");
  setenv("XDG_CONFIG_HOME", "relative", 1);  // not absolute: ignored
  setenv("HOME", "/home/p", 1);
  EXPECT_EQ(SettingsPath(), "/home/p/.config/vellicor/settings.json");
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("HOME");
  EXPECT_EQ(SettingsPath(), "");
  if (config) setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
  if (home) setenv("HOME", savedHome.c_str(), 1);
}

TEST(WindowPlaceFits, LargerThanTheScreensOrOffThemFallsBack) {
  const std::vector<WindowPlace> screens = {{0, 0, 1280, 1024}, {1280, 0, 1920, 1080}};
  struct Case {
    WindowPlace place;
    bool fits;
  };
  const Case cases[] = {
      {{100, 100, 800, 600}, true},    {{1300, 10, 1900, 1000}, true}, {{100, 100, 1900, 600}, false},
      {{-5000, 0, 800, 600}, false},   {{100, 100, 500, 600}, false},  {{0, 0, 1280, 1024}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlaceFitsScreens(c.place, screens, 766, 550), c.fits)
        << c.place.x << "," << c.place.y << " " << c.place.width << "x" << c.place.height;
  }
}

TEST(CommandLine, OptionsForThisRunAndBadArguments) {
  struct Case {
    std::vector<const char*> words;
    std::optional<int> status;
    RunChoices choices;
  };
  const Case cases[] = {
      {{}, std::nullopt, {}},
      {{"--fullscreen"}, std::nullopt, {true, std::nullopt, std::nullopt}},
      {{"--fullscreen", "--windowed"}, std::nullopt, {false, std::nullopt, std::nullopt}},
      {{"--language", "en"}, std::nullopt, {std::nullopt, Language::English, std::nullopt}},
      {{"--language=zh", "--windowed"}, std::nullopt, {false, Language::Chinese, std::nullopt}},
      {{"--help"}, 0, {}},
      {{"--version"}, 0, {}},
      {{"--language"}, 2, {}},
      {{"--language", "fr"}, 2, {}},
      {{"--help", "--fullscreen"}, 2, {}},
      {{"--full"}, 2, {}},
      {{"--display", "sharp"}, std::nullopt, {std::nullopt, std::nullopt, DisplayMode::Sharp}},
      {{"--display=stretched", "--fullscreen"}, std::nullopt, {true, std::nullopt, DisplayMode::Stretched}},
      {{"--display"}, 2, {}},
      {{"--display", "blurry"}, 2, {}},
      {{"--display=Sharp"}, 2, {}},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv = {"vellicor"};
    argv.insert(argv.end(), c.words.begin(), c.words.end());
    RunChoices choices;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const std::optional<int> status = HandleCommandLine(static_cast<int>(argv.size()), argv.data(), &choices);
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string name = c.words.empty() ? "(none)" : c.words[0];
    EXPECT_EQ(status, c.status) << name;
    if (!status) {
      EXPECT_EQ(choices.fullScreen, c.choices.fullScreen) << name;
      EXPECT_EQ(choices.language, c.choices.language) << name;
      EXPECT_EQ(choices.display, c.choices.display) << name;
    }
    if (status == 2) {
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << name << ": " << err;
      EXPECT_EQ(out, "");
    }
  }
}

}  // namespace
}  // namespace vellicor
