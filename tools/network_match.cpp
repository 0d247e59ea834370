#include "network_match.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <deque>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "game/match_replay.h"
#include "headless_ports.h"
#include "match_records.h"
#include "tool_output.h"

namespace vellicor {

namespace {

using WallClock = std::chrono::steady_clock;

// Waiting for the other side's next message gives up after this long even
// while ENet still hears it: its computer never thinks that long, so the
// two sides must be waiting for each other.
constexpr auto kLongestWait = std::chrono::seconds(30);

void Note(const std::string& line) { std::fprintf(stderr, "vellicor-match: %s\n", line.c_str()); }

// One connection's conversation: what has arrived and is still to be
// used, and whether it has ended (with its one line said).
class Session {
 public:
  Session(NetLink& link, bool host) : link_(link), host_(host) {}

  int LocalPlayer() const { return host_ ? 1 : 2; }
  int RemotePlayer() const { return host_ ? 2 : 1; }
  bool Ended() const { return ended_; }
  // The last match is decided: a goodbye is no longer news.
  void Finish() { finished_ = true; }
  bool Finished() const { return finished_; }

  void End(const std::string& line) {
    if (ended_) return;
    ended_ = true;
    Note(line);
  }
  void Break(const std::string& problem) {
    link_.Drop();
    End("the other side broke the protocol (" + problem + "); disconnected");
  }

  // Takes in at most one event, waiting up to timeoutMs.
  void Pump(std::uint32_t timeoutMs) {
    if (ended_) return;
    std::optional<NetEvent> event = link_.Poll(timeoutMs);
    if (!event) return;
    lastHeard_ = WallClock::now();
    switch (event->What) {
      case NetEvent::Kind::Connected: return;
      case NetEvent::Kind::Broken:
        return End("the other side broke the protocol (" + event->Text + "); disconnected");
      case NetEvent::Kind::Disconnected:
        if (finished_) {
          ended_ = true;
          return;
        }
        return End(event->Text.empty() ? "the other side left; the match ends"
                                       : "the other side fell " + event->Text + "; the match ends");
      case NetEvent::Kind::Message: Take(std::move(event->Message)); return;
    }
  }

  // Pumps until pred holds or the session ends; false when it ended.
  template <typename Pred>
  bool WaitFor(Pred pred, const std::string& what) {
    lastHeard_ = WallClock::now();
    while (!ended_ && !pred()) {
      Pump(10);
      if (WallClock::now() - lastHeard_ > kLongestWait) {
        End("nothing from the other side for " + std::to_string(kLongestWait.count()) + " s while waiting for " +
            what + "; the match ends");
      }
    }
    return !ended_;
  }

  bool Send(const NetMessage& message) {
    const bool sent = link_.Send(message);
    link_.Flush();
    return sent;
  }

  std::optional<HelloMessage> hello;
  std::optional<RefuseMessage> refusal;
  std::optional<MatchStartMessage> start;
  std::deque<IntentMessage> intents;
  std::deque<RestMessage> rests;
  std::optional<TableMessage> table;
  long aimViews = 0;

 private:
  void Take(NetMessage message) {
    if (auto* m = std::get_if<HelloMessage>(&message)) {
      if (hello) return Break("a second hello");
      hello = std::move(*m);
    } else if (auto* r = std::get_if<RefuseMessage>(&message)) {
      refusal = std::move(*r);
    } else if (auto* s = std::get_if<MatchStartMessage>(&message)) {
      if (host_) return Break("the guest cannot start a match");
      start = *s;
    } else if (auto* i = std::get_if<IntentMessage>(&message)) {
      if (i->Player != RemotePlayer()) {
        return Break("a decision for player " + std::to_string(i->Player) + ", who plays on this side");
      }
      intents.push_back(*i);
    } else if (auto* rest = std::get_if<RestMessage>(&message)) {
      rests.push_back(*rest);
    } else if (auto* t = std::get_if<TableMessage>(&message)) {
      if (host_) return Break("the guest cannot send its table: the host's table wins");
      table = *t;
    } else if (std::holds_alternative<AimMessage>(message)) {
      ++aimViews;
    }
  }

  NetLink& link_;
  bool host_;
  bool ended_ = false;
  bool finished_ = false;
  WallClock::time_point lastHeard_ = WallClock::now();
};

// The other side's player: his decisions come over the network and are
// carried out here as any player's are.
class RemoteSource final : public PlayerSource {
 public:
  explicit RemoteSource(Session& session) : session_(session) {}
  bool TakesWindowInput() const override { return false; }
  const char* LabelTag() const override { return ""; }

