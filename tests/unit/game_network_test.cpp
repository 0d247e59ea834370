// A network match in the game: when the other player goes (or the person
// here leaves) the match ends as a decided one does, whatever moment it
// comes at: no more turns, nothing the other player's source still holds
// reaches the table, a shot on its way is played out and judged first, and
// the record stays whole, to save and replay.
#include <gtest/gtest.h>

#include <string>

#include "game/match_replay.h"
#include "testing/headless.h"

namespace vellicor {
namespace {

// The other player: strikes along the play camera's line whenever he is
// asked (while strikes is on), puts the cue ball in hand on the baulk side
// and chooses red. It keeps the stage it was last given, as the network's
// source does.
class FakeRemote final : public PlayerSource {
 public:
  bool TakesWindowInput() const override { return false; }
  const char* LabelTag() const override { return ""; }
  void TakeTurn(IntentKind kind, TurnStage& s) override {
    ++asked;
    stage = &s;
    waitsFor = kind;
  }
  // One pump's worth of deciding; true when it submitted something.
  bool Decide() {
    if (stage == nullptr || !stage->StillWaiting()) return false;
    switch (waitsFor) {
      case IntentKind::Strike: return strikes && stage->Submit(StrikeIntent{stage->AimLine(), 3.0f, {}});
      case IntentKind::Placement: return stage->Submit(PlacementIntent{{0.3f, 0.05f, -1.4f}});
      case IntentKind::Colour: return stage->Submit(ColourIntent{BallGroup::Red});
      default: return false;
    }
  }
  TurnStage* stage = nullptr;
  IntentKind waitsFor = IntentKind::Strike;
  int asked = 0;
  bool strikes = true;
};

// When the network match ends, in the order a match reaches them.
enum class EndAt {
  OtherPlayersTurn,   // the other player is asked for his strike
  PersonAims,         // the person here aims, a shot already played
  PersonsShotRolls,   // the person's strike is on its way
  Replaying,          // the person plays the last shot again
};

struct Seen {
  int rests = 0;                  // shots at rest when the end came
  std::size_t entries = 0;        // record lines then
  int askedThen = 0;              // how often the other player had been asked
  bool ended = false;
  bool replayOffered = false;     // once over: the last shot can be played again
  bool done = false;
};

int Rests(const MatchRecord& record) {
  int rests = 0;
  for (const RecordEntry& e : record.Entries) rests += e.What == RecordEntry::Kind::Rest;
  return rests;
}

class NetworkMatchEnd : public ::testing::TestWithParam<EndAt> {};

TEST_P(NetworkMatchEnd, EndsAsADecidedMatchAndKeepsItsRecord) {
  const EndAt when = GetParam();
  HeadlessGame h(0.5);
  Game& game = h.game;
  FakeRemote remote;
  int intentsHeard = 0, restsHeard = 0;
  h.window.At(1, [&](GameControl& control) {
    RemoteMatch match;
    match.LocalPlayer = 1;
    match.Remote = &remote;
    match.Rack = 0.25;
    match.OnIntent = [&](int, const ShotIntent&) { ++intentsHeard; };
    match.OnRest = [&](int, std::uint64_t) { ++restsHeard; };
    control.StartRemoteMatch(match);
  });
  Seen seen;
  int struck = 0;
  h.window.OnEveryPump([&](GameControl& control) {
    if (h.window.Pumps() < 2 || seen.done) return;
    const auto end = [&] {
      seen.ended = true;
      seen.rests = Rests(game.Record());
      seen.entries = game.Record().Entries.size();
      seen.askedThen = remote.asked;
      control.EndRemoteMatch();
    };
    if (seen.ended) {
      // Whatever the other side's source still holds goes nowhere.
      EXPECT_FALSE(remote.Decide());
      if (game.Replaying()) control.EndReplay();
      if (game.State() != GameState::WaitNewGame) return;
      seen.replayOffered = control.ReplayAvailable();
      seen.done = true;
      control.RequestExit();
      return;
    }
    const bool personsTurn = game.CurrentPlayer() == 1;
    if (game.State() == GameState::BallInHand && personsTurn) {
      float x = 0, y = 0;
      ScreenOf(game, {0.3f, 0.05f, -1.4f}, x, y);
      control.HandleViewMouse(MouseButton::Left, x, y, 0, 0);
      return;
    }
    if (game.State() == GameState::ChooseColour && personsTurn) {
      const ScreenSticker& red = game.Sticker(Sticker::Red);
      control.HandleViewMouse(MouseButton::Left,
                              red.Translation.x + static_cast<float>(red.SourceRect.right) * red.Scaling.x / 2,
                              red.Translation.y + static_cast<float>(red.SourceRect.bottom) * red.Scaling.y / 2, 0, 0);
      return;
    }
    switch (when) {
      case EndAt::OtherPlayersTurn:
        if (game.State() == GameState::Aiming && !personsTurn) return end();
        break;
      case EndAt::PersonAims:
        if (game.PersonAiming() && Rests(game.Record()) > 0) return end();
        break;
      case EndAt::PersonsShotRolls:
        if (game.State() == GameState::Rolling && personsTurn && struck > 0) return end();
        break;
      case EndAt::Replaying:
        if (game.Replaying()) return end();
        if (game.PersonAiming() && game.ReplayAvailable()) return control.ReplayLastShot();
        break;
    }
    if (game.PersonAiming()) {
      ++struck;
      control.LaunchCueBall(struck == 1 ? 6.5f : 4.0f);
      return;
    }
    remote.Decide();
  });
  h.window.SetPumpLimit(400'000);
  ASSERT_EQ(game.RunGuarded([] {}, [] {}), 0);
  ASSERT_FALSE(h.window.HitPumpLimit());
  ASSERT_TRUE(seen.done);

  // Over, without a winner, no turn asked of anyone since.
  EXPECT_EQ(game.Winner(), 0);
  EXPECT_FALSE(game.Sticker(Sticker::Wins).Visible);
  EXPECT_EQ(h.window.labelCaption, "F2 开始新游戏, ESC 退出游戏.");
  EXPECT_EQ(remote.asked, seen.askedThen);
  EXPECT_EQ(h.window.shownPower, 0);
  // The record: nothing after the end but the end of the shot that rolled,
  // which the other side no longer hears of.
  const bool rolled = when == EndAt::PersonsShotRolls;
  EXPECT_EQ(Rests(game.Record()), seen.rests + (rolled ? 1 : 0));
  EXPECT_EQ(game.Record().Entries.size(), seen.entries + (rolled ? 1 : 0));
  EXPECT_EQ(restsHeard, seen.rests);
  EXPECT_EQ(intentsHeard, static_cast<int>(seen.entries) - seen.rests);

  // Saved, it reads back and plays again to the same hashes.
  const RecordReadResult read = ReadMatchRecord(game.MatchRecordText(), "saved.jsonl");
  ASSERT_TRUE(read.Record) << read.Error;
  EXPECT_EQ(WriteMatchRecord(*read.Record), game.MatchRecordText());
  EXPECT_TRUE(ReplayRecord(*read.Record).Same);
  EXPECT_TRUE(seen.replayOffered);

  // The next new game is an ordinary one, the person in both chairs.
  game.NewGame();
  EXPECT_EQ(game.Player(2).Kind, PlayerKind::Person);
  ASSERT_TRUE(game.Record().Header.Players);
  EXPECT_EQ((*game.Record().Header.Players)[1], RecordedPlayerOf(PlayerKind::Person, ComputerLevel::None));
  // Ending again ends nothing: that game goes on.
  game.EndRemoteMatch();
  EXPECT_EQ(game.State(), GameState::StartTurn);
}

std::string MomentName(const ::testing::TestParamInfo<EndAt>& moment) {
  switch (moment.param) {
    case EndAt::OtherPlayersTurn: return "OtherPlayersTurn";
    case EndAt::PersonAims: return "PersonAims";
    case EndAt::PersonsShotRolls: return "PersonsShotRolls";
    case EndAt::Replaying: return "Replaying";
  }
  return "";
}

INSTANTIATE_TEST_SUITE_P(Moments, NetworkMatchEnd,
                         ::testing::Values(EndAt::OtherPlayersTurn, EndAt::PersonAims, EndAt::PersonsShotRolls,
                                           EndAt::Replaying),
                         MomentName);

// The rules' own end stands: the other side leaving after the match was
// decided takes nothing from the winner.
TEST(NetworkMatchEnd, ADecidedMatchKeepsItsWinner) {
  HeadlessGame h(0.5);
  Game& game = h.game;
  FakeRemote remote;
  h.window.At(1, [&](GameControl& control) {
    RemoteMatch match;
    match.Remote = &remote;
    control.StartRemoteMatch(match);
  });
  bool checked = false;
  h.window.OnEveryPump([&](GameControl& control) {
    if (h.window.Pumps() > 1 && game.PersonAiming()) {
      // As if the person's last shot had lost the match.
      GameMatch m = game.Match();
      m.State = GameState::GameOver;
      m.Winner = 2;
      game.SetMatch(m);
      return;
    }
    if (game.State() != GameState::WaitNewGame || checked) return;
    checked = true;
    control.EndRemoteMatch();
    control.RequestExit();
  });
  h.window.SetPumpLimit(100'000);
  ASSERT_EQ(game.RunGuarded([] {}, [] {}), 0);
  ASSERT_TRUE(checked);
  EXPECT_EQ(game.Winner(), 2);
  EXPECT_TRUE(game.Sticker(Sticker::Wins).Visible);
  EXPECT_TRUE(game.Sticker(Sticker::Player2).Visible);
}

}  // namespace
}  // namespace vellicor
