// Network play in the window: one match against a person at another
// computer, over the game's own network layer (src/net, docs/network.md).
// The host waits on a UDP port and is player 1, who breaks; the guest
// connects to it. Each side plays only its own turns; the other's arrive
// as intents and reach the game through the seam every player uses (a
// PlayerSource whose decisions come from the network). While the other
// aims, his camera and power arrive on the unreliable channel.
//
// Everything runs on the game's thread: Poll is called from the window's
// event pump, once a frame, and never waits.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/player_source.h"
#include "game/ports.h"
#include "net/session.h"

namespace vellicor {

// The other player: his decisions come over the network and are handed to
// the game as soon as it asks for them and they fit.
class RemotePlayerSource final : public PlayerSource {
 public:
  bool TakesWindowInput() const override { return false; }
  const char* LabelTag() const override { return ""; }
  void TakeTurn(IntentKind kind, TurnStage& stage) override;

  // A decision received; "" or the problem when it cannot be what the game
  // waits for (the peer then broke the protocol).
  std::string Take(const ShotIntent& intent);
  // The other player's aim view while the game waits for his strike.
  void ShowAim(const Vector3& eye, const Vector3& cueBall, float power);
  void Reset();
  // Decisions have arrived that the game has not asked for yet.
  bool Holding() const { return !queue_.empty(); }
  // A decision that had arrived early and did not fit the turn when the
  // game asked for it: the problem, once ("" for none).
  std::string TakeRefusal();

 private:
  std::string Deliver();

  TurnStage* stage_ = nullptr;
  IntentKind asked_ = IntentKind::Strike;
  bool waiting_ = false;
  std::deque<ShotIntent> queue_;
  std::string refusal_;
};

// The options both sides must share, from this window's settings.
struct NetworkChoices {
  GameType Game = GameType::EightBall;
  PhysicsModel Physics = PhysicsModel::FixedTick;
  bool NameEightBallPocket = false;
};

class NetworkPlay {
 public:
  enum class Phase {
    Idle,       // no network match
    Hosting,    // listening, no guest yet
    Joining,    // connecting, or greeting
    Playing,    // the match goes on
    Ended,      // the other side left, refused or broke the protocol: a match
                // in play is over, its table and record stay
  };

  // Starts listening on port (0: any free one); false and a line in
  // Problem() when it cannot.
  bool Host(std::uint16_t port, const NetworkChoices& choices);
  // Starts connecting to "HOST" and port; false and a line in Problem().
  bool Join(const std::string& host, const std::string& port, const NetworkChoices& choices);
  // Leaves: says goodbye to the other side (a match in play ends there, as
  // a decided one does).
  void Leave(GameControl& game);

  // Takes in what arrived and sends this side's aim view; never waits.
  void Poll(GameControl& game, float power);

  Phase State() const { return phase_; }
  bool Active() const { return phase_ != Phase::Idle; }
  bool IsHost() const { return host_; }
  std::uint16_t Port() const { return session_ ? session_->LocalPort() : 0; }
  // Why connecting failed or the match ended (one line, English).
  const std::string& Problem() const { return problem_; }
  // The other side left or fell silent: the window says so.
  bool OpponentLeft() const { return opponentLeft_; }
  // The match in play ended from the other side: he left, fell silent or
  // was dropped for breaking the protocol (the window says so too).
  bool MatchCutShort() const { return matchCutShort_; }

 private:
  void Start(GameControl& game, double rack);
  void End(GameControl& game, const std::string& problem, bool opponentLeft);
  // The session ended: the line says how.
  void EndAsSessionDid(GameControl& game);
  // The other side broke the protocol: it is dropped and the match ends.
  void Break(GameControl& game, const std::string& problem);
  // Both hashes of a shot are known: the log says whether they agree; where
  // they differ the host sends the table it had after that shot and the
  // guest takes it once it is there.
  void TakeComparisons(GameControl& game);
  void Compare(GameControl& game, const ShotComparison& compared);
  void TakeHostTable(GameControl& game);
  // The log's line on who decides next after this shot, once its tables
  // are settled (the host's wins where they differ).
  void NoteNextTurn(int shot);
  NetMatchOptions Options() const;

  std::unique_ptr<NetSession> session_;
  Phase phase_ = Phase::Idle;
  bool host_ = false;
  NetworkChoices choices_;
  std::string problem_;
  bool opponentLeft_ = false;
  bool matchCutShort_ = false;
  RemotePlayerSource remote_;
  // The host: its tables at rest of the shots whose guest hash is still to
  // come. The guest: the shot whose difference waits for the host's table
  // (0: none) and the host's hash of it.
  std::map<int, RestingTable> ourTables_;
  int tableAwaited_ = 0;
  std::uint64_t hostHash_ = 0;
  // Who decides next after each shot whose tables are not yet settled, as
  // this side's game judged it.
  std::map<int, std::string> nextTurns_;
  // Inside the game's hook at a shot's end, a break is told at the next poll.
  bool inHook_ = false;
  std::string pendingBreak_;
  std::uint32_t lastAim_ = 0;
};

// The machine's IPv4 addresses (the loopback last), for the host's dialog.
std::vector<std::string> LocalAddresses();

}  // namespace vellicor
