/*
 * Tests the settings file reader and writer against real files, plus the settings path lookup, the
 * window placement check and the command-line parser. SettingsFileTest gives each test its own
 * empty temporary folder and a settings path two levels below it, so no test sees another's files.
 * Tests write raw text, call ReadSettings and check its values and its one-line problem text. For
 * writing, SettingsDocument merges Settings into the document ReadSettings returned, and
 * WriteSettings stores the result and returns an empty string on success.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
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
    // The process id and the test name make the folder unique across concurrent runs and across
    // tests; remove_all first clears any leftovers from an earlier run that had the same pid.
    folder = fs::temp_directory_path() / ("vellicor-settings-" + std::to_string(getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    // The parent "vellicor" folder is not created here, so a test can check that reading alone
    // never creates it.
    path = (folder / "vellicor" / "settings.json").string();
  }
  ~SettingsFileTest() override {
    std::error_code ignored;
    // Restores the owner's rights on the folder before removing it; the error_code overloads keep
    // the destructor from throwing if the folder is already gone.
    fs::permissions(folder, fs::perms::owner_all, ignored);
    fs::remove_all(folder, ignored);
  }
  void Write(const std::string& text) {
    // Write creates the parent on demand, since the constructor leaves it missing.
    fs::create_directories(fs::path(path).parent_path());
    // The temporary stream is closed at the end of this statement, so the bytes are on disk before
    // the next ReadSettings.
    std::ofstream(path, std::ios::binary) << text;
  }
  // Returns the exact bytes, so tests can prove that a rejected file was left untouched.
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
  // Reading must not create the parent folder.
  EXPECT_FALSE(fs::exists(fs::path(path).parent_path()));
}

// Each damaged file: the start values and one line that names the file and
// the problem; the file itself stays as it was.
TEST_F(SettingsFileTest, DamagedFilesGiveTheStartValuesAndOneLine) {
  // problem is a fragment that must appear somewhere in the reader's message, not the whole
  // message.
  struct Case {
    const char* name;
    std::string text;
    const char* problem;
  };
  // Depth counts the outer object too: for "nested 65 deep", 64 brackets plus the object make 65
  // levels. For "huge", 70,000 spaces plus "{}" give 70,002 bytes, above the 65,536-byte limit.
  const Case cases[] = {
      {"empty", "", "is empty"},
      {"not JSON", "volume = loud\n", "is not JSON (at byte 1)"},
      {"cut short", R"({"version": 1, "volume": "lo)", "is not JSON"},
      {"an array", R"([1, 2])", "holds no JSON object"},
      {"foreign", R"({"volume": "loud"})", "has no \"version\""},
      {"newer", R"({"version": 2, "volume": "loud"})", "has version 2"},
      {"huge", std::string(70000, ' ') + "{}", "is larger than 64 KiB"},
      // The library's own range error once ended the game at every start.
      {"beyond a double", R"({"version":1,"future_key":1e400})", "holds a number beyond a double's range (at byte"},
      // 64 KB nested 32,000 deep: a copy or an indented dump of it once
      // overflowed the stack or grew to gigabytes at the first write.
      {"nested 32,000 deep",
       R"({"version":1,"later":)" + std::string(32000, '[') + std::string(32000, ']') + "}",
       "is nested deeper than 64 levels"},
      {"nested 65 deep", R"({"version":1,"later":)" + std::string(64, '[') + std::string(64, ']') + "}",
       "is nested deeper than 64 levels"},
  };
  // Each case overwrites the same file; the message must name the path, stay on one line, and the
  // reader must not rewrite the file.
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
  // The directory is removed so that Write can put a file at the same path.
  fs::remove(path);

  Write(R"({"version": 1, "volume": "loud"})");
  fs::permissions(path, fs::perms::none);
  // The skip comes after the chmod; the fixture's destructor still cleans up the unreadable file.
  if (geteuid() == 0) GTEST_SKIP() << "root reads a file whatever its permissions";
  loaded = ReadSettings(path);
  EXPECT_EQ(loaded.values, Settings{});
  EXPECT_NE(loaded.problem.find("cannot be read: Permission denied"), std::string::npos) << loaded.problem;
}

// A wrong type or a value out of range costs its own key alone.
TEST_F(SettingsFileTest, BadValuesFallBackKeyByKey) {
  // Only opponent and language hold good values here; window's height of 99999 costs the whole
  // window key. The problem lists the bad keys in the reader's own order, not the file's order.
  Write(R"({"version": 1, "volume": "deafening", "opponent": "computer-high", "display": 3,
            "full_screen": "yes", "language": "en", "physics": "events", "camera": "slow",
            "window": {"x": 10, "y": 20, "width": 900, "height": 99999}})");
  LoadedSettings loaded = ReadSettings(path);
  Settings expected;
  expected.opponent = 3;
  expected.language = Language::English;
  EXPECT_EQ(loaded.values, expected);
  EXPECT_NE(loaded.problem.find("bad values for volume, full_screen, window, display, physics, camera"),
            std::string::npos)
      << loaded.problem;
  // "real" is the physics name that maps to 1.
  Write(R"({"version": 1, "physics": "real"})");
  EXPECT_EQ(ReadSettings(path).values.physics, 1);
  Write(R"({"version": 1, "style": "modern"})");
  EXPECT_EQ(ReadSettings(path).values.style, ViewStyle::Modern);
  Write(R"({"version": 1, "style": "fancy", "language": "en"})");
  loaded = ReadSettings(path);
  EXPECT_EQ(loaded.values.style, ViewStyle::Classic);
  EXPECT_EQ(loaded.values.language, Language::English);
  EXPECT_NE(loaded.problem.find("bad values for style"), std::string::npos) << loaded.problem;
}

// A file from before the modern look stays without the key until the player
// chooses a look; once chosen, the key stays.
TEST_F(SettingsFileTest, TheStyleIsWrittenOnceChosen) {
  Write(R"({"version": 1, "volume": "quiet"})");
  LoadedSettings loaded = ReadSettings(path);
  // A file without "style" whose value is still the default gets no style key back from
  // SettingsDocument.
  EXPECT_FALSE(SettingsDocument(loaded.values, loaded.document).contains("style"));
  Settings modern = loaded.values;
  modern.style = ViewStyle::Modern;
  ASSERT_EQ(WriteSettings(path, SettingsDocument(modern, loaded.document)), "");
  loaded = ReadSettings(path);
  EXPECT_EQ(loaded.values, modern);
  Settings classic = modern;
  classic.style = ViewStyle::Classic;
  // Once the loaded document holds "style", even the default value "classic" is written out.
  EXPECT_EQ(SettingsDocument(classic, loaded.document)["style"], "classic");
  // The ghost ball likewise, once switched off.
  EXPECT_FALSE(SettingsDocument(classic, loaded.document).contains("ghost_ball"));
  classic.ghostBall = false;
  ASSERT_EQ(WriteSettings(path, SettingsDocument(classic, loaded.document)), "");
  EXPECT_EQ(ReadSettings(path).values, classic);
  // A string is not accepted for ghost_ball: the default true stays and the key is named in the
  // problem.
  Write(R"({"version": 1, "ghost_ball": "no"})");
  loaded = ReadSettings(path);
  EXPECT_TRUE(loaded.values.ghostBall);
  EXPECT_NE(loaded.problem.find("ghost_ball"), std::string::npos) << loaded.problem;
}

TEST_F(SettingsFileTest, RoundTripKeepsTheValuesAndUnknownKeys) {
  // "cloth" and "later" are unknown keys that must survive the rewrite unchanged.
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
  changed.camera = 1;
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

// Opening a FIFO with no writer would block; the test finishes only if the reader checks the file
// type first. /dev/zero would never end.
TEST_F(SettingsFileTest, AFifoOrADeviceIsRefusedWithoutWaiting) {
  fs::create_directories(fs::path(path).parent_path());
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  LoadedSettings loaded = ReadSettings(path);
  EXPECT_EQ(loaded.values, Settings{});
  EXPECT_NE(loaded.problem.find("is not a regular file; the start values are used"), std::string::npos)
      << loaded.problem;
  loaded = ReadSettings("/dev/zero");
  EXPECT_NE(loaded.problem.find("is not a regular file"), std::string::npos) << loaded.problem;
}

// Whatever the reader accepted, the writer writes a file the reader accepts
// again with the same values: indented while that fits the reader's 64 KiB,
// compact when only that fits, without the unknown keys when neither does.
TEST_F(SettingsFileTest, EveryWrittenFileReadsBack) {
  // nested wraps inside in depth brackets on each side; with the "later" key inside the outer
  // object, 62 brackets give 63 levels.
  auto nested = [](int depth, const std::string& inside) {
    return std::string(static_cast<std::size_t>(depth), '[') + inside + std::string(static_cast<std::size_t>(depth), ']');
  };
  std::string ones = "1";
  // 3,000 ones separated by commas: 5,999 bytes.
  for (int k = 1; k < 3000; ++k) ones += ",1";
  std::string hundredThousands = "1E5";
  // 12,000 "1E5" values: 47,999 bytes read, each written back as "100000.0".
  for (int k = 1; k < 12000; ++k) hundredThousands += ",1E5";
  struct Case {
    const char* name;
    std::string text;
    bool keepsUnknown;
    bool indented;
  };
  const Case cases[] = {
      {"small", R"({"version":1,"cloth":"blue"})", true, true},
      // Indented, 3,000 values 63 levels deep take nearly 400 KB.
      {"deep and wide", R"({"version":1,"later":)" + nested(62, ones) + "}", true, false},
      // 48 KB read, 108 KB written even compactly ("100000.0"): the
      // player's keys alone, indented.
      {"grows when written", R"({"version":1,"later":[)" + hundredThousands + "]}", false, true},
  };
  Settings changed;
  changed.volume = 3;
  changed.window = WindowPlace{5, 6, 1000, 700};
  changed.game = 2;
  for (const Case& c : cases) {
    Write(c.text);
    // Every input must itself fit the reader's 64 KiB limit, or the case proves nothing.
    ASSERT_LE(c.text.size(), 64u * 1024) << c.name;
    const LoadedSettings first = ReadSettings(path);
    ASSERT_EQ(first.problem, "") << c.name;
    const nlohmann::json document = SettingsDocument(changed, first.document);
    ASSERT_EQ(WriteSettings(path, document), "") << c.name;
    const std::string written = Read();
    EXPECT_LE(written.size(), 64u * 1024) << c.name;
    // A two-space indented "version" on its own line marks the indented form.
    EXPECT_EQ(written.find("\n  \"version\": 1") != std::string::npos, c.indented) << c.name;
    const LoadedSettings again = ReadSettings(path);
    EXPECT_EQ(again.problem, "") << c.name;
    EXPECT_EQ(again.values, changed) << c.name;
    // The test takes more than nine top-level members to mean the unknown keys were kept, so it
    // assumes SettingsDocument adds no more than nine keys of its own for these values.
    EXPECT_EQ(again.document.size() > 9, c.keepsUnknown) << c.name;
  }
}

// A writer killed mid-write leaves its temporary; the next write removes
// the temporaries of processes that are gone and nothing else.
TEST_F(SettingsFileTest, TemporariesOfDeadWritersAreRemoved) {
  // The child exits at once and is reaped, so its pid names a process that no longer exists.
  const pid_t child = fork();
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  ASSERT_EQ(waitpid(child, nullptr, 0), child);
  const std::string dead = path + ".tmp-" + std::to_string(child);
  // The parent of the test process is alive, so its temporary must be kept.
  const std::string live = path + ".tmp-" + std::to_string(getppid());
  // A live pid, a non-numeric suffix, an empty suffix, another suffix and another file's
  // temporary: none of them may be removed.
  const std::string others[] = {live, path + ".tmp-12x", path + ".tmp-", path + ".bak-" + std::to_string(child),
                                (fs::path(path).parent_path() / ("other.tmp-" + std::to_string(child))).string()};
  Write("{}");
  std::ofstream(dead) << "half a file";
  for (const std::string& other : others) std::ofstream(other) << "not ours to remove";
  // nullptr gives SettingsDocument no earlier document to merge into.
  ASSERT_EQ(WriteSettings(path, SettingsDocument(Settings{}, nullptr)), "");
  EXPECT_FALSE(fs::exists(dead));
  for (const std::string& other : others) EXPECT_TRUE(fs::exists(other)) << other;
  EXPECT_EQ(ReadSettings(path).problem, "");
}

TEST_F(SettingsFileTest, AFolderThatCannotBeMadeIsOneLine) {
  // A plain file where a folder is needed makes creating the settings folder fail.
  std::ofstream(folder / "blocker") << "a file where the folder should be";
  const std::string blocked = (folder / "blocker" / "vellicor" / "settings.json").string();
  const std::string problem = WriteSettings(blocked, SettingsDocument(Settings{}, nullptr));
  EXPECT_NE(problem.find("not saved"), std::string::npos) << problem;
  EXPECT_EQ(problem.find('\n'), std::string::npos);
}

// The environment is saved and put back so that other tests see it unchanged.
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
  // With neither variable set there is no path, and the result is empty.
  EXPECT_EQ(SettingsPath(), "");
  // Variables that were unset at the start stay unset, since both were cleared above.
  if (config) setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
  if (home) setenv("HOME", savedHome.c_str(), 1);
}

TEST(WindowPlaceFits, LargerThanTheScreensOrOffThemFallsBack) {
  // Two screens side by side; 766 x 550 is the smallest size passed. Per the cases, a place must
  // lie within one screen: 100 + 1900 runs past the first screen's 1280, while 1300 + 1900 = 3200
  // ends exactly at the second screen's edge. A place that fills a screen exactly fits, and a
  // width of 500 is below the minimum.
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

// status nullopt means the run goes on with choices; 0 means help or version was printed; 2 means
// bad arguments. A later option overrides an earlier one, as --fullscreen followed by --windowed
// shows.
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
      {{"--resume"}, 2, {}},
      {{"--resume="}, 2, {}},
      {{"--resume", "a.jsonl", "--replay", "b.jsonl"}, 2, {}},
      {{"--style", "modern"}, std::nullopt, {std::nullopt, std::nullopt, std::nullopt, ViewStyle::Modern}},
      {{"--style=classic"}, std::nullopt, {std::nullopt, std::nullopt, std::nullopt, ViewStyle::Classic}},
      {{"--style"}, 2, {}},
      {{"--style", "modern\x1b[31m"}, 2, {}},
  };
  for (const Case& c : cases) {
    // argv[0] stands for the program name, as the parser expects.
    std::vector<const char*> argv = {"vellicor"};
    argv.insert(argv.end(), c.words.begin(), c.words.end());
    RunChoices choices;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const std::optional<int> status = HandleCommandLine(static_cast<int>(argv.size()), argv.data(), &choices);
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    // Only the first word labels a failure.
    const std::string name = c.words.empty() ? "(none)" : c.words[0];
    EXPECT_EQ(status, c.status) << name;
    // choices are compared only when the run continues.
    if (!status) {
      EXPECT_EQ(choices.fullScreen, c.choices.fullScreen) << name;
      EXPECT_EQ(choices.language, c.choices.language) << name;
      EXPECT_EQ(choices.display, c.choices.display) << name;
      EXPECT_EQ(choices.style, c.choices.style) << name;
    }
    // A bad argument gives exactly one line on stderr, with no escape byte echoed from input like
    // the "--style" case, and nothing on stdout.
    if (status == 2) {
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << name << ": " << err;
      EXPECT_EQ(err.find('\x1b'), std::string::npos) << name;
      EXPECT_EQ(out, "");
    }
  }
}

}  // namespace
}  // namespace vellicor
