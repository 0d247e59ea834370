// Network play in the window, against a bare peer over 127.0.0.1: however
// the match in play ends (the other side leaves, breaks the protocol, or
// the person here leaves) the game is told once, and nothing the other
// side sent before the end is played after it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/link.h"
#include "recording_game.h"
#include "view/pool_camera.h"
#include "window/form_handlers.h"
#include "window/network_play.h"

namespace vellicor {
namespace {

// The game's side of a turn, for the remote player's source alone: it
// counts what is submitted.
class CountingStage final : public TurnStage {
 public:
  const BallSnapshot& Balls() const override { return balls_; }
  MatchState Match() const override { return {}; }
  bool BreakShot() const override { return false; }
  PoolCamera& PlayCamera() override { return camera_; }
  Vector3 CueBall() const override { return {}; }
  void CarryCueBall(const Vector3&) override {}
  Vector3 AimLine() const override { return {1, 0, 0}; }
  bool StillWaiting() const override { return waiting; }
  void DrawFrame(bool) override {}
  void DrawIdleFrame() override {}
  void LookFrom(const Vector3&, const Vector3&) override { ++looks; }
  void ShowPower(float power) override { powers.push_back(power); }
  bool Submit(const ShotIntent& intent) override {
    submitted.push_back(intent);
    return accepts;
  }

  bool waiting = true;
  bool accepts = true;
  std::vector<ShotIntent> submitted;
  std::vector<float> powers;
  int looks = 0;

 private:
  BallSnapshot balls_{};
  PoolCamera camera_;
};

using Clock = std::chrono::steady_clock;

// This window hosting, and a bare guest connected to it with the match
// begun.
struct HostedMatch {
  HostedMatch() {
    EXPECT_TRUE(host.Host(0, {}));
    std::string error;
    guest = NetLink::Join({"127.0.0.1", host.Port()}, error);
    EXPECT_TRUE(guest) << error;
    PumpUntil([&] { return guest->Connected(); });
    HelloMessage hello;
    hello.GameVersion = NetGameVersion();
    guest->Send(hello);
    guest->Flush();
    PumpUntil([&] { return host.State() == NetworkPlay::Phase::Playing && started; });
  }

  // Polls both sides until done holds (at most 5 s): the host as the
  // window's pump does, the guest noting what arrives.
  void PumpUntil(const std::function<bool()>& done) {
    const Clock::time_point until = Clock::now() + std::chrono::seconds(5);
    while (!done() && Clock::now() < until) {
      host.Poll(game, 0);
      if (!guest) continue;
      if (std::optional<NetEvent> event = guest->Poll(5)) {
        if (event->What == NetEvent::Kind::Message && std::holds_alternative<MatchStartMessage>(event->Message)) {
          started = true;
        }
        if (event->What == NetEvent::Kind::Disconnected) guestDropped = true;
        if (auto* table = std::get_if<TableMessage>(&event->Message)) tables.push_back(*table);
      }
    }
    EXPECT_TRUE(done());
  }

  void PumpFor(int milliseconds) {
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(milliseconds);
    PumpUntil([&] { return Clock::now() >= until; });
  }

  void SendFromGuest(const NetMessage& message) {
    guest->Send(message);
    guest->Flush();
  }

  int Ends() const {
    int ends = 0;
    for (const std::string& call : game.calls) ends += call == "end remote match";
    return ends;
  }

