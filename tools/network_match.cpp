#include "network_match.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "game/match_replay.h"
#include "headless_ports.h"
#include "match_records.h"
#include "net/session.h"
#include "tool_output.h"

namespace vellicor {

namespace {

using WallClock = std::chrono::steady_clock;

// Waiting for the other side's next message gives up after this long
// without one the protocol waits for (an aim view is none): its computer
// never thinks that long, so the two sides must be waiting for each other.
constexpr std::uint32_t kLongestWaitMs = 30'000;

void Note(const std::string& line) { std::fprintf(stderr, "vellicor-match: %s\n", line.c_str()); }

// The tool's side of the session: its lines, and its blocking waits, each a
// loop over the session's poll.
class Conversation {
 public:
  explicit Conversation(NetSession& session) : session_(session) {}

  // The conversation has ended; its line is said once.
  bool Ended() {
    if (session_.Ended() && !said_) Say();
    return session_.Ended() || gaveUp_;
  }
  void Break(const std::string& problem) {
    session_.Break(problem);
    Ended();
  }
  // Services the session until pred holds or the conversation ends; false
  // when it ended first. What came before the other side's goodbye counts:
  // the host leaves as soon as it has the last hash, and its own hash and
  // its goodbye may arrive in one service of the connection.
  template <typename Pred>
  bool WaitFor(Pred pred, const std::string& what) {
    session_.RestartProgressClock();
    while (!pred()) {
      if (Ended()) return false;
      Poll(what);
    }
    return true;
  }
  // One wait on the connection (at most 10 ms), and the end of the
  // conversation once nothing the protocol waits for has come for too long.
  void Poll(const std::string& what) {
    session_.Service(10);
    if (!session_.Ended() && !gaveUp_ && session_.SinceProgressMs() > kLongestWaitMs) {
      gaveUp_ = said_ = true;
      Note("nothing from the other side for " + std::to_string(kLongestWaitMs / 1000) + " s while waiting for " +
           what + "; the match ends");
    }
  }
  void RestartProgressClock() { session_.RestartProgressClock(); }

 private:
  void Say() {
    said_ = true;
    const std::string& detail = session_.EndDetail();
    switch (session_.EndedBy()) {
      case NetEnd::None: return;
      case NetEnd::NoAnswer: return;  // said by the caller, which knows the address
      case NetEnd::NoHello:
        return Note(std::string(session_.IsHost() ? "the guest" : "the host") + " said no hello within " +
                    std::to_string(kNetHelloSeconds) + " s of connecting; disconnected");
      case NetEnd::Refused: return Note("the guest's match differs, refused: " + detail);
      case NetEnd::RefusedThere: return Note("the host refused the match: " + detail);
      case NetEnd::HelloDiffers: return Note("the host's match differs: " + detail);
      case NetEnd::Broke: return Note("the other side broke the protocol (" + detail + "); disconnected");
      case NetEnd::Left:
        if (session_.Finished()) return;
        return Note("the other side left; the match ends");
      case NetEnd::Silent:
        if (session_.Finished()) return;
        return Note("the other side fell " + detail + "; the match ends");
    }
  }

  NetSession& session_;
  bool said_ = false;
  bool gaveUp_ = false;
};

// The other side's player: his decisions come over the network and are
// carried out here as any player's are. Asked each frame while the game
// waits for him, never waited for: each frame waits a little on the
// connection instead.
class RemoteSource final : public PlayerSource {
 public:
  RemoteSource(NetSession& session, Conversation& talk) : session_(session), talk_(talk) {}
  bool TakesWindowInput() const override { return false; }
  const char* LabelTag() const override { return ""; }

  void TakeTurn(IntentKind kind, TurnStage& stage) override {
    kind_ = kind;
    waiting_ = true;
    talk_.RestartProgressClock();
    Deliver(stage);
  }
  TurnFrame FirstFrame() const override { return waiting_ ? TurnFrame::Unpaced : TurnFrame::Window; }
  TurnFrame Step(TurnStage& stage) override {
    stage.DrawIdleFrame();
    if (waiting_ && stage.StillWaiting() && !talk_.Ended()) {
      talk_.Poll(std::string("the other side's ") + IntentKindName(kind_));
      Deliver(stage);
    }
    if (!stage.StillWaiting() || talk_.Ended()) waiting_ = false;
    return waiting_ ? TurnFrame::Unpaced : TurnFrame::Window;
  }

