// The window's side of the records: R and the menu item replay only when
// the game offers it; while a shot plays again any key or click ends it and
// does nothing else; watching takes the arrows and Esc; saving writes the
// record into the saved matches or says in one line why not; the open
// dialog lists them newest first and shows why one cannot be opened.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "recording_game.h"
#include "window/form_handlers.h"
#include "window/saved_matches.h"

namespace vellicor {
namespace {

struct Window {
  Window() : handlers([] {}, [](const char*) {}) { handlers.Connect(game); }
  RecordingGame game;
  FormHandlers handlers;
};

using Calls = std::vector<std::string>;

TEST(WindowRecords, ReplayOnlyWhenOfferedAndAnyInputEndsIt) {
  Window w;
  w.handlers.KeyDown(kKeyR);
  w.handlers.MenuClick(MenuCommand::ReplayLastShot);
  EXPECT_FALSE(w.handlers.Enabled(MenuCommand::ReplayLastShot));
  EXPECT_EQ(w.game.calls, Calls{});
  w.game.available = true;
  EXPECT_TRUE(w.handlers.Enabled(MenuCommand::ReplayLastShot));
  w.handlers.KeyDown(kKeyR);
  w.handlers.MenuClick(MenuCommand::ReplayLastShot);
  EXPECT_EQ(w.game.calls, (Calls{"replay", "replay"}));

  // While it rolls: Esc does not quit, Space does not strike, a click on
  // the view does not aim; each only ends the replay.
  w.game.calls.clear();
  w.game.replaying = true;
  w.handlers.KeyDown(kKeyEscape);
  w.handlers.KeyDown(kKeySpace);
  w.handlers.ViewMouseDown(1, 10, 10);
  EXPECT_TRUE(w.handlers.EndReplayByInput());
  EXPECT_EQ(w.game.calls, (Calls{"end replay", "end replay", "end replay", "end replay"}));
}

TEST(WindowRecords, WatchingTakesTheArrowsAndEsc) {
  Window w;
  w.game.watching = true;
  w.handlers.KeyDown(kKeyRight);
  w.handlers.KeyDown(kKeyLeft);
  w.handlers.KeyDown(kKeyEscape);
  EXPECT_EQ(w.game.calls, (Calls{"step 1", "step -1", "leave"}));
  // Not watching, Esc quits as ever.
  w.game.calls.clear();
  w.game.watching = false;
  w.handlers.KeyDown(kKeyEscape);
  EXPECT_EQ(w.game.calls, Calls{"exit"});
}

// The labels the game writes while it replays and while a match is
// watched: the label fonts carry every character of them.
TEST(WindowRecords, ReplayLabelsAreDrawn) {
  for (const LabelLine line : {LabelLine::Replay, LabelLine::Watching, LabelLine::WatchingShot}) {
    PlayerLabel label;
    label.Line = line;
    label.Shot = 10;
    label.Shots = 12;
    for (const Language language : {Language::Chinese, Language::English}) {
      EXPECT_TRUE(LabelFontsCover(LabelText(label, language))) << LabelText(label, language);
    }
  }
}

class SavedMatchesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() / ("vellicor-saved-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
  }
  void TearDown() override {
    std::error_code error;
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
    std::filesystem::remove_all(folder, error);
  }
  std::filesystem::path folder;
};

TEST_F(SavedMatchesTest, SavedByLocalTimeWholeAndListedNewestFirst) {
  std::tm when{};
  when.tm_year = 2026 - 1900;
  when.tm_mon = 11;
  when.tm_mday = 17;
  when.tm_hour = 5;
  when.tm_min = 31;
  when.tm_sec = 7;
  when.tm_isdst = -1;
  const std::time_t t = std::mktime(&when);
  const SaveResult first = SaveMatchText(folder.string(), "one\n", t);
  ASSERT_EQ(first.error, "");
  EXPECT_EQ(std::filesystem::path(first.path).filename(), "2026-12-17-05-31-07.jsonl");
  const SaveResult second = SaveMatchText(folder.string(), "two\n", t);
  EXPECT_EQ(std::filesystem::path(second.path).filename(), "2026-12-17-05-31-07-2.jsonl");
  const SaveResult later = SaveMatchText(folder.string(), "three\n", t + 3600);
  std::ifstream in(later.path);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(text, "three\n");
  std::ofstream(folder / "notes.txt") << "not a match";
  const std::vector<SavedMatch> listed = ListSavedMatches(folder.string());
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[0].name, "2026-12-17-06-31-07.jsonl");
  // No temporary file is left behind.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) files += entry.is_regular_file();
  EXPECT_EQ(files, 4);
  EXPECT_TRUE(ListSavedMatches((folder / "missing").string()).empty());
}

