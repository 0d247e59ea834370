// NetSession: one network match's conversation, the same for the game's
// window and for vellicor-match --host/--join (docs/network.md): the hellos
// and a refusal, the matches' starts, the other player's decisions, the
// table's hash after every shot and the host's table where they differ,
// the aim views, and every way the conversation can end (a peer that
// leaves, falls silent, never says hello, or breaks the protocol).
//
// It is polled: Service handles what has arrived and the timeouts, waiting
// at most the time it is given, and what came is taken when the caller is
// ready for it (TakeIntent, TakeComparison, TakeTable, TakeAim). It speaks
// in the lower layers' values (intents, hashes, a table message); turning a
// game into those values, and the lines a person reads, stay with the
// callers.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "net/link.h"
#include "net/messages.h"

namespace vellicor {

// The other side's hello comes within this long of connecting, or the
// connection is closed.
inline constexpr int kNetHelloSeconds = 10;
// More decisions waiting than any turn takes: the other side is not
// waiting for this game at all.
inline constexpr std::size_t kMaxWaitingIntents = 16;

// How a conversation ended.
enum class NetEnd {
  None,
  NoAnswer,      // the guest: the host never answered the connection
  NoHello,       // the other side connected and said no hello in time
  Refused,       // the host: the guest's match differs (Detail: as seen here)
  RefusedThere,  // the guest: the host refused the match (Detail: its reason)
  HelloDiffers,  // the guest: the host's hello differs (Detail)
  Broke,         // the other side broke the protocol (Detail: the problem)
  Left,          // the other side said goodbye
  Silent,        // nothing heard for kNetSilenceSeconds while this side listened
};

// Both hashes of one shot.
struct ShotComparison {
  int Shot = 0;
  std::uint64_t Ours = 0, Theirs = 0;
  bool Agree() const { return Ours == Theirs; }
};

// "" when a decision of kind `got` answers a turn that waits for `asked`,
// else the problem, one line (a push-out comes before the strike it goes
// with).
std::string IntentMisfit(IntentKind asked, IntentKind got);

// "" when a received table can be played from: every ball still on the
// table lies on the cloth, inside the cushions and clear of every other;
// else what is wrong, one line.
std::string TableProblem(const TableMessage& table);

class NetSession {
 public:
  enum class Phase {
    Connecting,  // the guest: waiting for the host to answer; the host: for a guest
    Greeting,    // connected, the hellos not yet both there
    Ready,       // the hellos agree: matches can be played
    Ended,
  };

  // Listens (the host) or connects (the guest); null and error when it
  // cannot. This side's hello says its options and who plays its turns
  // ("person", or the computer's level).
  static std::unique_ptr<NetSession> Host(const NetAddress& address, const NetMatchOptions& options,
                                          const std::string& player, std::string& error);
  static std::unique_ptr<NetSession> Join(const NetAddress& address, const NetMatchOptions& options,
                                          const std::string& player, std::string& error);
  ~NetSession();
  NetSession(const NetSession&) = delete;
  NetSession& operator=(const NetSession&) = delete;

  // Handles what has arrived and the timeouts: waits at most timeoutMs for
  // the first event, then takes what else is already there (a bounded
  // number), and returns.
  void Service(std::uint32_t timeoutMs);

  Phase State() const { return phase_; }
  bool Ended() const { return phase_ == Phase::Ended; }
  NetEnd EndedBy() const { return end_; }
  // The end's detail: what differs, the refusal's reason, the broken rule.
  const std::string& EndDetail() const { return endDetail_; }
  bool IsHost() const { return host_; }
  int LocalPlayer() const { return host_ ? 1 : 2; }
  int RemotePlayer() const { return host_ ? 2 : 1; }
  // Who plays the other side's turns as its hello said, once Ready.
  const std::string& TheirPlayer() const { return theirs_.Player; }
  std::uint16_t LocalPort() const { return link_->LocalPort(); }
  bool Connected() const { return link_->Connected(); }
  NetCounters Counters() const { return link_->Counters(); }

  // The host starts a match, and the guest's session at the start's
  // arrival begins one: the shots count from 1 again. The guest takes the
  // host's start once it is there.
  void StartMatch(const MatchStartMessage& start);
  std::optional<MatchStartMessage> TakeMatchStart();

  // This side's player decided.
  void SendIntent(const ShotIntent& intent);
  // The other player's next decision, in the order sent, or not yet.
  std::optional<ShotIntent> TakeIntent();
  bool IntentWaiting() const { return !intents_.empty(); }
  // While this side's own player decides, a decision from the other side
  // is out of turn and refused as it arrives.
  void SetLocalDeciding(bool deciding) { localDeciding_ = deciding; }

  // The end of a shot here: its hash goes to the other side and waits for
  // theirs.
  void SendRest(int shot, std::uint64_t hash);
  // A shot whose two hashes are both known, in the order they completed.
  std::optional<ShotComparison> TakeComparison();
  // The host's table for a shot whose hashes differed (the host sends it,
  // the guest takes it once both hashes are known and it is there); checked
  // as any received table is (TableProblem).
  void SendTable(const TableMessage& table);
  std::optional<TableMessage> TakeTable();

  void SendAim(const AimMessage& aim);
  // The newest aim view heard since the last call.
  std::optional<AimMessage> TakeAim();
  long AimViewsHeard() const { return aimViews_; }

  // Milliseconds since the other side last sent something the protocol
  // waits for (an aim view is none), or since the caller began waiting.
  std::uint32_t SinceProgressMs() const;
  void RestartProgressClock();

  // The caller found the other side's message unplayable: it is dropped
  // and the session ends (EndedBy Broke).
  void Break(const std::string& problem);
  // The last match is decided: the other side may leave without news.
  void Finish() { finished_ = true; }
  bool Finished() const { return finished_; }
  // Says goodbye and waits up to timeoutMs for it to be acknowledged.
  void Close(std::uint32_t timeoutMs);

  // Test-only: a shorter time for the other side's hello.
  void SetHelloLimitMs(std::uint32_t ms) { helloLimitMs_ = ms; }
  // Test-only: the raw link, to send what the encoder never would.
  NetLink& Link() { return *link_; }

 private:
  NetSession(std::unique_ptr<NetLink> link, bool host, const NetMatchOptions& options, const std::string& player);
  void Handle(NetEvent& event);
  void Take(NetMessage& message);
  void TakeHello(const HelloMessage& hello);
  void TakeRest(const RestMessage& rest);
  void TakeTableMessage(const TableMessage& table);
  void Compare(int shot);
  void EndWith(NetEnd end, const std::string& detail);
  void Send(const NetMessage& message);
  void ClearMatch();

  std::unique_ptr<NetLink> link_;
  bool host_ = false;
  HelloMessage ours_, theirs_;
  Phase phase_ = Phase::Connecting;
  NetEnd end_ = NetEnd::None;
  std::string endDetail_;
  bool finished_ = false;
  bool localDeciding_ = false;
  std::uint32_t connectedAt_ = 0;
  std::uint32_t progressAt_ = 0;
  std::uint32_t helloLimitMs_ = kNetHelloSeconds * 1000u;

  std::optional<MatchStartMessage> start_;
  std::deque<ShotIntent> intents_;
  std::map<int, std::uint64_t> ourHashes_, theirHashes_;
  std::deque<ShotComparison> comparisons_;
  // The guest: the host's table, and the shots whose hashes differed and
  // whose table has not been taken yet.
  std::optional<TableMessage> table_;
  std::map<int, bool> differed_;
  std::optional<AimMessage> aim_;
  long aimViews_ = 0;
};

}  // namespace vellicor
