// A network match in the game: when the other player goes (or the person
// here leaves) the match ends as a decided one does, whatever moment it
// comes at: no more turns, nothing the other player's source still holds
// reaches the table, a shot on its way is played out and judged first, and
// the record stays whole, to save and replay.
#include <gtest/gtest.h>

#include <functional>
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
  ASSERT_EQ(RunHeadless(h), 0);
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
  ASSERT_EQ(RunHeadless(h), 0);
  ASSERT_TRUE(checked);
  EXPECT_EQ(game.Winner(), 2);
  EXPECT_TRUE(game.Sticker(Sticker::Wins).Visible);
  EXPECT_TRUE(game.Sticker(Sticker::Player2).Visible);
}

// Whose turn it is, in every state, as the window of player 1 tells it:
// what the opponent decides while the game waits for him, nothing on this
// side's turn or while no one decides; the label names the seat.
TEST(NetworkTurn, WhatTheOpponentDecidesInEveryState) {
  using T = OpponentTurn;
  const struct {
    GameState state;
    int current;
    OpponentTurn turn;
  } cases[] = {
      {GameState::StartTurn, 2, T::Aiming},           {GameState::Aiming, 2, T::Aiming},
      {GameState::StartBallInHand, 2, T::PlacingCueBall}, {GameState::BallInHand, 2, T::PlacingCueBall},
      {GameState::StartNominatePocket, 2, T::Choosing}, {GameState::NominatePocket, 2, T::Choosing},
      {GameState::ChooseColour, 2, T::Choosing},      {GameState::AnswerPushOut, 2, T::Choosing},
      {GameState::Rolling, 2, T::None},               {GameState::GameOver, 2, T::None},
      {GameState::WaitNewGame, 2, T::None},           {GameState::Aiming, 1, T::None},
      {GameState::BallInHand, 1, T::None},
  };
  HeadlessGame h(0.5);
  Game& game = h.game;
  FakeRemote remote;
  EXPECT_EQ(game.OpponentDoing(), T::None);  // no network match
  h.window.At(1, [&](GameControl& control) {
    RemoteMatch match;
    match.Remote = &remote;
    control.StartRemoteMatch(match);
  });
  bool checked = false;
  h.window.At(3, [&](GameControl& control) {
    for (const auto& c : cases) {
      GameMatch m = game.Match();
      m.State = c.state;
      m.CurrentPlayer = static_cast<std::int16_t>(c.current);
      game.SetMatch(m);
      EXPECT_EQ(game.OpponentDoing(), c.turn) << GameStateName(c.state) << " of player " << c.current;
    }
    checked = true;
    control.RequestExit();
  });
  h.window.SetPumpLimit(1000);
  ASSERT_EQ(RunHeadless(h), 0);
  ASSERT_TRUE(checked);
  // The labels of the match named whose seat each turn's player has.
  const auto seated = std::find_if(h.window.labels.begin(), h.window.labels.end(),
                                   [](const PlayerLabel& l) { return l.Seat == LabelSeat::Here; });
  ASSERT_NE(seated, h.window.labels.end());
  EXPECT_EQ(seated->Player, 1);
}