  void TakeTurn(IntentKind kind, TurnStage& stage) override {
    while (!session_.Ended() && stage.StillWaiting()) {
      if (session_.intents.empty()) {
        session_.WaitFor([&] { return !session_.intents.empty(); }, std::string("the other side's ") + IntentKindName(kind));
        continue;
      }
      const IntentMessage next = session_.intents.front();
      session_.intents.pop_front();
      const IntentKind got = KindOf(next.Intent);
      // A push-out is declared on the shooter's turn, before his strike.
      const bool fits = got == kind || (kind == IntentKind::Strike && got == IntentKind::PushOut);
      if (!fits) {
        return session_.Break(std::string("a ") + IntentKindName(got) + " where the game waits for a " + IntentKindName(kind));
      }
      if (!stage.Submit(next.Intent)) {
        return session_.Break(std::string("a ") + IntentKindName(got) + " that does not fit the table");
      }
      if (got == kind) return;
    }
  }

 private:
  Session& session_;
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

MatchResult PlayOne(const NetworkMatchOptions& o, Session& session, NetLink& link, const MatchStartMessage& start,
                    Tally& total) {
  MatchResult result;
  session.intents.clear();
  session.rests.clear();
  session.table.reset();
  session.aimViews = 0;
  const bool last = start.Matches != 0 && start.Number >= start.Matches;
  HeadlessMatch h(start.Rack);
  Game& game = h.game;
  const int local = session.LocalPlayer(), remote = session.RemotePlayer();
  RemoteSource remoteSource(session);
  std::mt19937_64 seeds(start.Seed * 1000003ULL + static_cast<unsigned long long>(start.Number));
  game.SetComputerLevel(local, o.Level);
  game.SetComputerLevel(remote, ComputerLevel::None);
  game.SetPlayerSource(remote, &remoteSource);
  game.SetComputerSeed(seeds() + static_cast<unsigned long long>(local));
  game.SetComputerThinksInline(true);
  game.SetPhysics(o.Physics);
  if (o.NineBall) game.SetGameType(GameType::NineBall);

  const NetCounters before = link.Counters();
  int shot = 0;
  std::vector<int> shooters;
  BallGroup shooterGroup = BallGroup::None;
  long fouls = 0;
  std::string ending = "unfinished";
  int winner = 0;
  WallClock::time_point lastAim{};

  game.OnIntent = [&](int player, const ShotIntent& intent) {
    if (player == local) {
      if (!session.intents.empty()) return session.Break("a decision sent out of turn");
      session.Send(IntentMessage{player, intent});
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
    if (session.Ended()) return;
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
    session.Send(RestMessage{shot, hash});
    if (!session.WaitFor([&] { return !session.rests.empty(); }, "the table's hash")) return;
    const RestMessage theirs = session.rests.front();
    session.rests.pop_front();
    if (theirs.Shot != shot) {
      return session.Break("the hash of shot " + std::to_string(theirs.Shot) + " after shot " + std::to_string(shot));
    }
    if (theirs.Hash != hash) {
      ++total.resyncs;
      if (o.Host) {
        Note("match " + std::to_string(start.Number) + ", shot " + std::to_string(shot) +
             ": the tables differ (here " + HashText(hash) + ", the guest " + HashText(theirs.Hash) +
             "); the host's table is sent");
        session.Send(TableOf(game, shot));
      } else {
        Note("match " + std::to_string(start.Number) + ", shot " + std::to_string(shot) +
             ": the tables differ (here " + HashText(hash) + ", the host " + HashText(theirs.Hash) +
             "); the host's table is taken");
        if (!session.WaitFor([&] { return session.table.has_value(); }, "the host's table")) return;
        const TableMessage table = *session.table;
        session.table.reset();
        if (table.Shot != shot) return session.Break("the host's table of another shot");
        Adopt(game, *game.World(), table);
        if (HashOfGame(game) != theirs.Hash) return session.Break("the host's table does not give the host's hash");
      }
      // Both records say it alike: the host's hash closes the shot, the
      // guest's follows as the note.
      game.NoteResync(o.Host ? theirs.Hash : hash);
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
    session.Pump(0);
    if (session.Ended() && !session.Finished()) control.RequestExit();
    // The watcher sees the aimer's camera, at most ten times a second.
    if (game.CurrentPlayer() == local && game.State() == GameState::Aiming) {
      const WallClock::time_point now = WallClock::now();
      if (now - lastAim >= std::chrono::milliseconds(1000 / kAimViewsPerSecond)) {
        lastAim = now;
        session.Send(AimMessage{game.Camera(1).Position(), game.Balls()->GetPosition(0), 0});
      }
    }
    if (game.State() == GameState::WaitNewGame) control.RequestExit();
  });
  h.window.SetPumpLimit(50'000'000);
  h.Run();
  if (session.Ended() && !session.Finished()) return result;
  result.played = true;
  if (!o.RecordDir.empty()) {
    // Both sides write one and the same record: each game sees the other's
    // seat as a remote one, but the record names the computer at each seat,
    // the other's level as its hello said.
    MatchRecord record = game.Record();
    const RecordedPlayer ours = RecordedPlayerOf(PlayerKind::Computer, o.Level);
    const RecordedPlayer theirs = RecordedPlayerOf(PlayerKind::Computer, LevelNamed(session.hello->Player));
    record.Header.Players = o.Host ? std::array{ours, theirs} : std::array{theirs, ours};
    WriteRecordFile(o.RecordDir + "/match-" + std::to_string(start.Number) + ".jsonl", record);
  }

  const NetCounters after = link.Counters();
  const std::uint64_t sent = after.BytesSent - before.BytesSent;
  Note("match " + std::to_string(start.Number) + ": " + std::to_string(shooters.size()) + " shots, " +
       std::to_string(sent) + " bytes sent in " + std::to_string(after.PacketsSent - before.PacketsSent) +
       " datagrams (" + std::to_string(shooters.empty() ? 0 : sent / shooters.size()) + " per shot), " +
       std::to_string(after.BytesReceived - before.BytesReceived) + " received, " +
       std::to_string(session.aimViews) + " aim views heard");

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
  std::string error;
  std::unique_ptr<NetLink> link = o.Host ? NetLink::Host(o.Address, error) : NetLink::Join(o.Address, error);
  if (!link) {
    Note(error);
    return 1;
  }
  Session session(*link, o.Host);
  HelloMessage ours;
  ours.GameVersion = NetGameVersion();
  ours.Options = {o.NineBall ? GameType::NineBall : GameType::EightBall, o.Physics, false};
  ours.Player = PlayerName(o.Level);

  if (o.Host) {
    Note("hosting on " + o.Address.Host + ":" + std::to_string(link->LocalPort()));
    const WallClock::time_point until = WallClock::now() + std::chrono::seconds(o.WaitSeconds);
    while (!link->Connected() && WallClock::now() < until) session.Pump(50);
    if (!link->Connected()) {
      Note("no guest came within " + std::to_string(o.WaitSeconds) + " s");
      return 1;
    }
    if (!session.WaitFor([&] { return session.hello.has_value(); }, "the guest's hello")) return 1;
    const std::string differs = HelloMismatch(ours, *session.hello);
    if (!differs.empty()) {
      session.Send(RefuseMessage{HelloMismatch(*session.hello, ours)});
      link->Close(1000);
      Note("the guest's match differs, refused: " + differs);
      return 1;
    }
    session.Send(ours);
  } else {
    const WallClock::time_point until = WallClock::now() + std::chrono::seconds(o.WaitSeconds);
    while (!link->Connected() && !session.Ended() && WallClock::now() < until) session.Pump(50);
    if (!link->Connected()) {
      if (!session.Ended()) Note("no host answered at " + o.Address.Host + ":" + std::to_string(o.Address.Port));
      return 1;
    }
    session.Send(ours);
    if (!session.WaitFor([&] { return session.hello.has_value() || session.refusal.has_value(); }, "the host's hello")) {
      return 1;
    }
    if (session.refusal) {
      Note("the host refused the match: " + session.refusal->Reason);
      link->Close(1000);
      return 1;
    }
    const std::string differs = HelloMismatch(ours, *session.hello);
    if (!differs.empty()) {
      Note("the host's match differs: " + differs);
      link->Close(1000);
      return 1;
    }
  }
  const ComputerLevel levelA = o.Host ? o.Level : LevelNamed(session.hello->Player);
  const ComputerLevel levelB = o.Host ? LevelNamed(session.hello->Player) : o.Level;

  Tally total;
  long matches = o.Matches;
  unsigned long long seed = o.Seed;
  // The guest learns how many matches from the host's first start.
  for (long m = 1; o.Host ? m <= o.Matches : true; ++m) {
    MatchStartMessage start;
    if (o.Host) {
      std::mt19937_64 seeds(o.Seed * 1000003ULL + static_cast<unsigned long long>(m));
      start = {m, o.Matches, static_cast<double>(seeds() >> 11) * 0x1.0p-53, o.Seed};
      session.Send(start);
    } else {
      if (!session.WaitFor([&] { return session.start.has_value(); }, "the next match")) return 1;
      start = *session.start;
      session.start.reset();
      if (start.Number != m) {
        session.Break("match " + std::to_string(start.Number) + " where match " + std::to_string(m) + " comes next");
        return 1;
      }
      matches = start.Matches;
      seed = start.Seed;
      if (o.TestHostile && m == 1) {
        session.Send(IntentMessage{1, PocketIntent{PocketNumber::Of(1)}});
      }
    }
    const MatchResult result = PlayOne(o, session, *link, start, total);
    if (!result.played) return 1;
    WriteStandardOutput(result.line + "\n");
    FlushStandardOutput();
    if (!o.Host && m >= matches) break;
  }
  session.Finish();
  const NetCounters c = link->Counters();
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
  link->Close(o.Host ? 2000 : 500);
  return 0;
}

}  // namespace vellicor
