// The network session against hostile peers over 127.0.0.1: each fault a
// peer could use to hold a side open, impose a table or slip a decision in
// out of turn ends the conversation with one line. Every loop is bounded.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "net/session.h"

namespace vellicor {
namespace {

using Clock = std::chrono::steady_clock;

// A host session and a guest session greeted over loopback.
struct Pair {
  Pair() {
    std::string error;
    host = NetSession::Host({"127.0.0.1", 0}, {}, "person", error);
    EXPECT_TRUE(host) << error;
    guest = NetSession::Join({"127.0.0.1", host->LocalPort()}, {}, "low", error);
    EXPECT_TRUE(guest) << error;
    EXPECT_TRUE(ServiceUntil(
        [&] { return host->State() == NetSession::Phase::Ready && guest->State() == NetSession::Phase::Ready; }));
  }
  // Services both until done holds (asked once a round: it may take what
  // it looks for) or ms have passed.
  bool ServiceUntil(const std::function<bool()>& done, int ms = 5000) {
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < until) {
      if (done()) return true;
      host->Service(2);
      guest->Service(2);
    }
    return false;
  }
  std::unique_ptr<NetSession> host, guest;
};

TEST(NetSession, GreetsAndCarriesAMatch) {
  Pair p;
  EXPECT_EQ(p.host->TheirPlayer(), "low");
  EXPECT_EQ(p.guest->TheirPlayer(), "person");
  p.host->StartMatch({1, 1, 0.25, 0});
  std::optional<MatchStartMessage> start;
  ASSERT_TRUE(p.ServiceUntil([&] { return (start = p.guest->TakeMatchStart()).has_value(); }));
  EXPECT_EQ(start->Rack, 0.25);
  p.guest->SendIntent(PocketIntent{PocketNumber::Of(3)});
  ASSERT_TRUE(p.ServiceUntil([&] { return p.host->IntentWaiting(); }));
  EXPECT_EQ(KindOf(*p.host->TakeIntent()), IntentKind::Pocket);
  EXPECT_FALSE(p.host->TakeIntent());
  p.host->SendRest(1, 7);
  p.guest->SendRest(1, 8);
  std::optional<ShotComparison> atHost;
  ASSERT_TRUE(p.ServiceUntil([&] { return (atHost = p.host->TakeComparison()).has_value(); }));
  EXPECT_EQ(atHost->Ours, 7u);
  EXPECT_EQ(atHost->Theirs, 8u);
}

// A table at rest that can be played from: each ball on the cloth, apart.
TableMessage PlayableTable() {
  TableMessage t;
  for (int i = 0; i < kBallCount; ++i) {
    t.Balls[i].Matrix = IdentityMatrix();
    t.Balls[i].Matrix.m[3][0] = -0.6f + 0.3f * static_cast<float>(i % 5);
    t.Balls[i].Matrix.m[3][1] = 0.05f;
    t.Balls[i].Matrix.m[3][2] = -1.5f + 0.4f * static_cast<float>(i / 5);
  }
  t.State = 2;
  return t;
}

TEST(NetSession, AReceivedTableIsCheckedAsAPlacementIs) {
  struct Case {
    const char* name;
    std::function<void(TableMessage&)> change;
    const char* problem;
  };
  const Case cases[] = {
      {"a playable table", [](TableMessage&) {}, ""},
      {"sixteen balls on one spot",
       [](TableMessage& t) {
         for (auto& b : t.Balls) b.Matrix.m[3][0] = 0, b.Matrix.m[3][2] = 0;
       },
       "the table's ball 1 overlaps ball 0"},
      {"a ball a unit above the cloth", [](TableMessage& t) { t.Balls[4].Matrix.m[3][1] = 1.05f; },
       "the table's ball 4 is 1 off the cloth"},
      {"a ball beyond a cushion", [](TableMessage& t) { t.Balls[2].Matrix.m[3][0] = 0.99f; },
       "the table's ball 2 at 0.99, -1.5 is outside the cushions"},
      // A pocketed ball lies where the pocket keeps it: off the table.
      {"pocketed balls on one spot anywhere",
       [](TableMessage& t) {
         for (int i = 9; i < kBallCount; ++i) {
           t.Balls[i].Matrix = IdentityMatrix();
           t.Balls[i].Pocket = 2;
           t.Balls[i].SinkCounter = 21;
         }
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TableMessage t = PlayableTable();
    c.change(t);
    EXPECT_EQ(TableProblem(t), c.problem);
  }

  // Over the wire: the guest refuses the host's impossible table in one
  // line, and the match ends.
  Pair p;
  p.host->StartMatch({1, 1, 0.25, 0});
  p.guest->SendRest(1, 5);
  p.host->SendRest(1, 6);
  TableMessage bad = PlayableTable();
  bad.Shot = 1;
  // The highest the decoder lets a ball be: it leaves the rest to the check.
  bad.Balls[7].Matrix.m[3][1] = 1.0f;
  p.host->SendTable(bad);
  ASSERT_TRUE(p.ServiceUntil([&] { return p.guest->Ended(); }));
  EXPECT_EQ(p.guest->EndedBy(), NetEnd::Broke);
  EXPECT_EQ(p.guest->EndDetail(), "an impossible table: the table's ball 7 is 0.95 off the cloth");
  EXPECT_FALSE(p.guest->TakeTable());
}

TEST(NetSession, APeerCannotHoldTheHostOpen) {
  // A bare peer that connects and never says hello is dropped once the
  // hello's time is up, aim views or not (they may overtake a hello, and
  // are let go before it, but they are no hello).
  for (const bool aims : {false, true}) {
    SCOPED_TRACE(aims ? "aim views instead of a hello" : "silent");
    std::string error;
    auto host = NetSession::Host({"127.0.0.1", 0}, {}, "person", error);
    ASSERT_TRUE(host) << error;
    host->SetHelloLimitMs(300);
    auto peer = NetLink::Join({"127.0.0.1", host->LocalPort()}, error);
    ASSERT_TRUE(peer) << error;
    const Clock::time_point until = Clock::now() + std::chrono::seconds(5);
    while (!peer->Connected() && Clock::now() < until) host->Service(2), peer->Poll(2);
    while (!host->Ended() && Clock::now() < until) {
      if (aims) {
        peer->Send(AimMessage{{0, 1, 2}, {0, 0.05f, 0}, 0});
        peer->Flush();
      }
      host->Service(2);
      peer->Poll(2);
    }
    ASSERT_TRUE(host->Ended());
    EXPECT_EQ(host->EndedBy(), NetEnd::NoHello);
    EXPECT_EQ(host->AimViewsHeard(), 0);
  }
  {
    // Aim views are no progress: the clock the tool's wait reads goes on.
    Pair p;
    p.host->RestartProgressClock();
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(400);
    while (Clock::now() < until) {
      p.guest->SendAim(AimMessage{{0, 1, 2}, {0, 0.05f, 0}, 0});
      p.ServiceUntil([] { return false; }, 40);
    }
    EXPECT_GT(p.host->AimViewsHeard(), 0);
    EXPECT_GE(p.host->SinceProgressMs(), 400u);
  }
}

TEST(NetSession, DecisionsOutOfTurnAndOversizedPacketsAreRefusedWithALine) {
  {
    Pair p;
    p.host->StartMatch({1, 1, 0.25, 0});
    p.host->SetLocalDeciding(true);
    p.guest->SendIntent(StrikeIntent{{1, 0, 0}, 3.0f, {}});
    ASSERT_TRUE(p.ServiceUntil([&] { return p.host->Ended(); }));
    EXPECT_EQ(p.host->EndDetail(), "a decision sent out of turn");
    EXPECT_FALSE(p.host->TakeIntent());
    ASSERT_TRUE(p.ServiceUntil([&] { return p.guest->Ended(); }));
    EXPECT_EQ(p.guest->EndedBy(), NetEnd::Left);
  }
  {
    // Above the protocol's limit, below ENet's: the decoder sees it.
    Pair p;
    ASSERT_TRUE(p.guest->Link().SendBytes(std::string(70'000, ' '), NetChannel::Reliable));
    p.guest->Link().Flush();
    ASSERT_TRUE(p.ServiceUntil([&] { return p.host->Ended(); }));
    EXPECT_EQ(p.host->EndedBy(), NetEnd::Broke);
    EXPECT_EQ(p.host->EndDetail(), "a message of 70000 bytes, above the limit of 65536");
  }
}

// Both sides stalled longer than the silence (a loaded machine): the first
// to poll again does not take its own deafness for the other's silence,
// and the connection goes on.
TEST(NetSession, ASideThatStalledDoesNotBlameItsPeer) {
  std::string error;
  auto host = NetLink::Host({"127.0.0.1", 0}, error);
  ASSERT_TRUE(host) << error;
  auto guest = NetLink::Join({"127.0.0.1", host->LocalPort()}, error);
  ASSERT_TRUE(guest) << error;
  host->SetSilenceMs(1500);
  guest->SetSilenceMs(1500);
  Clock::time_point until = Clock::now() + std::chrono::seconds(5);
  while (!(host->Connected() && guest->Connected()) && Clock::now() < until) host->Poll(2), guest->Poll(2);
  ASSERT_TRUE(host->Connected() && guest->Connected());
  std::this_thread::sleep_for(std::chrono::milliseconds(2000));
  bool gone = false;
  until = Clock::now() + std::chrono::milliseconds(1000);
  while (Clock::now() < until) {
    for (NetLink* side : {guest.get(), host.get()}) {
      if (std::optional<NetEvent> event = side->Poll(2)) gone |= event->What == NetEvent::Kind::Disconnected;
    }
  }
  EXPECT_FALSE(gone);
  EXPECT_TRUE(host->Connected() && guest->Connected());
}

}  // namespace
}  // namespace vellicor
