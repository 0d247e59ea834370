#include "window/network_play.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <chrono>
#include <cstdio>
#include <random>

#include "core/text.h"

namespace vellicor {

namespace {

void Note(const std::string& line) { std::fprintf(stderr, "vellicor: %s\n", EscapeText(line).c_str()); }

std::uint32_t NowMs() {
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

// This side's rack number for the host: the clock's, as a rack at one
// computer draws it.
double FreshRack() {
  std::mt19937_64 random(static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  return static_cast<double>(random() >> 11) * 0x1.0p-53;
}

// A table's hash as the record writes it.
std::string HashDigits(std::uint64_t hash) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

TableMessage TableMessageOf(int shot, const RestingTable& table) {
  TableMessage t;
  t.Shot = shot;
  for (std::size_t i = 0; i < t.Balls.size(); ++i) {
    const RestingTable::Ball& b = table.Balls[i];
    t.Balls[i] = {b.Matrix, b.Group, b.Pocket, b.SinkCounter};
  }
  const GameMatch& m = table.Match;
  t.State = static_cast<std::int32_t>(m.State);
  t.Match = RulesStateOf(m);
  t.Winner = m.Winner;
  t.Foul = m.Foul;
  return t;
}

RestingTable RestingTableOf(const TableMessage& t) {
  RestingTable table;
  for (std::size_t i = 0; i < t.Balls.size(); ++i) {
    const TableMessage::Ball& b = t.Balls[i];
    table.Balls[i] = {b.Matrix, b.Group, b.Pocket, b.SinkCounter};
  }
  table.Match = GameMatchOf(t.Match, static_cast<GameState>(t.State), t.Winner, t.Foul);
  return table;
}

// Who decides next once a shot is judged, and at which side. The windows say
// it only in pictures (the label, the stickers, an aiming view in both, the
// watcher's following the shooter's camera); the log says it in a line that
// whoever drives both sides can read.
std::string NextTurn(const GameMatch& match, int localPlayer) {
  if (match.State == GameState::GameOver) {
    if (match.Winner == 0) return "the match is over";
    return "the match is over, player " + std::to_string(match.Winner) + " won";
  }
  const char* decision = "strikes";
  switch (match.State) {
    case GameState::StartBallInHand: decision = "places the cue ball"; break;
    case GameState::ChooseColour: decision = "chooses a colour"; break;
    case GameState::StartNominatePocket: decision = "names the eight's pocket"; break;
    case GameState::AnswerPushOut: decision = "answers the push-out"; break;
    default: break;
  }
  const int player = match.CurrentPlayer;
  return "next, player " + std::to_string(player) + (player == localPlayer ? " (this side) " : " (the other side) ") +
         decision;
}

}  // namespace

// ---- The other player's source.

void RemotePlayerSource::TakeTurn(IntentKind kind, TurnStage& stage) {
  stage_ = &stage;
  asked_ = kind;
  waiting_ = true;
  // What arrived during the camera's approach is played now; a refusal
  // is told at the next poll, which disconnects the peer.
  const std::string problem = Deliver();
  if (!problem.empty() && refusal_.empty()) refusal_ = problem;
}

std::string RemotePlayerSource::TakeRefusal() {
  std::string problem;
  problem.swap(refusal_);
  return problem;
}

std::string RemotePlayerSource::Take(const ShotIntent& intent) {
  queue_.push_back(intent);
  // More decisions than any turn takes: the other side is not waiting for
  // this game at all.
  if (queue_.size() > 16) return "decisions sent far ahead of the game";
  return Deliver();
}

std::string RemotePlayerSource::Deliver() {
  while (waiting_ && stage_ != nullptr && !queue_.empty()) {
    if (!stage_->StillWaiting()) {
      waiting_ = false;
      break;
    }
    const ShotIntent next = queue_.front();
    queue_.pop_front();
    const IntentKind got = KindOf(next);
    // A push-out is declared on the shooter's turn, before his strike.
    const bool fits = got == asked_ || (asked_ == IntentKind::Strike && got == IntentKind::PushOut);
    if (!fits) return std::string("a ") + IntentKindName(got) + " where the game waits for a " + IntentKindName(asked_);
    if (!stage_->Submit(next)) return std::string("a ") + IntentKindName(got) + " that does not fit the table";
    if (got == asked_) {
      waiting_ = false;
      stage_->ShowPower(0);
    }
  }
  return "";
}

void RemotePlayerSource::ShowAim(const Vector3& eye, const Vector3& cueBall, float power) {
  if (!waiting_ || stage_ == nullptr || asked_ != IntentKind::Strike || !stage_->StillWaiting()) return;
  stage_->LookFrom(eye, cueBall);
  if (power > 0) stage_->ShowPower(power);
}

void RemotePlayerSource::Reset() {
  stage_ = nullptr;
  waiting_ = false;
  queue_.clear();
  refusal_.clear();
}

// ---- The connection and the match.

bool NetworkPlay::Host(std::uint16_t port, const NetworkChoices& choices) {
  problem_.clear();
  opponentLeft_ = false;
  matchCutShort_ = false;
  link_ = NetLink::Host({"0.0.0.0", port}, problem_);
  if (!link_) return false;
  host_ = true;
  helloSent_ = false;
  choices_ = choices;
  phase_ = Phase::Hosting;
  Note("hosting a network match on port " + std::to_string(link_->LocalPort()));
  return true;
}

bool NetworkPlay::Join(const std::string& host, const std::string& port, const NetworkChoices& choices) {
  problem_.clear();
  opponentLeft_ = false;
  matchCutShort_ = false;
  // Blanks around what was typed or pasted are no part of it.
  const auto trimmed = [](const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(" \t") - first + 1);
  };
  const std::string hostText = trimmed(host), portText = trimmed(port);
  const std::optional<NetAddress> address = ParseNetAddress(hostText + ":" + portText, hostText, problem_);
  if (!address) return false;
  // Port 0 only tells a host to take any free port; no host waits on it.
  if (address->Port == 0) {
    problem_ = "port 0 is no host's port: type the port the host's dialog shows";
    return false;
  }
  link_ = NetLink::Join(*address, problem_);
  if (!link_) return false;
  host_ = false;
  helloSent_ = false;
  choices_ = choices;
  phase_ = Phase::Joining;
  return true;
}

void NetworkPlay::Leave(GameControl& game) {
  if (phase_ == Phase::Playing) game.EndRemoteMatch();
  if (link_) link_->Close(200);
  link_.reset();
  remote_.Reset();
  phase_ = Phase::Idle;
  opponentLeft_ = false;
  matchCutShort_ = false;
  problem_.clear();
  pendingBreak_.clear();
}

HelloMessage NetworkPlay::OurHello() const {
  HelloMessage hello;
  hello.GameVersion = NetGameVersion();
  hello.Options = {choices_.Game, choices_.Physics, choices_.NameEightBallPocket};
  return hello;
}

void NetworkPlay::Send(const NetMessage& message) {
  if (link_ && link_->Send(message)) link_->Flush();
}

void NetworkPlay::End(GameControl& game, const std::string& problem, bool opponentLeft) {
  matchCutShort_ = phase_ == Phase::Playing;
  if (matchCutShort_) game.EndRemoteMatch();
  // Decisions that came before the end are never played.
  remote_.Reset();
  Note(problem);
  problem_ = problem;
  opponentLeft_ = opponentLeft;
  phase_ = Phase::Ended;
  if (link_) link_->Close(0);
  link_.reset();
}

void NetworkPlay::Break(GameControl& game, const std::string& problem) {
  if (inHook_) {
    if (pendingBreak_.empty()) pendingBreak_ = problem;
    return;
  }
  if (link_) link_->Drop();
  End(game, "the other side broke the protocol (" + problem + "); disconnected", false);
}

void NetworkPlay::Compare(GameControl& game, int shot, std::uint64_t ours, std::uint64_t theirs) {
  const std::string which = "shot " + std::to_string(shot);
  if (ours == theirs) {
    Note(which + ": both tables agree");
    NoteNextTurn(shot);
    ourTables_.erase(shot);
    if (!host_ && hostTable_ && hostTable_->Shot == shot) Break(game, "a table for a shot whose tables agree");
    return;
  }
  if (host_) {
    Note(which + ": the tables differ (here " + HashDigits(ours) + ", the guest " + HashDigits(theirs) +
         "); the host's table is sent");
    NoteNextTurn(shot);
    const auto table = ourTables_.find(shot);
    if (table == ourTables_.end()) return;
    Send(TableMessageOf(shot, table->second));
    ourTables_.erase(table);
    game.NoteResync(shot, theirs);
    return;
  }
  Note(which + ": the tables differ (here " + HashDigits(ours) + ", the host " + HashDigits(theirs) +
       "); the host's table is taken");
  tableAwaited_ = shot;
  TakeHostTable(game);
}

void NetworkPlay::TakeHostTable(GameControl& game) {
  if (tableAwaited_ == 0 || !hostTable_ || hostTable_->Shot != tableAwaited_) return;
  const int shot = tableAwaited_;
  const RestingTable table = RestingTableOf(*hostTable_);
  hostTable_.reset();
  tableAwaited_ = 0;
  const std::string problem = game.AdoptTable(shot, table, theirHashes_[shot]);
  if (!problem.empty()) return Break(game, problem);
  Note("shot " + std::to_string(shot) + ": this side now stands where the host's table does");
  nextTurns_.erase(shot);
  Note("shot " + std::to_string(shot) + ": " + NextTurn(table.Match, 2));
}

void NetworkPlay::NoteNextTurn(int shot) {
  const auto next = nextTurns_.find(shot);
  if (next == nextTurns_.end()) return;
  Note("shot " + std::to_string(shot) + ": " + next->second);
  nextTurns_.erase(next);
}

void NetworkPlay::Start(GameControl& game, double rack) {
  phase_ = Phase::Playing;
  remote_.Reset();
  ourHashes_.clear();
  theirHashes_.clear();
  ourTables_.clear();
  nextTurns_.clear();
  hostTable_.reset();
  tableAwaited_ = 0;
  pendingBreak_.clear();
  RemoteMatch match;
  match.LocalPlayer = host_ ? 1 : 2;
  match.Remote = &remote_;
  match.Rack = rack;
  match.Game = choices_.Game;
  match.Physics = choices_.Physics;
  match.NameEightBallPocket = choices_.NameEightBallPocket;
  const int local = match.LocalPlayer;
  match.OnIntent = [this, local](int player, const ShotIntent& intent) {
    if (player == local && phase_ == Phase::Playing) Send(IntentMessage{player, intent});
  };
  match.OnRest = [this, &game](int shot, std::uint64_t hash) {
    if (phase_ != Phase::Playing) return;
    ourHashes_[shot] = hash;
    // The table as this shot left it, should the guest's differ: the game
    // may have moved on by the time his hash is here.
    const RestingTable table = game.TableAtRest();
    nextTurns_[shot] = NextTurn(table.Match, host_ ? 1 : 2);
    if (host_) ourTables_[shot] = table;
    Send(RestMessage{shot, hash});
    const auto theirs = theirHashes_.find(shot);
    if (theirs == theirHashes_.end()) return;
    // Ending the match lets go of the game's hooks, this one among them:
    // a break found here waits for the next poll.
    inHook_ = true;
    Compare(game, shot, hash, theirs->second);
    inHook_ = false;
  };
  Note(std::string("the network match begins: this side is player ") + (host_ ? "1" : "2"));
  game.StartRemoteMatch(match);
}

void NetworkPlay::Poll(GameControl& game, float power) {
  if (!pendingBreak_.empty() && phase_ == Phase::Playing) {
    std::string problem;
    problem.swap(pendingBreak_);
    return Break(game, problem);
  }
  // A few events a frame at most: the frame is never held up.
  for (int i = 0; i < 32 && link_; ++i) {
    std::optional<NetEvent> event = link_->Poll(0);
    if (!event) break;
    Handle(game, *event);
  }
  if (phase_ != Phase::Playing || !link_) return;
  const std::string refused = remote_.TakeRefusal();
  if (!refused.empty()) return Break(game, refused);
  Vector3 eye, cueBall;
  const std::uint32_t now = NowMs();
  if (game.AimView(eye, cueBall) && now - lastAim_ >= 1000u / kAimViewsPerSecond) {
    lastAim_ = now;
    Send(AimMessage{eye, cueBall, power});
  }
}

void NetworkPlay::Handle(GameControl& game, NetEvent& event) {
  switch (event.What) {
    case NetEvent::Kind::Connected:
      if (!host_ && !helloSent_) {
        helloSent_ = true;
        Send(OurHello());
      }
      return;
    case NetEvent::Kind::Broken:
      return End(game, "the other side broke the protocol (" + event.Text + "); disconnected", false);
    case NetEvent::Kind::Disconnected:
      if (phase_ == Phase::Joining && !helloSent_) return End(game, "no host answered", false);
      return End(game, event.Text.empty() ? "the opponent left" : "the opponent fell " + event.Text, true);
    case NetEvent::Kind::Message: return Take(game, event.Message);
  }
}

void NetworkPlay::Take(GameControl& game, NetMessage& message) {
  const auto broke = [&](const std::string& problem) { Break(game, problem); };
  if (auto* hello = std::get_if<HelloMessage>(&message)) {
    if (phase_ == Phase::Playing) return broke("a second hello");
    const HelloMessage ours = OurHello();
    const std::string differs = HelloMismatch(ours, *hello);
    if (host_) {
      if (!differs.empty()) {
        Send(RefuseMessage{HelloMismatch(*hello, ours)});
        return End(game, "the guest's match differs, refused: " + differs, false);
      }
      Send(ours);
      const double rack = FreshRack();
      Send(MatchStartMessage{1, 1, rack, 0});
      return Start(game, rack);
    }
    if (!differs.empty()) return End(game, "the host's match differs: " + differs, false);
    return;
  }
  if (auto* refusal = std::get_if<RefuseMessage>(&message)) {
    return End(game, "the host refused the match: " + refusal->Reason, false);
  }
  if (auto* start = std::get_if<MatchStartMessage>(&message)) {
    if (host_ || phase_ != Phase::Joining) return broke("a match started out of turn");
    return Start(game, start->Rack);
  }
  if (phase_ != Phase::Playing) return broke("a message before the match began");
  const int remotePlayer = host_ ? 2 : 1;
  if (auto* intent = std::get_if<IntentMessage>(&message)) {
    if (intent->Player != remotePlayer) {
      return broke("a decision for player " + std::to_string(intent->Player) + ", who plays on this side");
    }
    const std::string problem = remote_.Take(intent->Intent);
    if (!problem.empty()) return broke(problem);
    return;
  }
  if (auto* rest = std::get_if<RestMessage>(&message)) {
    // One end of each shot, in order: the hashes are kept by shot.
    const int expected = theirHashes_.empty() ? 1 : theirHashes_.rbegin()->first + 1;
    if (rest->Shot != expected) {
      return broke("the end of shot " + std::to_string(rest->Shot) + " where shot " + std::to_string(expected) +
                   " ends next");
    }
    theirHashes_[rest->Shot] = rest->Hash;
    const auto ours = ourHashes_.find(rest->Shot);
    if (ours != ourHashes_.end()) Compare(game, rest->Shot, ours->second, rest->Hash);
    return;
  }
  if (auto* aim = std::get_if<AimMessage>(&message)) {
    remote_.ShowAim(aim->Eye, aim->LookAt, aim->Power);
    return;
  }
  if (auto* table = std::get_if<TableMessage>(&message)) {
    if (host_) return broke("the guest cannot send its table: the host's table wins");
    // The host sends one only after its own end of that shot, and only when
    // the guest's hash differed.
    const auto theirs = theirHashes_.find(table->Shot);
    if (theirs == theirHashes_.end()) return broke("a table for a shot the host has not ended");
    if (hostTable_) return broke("a second table before the first was taken");
    const auto ours = ourHashes_.find(table->Shot);
    if (ours != ourHashes_.end() && ours->second == theirs->second) {
      return broke("a table for a shot whose tables agree");
    }
    hostTable_ = *table;
    TakeHostTable(game);
    return;
  }
}

std::vector<std::string> LocalAddresses() {
  std::vector<std::string> addresses, loopback;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return {"127.0.0.1"};
  for (ifaddrs* a = list; a != nullptr; a = a->ifa_next) {
    if (a->ifa_addr == nullptr || a->ifa_addr->sa_family != AF_INET) continue;
    char text[INET_ADDRSTRLEN] = {};
    const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
    if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) == nullptr) continue;
    (std::string(text).rfind("127.", 0) == 0 ? loopback : addresses).push_back(text);
  }
  freeifaddrs(list);
  addresses.insert(addresses.end(), loopback.begin(), loopback.end());
  if (addresses.empty()) addresses.push_back("127.0.0.1");
  return addresses;
}

}  // namespace vellicor
