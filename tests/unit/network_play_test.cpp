// Network play in the window, against a bare peer over 127.0.0.1: however
// the match in play ends (the other side leaves, breaks the protocol, or
// the person here leaves) the game is told once, and nothing the other
// side sent before the end is played after it.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/link.h"
#include "recording_game.h"
#include "view/pool_camera.h"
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
  void ShowPower(float) override {}
  Vector3 AimLine() const override { return {1, 0, 0}; }
  bool StillWaiting() const override { return waiting; }
  bool BeginFrame() override { return waiting; }
  void EndFrame(bool) override {}
  void Idle() override {}
  bool Submit(const ShotIntent& intent) override {
    submitted.push_back(intent);
    return true;
  }

  bool waiting = true;
  std::vector<ShotIntent> submitted;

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

}  // namespace
}  // namespace vellicor