 private:
  // Carries out what has come, up to the decision the game waits for.
  void Deliver(TurnStage& stage) {
    while (waiting_ && !talk_.Ended() && stage.StillWaiting()) {
      const std::optional<ShotIntent> next = session_.TakeIntent();
      if (!next) return;
      const IntentKind got = KindOf(*next);
      const std::string misfit = IntentMisfit(kind_, got);
      if (!misfit.empty()) return Stop(misfit);
      if (!stage.Submit(*next)) return Stop(std::string("a ") + IntentKindName(got) + " that does not fit the table");
      // A push-out is declared on the shooter's turn, before his strike.
      if (got == kind_) waiting_ = false;
    }
  }
  void Stop(const std::string& problem) {
    waiting_ = false;
    talk_.Break(problem);
  }

  NetSession& session_;
  Conversation& talk_;
  IntentKind kind_ = IntentKind::Strike;
  bool waiting_ = false;
};

TableMessage TableOf(const Game& game, int shot) {
  TableMessage t;
  t.Shot = shot;
  const BallSnapshot& balls = game.World()->Snapshot();
  for (int i = 0; i < kBallCount; ++i) {
    t.Balls[i] = {balls[i].Matrix, balls[i].Group, balls[i].Pocket, balls[i].SinkCounter};
  }
  const GameMatch m = game.Match();
  t.State = static_cast<std::int32_t>(m.State);
  t.Match = RulesStateOf(m);
  t.Winner = m.Winner;
  t.Foul = m.Foul;
  return t;
}

void Adopt(Game& game, TableWorld& world, const TableMessage& t) {
  BallSnapshot balls = world.Snapshot();
  for (int i = 0; i < kBallCount; ++i) {
    balls[i].Matrix = t.Balls[i].Matrix;
    balls[i].Group = t.Balls[i].Group;
    balls[i].Pocket = t.Balls[i].Pocket;
    balls[i].SinkCounter = t.Balls[i].SinkCounter;
    balls[i].Velocity = {};
    balls[i].AngularVelocity = {};
  }
  world.SetUp(balls);
  game.SetMatch(GameMatchOf(t.Match, static_cast<GameState>(t.State), t.Winner, t.Foul));
}

struct Tally {
  long shots = 0, fouls = 0, resyncs = 0;
  long legalEight = 0, earlyEight = 0, foulOnEight = 0, legalNine = 0, threeFouls = 0, unfinished = 0;
  long winsA = 0, winsB = 0, breakAndRun = 0;
};

struct MatchResult {
  std::string line;
  bool played = false;  // false: the connection ended it
};

ComputerLevel LevelNamed(const std::string& name) { return ParseComputerLevel(name.c_str()); }

// Whether the game waits for this player's decision now: a decision of the
// other side's then is out of turn.
bool Decides(const Game& game, int player) {
  if (game.CurrentPlayer() != player) return false;
  switch (game.State()) {
    case GameState::Rolling:
    case GameState::GameOver:
    case GameState::WaitNewGame:
    case GameState::Replay: return false;
    default: return true;
  }
}

MatchResult PlayOne(const NetworkMatchOptions& o, NetSession& session, Conversation& talk,
                    const MatchStartMessage& start, Tally& total) {
  MatchResult result;
  const bool last = start.Matches != 0 && start.Number >= start.Matches;
  HeadlessMatch h(start.Rack);
  Game& game = h.game;
  const int local = session.LocalPlayer(), remote = session.RemotePlayer();
  RemoteSource remoteSource(session, talk);
  std::mt19937_64 seeds(start.Seed * 1000003ULL + static_cast<unsigned long long>(start.Number));
  game.SetComputerLevel(local, o.Level);
  game.SetComputerLevel(remote, ComputerLevel::None);
  game.SetPlayerSource(remote, &remoteSource);
  game.SetComputerSeed(seeds() + static_cast<unsigned long long>(local));
  // The computer thinks on a worker while this thread keeps the connection
  // serviced: a long decision is never taken for silence.
  game.SetComputerThinksInline(false);
  game.SetPhysics(o.Physics);
  if (o.NineBall) game.SetGameType(GameType::NineBall);

  const NetCounters before = session.Counters();
  int shot = 0;
  std::vector<int> shooters;
  BallGroup shooterGroup = BallGroup::None;
  long fouls = 0;
  std::string ending = "unfinished";
  int winner = 0;
  WallClock::time_point lastAim{};

  game.OnIntent = [&](int player, const ShotIntent& intent) {
    if (player == local) {
      if (session.IntentWaiting()) return talk.Break("a decision sent out of turn");
      session.SendIntent(intent);
    }
    if (KindOf(intent) != IntentKind::Strike) return;
    shooters.push_back(player);
    // Gone with the strike on its way: the other side plays the shot out
    // and then waits for a hash that never comes.
    if (!o.Host && player == local && o.TestDieAt != 0 && static_cast<int>(shooters.size()) >= o.TestDieAt) {
      std::raise(SIGKILL);
    }
    shooterGroup = game.Player(player).Group;
    if (static_cast<long>(shooters.size()) >= kMatchShotLimit) {
      if (last) session.Finish();
      game.RequestExit();
    }
  };
  game.OnRest = [&] {
    ++shot;
    if (talk.Ended()) return;
    if (!o.Host && shot == o.TestDifferAt) {
      // A ball nudged by a thousandth of a unit: a table that went its own
      // way, as a broken build's would.
      for (int i = 1; i < kBallCount; ++i) {
        if (game.World()->Snapshot()[i].SinkCounter == 0) {
          Vector3 p = game.Balls()->GetPosition(i);
          p.x += 0.001f;
          game.Balls()->SetPosition(i, p);
          break;
        }
      }
    }
    const std::uint64_t hash = HashOfGame(game);
    session.SendRest(shot, hash);
    std::optional<ShotComparison> compared;
    if (!talk.WaitFor([&] { return (compared = session.TakeComparison()).has_value(); }, "the table's hash")) return;
    if (!compared->Agree()) {
      ++total.resyncs;
      if (o.Host) {
        Note("match " + std::to_string(start.Number) + ", shot " + std::to_string(shot) +
             ": the tables differ (here " + HashText(hash) + ", the guest " + HashText(compared->Theirs) +
             "); the host's table is sent");
        session.SendTable(TableOf(game, shot));
      } else {
        Note("match " + std::to_string(start.Number) + ", shot " + std::to_string(shot) +
             ": the tables differ (here " + HashText(hash) + ", the host " + HashText(compared->Theirs) +
             "); the host's table is taken");
        std::optional<TableMessage> table;
        if (!talk.WaitFor([&] { return (table = session.TakeTable()).has_value(); }, "the host's table")) return;
        if (table->Shot != shot) return talk.Break("the host's table of another shot");
        Adopt(game, *game.World(), *table);
        if (HashOfGame(game) != compared->Theirs) return talk.Break("the host's table does not give the host's hash");
      }
      // Both records say it alike: the host's hash closes the shot, the
      // guest's follows as the note.
      game.NoteResync(o.Host ? compared->Theirs : hash);
    }
    if (game.Foul()) ++fouls;
    if (game.State() == GameState::GameOver) {
      winner = game.Winner();
      if (o.NineBall) ending = game.Foul() ? "three_fouls" : "legal_nine";
      else if (!game.Foul()) ending = "legal_eight";
      else if (shooterGroup == BallGroup::Eight) ending = "foul_on_eight";
      else ending = "early_eight";
      // Both sides know it now: the other may say goodbye at any time.
      if (last) session.Finish();
    }
  };
  h.window.OnEveryPump([&](GameControl& control) {
    // While this side's computer decides, the pump waits a little on the
    // connection instead of spinning beside the thinking worker.
    const bool deciding = Decides(game, local);
    session.SetLocalDeciding(deciding);
    session.Service(deciding ? 1 : 0);
    if (talk.Ended() && !session.Finished()) control.RequestExit();
    // The watcher sees the aimer's camera, at most ten times a second.
    if (game.CurrentPlayer() == local && game.State() == GameState::Aiming) {
      const WallClock::time_point now = WallClock::now();
      if (now - lastAim >= std::chrono::milliseconds(1000 / kAimViewsPerSecond)) {
        lastAim = now;
        session.SendAim(AimMessage{game.Camera(1).Position(), game.Balls()->GetPosition(0), 0});
      }
    }
    if (game.State() == GameState::WaitNewGame) control.RequestExit();
  });
  h.window.SetPumpLimit(50'000'000);
  h.Run();
  if (talk.Ended() && !session.Finished()) return result;
  result.played = true;
  if (!o.RecordDir.empty()) {
    // Both sides write one and the same record: each game sees the other's
    // seat as a remote one, but the record names the computer at each seat,
    // the other's level as its hello said.
    MatchRecord record = game.Record();
    const RecordedPlayer ours = RecordedPlayerOf(PlayerKind::Computer, o.Level);
    const RecordedPlayer theirs = RecordedPlayerOf(PlayerKind::Computer, LevelNamed(session.TheirPlayer()));
    record.Header.Players = o.Host ? std::array{ours, theirs} : std::array{theirs, ours};
    WriteRecordFile(o.RecordDir + "/match-" + std::to_string(start.Number) + ".jsonl", record);
  }

  const NetCounters after = session.Counters();
  const std::uint64_t sent = after.BytesSent - before.BytesSent;
  Note("match " + std::to_string(start.Number) + ": " + std::to_string(shooters.size()) + " shots, " +
       std::to_string(sent) + " bytes sent in " + std::to_string(after.PacketsSent - before.PacketsSent) +
       " datagrams (" + std::to_string(shooters.empty() ? 0 : sent / shooters.size()) + " per shot), " +
       std::to_string(after.BytesReceived - before.BytesReceived) + " received, " +
       std::to_string(session.AimViewsHeard()) + " aim views heard");

  // The host is A and breaks every match.
  const char* winnerName = winner == 0 ? nullptr : (winner == 1 ? "a" : "b");
  const bool legalEnd = ending == "legal_eight" || ending == "legal_nine";
  const bool breakAndRun =
      winner == 1 && legalEnd && std::all_of(shooters.begin(), shooters.end(), [](int s) { return s == 1; });
  if (ending == "legal_eight") ++total.legalEight;
  else if (ending == "early_eight") ++total.earlyEight;
  else if (ending == "foul_on_eight") ++total.foulOnEight;
  else if (ending == "legal_nine") ++total.legalNine;
  else if (ending == "three_fouls") ++total.threeFouls;
  else ++total.unfinished;
  if (winnerName != nullptr) ++(winner == 1 ? total.winsA : total.winsB);
  if (breakAndRun) ++total.breakAndRun;
  total.shots += static_cast<long>(shooters.size());
  total.fouls += fouls;
  result.line = "{\"match\":" + std::to_string(start.Number) + ",\"breaker\":\"a\",\"winner\":" +
                (winnerName ? std::string("\"") + winnerName + "\"" : "null") + ",\"ending\":\"" + ending +
                "\",\"shots\":" + std::to_string(shooters.size()) + ",\"fouls\":" + std::to_string(fouls) +
                ",\"break_and_run\":" + (breakAndRun ? "true" : "false") + ",\"last_hash\":\"" +
                HashText(HashOfGame(game)) + "\"}";
  return result;
}

const char* PlayerName(ComputerLevel level) { return level == ComputerLevel::None ? "person" : ComputerLevelName(level); }

}  // namespace

int RunNetworkMatches(const NetworkMatchOptions& o) {
  const NetMatchOptions options{o.NineBall ? GameType::NineBall : GameType::EightBall, o.Physics, false};
  std::string error;
  std::unique_ptr<NetSession> connection = o.Host ? NetSession::Host(o.Address, options, PlayerName(o.Level), error)
                                                  : NetSession::Join(o.Address, options, PlayerName(o.Level), error);
  if (!connection) {
    Note(error);
    return 1;
  }
  NetSession& session = *connection;
  Conversation talk(session);

  if (o.Host) Note("hosting on " + o.Address.Host + ":" + std::to_string(session.LocalPort()));
  const WallClock::time_point until = WallClock::now() + std::chrono::seconds(o.WaitSeconds);
  while (session.State() == NetSession::Phase::Connecting && WallClock::now() < until) session.Service(50);
  if (session.State() == NetSession::Phase::Connecting || session.EndedBy() == NetEnd::NoAnswer) {
    if (o.Host) Note("no guest came within " + std::to_string(o.WaitSeconds) + " s");
    else Note("no host answered at " + o.Address.Host + ":" + std::to_string(o.Address.Port));
    return 1;
  }
  // The session greets, and refuses a guest whose match differs; a guest
  // says hello within kNetHelloSeconds or is dropped.
  if (!talk.WaitFor([&] { return session.State() == NetSession::Phase::Ready; },
                    o.Host ? "the guest's hello" : "the host's hello")) {
    session.Close(1000);
    return 1;
  }
  const ComputerLevel levelA = o.Host ? o.Level : LevelNamed(session.TheirPlayer());
  const ComputerLevel levelB = o.Host ? LevelNamed(session.TheirPlayer()) : o.Level;

  Tally total;
  long matches = o.Matches;
  unsigned long long seed = o.Seed;
  // The guest learns how many matches from the host's first start.
  for (long m = 1; o.Host ? m <= o.Matches : true; ++m) {
    MatchStartMessage start;
    if (o.Host) {
      std::mt19937_64 seeds(o.Seed * 1000003ULL + static_cast<unsigned long long>(m));
      start = {m, o.Matches, static_cast<double>(seeds() >> 11) * 0x1.0p-53, o.Seed};
      session.StartMatch(start);
    } else {
      std::optional<MatchStartMessage> next;
      if (!talk.WaitFor([&] { return (next = session.TakeMatchStart()).has_value(); }, "the next match")) return 1;
      start = *next;
      if (start.Number != m) {
        talk.Break("match " + std::to_string(start.Number) + " where match " + std::to_string(m) + " comes next");
        return 1;
      }
      matches = start.Matches;
      seed = start.Seed;
      if (o.TestHostile && m == 1) {
        session.Link().Send(IntentMessage{1, PocketIntent{PocketNumber::Of(1)}});
        session.Link().Flush();
      }
    }
    const MatchResult result = PlayOne(o, session, talk, start, total);
    if (!result.played) return 1;
    WriteStandardOutput(result.line + "\n");
    FlushStandardOutput();
    if (!o.Host && m >= matches) break;
  }
  session.Finish();
  const NetCounters c = session.Counters();
  Note("in all: " + std::to_string(c.BytesSent) + " bytes sent in " + std::to_string(c.PacketsSent) +
       " datagrams, " + std::to_string(c.BytesReceived) + " received in " + std::to_string(c.PacketsReceived) + ", " +
       std::to_string(c.MessagesSent) + " messages sent, " + std::to_string(c.MessagesReceived) + " received");
  char summary[512];
  std::snprintf(summary, sizeof summary,
                "{\"summary\":{\"network\":true,\"game\":\"%s\",\"physics\":\"%s\",\"a\":\"%s\",\"b\":\"%s\","
                "\"seed\":%llu,\"matches\":%ld,\"shots\":%ld,\"fouls\":%ld,\"endings\":{\"legal_eight\":%ld,"
                "\"early_eight\":%ld,\"foul_on_eight\":%ld,\"legal_nine\":%ld,\"three_fouls\":%ld,"
                "\"unfinished\":%ld},\"wins\":{\"a\":%ld,\"b\":%ld},\"break_and_run\":%ld,\"resyncs\":%ld}}\n",
                o.NineBall ? "nine" : "eight", o.Physics == PhysicsModel::Real ? "real" : "classic",
                PlayerName(levelA), PlayerName(levelB), seed, matches, total.shots, total.fouls, total.legalEight,
                total.earlyEight, total.foulOnEight, total.legalNine, total.threeFouls, total.unfinished, total.winsA,
                total.winsB, total.breakAndRun, total.resyncs);
  WriteStandardOutput(summary);
  FlushStandardOutput();
  // The host leaves last: the guest has its last hash by now.
  session.Close(o.Host ? 2000 : 500);
  return 0;
}

}  // namespace vellicor
