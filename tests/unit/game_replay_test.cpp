// The game keeps the record of the match in play and plays it again: the
// last shot replayed leaves the match exactly where it stood; a saved
// match resumed stands where it was saved and goes on; a watched one steps
// forward and back through the record's hashes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "game/match_replay.h"
#include "testing/headless.h"

namespace vellicor {
namespace {

// A person at the window strikes whenever he aims, the strengths in turn,
// until `shots` shots have come to rest; then step() runs at every pump
// until it returns true, and the run ends.
class ScriptedMatch {
 public:
  // The rack value goes straight to the headless game. The tests give different racks to the first
  // and second game, so a table that matches after a resume can only have come from the record and
  // not from the new game's own rack.
  explicit ScriptedMatch(double rack = 0.5) : h(rack) {}

  // All driving happens in one per-pump handler, which answers ball in hand and colour choice and
  // strikes until `shots` rests have been counted. Only after that is step consulted. With shots
  // at 0, step runs from the first pump that is neither of those two states. Run blocks inside
  // RunHeadless until exit or the pump limit, so the by-reference captures stay valid throughout.
  void Run(int shots, const std::function<bool(Game&)>& step) {
    Game& game = h.game;
    h.window.OnEveryPump([&, shots](GameControl& control) {
      // A foul's ball in hand goes down in the baulk area.
      if (game.State() == GameState::BallInHand && game.Watching() == false) {
        float x = 0, y = 0;
        ScreenOf(game, {0.3f, 0.05f, -1.4f}, x, y);
        // A move with no button comes before the left click, so the pointer already stands on the
        // spot when the click places the ball.
        control.HandleViewMouse(MouseButton::None, x, y, 0, 0);
        control.HandleViewMouse(MouseButton::Left, x, y, 0, 0);
        return;
      }
      // Both colours dropped: red.
      if (game.State() == GameState::ChooseColour) {
        // The click lands at the middle of the red sticker: its translation plus half the scaled
        // source rectangle. For example, a rectangle right edge of 64 at scaling 0.5 puts x at
        // Translation.x + 16.
        const ScreenSticker& red = game.Sticker(Sticker::Red);
        control.HandleViewMouse(MouseButton::Left,
                                red.Translation.x + static_cast<float>(red.SourceRect.right) * red.Scaling.x / 2,
                                red.Translation.y + static_cast<float>(red.SourceRect.bottom) * red.Scaling.y / 2, 0,
                                0);
        return;
      }
      // Until enough shots have rested, step is never called. Turns that are not the person's aim
      // simply pass this pump.
      if (rests_ < shots) {
        if (game.State() == GameState::Aiming && game.PersonAiming()) {
          // This is sampled only at the first strike. If no strike is ever made, the field keeps
          // its default of true, so a false value proves that a shot was actually played.
          if (struck_ == 0) offeredBeforeFirstShot = control.ReplayAvailable();
          // The strengths cycle by strike count: strike 0 uses 6.5, strike 1 uses 3.0, strike 2
          // uses 4.5, and strike 3 wraps back to 6.5.
          control.LaunchCueBall(kPowers[static_cast<std::size_t>(struck_++) % 3]);
        }
        return;
      }
      if (step(game)) control.RequestExit();
    });
    // The handler counts every shot that comes to rest. Run sets it before the loop starts, so
    // even the first shot is counted.
    game.OnRest = [this] { ++rests_; };
    // If step never returns true, the run stops at this bound and the check below fails instead of
    // the test hanging.
    h.window.SetPumpLimit(400'000);
    ASSERT_EQ(RunHeadless(h), 0);
    EXPECT_FALSE(h.window.HitPumpLimit());
  }

  // The headless game is public so tests can reach its window, renderer frame count and played
  // sounds directly.
  HeadlessGame h;
  bool offeredBeforeFirstShot = true;

 private:
  static constexpr float kPowers[3] = {6.5f, 3.0f, 4.5f};
  int rests_ = 0;
  int struck_ = 0;
};

// Each Rest entry closes one shot, so this counts shots at rest. The comparison adds 0 or 1 per
// entry.
int Rests(const MatchRecord& record) {
  int rests = 0;
  for (const RecordEntry& e : record.Entries) rests += e.What == RecordEntry::Kind::Rest;
  return rests;
}

// The text is written in binary mode so each record line keeps its bare "\n". The temporary stream
// flushes and closes at the end of the statement, so the file is complete before the path is
// returned. An existing file of the same name is overwritten, and every caller removes it
// afterwards.
std::string TempFile(const std::string& name, const std::string& text) {
  const std::string path = (std::filesystem::temp_directory_path() / name).string();
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

TEST(GameRecord, TheGameKeepsTheMatchInPlayAndItReplaysWithoutADifference) {
  ScriptedMatch m(0.25);
  std::string text;
  m.Run(3, [&](Game& game) {
    // The record is taken only at a settled moment (aiming again, or the game over) rather than
    // mid-roll or mid-placement, so the three rests are all in it.
    if (game.State() != GameState::Aiming && game.State() != GameState::WaitNewGame) return false;
    text = game.MatchRecordText();
    return true;
  });
  const RecordReadResult read = ReadMatchRecord(text, "kept.jsonl");
  ASSERT_TRUE(read.Record.has_value()) << read.Error;
  EXPECT_EQ(read.Record->Header.Rack, 0.25);
  EXPECT_EQ(read.Record->Header.Game, GameType::EightBall);
  EXPECT_EQ(Rests(*read.Record), 3);
  const ReplayedMatch replayed = ReplayRecord(*read.Record);
  // On a mismatch, the last replay line is printed, since that is where the replay stopped
  // agreeing.
  EXPECT_TRUE(replayed.Same) << (replayed.Lines.empty() ? "" : replayed.Lines.back());
  EXPECT_EQ(replayed.Lines.size(), 3u);
}

TEST(InstantReplay, TheLastShotPlaysAgainAndTheMatchStandsWhereItStood) {
  // The first pass lets the replay run to its end. The second pass stops it early with EndReplay.
  // Both must leave the match exactly as it stood.
  for (const bool cutShort : {false, true}) {
    ScriptedMatch m;
    std::uint64_t hash = 0;
    std::size_t entries = 0, frames = 0, played = 0;
    int phase = 0;
    m.Run(1, [&](Game& game) {
      switch (phase) {
        case 0:
          if (game.State() != GameState::Aiming) return false;
          EXPECT_TRUE(game.ReplayAvailable());
          hash = game.TableHash();
          entries = game.Record().Entries.size();
          frames = m.h.renderer.frames;
          played = m.h.sound.played.size();
          // Hash, entry count, frames and sounds are captured just before the replay starts, so
          // the checks afterwards can tell what the replay changed.
          game.ReplayLastShot();
          EXPECT_FALSE(game.ReplayAvailable());
          phase = 1;
          return false;
        case 1:
          // Once the state is no longer Replay, the break falls through to the final checks. Those
          // expect the match back at Aiming with the same hash and entry count and the replay
          // offered again.
          if (game.State() != GameState::Replay) break;
          // Nothing is recorded or judged while the shot rolls again.
          EXPECT_EQ(game.Record().Entries.size(), entries);
          // The cut only comes after more than five frames, so the later frame check holds for the
          // shortened pass as well.
          if (cutShort && m.h.renderer.frames > frames + 5) {
            EXPECT_TRUE(game.Replaying());
            game.EndReplay();
          }
          return false;
        default: break;
      }
      EXPECT_EQ(game.State(), GameState::Aiming);
      EXPECT_EQ(game.TableHash(), hash);
      EXPECT_EQ(game.Record().Entries.size(), entries);
      EXPECT_GT(m.h.renderer.frames, frames + 5);
      EXPECT_GT(m.h.sound.played.size(), played);  // the cue sounded again
      EXPECT_TRUE(game.ReplayAvailable());
      return true;
    });
    // Phase never moves past 1, so this check only proves the replay phase was reached and that no
    // replay was offered before any shot had been played.
    EXPECT_FALSE(m.offeredBeforeFirstShot);
    EXPECT_EQ(phase, 1);
  }
}

TEST(SavedMatch, ResumedStandsWhereItWasSavedAndGoesOn) {
  ScriptedMatch first(0.75);
  std::string text;
  std::uint64_t hash = 0;
  first.Run(2, [&](Game& game) {
    if (game.State() != GameState::Aiming) return false;
    text = game.MatchRecordText();
    hash = game.TableHash();
    return true;
  });
  const std::string path = TempFile("vellicor-resume-test.jsonl", text);

  // Another game, another rack: the record puts the table back.
  ScriptedMatch second(0.1);
  std::string error = "not opened";
  // The record is opened through the window control at the third pump. The false argument opens it
  // to play on; true would open it for watching.
  second.h.window.At(3, [&](GameControl& control) { error = control.OpenMatch(path, false); });
  int phase = 0;
  second.Run(0, [&](Game& game) {
    if (phase == 1) {
      if (Rests(game.Record()) < 3) return false;
      // The match went on and its record with it, from the saved one.
      EXPECT_EQ(game.MatchRecordText().rfind(text, 0), 0u);
      return true;
    }
    if (game.State() != GameState::Aiming || !game.PersonAiming()) return false;
    {
      EXPECT_EQ(game.TableHash(), hash);
      EXPECT_EQ(game.MatchRecordText(), text);
      EXPECT_TRUE(game.ReplayAvailable());
      // One more shot is struck on the resumed table. Phase 1 then waits for a third rest before
      // comparing the records.
      game.LaunchCueBall(5);
      phase = 1;
      return false;
    }
  });
  EXPECT_EQ(error, "");
  EXPECT_EQ(phase, 1);
  std::remove(path.c_str());
}

// A match that had ended when it was saved (here a nine-ball rack lost by
// three fouls in a row) opens at its end: its winner shown, F2's line under
// it, nobody asked for a shot.
TEST(SavedMatch, OneThatHadEndedOpensAtItsEnd) {
  // This record is written and opened exactly as given, with both seats recorded as low computer
  // players. The test only cares that opening it ends at game over.
  const std::string path = TempFile("vellicor-ended-test.jsonl", R"({"record":"vellicor-match","version":1,"game":"nine-ball","name_eight_pocket":false,"physics":"classic","rack":"0x1.afed6d71a68ep-2","players":["computer-low","computer-low"]}
{"player":1,"strike":{"direction":["-0x1.76fa3ap-9","0x0p+0","0x1.ffff78p-1"],"power":"0x1.a0ab22p+2"}}
{"shot":1,"hash":"82889d76604af27b"}
{"player":2,"strike":{"direction":["0x1.79a652p-1","0x0p+0","0x1.59b936p-1"],"power":"0x1.53ecfp+0"}}
{"shot":2,"hash":"9aa0e4173450238c"}
{"player":1,"strike":{"direction":["-0x1.b7fe02p-1","0x0p+0","0x1.05d27ap-1"],"power":"0x1.ca377cp+0"}}
{"shot":3,"hash":"d178dd4a597461b4"}
{"player":2,"strike":{"direction":["0x1.f91748p-2","0x0p+0","-0x1.bd61b2p-1"],"power":"0x1.2d191ap+1"}}
{"shot":4,"hash":"3d23045909293df1"}
{"player":1,"strike":{"direction":["0x1.ff24ccp-1","0x0p+0","-0x1.d99402p-5"],"power":"0x1.968abcp+0"}}
{"shot":5,"hash":"8a9a1f9c2b1795a8"}
{"player":2,"strike":{"direction":["0x1.e2949p-2","0x0p+0","-0x1.c39414p-1"],"power":"0x1.21aae4p+0"}}
{"shot":6,"hash":"a846bec8c02856d4"}
{"player":1,"strike":{"direction":["-0x1.940de4p-1","0x0p+0","-0x1.3a7562p-1"],"power":"0x1.07d76p+2"}}
{"shot":7,"hash":"ea43e9e0e93b773d"}
{"player":2,"strike":{"direction":["0x1.b06138p-2","0x0p+0","0x1.d01e54p-1"],"power":"0x1.9a0d48p+0"}}
{"shot":8,"hash":"7b49940bbdf7888b"}
{"player":1,"strike":{"direction":["-0x1.df9p-10","0x0p+0","0x1.ffffc8p-1"],"power":"0x1.0f2146p+1"}}
{"shot":9,"hash":"eaa1edae0780219b"}
{"player":2,"placement":["0x1.d00e42p-2","0x1.99999ap-5","0x1.05f4dap+0"]}
{"player":2,"strike":{"direction":["-0x1.483642p-6","0x0p+0","0x1.ffe5b2p-1"],"power":"0x1.040e2cp+1"}}
{"shot":10,"hash":"9a56bb8952f3ba02"}
{"player":1,"placement":["0x1.d00e42p-2","0x1.99999ap-5","0x1.05f4dap+0"]}
{"player":1,"strike":{"direction":["-0x1.0be68p-7","0x0p+0","0x1.fffbap-1"],"power":"0x1.ea47fep+0"}}
{"shot":11,"hash":"ae564f7834c2dac1"}
{"player":2,"placement":["0x1.d00e42p-2","0x1.99999ap-5","0x1.05f4dap+0"]}
{"player":2,"strike":{"direction":["-0x1.3dd2p-8","0x0p+0","0x1.fffe78p-1"],"power":"0x1.0b2f86p+1"}}
{"shot":12,"hash":"ae0ffb7ffac1ec4a"}
{"player":1,"placement":["0x1.d00e42p-2","0x1.99999ap-5","0x1.05f4dap+0"]}
{"player":1,"strike":{"direction":["0x1.52fb82p-7","0x0p+0","0x1.fff8fep-1"],"power":"0x1.fe63d8p+0"}}
{"shot":13,"hash":"1252fd80fb62d9d1"}
)");
  ScriptedMatch second(0.3);
  std::string error = "not opened";
  int phase = 0;
  int pumps = 0;
  second.Run(0, [&](Game& game) {
    if (phase == 0) {
      if (game.State() != GameState::Aiming) return false;
      // The saved match is opened while a fresh game is already aiming, so it has to replace a
      // match that is in progress.
      error = game.OpenMatch(path, false);
      phase = 1;
      return false;
    }
    // The 2000-pump bound ends the run even if game over never comes. The state check below then
    // reports which state was reached by name.
    return game.State() == GameState::WaitNewGame || ++pumps > 2000;
  });
  EXPECT_EQ(error, "");
  const Game& game = second.h.game;
  EXPECT_EQ(game.State(), GameState::WaitNewGame) << GameStateName(game.State());
  EXPECT_EQ(game.Winner(), 2);
  EXPECT_EQ(second.h.window.labels.back().Line, LabelLine::GameOverKeys);
  EXPECT_TRUE(game.Sticker(Sticker::Wins).Visible);
  std::remove(path.c_str());
}

// Only the first occurrence is replaced, and the text comes back unchanged if `from` is absent.
// Passing an empty `to` removes the players field, which imitates an older record.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// A resumed match has the players it was saved with, for that match only:
// the opponent setting stays the player's, for his next new game. A record
// from before the players were kept resumes with the setting's players, and
// a remote player's seat goes to the person here.
TEST(SavedMatch, ResumedWithTheRecordsPlayersForThatMatchOnly) {
  ScriptedMatch first(0.4);
  std::string text;
  first.Run(1, [&](Game& game) {
    if (game.State() != GameState::Aiming) return false;
    text = game.MatchRecordText();
    return true;
  });
  const std::string persons = ",\"players\":[\"person\",\"person\"]";
  // The players field must sit last in the header, just before its closing brace and newline, for
  // the replacements to work. On failure the header line is printed.
  ASSERT_NE(text.find(persons + "}\n"), std::string::npos) << text.substr(0, text.find('\n'));
  using P = RecordedPlayer;
  using K = PlayerKind;
  const struct {
    const char* name;
    std::string players;  // in the saved header, "" for none
    Opponent setting;
    std::array<K, 2> resumed;
    std::array<P, 2> header;  // of the match in play once resumed
    ComputerLevel level;      // the setting's, before and after
  } cases[] = {
      {"the computer recorded, a person set", ",\"players\":[\"person\",\"computer-high\"]", Opponent::Person,
       {K::Person, K::Computer}, {P::Person, P::ComputerHigh}, ComputerLevel::None},
      {"an older record, the computer set", "", Opponent::ComputerLow, {K::Person, K::Computer},
       {P::Person, P::ComputerLow}, ComputerLevel::Low},
      {"the computer and a remote player recorded", ",\"players\":[\"computer-middle\",\"remote\"]",
       Opponent::ComputerHigh, {K::Computer, K::Person}, {P::ComputerMiddle, P::Person}, ComputerLevel::High},
      {"the master recorded, the master set", ",\"players\":[\"person\",\"computer-master\"]",
       Opponent::ComputerMaster, {K::Person, K::Computer}, {P::Person, P::ComputerMaster}, ComputerLevel::Master},
  };
  // Every case starts a fresh game with the opponent setting applied before the run. This way the
  // record's players can be told apart from the setting's.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = TempFile("vellicor-players-test.jsonl", Replaced(text, persons, c.players));
    ScriptedMatch second(0.2);
    second.h.game.SetOpponent(c.setting);
    std::string error = "not opened";
    bool checked = false;
    second.Run(0, [&](Game& game) {
      if (game.State() != GameState::Aiming) return false;
      error = game.OpenMatch(path, false);
      EXPECT_EQ(game.Player(1).Kind, c.resumed[0]);
      EXPECT_EQ(game.Player(2).Kind, c.resumed[1]);
      EXPECT_EQ(game.Record().Header.Players, (std::array<P, 2>{c.header}));
      // The setting's level is untouched by the resume. In the first case, for example, the record
      // has computer-high, yet the level stays None because a person was set.
      EXPECT_EQ(game.ComputerLevelOf(2), c.level);
      // The next new game has the setting's players again.
      game.NewGame();
      EXPECT_EQ(game.Player(1).Kind, K::Person);
      // After NewGame the seats follow the setting again. In the third case, the record's remote
      // seat resumed as a person, but the new game has a High computer in seat 2.
      EXPECT_EQ(game.Player(2).Kind, c.level == ComputerLevel::None ? K::Person : K::Computer);
      checked = true;
      return true;
    });
    EXPECT_EQ(error, "");
    EXPECT_TRUE(checked);
    std::remove(path.c_str());
  }
}

TEST(SavedMatch, WatchedStepsForwardAndBackThroughTheRecordsHashes) {
  ScriptedMatch first(0.6);
  std::string text;
  std::uint64_t hashInPlay = 0;
  first.Run(3, [&](Game& game) {
    if (game.State() != GameState::Aiming && game.State() != GameState::WaitNewGame) return false;
    text = game.MatchRecordText();
    return true;
  });
  const RecordReadResult read = ReadMatchRecord(text, "w");
  ASSERT_TRUE(read.Record.has_value());
  std::vector<std::uint64_t> hashes;
  for (const RecordEntry& e : read.Record->Entries) {
    if (e.What == RecordEntry::Kind::Rest) hashes.push_back(e.Hash);
  }
  ASSERT_EQ(hashes.size(), 3u);
  const std::string path = TempFile("vellicor-watch-test.jsonl", text);

  ScriptedMatch second(0.3);
  std::string error = "not opened";
  // Steps: forward, forward, back, forward, forward; then leave.
  const std::vector<int> steps = {1, 1, -1, 1, 1};
  // Each entry is the shot expected on show after the matching step. After forward, forward, back,
  // the table shows shot 1, whose hash is the first Rest hash.
  const std::vector<int> shown = {1, 2, 1, 2, 3};
  std::size_t next = 0;
  bool asked = false;
  // One shot is played in the second game before watching begins, so the hash captured when the
  // record is opened belongs to a match in progress.
  second.Run(1, [&](Game& game) {
    if (next == 0 && !asked && game.State() == GameState::Aiming) {
      hashInPlay = game.TableHash();
      error = game.OpenMatch(path, true);
      EXPECT_TRUE(game.Watching());
      asked = true;
      return false;
    }
    if (!game.Watching()) {
      if (next < steps.size() || game.State() != GameState::Aiming) return false;
      // Back in the match that was in play, as it stood.
      EXPECT_EQ(game.TableHash(), hashInPlay);
      return true;
    }
    if (game.Replaying()) return false;
    // The step has not settled until any replay has finished and the watched shot equals the
    // expected one. Until then, this pump does nothing.
    if (next > 0 && game.WatchedShot() != shown[next - 1]) return false;
    if (next > 0) {
      EXPECT_EQ(game.WatchedHash(), hashes[static_cast<std::size_t>(shown[next - 1] - 1)]) << next;
    }
    if (next == steps.size()) {
      game.LeaveWatching();
      return false;
    }
    game.WatchStep(steps[next++]);
    return false;
  });
  EXPECT_EQ(error, "");
  EXPECT_EQ(next, steps.size());
  std::remove(path.c_str());
}

TEST(SavedMatch, ARecordThatCannotBeReadGetsItsOneLineAndNothingElse) {
  // A header with an unknown version number makes the record unreadable.
  const std::string path = TempFile("vellicor-bad-test.jsonl", "{\"record\":\"vellicor-match\",\"version\":7}\n");
  ScriptedMatch m;
  std::string error;
  m.Run(1, [&](Game& game) {
    if (game.State() != GameState::Aiming) return false;
    const std::uint64_t hash = game.TableHash();
    // A failed open must leave the match in play untouched: same state, same table hash.
    error = game.OpenMatch(path, false);
    EXPECT_EQ(game.State(), GameState::Aiming);
    EXPECT_EQ(game.TableHash(), hash);
    // A missing file gets its own one-line error. Asking to watch it does not switch watching on.
    EXPECT_EQ(game.OpenMatch(path + ".missing", true), path + ".missing: cannot be opened");
    EXPECT_FALSE(game.Watching());
    return true;
  });
  EXPECT_EQ(error, path + ":1: unknown version 7 (this game reads version 1)");
  std::remove(path.c_str());
}

}  // namespace
}  // namespace vellicor