// A network match driven to the moment a test wants: the person here and
// the other player each strike whenever asked, the cue ball in hand goes
// down on the baulk side and the colour chosen is red. step runs first at
// every pump once the match has begun; it returns true when the test is
// done.
void PlayRemoteMatch(HeadlessGame& h, FakeRemote& remote, int localPlayer,
                     const std::function<bool(GameControl&)>& step) {
  Game& game = h.game;
  h.window.At(1, [&](GameControl& control) {
    RemoteMatch match;
    match.LocalPlayer = localPlayer;
    match.Remote = &remote;
    control.StartRemoteMatch(match);
  });
  bool done = false;
  h.window.OnEveryPump([&](GameControl& control) {
    if (h.window.Pumps() < 2 || done) return;
    if (step(control)) {
      done = true;
      control.RequestExit();
      return;
    }
    const bool personsTurn = game.CurrentPlayer() == localPlayer;
    if (!personsTurn) {
      remote.Decide();
      return;
    }
    if (game.State() == GameState::BallInHand) {
      float x = 0, y = 0;
      ScreenOf(game, {0.3f, 0.05f, -1.4f}, x, y);
      control.HandleViewMouse(MouseButton::Left, x, y, 0, 0);
    } else if (game.State() == GameState::ChooseColour) {
      const ScreenSticker& red = game.Sticker(Sticker::Red);
      control.HandleViewMouse(MouseButton::Left,
                              red.Translation.x + static_cast<float>(red.SourceRect.right) * red.Scaling.x / 2,
                              red.Translation.y + static_cast<float>(red.SourceRect.bottom) * red.Scaling.y / 2, 0, 0);
    } else if (game.PersonAiming()) {
      control.LaunchCueBall(4.0f);
    }
  });
  h.window.SetPumpLimit(400'000);
  ASSERT_EQ(RunHeadless(h), 0);
  ASSERT_FALSE(h.window.HitPumpLimit());
  ASSERT_TRUE(done);
}

// The host's table after the break, with one ball a thousandth of a unit
// away: the table a guest whose physics went its own way would not have.
struct HostsTable {
  RestingTable table;
  std::uint64_t hash = 0;
};
HostsTable HostsTableAfter(const Game& game) {
  HostsTable host;
  host.table = game.TableAtRest();
  RecordPosition position{game.World()->Snapshot(), host.table.Match};
  for (int i = 1; i < kBallCount; ++i) {
    if (host.table.Balls[static_cast<std::size_t>(i)].SinkCounter != 0) continue;
    host.table.Balls[static_cast<std::size_t>(i)].Matrix.m[3][0] += 0.001f;
    position.Balls[static_cast<std::size_t>(i)].Matrix.m[3][0] += 0.001f;
    break;
  }
  host.hash = HashOfPosition(position);
  return host;
}

// The guest takes the host's table after a shot whose hashes differed:
// only one that gives the host's hash and stands as a shot leaves a table,
// and only before anything more was decided here. Its record then closes
// the shot with the host's hash, its own noted after it, as the host's does.
TEST(NetworkResync, TheGuestTakesTheHostsTableOnlyAsTheShotLeftIt) {
  HeadlessGame h(0.5);
  Game& game = h.game;
  FakeRemote remote;
  HostsTable host;
  std::uint64_t guestHash = 0;
  bool adopted = false;
  PlayRemoteMatch(h, remote, 2, [&](GameControl& control) {
    const MatchRecord& record = game.Record();
    if (record.Entries.empty()) return false;
    if (!adopted) {
      if (record.Entries.back().What != RecordEntry::Kind::Rest) return false;
      host = HostsTableAfter(game);
      guestHash = game.TableHash();
      const std::size_t lines = record.Entries.size();
      RestingTable aiming = host.table;
      aiming.Match.State = GameState::Aiming;
      struct Refused {
        int shot;
        const RestingTable* table;
        std::uint64_t hash;
        const char* problem;
      };
      const Refused refused[] = {
          {2, &host.table, host.hash, "the host's table of shot 2 came after this side had moved on"},
          {1, &host.table, host.hash ^ 1, "the host's table of shot 1 does not give the host's hash"},
          {1, &aiming, host.hash, "the host's table of shot 1 stands in a state no shot ends in"},
      };
      for (const Refused& r : refused) {
        EXPECT_EQ(control.AdoptTable(r.shot, *r.table, r.hash), r.problem);
        EXPECT_EQ(game.TableHash(), guestHash);
        EXPECT_EQ(record.Entries.size(), lines);
      }
      EXPECT_EQ(control.AdoptTable(1, host.table, host.hash), "");
      adopted = true;
      EXPECT_EQ(game.TableHash(), host.hash);
      EXPECT_EQ(RecordEntryLine(record.Entries[lines - 1]), "{\"shot\":1,\"hash\":\"" + HashText(host.hash) + "\"}\n");
      EXPECT_EQ(RecordEntryLine(record.Entries[lines]),
                "{\"resync\":1,\"guest_hash\":\"" + HashText(guestHash) + "\"}\n");
      const RecordReadResult read = ReadMatchRecord(game.MatchRecordText(), "guest.jsonl");
      EXPECT_TRUE(read.Record) << read.Error;
      return false;
    }
    // The match goes on from the host's table; once a decision is made
    // here, that shot's table can no longer be taken.
    if (record.Entries.back().What != RecordEntry::Kind::Intent) return false;
    const std::uint64_t now = game.TableHash();
    EXPECT_EQ(control.AdoptTable(1, host.table, host.hash),
              "the host's table of shot 1 came after this side had moved on");
    EXPECT_EQ(game.TableHash(), now);
    return true;
  });
}

// The host notes the guest's hash right after the shot's end, however far
// the match has gone since, and the record still reads.
TEST(NetworkResync, TheHostNotesItAfterTheShotsEnd) {
  HeadlessGame h(0.5);
  Game& game = h.game;
  FakeRemote remote;
  PlayRemoteMatch(h, remote, 1, [&](GameControl& control) {
    const MatchRecord& record = game.Record();
    // The break at rest and the next decision made.
    if (record.Entries.size() < 3 || record.Entries.back().What != RecordEntry::Kind::Intent) return false;
    control.NoteResync(1, 0x0123456789abcdefULL);
    EXPECT_EQ(record.Entries[1].What, RecordEntry::Kind::Rest);
    EXPECT_EQ(RecordEntryLine(record.Entries[2]), "{\"resync\":1,\"guest_hash\":\"0123456789abcdef\"}\n");
    const RecordReadResult read = ReadMatchRecord(game.MatchRecordText(), "host.jsonl");
    EXPECT_TRUE(read.Record) << read.Error;
    return true;
  });
}

}  // namespace
}  // namespace vellicor
