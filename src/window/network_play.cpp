/*
 * Runs a two-person match over a NetSession. Host or Join opens the session, and Poll, called each
 * frame, drives it until the host sends the match start; the guest starts when that message
 * arrives. Start then hands the game a RemoteMatch whose hooks send this side's decisions and each
 * shot's resting hash. The other side's decisions wait in RemotePlayerSource until the game's
 * TurnStage asks for that kind. When the two hashes of a shot differ, the host sends its saved
 * table and the guest adopts it. Problems go through Break into End, which drops the session and
 * keeps the reason for the window.
 */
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

// Log lines go to stderr through EscapeText, because problem lines can include details received
// from the session.
void Note(const std::string& line) { std::fprintf(stderr, "vellicor: %s\n", EscapeText(line).c_str()); }

// Steady-clock milliseconds truncated to 32 bits. Poll compares them by unsigned subtraction,
// which still gives the right gap when the value wraps.
std::uint32_t NowMs() {
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

// This side's rack number for the host: the clock's, as a rack at one
// computer draws it.
double FreshRack() {
  // Seeded from the clock's tick count. The top 53 bits of one draw times 2^-53 give a double in
  // [0, 1); a draw of all ones gives (2^53-1)/2^53, just under 1.
  std::mt19937_64 random(static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  return static_cast<double>(random() >> 11) * 0x1.0p-53;
}

// A table's hash as the record writes it.
std::string HashDigits(std::uint64_t hash) {
  // 16 hex digits plus the terminating null. %016llx zero-pads, so every hash prints at the same
  // width; 255 prints as 00000000000000ff.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

// Copies each ball's matrix, group, pocket and sink counter, and the match's state, rules state,
// winner and foul, into the message the host sends. RestingTableOf reverses it, so the two must
// carry the same fields.
TableMessage TableMessageOf(int shot, const RestingTable& table) {
  TableMessage t;
  t.Shot = shot;
  for (std::size_t i = 0; i < t.Balls.size(); ++i) {
    const RestingTable::Ball& b = table.Balls[i];
    t.Balls[i] = {b.Matrix, b.Group, b.Pocket, b.SinkCounter};
  }
  const GameMatch& m = table.Match;
  // The state travels as a plain 32-bit integer and is cast back to GameState by RestingTableOf.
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
  // A finished match has no next decider. A winner of 0 is logged without a player number.
  if (match.State == GameState::GameOver) {
    if (match.Winner == 0) return "the match is over";
    return "the match is over, player " + std::to_string(match.Winner) + " won";
  }
  // Any state not named in the switch is a strike.
  const char* decision = "strikes";
  switch (match.State) {
    case GameState::StartBallInHand: decision = "places the cue ball"; break;
    case GameState::ChooseColour: decision = "chooses a colour"; break;
    case GameState::StartNominatePocket: decision = "names the eight's pocket"; break;
    case GameState::AnswerPushOut: decision = "answers the push-out"; break;
    default: break;
  }
  const int player = match.CurrentPlayer;
  // localPlayer is 1 on the host and 2 on the guest, which picks "this side" or "the other side".
  return "next, player " + std::to_string(player) + (player == localPlayer ? " (this side) " : " (the other side) ") +
         decision;
}

}  // namespace

// ---- The other player's source.

void RemotePlayerSource::TakeTurn(IntentKind kind, TurnStage& stage) {
  // Records the stage and the kind of decision the game now waits for. Deliver then plays any
  // decisions that were already queued.
  stage_ = &stage;
  asked_ = kind;
  waiting_ = true;
  // What arrived during the camera's approach is played now; a refusal
  // is told at the next poll, which disconnects the peer.
  const std::string problem = Deliver();
  // Only the first problem is kept, until TakeRefusal hands it out.
  if (!problem.empty() && refusal_.empty()) refusal_ = problem;
}

// Hands out the stored refusal once and clears it.
std::string RemotePlayerSource::TakeRefusal() {
  std::string problem;
  problem.swap(refusal_);
  return problem;
}

std::string RemotePlayerSource::Take(const ShotIntent& intent) {
  queue_.push_back(intent);
  // More decisions than any turn takes: the other side is not waiting for
  // this game at all.
  if (queue_.size() > kMaxWaitingIntents) return "decisions sent far ahead of the game";
  return Deliver();
}

// Feeds queued decisions to the stage in arrival order while the game waits. A decision of another
// kind may still be submitted when IntentMisfit finds nothing wrong with it. The wait ends only
// once one of the asked kind is submitted, and then the other player's shown power is set back to
// 0. A misfit, or a decision the stage rejects, returns the problem and leaves the rest queued.
std::string RemotePlayerSource::Deliver() {
  while (waiting_ && stage_ != nullptr && !queue_.empty()) {
    // If the stage has stopped waiting on its own, waiting ends and the remaining decisions stay
    // queued.
    if (!stage_->StillWaiting()) {
      waiting_ = false;
      break;
    }
    const ShotIntent next = queue_.front();
    queue_.pop_front();
    const IntentKind got = KindOf(next);
    const std::string misfit = IntentMisfit(asked_, got);
    if (!misfit.empty()) return misfit;
    if (!stage_->Submit(next)) return std::string("a ") + IntentKindName(got) + " that does not fit the table";
    if (got == asked_) {
      waiting_ = false;
      stage_->ShowPower(0);
    }
  }
  return "";
}

void RemotePlayerSource::ShowAim(const Vector3& eye, const Vector3& cueBall, float power) {
  // Aim views are shown only while a strike by the other player is awaited; at any other moment
  // they are dropped.
  if (!waiting_ || stage_ == nullptr || asked_ != IntentKind::Strike || !stage_->StillWaiting()) return;
  stage_->LookFrom(eye, cueBall);
  // A power of 0 leaves the shown power as it is.
  if (power > 0) stage_->ShowPower(power);
}

// Forgets the stage, stops waiting, and drops queued decisions and any stored refusal, so nothing
// from one match reaches the next.
void RemotePlayerSource::Reset() {
  stage_ = nullptr;
  waiting_ = false;
  queue_.clear();
  refusal_.clear();
}

// ---- The connection and the match.

bool NetworkPlay::Host(std::uint16_t port, const NetworkChoices& choices) {
  // State from the last failure is cleared first. On failure problem_ holds the session's reason
  // and the phase is left unchanged.
  problem_.clear();
  opponentLeft_ = false;
  matchCutShort_ = false;
  choices_ = choices;
  // Listens on every IPv4 interface. Port 0 lets the system choose a port, and LocalPort reports
  // which one it took.
  session_ = NetSession::Host({"0.0.0.0", port}, Options(), "person", problem_);
  if (!session_) return false;
  host_ = true;
  phase_ = Phase::Hosting;
  Note("hosting a network match on port " + std::to_string(session_->LocalPort()));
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
  // The host and port are joined into one "host:port" text for ParseNetAddress.
  const std::optional<NetAddress> address = ParseNetAddress(hostText + ":" + portText, hostText, problem_);
  if (!address) return false;
  // Port 0 only tells a host to take any free port; no host waits on it.
  if (address->Port == 0) {
    problem_ = "port 0 is no host's port: type the port the host's dialog shows";
    return false;
  }
  choices_ = choices;
  session_ = NetSession::Join(*address, Options(), "person", problem_);
  if (!session_) return false;
  host_ = false;
  phase_ = Phase::Joining;
  return true;
}

// A match in play is ended in the game first, so the game stops using remote_ before it is reset.
// Unlike End, this returns to Idle and clears the problem and flags, so the window has nothing to
// report.
void NetworkPlay::Leave(GameControl& game) {
  if (phase_ == Phase::Playing) game.EndRemoteMatch();
  if (session_) session_->Close(200);
  session_.reset();
  remote_.Reset();
  phase_ = Phase::Idle;
  opponentLeft_ = false;
  matchCutShort_ = false;
  problem_.clear();
  pendingBreak_.clear();
}

NetMatchOptions NetworkPlay::Options() const {
  return {choices_.Game, choices_.Physics, choices_.NameEightBallPocket};
}

// matchCutShort_ is set only if a match was in play. The session is closed and dropped, so the
// phase stays Ended (Active() is true) while Port() returns 0.
void NetworkPlay::End(GameControl& game, const std::string& problem, bool opponentLeft) {
  matchCutShort_ = phase_ == Phase::Playing;
  if (matchCutShort_) game.EndRemoteMatch();
  // Decisions that came before the end are never played.
  remote_.Reset();
  Note(problem);
  problem_ = problem;
  opponentLeft_ = opponentLeft;
  phase_ = Phase::Ended;
  if (session_) session_->Close(0);
  session_.reset();
}

// Inside the game's shot-end hook, ending the match would release that hook during its own call.
// So only the first problem is stored, and Poll carries out the break at its next call.
void NetworkPlay::Break(GameControl& game, const std::string& problem) {
  if (inHook_) {
    if (pendingBreak_.empty()) pendingBreak_ = problem;
    return;
  }
  // The session records the breach, and its end reason then picks the logged line in
  // EndAsSessionDid.
  if (session_) session_->Break(problem);
  EndAsSessionDid(game);
}

// Turns the session's end reason into End's line and flags. NetEnd::None means the session has not
// ended, and nothing happens.
void NetworkPlay::EndAsSessionDid(GameControl& game) {
  const std::string& detail = session_->EndDetail();
  switch (session_->EndedBy()) {
    case NetEnd::None: return;
    case NetEnd::NoAnswer: return End(game, "no host answered", false);
    case NetEnd::NoHello:
      return End(game,
                 std::string(host_ ? "the guest" : "the host") + " said no hello within " +
                     std::to_string(kNetHelloSeconds) + " s of connecting; disconnected",
                 false);
    case NetEnd::Refused: return End(game, "the guest's match differs, refused: " + detail, false);
    case NetEnd::RefusedThere: return End(game, "the host refused the match: " + detail, false);
    case NetEnd::HelloDiffers: return End(game, "the host's match differs: " + detail, false);
    case NetEnd::Broke: return End(game, "the other side broke the protocol (" + detail + "); disconnected", false);
    case NetEnd::Left: return End(game, "the opponent left", true);
    case NetEnd::Silent: return End(game, "the opponent fell " + detail, true);
  }
}

// When the hashes agree, the next-turn line is logged and the saved table dropped. When they
// differ, the host sends its saved table for that shot and tells the game about the resync, along
// with the guest's hash. The guest instead remembers the shot and the host's hash and tries to
// take the table, which may only arrive on a later poll.
void NetworkPlay::Compare(GameControl& game, const ShotComparison& compared) {
  const int shot = compared.Shot;
  const std::string which = "shot " + std::to_string(shot);
  if (compared.Agree()) {
    Note(which + ": both tables agree");
    NoteNextTurn(shot);
    ourTables_.erase(shot);
    return;
  }
  if (host_) {
    Note(which + ": the tables differ (here " + HashDigits(compared.Ours) + ", the guest " +
         HashDigits(compared.Theirs) + "); the host's table is sent");
    NoteNextTurn(shot);
    const auto table = ourTables_.find(shot);
    // Without a saved table for that shot, nothing is sent.
    if (table == ourTables_.end()) return;
    session_->SendTable(TableMessageOf(shot, table->second));
    ourTables_.erase(table);
    game.NoteResync(shot, compared.Theirs);
    return;
  }
  Note(which + ": the tables differ (here " + HashDigits(compared.Ours) + ", the host " + HashDigits(compared.Theirs) +
       "); the host's table is taken");
  tableAwaited_ = shot;
  hostHash_ = compared.Theirs;
  TakeHostTable(game);
}

void NetworkPlay::TakeComparisons(GameControl& game) {
  // Stops once the phase or session changes, since Compare can end the match through Break.
  while (session_ && phase_ == Phase::Playing && !session_->Ended()) {
    const std::optional<ShotComparison> compared = session_->TakeComparison();
    if (!compared) return;
    Compare(game, *compared);
  }
}

void NetworkPlay::TakeHostTable(GameControl& game) {
  if (tableAwaited_ == 0 || !session_) return;
  const std::optional<TableMessage> taken = session_->TakeTable();
  if (!taken) return;
  const int shot = tableAwaited_;
  tableAwaited_ = 0;
  // tableAwaited_ is cleared before the check, so a table for another shot ends the match instead
  // of being waited for again.
  if (taken->Shot != shot) return Break(game, "the host's table of another shot");
  const RestingTable table = RestingTableOf(*taken);
  const std::string problem = game.AdoptTable(shot, table, hostHash_);
  if (!problem.empty()) return Break(game, problem);
  Note("shot " + std::to_string(shot) + ": this side now stands where the host's table does");
  // This side's own next-turn line is dropped and replaced by one judged from the adopted table,
  // as player 2, since only the guest adopts.
  nextTurns_.erase(shot);
  Note("shot " + std::to_string(shot) + ": " + NextTurn(table.Match, 2));
}

// Logs and forgets the line saved for a shot; a shot with no saved line is skipped.
void NetworkPlay::NoteNextTurn(int shot) {
  const auto next = nextTurns_.find(shot);
  if (next == nextTurns_.end()) return;
  Note("shot " + std::to_string(shot) + ": " + next->second);
  nextTurns_.erase(next);
}

// Every per-match field is reset before the game can call the hooks.
void NetworkPlay::Start(GameControl& game, double rack) {
  phase_ = Phase::Playing;
  remote_.Reset();
  ourTables_.clear();
  nextTurns_.clear();
  tableAwaited_ = 0;
  pendingBreak_.clear();
  RemoteMatch match;
  // The host is player 1 and the guest player 2.
  match.LocalPlayer = host_ ? 1 : 2;
  match.Remote = &remote_;
  match.Rack = rack;
  match.Game = choices_.Game;
  match.Physics = choices_.Physics;
  match.NameEightBallPocket = choices_.NameEightBallPocket;
  const int local = match.LocalPlayer;
  // Only this side's own decisions are sent; the other player's came from the network in the first
  // place.
  match.OnIntent = [this, local](int player, const ShotIntent& intent) {
    if (player == local && phase_ == Phase::Playing && session_) session_->SendIntent(intent);
  };
  match.OnRest = [this, &game](int shot, std::uint64_t hash) {
    if (phase_ != Phase::Playing || !session_) return;
    // The table as this shot left it, should the guest's differ: the game
    // may have moved on by the time his hash is here.
    const RestingTable table = game.TableAtRest();
    nextTurns_[shot] = NextTurn(table.Match, host_ ? 1 : 2);
    // Only the host keeps tables, since only the host sends one when the hashes differ.
    if (host_) ourTables_[shot] = table;
    session_->SendRest(shot, hash);
    // Ending the match lets go of the game's hooks, this one among them:
    // a break found here waits for the next poll.
    inHook_ = true;
    TakeComparisons(game);
    inHook_ = false;
  };
  Note(std::string("the network match begins: this side is player ") + (host_ ? "1" : "2"));
  game.StartRemoteMatch(match);
}

// The order of steps matters: a deferred break first, then the out-of-turn check, then servicing
// the session and starting the match, then shot comparisons and host tables, then queued intents,
// one aim view, any refusal, and last this side's own aim view.
void NetworkPlay::Poll(GameControl& game, float power) {
  // Carries out a break that was deferred from inside the shot hook.
  if (!pendingBreak_.empty() && phase_ == Phase::Playing) {
    std::string problem;
    problem.swap(pendingBreak_);
    return Break(game, problem);
  }
  if (!session_) return;
  // A decision of the other side's while the person here decides is out
  // of turn, and refused as it arrives; so is one that came early and is
  // still held when his turn begins.
  const bool localDecides = phase_ == Phase::Playing && game.LocalPlayerDecides();
  if (localDecides && remote_.Holding()) return Break(game, "a decision sent out of turn");
  session_->SetLocalDeciding(localDecides);
  session_->Service(0);
  if (phase_ != Phase::Playing) {
    if (session_->Ended()) return EndAsSessionDid(game);
    // The host starts as soon as the session is ready, drawing the rack number and sending it to
    // the guest. The guest starts with the rack from that message.
    if (host_ && session_->State() == NetSession::Phase::Ready) {
      const double rack = FreshRack();
      session_->StartMatch(MatchStartMessage{1, 1, rack, 0});
      Start(game, rack);
    } else if (!host_) {
      if (const std::optional<MatchStartMessage> start = session_->TakeMatchStart()) Start(game, start->Rack);
    }
    // If the match has still not begun, there is nothing more to take this poll.
    if (phase_ != Phase::Playing) return;
  }
  // The ends of shots first: a table the host sent is taken before any
  // decision made after it is played.
  TakeComparisons(game);
  TakeHostTable(game);
  if (!session_ || phase_ != Phase::Playing) return;
  if (session_->Ended()) return EndAsSessionDid(game);
  // Intents are queued in arrival order. The first one refused ends the match, and the rest are
  // not taken.
  while (const std::optional<ShotIntent> intent = session_->TakeIntent()) {
    const std::string problem = remote_.Take(*intent);
    if (!problem.empty()) return Break(game, problem);
  }
  // At most one aim message is taken per poll.
  if (const std::optional<AimMessage> aim = session_->TakeAim()) remote_.ShowAim(aim->Eye, aim->LookAt, aim->Power);
  const std::string refused = remote_.TakeRefusal();
  if (!refused.empty()) return Break(game, refused);
  Vector3 eye, cueBall;
  const std::uint32_t now = NowMs();
  // This side's aim view is sent at most kAimViewsPerSecond times a second, with an integer gap.
  // If that constant were 20, the gap would be 1000/20 = 50 ms.
  if (game.AimView(eye, cueBall) && now - lastAim_ >= 1000u / kAimViewsPerSecond) {
    lastAim_ = now;
    session_->SendAim(AimMessage{eye, cueBall, power});
  }
}

std::vector<std::string> LocalAddresses() {
  std::vector<std::string> addresses, loopback;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return {"127.0.0.1"};
  for (ifaddrs* a = list; a != nullptr; a = a->ifa_next) {
    // Interfaces with no address, or with a non-IPv4 one, are skipped.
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
