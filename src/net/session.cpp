#include "net/session.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "physics/table_world.h"

namespace vellicor {

namespace {

std::uint32_t NowMs() {
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

// What a table at rest may be off by, in table units: far below a ball's
// radius, far above what the physics' rounding leaves.
constexpr float kRestTolerance = 0.001f;

std::string Number(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4g", value);
  return text;
}

// The bounds of play the table's geometry gives (the cushions' noses) and
// a ball's radius, worked out once.
struct PlayBounds {
  float MinX = 0, MaxX = 0, MinZ = 0, MaxZ = 0, Radius = 0;
};

const PlayBounds& Bounds() {
  static const PlayBounds bounds = [] {
    TableWorld world;
    PlayBounds b;
    world.Table().GetPlayBounds(b.MinZ, b.MaxZ, b.MinX, b.MaxX);
    b.Radius = world.Balls().Radius;
    return b;
  }();
  return bounds;
}

}  // namespace

std::string IntentMisfit(IntentKind asked, IntentKind got) {
  const bool fits = got == asked || (asked == IntentKind::Strike && got == IntentKind::PushOut);
  if (fits) return "";
  return std::string("a ") + IntentKindName(got) + " where the game waits for a " + IntentKindName(asked);
}

std::string TableProblem(const TableMessage& table) {
  const PlayBounds& b = Bounds();
  const auto centre = [&](int i) {
    const Matrix4& m = table.Balls[i].Matrix;
    return Vector3{m.m[3][0], m.m[3][1], m.m[3][2]};
  };
  // A pocketed ball (or one nine-ball leaves out) is off the table: its
  // pocket or its sink counter says so, and its place means nothing.
  const auto onTable = [&](int i) { return table.Balls[i].Pocket == 0 && table.Balls[i].SinkCounter == 0; };
  for (int i = 0; i < kBallCount; ++i) {
    if (!onTable(i)) continue;
    const Vector3 p = centre(i);
    const std::string ball = "the table's ball " + std::to_string(i);
    if (std::fabs(p.y - b.Radius) > kRestTolerance) {
      return ball + " is " + Number(p.y - b.Radius) + " off the cloth";
    }
    if (p.x < b.MinX + b.Radius - kRestTolerance || p.x > b.MaxX - b.Radius + kRestTolerance ||
        p.z < b.MinZ + b.Radius - kRestTolerance || p.z > b.MaxZ - b.Radius + kRestTolerance) {
      return ball + " at " + Number(p.x) + ", " + Number(p.z) + " is outside the cushions";
    }
    for (int j = 0; j < i; ++j) {
      if (!onTable(j)) continue;
      const Vector3 q = centre(j);
      const float dx = p.x - q.x, dz = p.z - q.z;
      const float apart = 2 * b.Radius - kRestTolerance;
      if (dx * dx + dz * dz < apart * apart) {
        return ball + " overlaps ball " + std::to_string(j);
      }
    }
  }
  return "";
}

NetSession::NetSession(std::unique_ptr<NetLink> link, bool host, const NetMatchOptions& options,
                       const std::string& player)
    : link_(std::move(link)), host_(host), progressAt_(NowMs()) {
  ours_.GameVersion = NetGameVersion();
  ours_.Options = options;
  ours_.Player = player;
}

NetSession::~NetSession() = default;

std::unique_ptr<NetSession> NetSession::Host(const NetAddress& address, const NetMatchOptions& options,
                                             const std::string& player, std::string& error) {
  std::unique_ptr<NetLink> link = NetLink::Host(address, error);
  if (!link) return nullptr;
  return std::unique_ptr<NetSession>(new NetSession(std::move(link), true, options, player));
}

std::unique_ptr<NetSession> NetSession::Join(const NetAddress& address, const NetMatchOptions& options,
                                             const std::string& player, std::string& error) {
  std::unique_ptr<NetLink> link = NetLink::Join(address, error);
  if (!link) return nullptr;
  return std::unique_ptr<NetSession>(new NetSession(std::move(link), false, options, player));
}

void NetSession::Service(std::uint32_t timeoutMs) {
  // A few events a call at most: the caller's frame is never held up by a
  // peer that floods.
  for (int i = 0; i < 32 && !Ended(); ++i) {
    std::optional<NetEvent> event = link_->Poll(i == 0 ? timeoutMs : 0);
    if (!event) break;
    Handle(*event);
  }
  if (phase_ == Phase::Greeting && NowMs() - connectedAt_ >= helloLimitMs_) {
    link_->Drop();
    EndWith(NetEnd::NoHello, "");
  }
}

void NetSession::Handle(NetEvent& event) {
  switch (event.What) {
    case NetEvent::Kind::Connected:
      phase_ = Phase::Greeting;
      connectedAt_ = NowMs();
      if (!host_) Send(ours_);
      return;
    case NetEvent::Kind::Broken:
      return EndWith(NetEnd::Broke, event.Text);
    case NetEvent::Kind::Disconnected:
      if (phase_ == Phase::Connecting) return EndWith(NetEnd::NoAnswer, "");
      return EndWith(event.Text.empty() ? NetEnd::Left : NetEnd::Silent, event.Text);
    case NetEvent::Kind::Message:
      return Take(event.Message);
  }
}

void NetSession::Take(NetMessage& message) {
  if (auto* hello = std::get_if<HelloMessage>(&message)) return TakeHello(*hello);
  if (auto* refusal = std::get_if<RefuseMessage>(&message)) {
    if (host_ || phase_ != Phase::Greeting) return Break("a refusal out of turn");
    return EndWith(NetEnd::RefusedThere, refusal->Reason);
  }
  if (auto* aim = std::get_if<AimMessage>(&message)) {
    // The watcher's view only, and no progress of the match. On the
    // unreliable channel it may overtake the hello it followed: before the
    // hellos agree it is let go.
    if (phase_ != Phase::Ready) return;
    aim_ = *aim;
    ++aimViews_;
    return;
  }
  // Nothing but the hellos comes before they agree.
  if (phase_ != Phase::Ready) return Break("a message before the match began");
  if (auto* start = std::get_if<MatchStartMessage>(&message)) {
    if (host_) return Break("a match started out of turn");
    if (start_) return Break("a match started before the last one was taken");
    ClearMatch();
    start_ = *start;
    progressAt_ = NowMs();
    return;
  }
  if (auto* intent = std::get_if<IntentMessage>(&message)) {
    if (intent->Player != RemotePlayer()) {
      return Break("a decision for player " + std::to_string(intent->Player) + ", who plays on this side");
    }
    if (localDeciding_) return Break("a decision sent out of turn");
    intents_.push_back(intent->Intent);
    if (intents_.size() > kMaxWaitingIntents) return Break("decisions sent far ahead of the game");
    progressAt_ = NowMs();
    return;
  }
  if (auto* rest = std::get_if<RestMessage>(&message)) return TakeRest(*rest);
  if (auto* table = std::get_if<TableMessage>(&message)) return TakeTableMessage(*table);
}

void NetSession::TakeHello(const HelloMessage& hello) {
  if (phase_ != Phase::Greeting) return Break("a second hello");
  const std::string differs = HelloMismatch(ours_, hello);
  if (host_) {
    if (!differs.empty()) {
      // The guest's line names the difference as the guest sees it.
      Send(RefuseMessage{HelloMismatch(hello, ours_)});
      return EndWith(NetEnd::Refused, differs);
    }
    Send(ours_);
  } else if (!differs.empty()) {
    return EndWith(NetEnd::HelloDiffers, differs);
  }
  theirs_ = hello;
  phase_ = Phase::Ready;
  progressAt_ = NowMs();
}

void NetSession::TakeRest(const RestMessage& rest) {
  // One end of each shot, in order.
  const int expected = theirHashes_.empty() ? 1 : theirHashes_.rbegin()->first + 1;
  if (rest.Shot != expected) {
    return Break("the end of shot " + std::to_string(rest.Shot) + " where shot " + std::to_string(expected) +
                 " ends next");
  }
  theirHashes_[rest.Shot] = rest.Hash;
  progressAt_ = NowMs();
  if (ourHashes_.count(rest.Shot) != 0) Compare(rest.Shot);
}

void NetSession::TakeTableMessage(const TableMessage& table) {
  if (host_) return Break("the guest cannot send its table: the host's table wins");
  // The host sends one only after its own end of that shot, and only when
  // the guest's hash differed.
  const auto theirs = theirHashes_.find(table.Shot);
  if (theirs == theirHashes_.end()) return Break("a table for a shot the host has not ended");
  if (table_) return Break("a second table before the first was taken");
  const auto ours = ourHashes_.find(table.Shot);
  if (ours != ourHashes_.end() && ours->second == theirs->second) return Break("a table for a shot whose tables agree");
  const std::string problem = TableProblem(table);
  if (!problem.empty()) return Break("an impossible table: " + problem);
  table_ = table;
  progressAt_ = NowMs();
}

void NetSession::Compare(int shot) {
  const ShotComparison comparison{shot, ourHashes_[shot], theirHashes_[shot]};
  if (comparison.Agree()) {
    if (table_ && table_->Shot == shot) return Break("a table for a shot whose tables agree");
  } else if (!host_) {
    differed_[shot] = true;
  }
  comparisons_.push_back(comparison);
}

void NetSession::StartMatch(const MatchStartMessage& start) {
  ClearMatch();
  Send(start);
}

std::optional<MatchStartMessage> NetSession::TakeMatchStart() {
  std::optional<MatchStartMessage> start;
  start.swap(start_);
  return start;
}

void NetSession::ClearMatch() {
  // The shots count from 1 again. What the last match left and was not
  // yet taken (the comparison of its last shot, the host's table for it)
  // came before the start in the stream and is still the caller's.
  ourHashes_.clear();
  theirHashes_.clear();
  aim_.reset();
  aimViews_ = 0;
}

void NetSession::SendIntent(const ShotIntent& intent) {
  if (Ended()) return;
  Send(IntentMessage{LocalPlayer(), intent});
}

std::optional<ShotIntent> NetSession::TakeIntent() {
  if (intents_.empty()) return std::nullopt;
  const ShotIntent next = intents_.front();
  intents_.pop_front();
  return next;
}

void NetSession::SendRest(int shot, std::uint64_t hash) {
  if (Ended()) return;
  ourHashes_[shot] = hash;
  Send(RestMessage{shot, hash});
  if (theirHashes_.count(shot) != 0) Compare(shot);
}

std::optional<ShotComparison> NetSession::TakeComparison() {
  if (comparisons_.empty()) return std::nullopt;
  const ShotComparison next = comparisons_.front();
  comparisons_.pop_front();
  return next;
}

void NetSession::SendTable(const TableMessage& table) {
  if (Ended()) return;
  Send(table);
}

std::optional<TableMessage> NetSession::TakeTable() {
  if (!table_ || differed_.count(table_->Shot) == 0) return std::nullopt;
  differed_.erase(table_->Shot);
  std::optional<TableMessage> table;
  table.swap(table_);
  return table;
}

void NetSession::SendAim(const AimMessage& aim) {
  if (Ended()) return;
  Send(aim);
}

std::optional<AimMessage> NetSession::TakeAim() {
  std::optional<AimMessage> aim;
  aim.swap(aim_);
  return aim;
}

std::uint32_t NetSession::SinceProgressMs() const { return NowMs() - progressAt_; }

void NetSession::RestartProgressClock() { progressAt_ = NowMs(); }

void NetSession::Break(const std::string& problem) {
  if (Ended()) return;
  link_->Drop();
  EndWith(NetEnd::Broke, problem);
}

void NetSession::Close(std::uint32_t timeoutMs) { link_->Close(timeoutMs); }

void NetSession::EndWith(NetEnd end, const std::string& detail) {
  if (Ended()) return;
  phase_ = Phase::Ended;
  end_ = end;
  endDetail_ = detail;
  intents_.clear();
}

void NetSession::Send(const NetMessage& message) {
  if (link_->Send(message)) link_->Flush();
}

}  // namespace vellicor