// However many saves share a second, each gets a name of its own and none
// replaces another (the hundredth once reused "-99").
TEST_F(SavedMatchesTest, ManySavesInOneSecondKeepEveryOne) {
  const std::time_t t = 1'800'000'000;
  constexpr int kSaves = 120;
  for (int k = 0; k < kSaves; ++k) {
    const SaveResult saved = SaveMatchText(folder.string(), std::to_string(k) + "\n", t);
    ASSERT_EQ(saved.error, "") << k;
  }
  std::vector<std::string> texts;
  for (const SavedMatch& match : ListSavedMatches(folder.string())) {
    std::ifstream in(match.path);
    texts.emplace_back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  ASSERT_EQ(texts.size(), static_cast<std::size_t>(kSaves));
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(std::unique(texts.begin(), texts.end()), texts.end());
}

TEST_F(SavedMatchesTest, SaveAndOpenFromTheMenus) {
  Window w;
  w.handlers.SetMatchesFolder(folder.string());
  w.handlers.MenuClick(MenuCommand::SaveMatch);
  EXPECT_EQ(w.handlers.NoticeSerial(), 1u);
  EXPECT_EQ(w.handlers.Notice().rfind("比赛已保存: 20", 0), 0u) << w.handlers.Notice();
  const std::vector<SavedMatch> saved = ListSavedMatches(folder.string());
  ASSERT_EQ(saved.size(), 1u);

  w.handlers.MenuClick(MenuCommand::OpenMatch);
  ASSERT_TRUE(w.handlers.OpenDialogShown());
  ASSERT_EQ(w.handlers.SavedMatches().size(), 1u);
  // A record that cannot be opened: its line in the dialog, which stays.
  w.game.openError = "f.jsonl:3: pocket 9 is not 1 to 6";
  w.handlers.MenuClick(MenuCommand::WatchSelected);
  EXPECT_TRUE(w.handlers.OpenDialogShown());
  EXPECT_EQ(w.handlers.OpenError(), w.game.openError);
  // The dialog has the keyboard: the arrows and R do nothing to the game.
  w.handlers.KeyDown(kKeyR);
  w.handlers.KeyDown(kKeyRight);
  w.game.openError.clear();
  w.handlers.MenuClick(MenuCommand::ResumeSelected);
  EXPECT_FALSE(w.handlers.OpenDialogShown());
  EXPECT_EQ(w.game.calls, (Calls{"watch " + saved[0].name, "resume " + saved[0].name}));

  // A folder that cannot be made: one line, no file.
  if (::geteuid() != 0) {
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    w.handlers.SetMatchesFolder((folder / "sub").string());
    w.handlers.MenuClick(MenuCommand::SaveMatch);
    EXPECT_EQ(w.handlers.NoticeSerial(), 2u);
    EXPECT_EQ(w.handlers.Notice().rfind("vellicor: match not saved to \"", 0), 0u) << w.handlers.Notice();
    EXPECT_EQ(w.handlers.Notice().find('\n'), std::string::npos);
  }
}

// The match in play is kept as the last match when the game ends, each time
// replacing the one before; a match that is over or none at all leaves it as
// it was. 游戏 > 继续上一局 resumes it, and is offered only once there is one.
TEST_F(SavedMatchesTest, TheLastMatchIsKeptAtTheEndAndResumedFromTheMenu) {
  const std::string last = (folder / kLastMatchName).string();
  {
    Window w;
    w.handlers.SetMatchesFolder(folder.string());
    EXPECT_FALSE(w.handlers.Enabled(MenuCommand::ResumeLastMatch));
    w.handlers.KeyDown(kKeyEscape);  // nothing in play
    EXPECT_FALSE(std::filesystem::exists(last));
  }
  for (int run = 0; run < 2; ++run) {
    Window w;
    w.handlers.SetMatchesFolder(folder.string());
    w.game.inPlay = true;
    w.handlers.KeyDown(kKeyEscape);
    std::ifstream in(last);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), w.game.MatchRecordText());
  }
  // Replaced whole each time: no temporary beside it, no second file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
  Window w;
  w.handlers.SetMatchesFolder(folder.string());
  EXPECT_TRUE(w.handlers.Enabled(MenuCommand::ResumeLastMatch));
  w.handlers.MenuClick(MenuCommand::ResumeLastMatch);
  EXPECT_EQ(w.game.calls, (Calls{"resume " + std::string(kLastMatchName)}));
}

}  // namespace
}  // namespace vellicor