  RecordingGame game;
  NetworkPlay host;
  std::unique_ptr<NetLink> guest;
  bool started = false;
  bool guestDropped = false;
  std::vector<TableMessage> tables;  // what the guest was sent
};

const IntentMessage kGuestStrike{2, StrikeIntent{{1, 0, 0}, 3.0f, {}}};

TEST(NetworkPlayEnd, EveryKindOfEndEndsTheMatchOnce) {
  enum class How { GuestLeaves, GuestBreaksTheProtocol, PersonHereLeaves };
  struct Case {
    How how;
    NetworkPlay::Phase phase;
    bool opponentLeft;
    bool cutShort;
    const char* problem;
  };
  const Case cases[] = {
      {How::GuestLeaves, NetworkPlay::Phase::Ended, true, true, "the opponent left"},
      {How::GuestBreaksTheProtocol, NetworkPlay::Phase::Ended, false, true,
       "the other side broke the protocol (a decision for player 1, who plays on this side); disconnected"},
      {How::PersonHereLeaves, NetworkPlay::Phase::Idle, false, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problem);
    HostedMatch m;
    ASSERT_EQ(m.game.remoteMatch.LocalPlayer, 1);
    ASSERT_EQ(m.Ends(), 0);
    switch (c.how) {
      case How::GuestLeaves:
        m.guest->Close(200);
        m.PumpUntil([&] { return m.host.State() == NetworkPlay::Phase::Ended; });
        break;
      case How::GuestBreaksTheProtocol:
        m.SendFromGuest(IntentMessage{1, StrikeIntent{{1, 0, 0}, 3.0f, {}}});
        m.PumpUntil([&] { return m.host.State() == NetworkPlay::Phase::Ended && m.guestDropped; });
        break;
      case How::PersonHereLeaves:
        m.host.Leave(m.game);
        m.PumpUntil([&] { return m.guestDropped; });
        break;
    }
    EXPECT_EQ(m.Ends(), 1);
    EXPECT_EQ(m.host.State(), c.phase);
    EXPECT_EQ(m.host.OpponentLeft(), c.opponentLeft);
    EXPECT_EQ(m.host.MatchCutShort(), c.cutShort);
    EXPECT_EQ(m.host.Problem(), c.problem);
    // Polling on does not end it twice.
    m.host.Poll(m.game, 0);
    EXPECT_EQ(m.Ends(), 1);
  }
}

// A decision sent early that does not fit the turn when it comes is a
// broken protocol too, told at the next poll.
TEST(NetworkPlayEnd, AnEarlyDecisionThatDoesNotFitEndsIt) {
  HostedMatch m;
  m.SendFromGuest(IntentMessage{2, PlacementIntent{{0.3f, 0.05f, -1.4f}}});
  m.PumpFor(300);
  CountingStage stage;
  m.game.remoteMatch.Remote->TakeTurn(IntentKind::Strike, stage);
  m.PumpUntil([&] { return m.host.State() == NetworkPlay::Phase::Ended && m.guestDropped; });
  EXPECT_EQ(m.host.Problem(),
            "the other side broke the protocol (a placement where the game waits for a strike); disconnected");
  EXPECT_EQ(m.Ends(), 1);
  EXPECT_TRUE(stage.submitted.empty());
}

// A decision sent while the person here decides is refused as it arrives,
// not kept for a turn that is not his.
TEST(NetworkPlayEnd, ADecisionOutOfTurnEndsItAtOnce) {
  HostedMatch m;
  m.game.localDecides = true;
  m.SendFromGuest(kGuestStrike);
  m.PumpUntil([&] { return m.host.State() == NetworkPlay::Phase::Ended && m.guestDropped; });
  EXPECT_EQ(m.host.Problem(), "the other side broke the protocol (a decision sent out of turn); disconnected");
  EXPECT_EQ(m.Ends(), 1);
}

TEST(NetworkPlayEnd, NothingSentBeforeTheEndIsPlayedAfterIt) {
  HostedMatch m;
  PlayerSource* remote = m.game.remoteMatch.Remote;
  ASSERT_NE(remote, nullptr);
  // While the game waits for the guest's strike, it is played.
  CountingStage stage;
  remote->TakeTurn(IntentKind::Strike, stage);
  m.SendFromGuest(kGuestStrike);
  m.PumpUntil([&] { return stage.submitted.size() == 1; });

  // The next one arrives before the game asks, and the guest leaves.
  m.SendFromGuest(kGuestStrike);
  m.PumpFor(300);
  m.guest->Close(200);
  m.PumpUntil([&] { return m.host.State() == NetworkPlay::Phase::Ended; });
  // Asked again (a turn that was on its way), the source has nothing.
  remote->TakeTurn(IntentKind::Strike, stage);
  EXPECT_EQ(stage.submitted.size(), 1u);
}

// ---- When the two tables differ after a shot, the host's wins.

// The balls of a table the host sends, each on the cloth and apart from
// the others, as a guest takes only such a table.
void SpreadOnTheCloth(TableMessage& table) {
  for (std::size_t i = 0; i < table.Balls.size(); ++i) {
    table.Balls[i].Matrix = IdentityMatrix();
    table.Balls[i].Matrix.m[3][0] = -0.6f + 0.3f * static_cast<float>(i % 5);
    table.Balls[i].Matrix.m[3][1] = 0.05f;
    table.Balls[i].Matrix.m[3][2] = -1.5f + 0.4f * static_cast<float>(i / 5);
  }
}

// A table at rest that differs from a default one in every part a fault
// could drop: a ball placed and pocketed, the match's state and player.
RestingTable SomeTable(float x) {
  RestingTable table;
  for (auto& ball : table.Balls) ball.Matrix = IdentityMatrix();
  table.Balls[5].Matrix.m[3][0] = x;
  table.Balls[5].Matrix.m[3][1] = 0.05f;
  table.Balls[7].Pocket = 3;
  table.Balls[7].SinkCounter = 2;
  table.Balls[7].Group = BallGroup::Red;
  table.Match.State = GameState::StartBallInHand;
  table.Match.CurrentPlayer = 2;
  table.Match.Foul = true;
  return table;
}

bool SameTable(const TableMessage& sent, const RestingTable& table) {
  for (std::size_t i = 0; i < sent.Balls.size(); ++i) {
    const RestingTable::Ball& b = table.Balls[i];
    if (std::memcmp(&sent.Balls[i].Matrix, &b.Matrix, sizeof b.Matrix) != 0 || sent.Balls[i].Group != b.Group ||
        sent.Balls[i].Pocket != b.Pocket || sent.Balls[i].SinkCounter != b.SinkCounter) {
      return false;
    }
  }
  return sent.State == static_cast<std::int32_t>(table.Match.State) &&
         sent.Match.CurrentPlayer == table.Match.CurrentPlayer && sent.Foul == table.Match.Foul;
}

TEST(NetworkPlayResync, TheHostSendsTheTableItsShotLeftWhenTheGuestsDiffers) {
  HostedMatch m;
  // Shot 1: the guest's hash first, the same: nothing more.
  m.SendFromGuest(RestMessage{1, 7});
  m.PumpUntil([&] { return true; });
  m.game.remoteMatch.OnRest(1, 7);
  // Shot 2: the host's first; by the time the guest's other hash comes
  // the game here has moved on, but the table sent is the one shot 2 left.
  m.game.tableAtRest = SomeTable(0.5f);
  m.game.remoteMatch.OnRest(2, 8);
  m.game.tableAtRest = SomeTable(-0.5f);
  m.SendFromGuest(RestMessage{2, 9});
  m.PumpUntil([&] { return !m.tables.empty(); });
  ASSERT_EQ(m.tables.size(), 1u);
  EXPECT_EQ(m.tables[0].Shot, 2);
  EXPECT_TRUE(SameTable(m.tables[0], SomeTable(0.5f)));
  EXPECT_EQ(m.game.calls.back(), "note resync 2 9");
  EXPECT_EQ(m.host.State(), NetworkPlay::Phase::Playing);
}

// This window joined, and a bare host with the match begun.
struct JoinedMatch {
  JoinedMatch() {
    std::string error;
    host = NetLink::Host({"127.0.0.1", 0}, error);
    EXPECT_TRUE(host) << error;
    EXPECT_TRUE(guest.Join("127.0.0.1", std::to_string(host->LocalPort()), {}));
    PumpUntil([&] { return guest.State() == NetworkPlay::Phase::Playing; });
  }
  void PumpUntil(const std::function<bool()>& done) {
    const Clock::time_point until = Clock::now() + std::chrono::seconds(5);
    while (!done() && Clock::now() < until) {
      guest.Poll(game, 0);
      std::optional<NetEvent> event = host->Poll(5);
      if (!event) continue;
      if (event->What == NetEvent::Kind::Disconnected) hostDropped = true;
      if (event->What == NetEvent::Kind::Message && std::holds_alternative<HelloMessage>(event->Message)) {
        HelloMessage hello;
        hello.GameVersion = NetGameVersion();
        SendFromHost(hello);
        SendFromHost(MatchStartMessage{1, 1, 0.25, 0});
      }
    }
    EXPECT_TRUE(done());
  }
  void SendFromHost(const NetMessage& message) {
    host->Send(message);
    host->Flush();
  }
  int Adoptions() const {
    int adoptions = 0;
    for (const std::string& call : game.calls) adoptions += call.rfind("adopt ", 0) == 0;
    return adoptions;
  }
  RecordingGame game;
  NetworkPlay guest;
  std::unique_ptr<NetLink> host;
  bool hostDropped = false;
};

TEST(NetworkPlayResync, TheGuestTakesTheHostsTableOnlyWhereTheirHashesDiffer) {
  enum class Order {
    TableAfterOwnRest,
    TableBeforeOwnRest,
    TablesAgree,
    GameRefuses,
    GameRefusesAtOwnRest,
    TableBeforeHostsRest
  };
  struct Case {
    const char* name;
    Order order;
    const char* problem;  // "": the table is taken
  };
  const Case cases[] = {
      {"the table after the guest's own end of the shot", Order::TableAfterOwnRest, ""},
      {"the table before it (the host was faster)", Order::TableBeforeOwnRest, ""},
      {"a table where both hashes agree", Order::TablesAgree,
       "the other side broke the protocol (a table for a shot whose tables agree); disconnected"},
      {"a table the game cannot take", Order::GameRefuses,
       "the other side broke the protocol (the host's table of shot 1 came after this side had moved on); "
       "disconnected"},
      // Found inside the game's hook at the shot's end: told at the next poll.
      {"a table the game cannot take, there before the guest's own end of the shot", Order::GameRefusesAtOwnRest,
       "the other side broke the protocol (the host's table of shot 1 came after this side had moved on); "
       "disconnected"},
      {"a table for a shot the host has not ended", Order::TableBeforeHostsRest,
       "the other side broke the protocol (a table for a shot the host has not ended); disconnected"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JoinedMatch m;
    ASSERT_EQ(m.game.remoteMatch.LocalPlayer, 2);
    TableMessage table;
    table.Shot = 1;
    SpreadOnTheCloth(table);
    table.Balls[3].Matrix.m[3][2] = 1.25f;
    table.State = static_cast<std::int32_t>(GameState::StartTurn);
    const std::uint64_t guestHash = 5, hostHash = c.order == Order::TablesAgree ? 5 : 6;
    const bool refuses = c.order == Order::GameRefuses || c.order == Order::GameRefusesAtOwnRest;
    if (refuses) m.game.adoptProblem = "the host's table of shot 1 came after this side had moved on";
    if (c.order == Order::TableBeforeHostsRest) {
      m.SendFromHost(table);
    } else if (c.order == Order::TableBeforeOwnRest || c.order == Order::GameRefusesAtOwnRest) {
      m.SendFromHost(RestMessage{1, hostHash});
      m.SendFromHost(table);
      m.PumpUntil([&] { return true; });
      const Clock::time_point until = Clock::now() + std::chrono::milliseconds(300);
      while (Clock::now() < until) m.guest.Poll(m.game, 0);
      EXPECT_EQ(m.Adoptions(), 0);
      m.game.remoteMatch.OnRest(1, guestHash);
      // The game is never told the match ended from inside its own hook.
      EXPECT_EQ(m.guest.State(), NetworkPlay::Phase::Playing);
    } else {
      m.game.remoteMatch.OnRest(1, guestHash);
      m.SendFromHost(RestMessage{1, hostHash});
      m.SendFromHost(table);
    }
    if (*c.problem == '\0') {
      m.PumpUntil([&] { return m.Adoptions() == 1; });
      EXPECT_EQ(m.game.calls.back(), "adopt 1 6");
      EXPECT_EQ(m.game.adopted.Balls[3].Matrix.m[3][2], 1.25f);
      EXPECT_EQ(m.game.adopted.Match.State, GameState::StartTurn);
      EXPECT_EQ(m.guest.State(), NetworkPlay::Phase::Playing);
    } else {
      m.PumpUntil([&] { return m.guest.State() == NetworkPlay::Phase::Ended && m.hostDropped; });
      EXPECT_EQ(m.guest.Problem(), c.problem);
      EXPECT_EQ(m.Adoptions(), refuses ? 1 : 0);
    }
  }
}

// The log says who decides after a shot once its tables are settled: as
// the game judged the shot when it came to rest (it may have moved on since),
// or as the host's table says where that one was taken.
TEST(NetworkPlayNextTurn, TheLogNamesWhoDecidesAsTheSettledTableSays) {
  RestingTable inHand = SomeTable(0.5f);  // player 2 has the cue ball in hand
  RestingTable won = SomeTable(0.5f);
  won.Match.State = GameState::GameOver;
  won.Match.Winner = 1;
  RestingTable movedOn = SomeTable(-0.5f);
  movedOn.Match.State = GameState::Aiming;
  movedOn.Match.CurrentPlayer = 1;
  struct Case {
    const char* name;
    bool host;
    const RestingTable& atRest;  // this side's table as the shot left it
    std::uint64_t theirHash;     // ours is 5
    const char* line;
  };
  const Case cases[] = {
      {"the host, both agree", true, inHand, 5, "vellicor: shot 1: next, player 2 (the other side) places the cue ball"},
      {"the host, the guest's differs: the host's stands", true, inHand, 6,
       "vellicor: shot 1: next, player 2 (the other side) places the cue ball"},
      {"the guest, both agree", false, inHand, 5, "vellicor: shot 1: next, player 2 (this side) places the cue ball"},
      {"the guest, a match won", false, won, 5, "vellicor: shot 1: the match is over, player 1 won"},
      {"the guest, the host's table taken", false, won, 6, "vellicor: shot 1: next, player 1 (the other side) strikes"},
  };
  const auto nextTurnLines = [](const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < text.size()) {
      std::size_t end = text.find('\n', from);
      if (end == std::string::npos) end = text.size();
      const std::string line = text.substr(from, end - from);
      if (line.find(": next, ") != std::string::npos || line.find("match is over") != std::string::npos) {
        lines.push_back(line);
      }
      from = end + 1;
    }
    return lines;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::internal::CaptureStderr();
    if (c.host) {
      HostedMatch m;
      m.game.tableAtRest = c.atRest;
      m.game.remoteMatch.OnRest(1, 5);
      m.game.tableAtRest = movedOn;
      m.SendFromGuest(RestMessage{1, c.theirHash});
      if (c.theirHash == 5) {
        m.PumpFor(300);
      } else {
        m.PumpUntil([&] { return !m.tables.empty(); });
      }
    } else {
      JoinedMatch m;
      m.game.tableAtRest = c.atRest;
      m.game.remoteMatch.OnRest(1, 5);
      m.SendFromHost(RestMessage{1, c.theirHash});
      if (c.theirHash == 5) {
        m.PumpUntil([&] { return true; });
        const Clock::time_point until = Clock::now() + std::chrono::milliseconds(300);
        while (Clock::now() < until) m.guest.Poll(m.game, 0);
      } else {
        TableMessage table;
        table.Shot = 1;
        SpreadOnTheCloth(table);
        table.State = static_cast<std::int32_t>(GameState::StartTurn);
        table.Match.CurrentPlayer = 1;
        m.SendFromHost(table);
        m.PumpUntil([&] { return m.Adoptions() == 1; });
      }
    }
    EXPECT_EQ(nextTurnLines(testing::internal::GetCapturedStderr()), std::vector<std::string>{c.line});
  }
}

// ---- The other player's source: it plays what arrives only when the game
// waits for that kind of decision, in order, and says what does not fit.

TEST(RemotePlayerSource, PlaysOnlyWhatTheGameWaitsFor) {
  const ShotIntent strike = StrikeIntent{{1, 0, 0}, 3.0f, {}};
  const ShotIntent placement = PlacementIntent{{0.3f, 0.05f, -1.4f}};
  const ShotIntent pushOut = PushOutIntent{true};
  struct Case {
    const char* name;
    IntentKind asked;
    std::vector<ShotIntent> sent;
    bool sentBeforeAsked;  // the decisions came during the camera's approach
    bool accepts;          // the game takes what is submitted
    std::string problem;   // of the last Take ("" when every one fits)
    std::size_t submitted;
  };
  const Case cases[] = {
      {"a strike when asked", IntentKind::Strike, {strike}, false, true, "", 1},
      {"a strike that came before it was asked", IntentKind::Strike, {strike}, true, true, "", 1},
      {"a push-out and the strike it goes with", IntentKind::Strike, {pushOut, strike}, false, true, "", 2},
      {"the next turn's decision waits for it", IntentKind::Strike, {strike, strike}, false, true, "", 1},
      {"a placement where a strike is due", IntentKind::Strike, {placement}, false, true,
       "a placement where the game waits for a strike", 0},
      {"a strike where a placement is due", IntentKind::Placement, {strike}, true, true,
       "a strike where the game waits for a placement", 0},
      {"a strike the game refuses", IntentKind::Strike, {strike}, false, false,
       "a strike that does not fit the table", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RemotePlayerSource source;
    CountingStage stage;
    stage.accepts = c.accepts;
    std::string problem;
    if (!c.sentBeforeAsked) source.TakeTurn(c.asked, stage);
    for (const ShotIntent& intent : c.sent) problem = source.Take(intent);
    if (c.sentBeforeAsked) {
      // Refused when the game asks: kept for the next poll to tell.
      source.TakeTurn(c.asked, stage);
      problem = source.TakeRefusal();
    }
    EXPECT_EQ(problem, c.problem);
    EXPECT_EQ(stage.submitted.size(), c.submitted);
  }
}

TEST(RemotePlayerSource, FloodsAndStaleTurnsPlayNothing) {
  RemotePlayerSource source;
  CountingStage stage;
  // Far more than any turn takes, sent before the game asks.
  std::string problem;
  for (int i = 0; i < 17 && problem.empty(); ++i) problem = source.Take(StrikeIntent{{1, 0, 0}, 3.0f, {}});
  EXPECT_EQ(problem, "decisions sent far ahead of the game");
  // A turn the game has already left plays nothing, and the aim view of a
  // turn not waiting moves no camera.
  source.Reset();
  stage.waiting = false;
  source.TakeTurn(IntentKind::Strike, stage);
  EXPECT_EQ(source.Take(StrikeIntent{{1, 0, 0}, 3.0f, {}}), "");
  source.ShowAim({0, 1, 0}, {0, 0, 0}, 2.0f);
  EXPECT_TRUE(stage.submitted.empty());
  EXPECT_EQ(stage.looks, 0);
}

TEST(RemotePlayerSource, TheAimViewShowsOnlyWhileHisStrikeIsAwaited) {
  RemotePlayerSource source;
  CountingStage stage;
  source.TakeTurn(IntentKind::Placement, stage);
  source.ShowAim({0, 1, 0}, {0, 0, 0}, 2.0f);
  EXPECT_EQ(stage.looks, 0);
  source.TakeTurn(IntentKind::Strike, stage);
  source.ShowAim({0, 1, 0}, {0, 0, 0}, 2.0f);
  EXPECT_EQ(stage.looks, 1);
  EXPECT_EQ(stage.powers, std::vector<float>{2.0f});
  // Once struck the indicator goes back to the person, and later views
  // (the unreliable channel's stragglers) move nothing.
  EXPECT_EQ(source.Take(StrikeIntent{{1, 0, 0}, 3.0f, {}}), "");
  source.ShowAim({0, 1, 0}, {0, 0, 0}, 5.0f);
  EXPECT_EQ(stage.looks, 1);
  EXPECT_EQ(stage.powers, (std::vector<float>{2.0f, 0.0f}));
}

// ---- The join dialog's two fields, as typed: each refused with its line
// and no connection tried, or a connection begun.
TEST(NetworkDialogInput, TheJoinFieldsAreCheckedBeforeConnecting) {
  struct Case {
    const char* host;
    const char* port;
    const char* problem;  // "": connecting
  };
  const Case cases[] = {
      // Connections begun go to ports nobody hosts on, so that no game
      // hosting on this machine meanwhile hears of them.
      {"127.0.0.1", "9", ""},
      {" 127.0.0.1 ", " 9 ", ""},  // pasted with blanks
      {"localhost", "1", ""},
      {"127.0.0.1", "", "'127.0.0.1:' has no port 0 to 65535"},
      {"127.0.0.1", "65536", "'127.0.0.1:65536' has no port 0 to 65535"},
      {"127.0.0.1", "4747a", "'127.0.0.1:4747a' has no port 0 to 65535"},
      {"127.0.0.1", "-1", "'127.0.0.1:-1' has no port 0 to 65535"},
      {"127.0.0.1", "0", "port 0 is no host's port: type the port the host's dialog shows"},
      {"", "47470", "':47470' is not HOST:PORT (the host: an address or a name)"},
      {"127.0.0.1:80", "47470", "'127.0.0.1:80:47470' is not HOST:PORT (the host: an address or a name)"},
      {"host name", "47470", "'host name:47470' is not HOST:PORT (the host: an address or a name)"},
      {"\x1b[2J", "47470", "'\\x1b[2J:47470' is not HOST:PORT (the host: an address or a name)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.host) + " / " + c.port);
    RecordingGame game;
    FormHandlers handlers([] {}, [](const char*) {});
    handlers.Connect(game);
    handlers.MenuClick(MenuCommand::NetworkJoin);
    handlers.JoinHost = c.host;
    handlers.JoinPort = c.port;
    handlers.MenuClick(MenuCommand::NetworkConnect);
    EXPECT_EQ(handlers.Network().Problem(), c.problem);
    EXPECT_EQ(handlers.Network().State(),
              *c.problem == '\0' ? NetworkPlay::Phase::Joining : NetworkPlay::Phase::Idle);
    handlers.MenuClick(MenuCommand::NetworkCancel);
  }
}

// Leaving the window says goodbye to the other side of network play.
TEST(NetworkDialogInput, ClosingTheWindowLeavesNetworkPlay) {
  RecordingGame game;
  int ended = 0;
  FormHandlers handlers([&] { ++ended; }, [](const char*) {});
  handlers.Connect(game);
  handlers.MenuClick(MenuCommand::NetworkJoin);
  handlers.JoinPort = "9";
  handlers.MenuClick(MenuCommand::NetworkConnect);
  ASSERT_TRUE(handlers.Network().Active());
  handlers.Unload();
  EXPECT_FALSE(handlers.Network().Active());
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(game.calls.back(), "exit");
}

// The host listens only while hosting: a port taken is refused with its
// line, and given back once the host leaves.
TEST(NetworkDialogInput, TheHostsPortIsHeldOnlyWhileHosting) {
  RecordingGame game;
  NetworkPlay first, second;
  ASSERT_TRUE(first.Host(0, {}));
  const std::uint16_t port = first.Port();
  EXPECT_FALSE(second.Host(port, {}));
  EXPECT_FALSE(second.Problem().empty());
  EXPECT_EQ(second.State(), NetworkPlay::Phase::Idle);
  first.Leave(game);
  EXPECT_TRUE(second.Host(port, {})) << second.Problem();
  second.Leave(game);
}

}  // namespace
}  // namespace vellicor
