// Nine-ball's rules, row by row through the pure verdict: each case sets the
// match before the shot and the shot's outcome as the table world reports it,
// and checks the whole verdict. Then the physics that the rules read: the
// rack, the spot for the 9 and which balls reached a cushion after the first
// contact, in both physics models.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <set>
#include <utility>
#include <vector>

#include "core/shot_power.h"
#include "physics/table_world.h"
#include "rules/rules.h"

namespace vellicor {
namespace {

struct NineCase {
  const char* name;
  // Before the shot.
  int current;
  std::array<std::int16_t, 2> fouls;
  bool isBreak;
  PushOut pushOut;
  std::vector<int> alreadyOff;  // object balls down before the shot
  // The shot.
  int firstBall;
  std::vector<std::pair<int, int>> pocketed;  // ball, pocket
  std::vector<int> cushioned;                 // balls at a cushion after the contact
  // The verdict.
  bool foul;
  FoulReason reason;
  int next;
  int winner;
  bool ballInHand;
  bool spottedNine;
  std::array<std::int16_t, 2> foulsAfter;
  PushOut pushOutAfter;
};

void PrintTo(const NineCase& c, std::ostream* out) { *out << c.name; }

constexpr PushOut kNone = PushOut::None, kAllowed = PushOut::Allowed, kDeclared = PushOut::Declared,
                  kChoose = PushOut::Choose;
constexpr FoulReason kLegal = FoulReason::None;

const NineCase kCases[] = {
    // The lowest ball first, then the rail rule.
    {"strikes the 1, the cue ball reaches a cushion", 1, {0, 0}, false, kNone, {}, 1, {}, {0},
     false, kLegal, 2, 0, false, false, {0, 0}, kNone},
    {"strikes the 1, only the 1 reaches a cushion", 2, {0, 0}, false, kNone, {}, 1, {}, {1},
     false, kLegal, 1, 0, false, false, {0, 0}, kNone},
    {"strikes the 3 with the 1 and 2 down", 1, {0, 0}, false, kNone, {1, 2}, 3, {}, {0},
     false, kLegal, 2, 0, false, false, {0, 0}, kNone},
    {"pots the 1 and plays on", 1, {0, 0}, false, kNone, {}, 1, {{1, 3}}, {},
     false, kLegal, 1, 0, false, false, {0, 0}, kNone},
    {"pots another ball off the 1", 1, {0, 0}, false, kNone, {}, 1, {{5, 2}}, {},
     false, kLegal, 1, 0, false, false, {0, 0}, kNone},
    {"strikes the 2 first with the 1 up", 1, {0, 0}, false, kNone, {}, 2, {{2, 1}}, {0, 2},
     true, FoulReason::WrongBallFirst, 2, 0, true, false, {1, 0}, kNone},
    {"strikes nothing", 2, {0, 0}, false, kNone, {}, 0, {}, {0},
     true, FoulReason::NoContact, 1, 0, true, false, {0, 1}, kNone},
    {"strikes the 1, nothing drops, no cushion", 1, {0, 0}, false, kNone, {}, 1, {}, {},
     true, FoulReason::NoRail, 2, 0, true, false, {1, 0}, kNone},
    {"pots the cue ball after potting the 4", 1, {0, 0}, false, kNone, {}, 1, {{4, 5}, {0, 2}}, {},
     true, FoulReason::CueBallPocketed, 2, 0, true, false, {1, 0}, kNone},
    // The break.
    {"break pots a ball", 1, {0, 0}, true, kNone, {}, 1, {{6, 4}}, {},
     false, kLegal, 1, 0, false, false, {0, 0}, kAllowed},
    {"break drives four balls to a cushion", 1, {0, 0}, true, kNone, {}, 1, {}, {2, 3, 5, 7},
     false, kLegal, 2, 0, false, false, {0, 0}, kAllowed},
    {"break drives three balls and the cue ball to a cushion", 1, {0, 0}, true, kNone, {}, 1, {},
     {0, 2, 3, 5}, true, FoulReason::WeakBreak, 2, 0, true, false, {1, 0}, kNone},
    {"break strikes the 2 first", 2, {0, 0}, true, kNone, {}, 2, {{3, 1}}, {},
     true, FoulReason::WrongBallFirst, 1, 0, true, false, {0, 1}, kNone},
    {"break pots the 9", 1, {0, 0}, true, kNone, {}, 1, {{9, 6}}, {},
     false, kLegal, 1, 1, false, false, {0, 0}, kNone},
    {"foul on the break: the 9 and the cue ball drop", 1, {0, 0}, true, kNone, {}, 1,
     {{9, 6}, {0, 1}}, {1, 2, 3, 4}, true, FoulReason::CueBallPocketed, 2, 0, true, true, {1, 0}, kNone},
    // The push-out.
    {"push-out allowed but not declared: the rules apply", 2, {0, 0}, false, kAllowed, {}, 1, {}, {},
     true, FoulReason::NoRail, 1, 0, true, false, {0, 1}, kNone},
    {"push-out strikes nothing, no cushion", 2, {0, 0}, false, kDeclared, {}, 0, {}, {},
     false, kLegal, 1, 0, false, false, {0, 0}, kChoose},
    {"push-out strikes the 5 first", 1, {0, 0}, false, kDeclared, {}, 5, {}, {},
     false, kLegal, 2, 0, false, false, {0, 0}, kChoose},
    {"push-out pots the 9: it is spotted", 1, {0, 0}, false, kDeclared, {}, 4, {{9, 2}}, {},
     false, kLegal, 2, 0, false, true, {0, 0}, kChoose},
    {"push-out pots the cue ball", 1, {0, 0}, false, kDeclared, {}, 0, {{0, 3}}, {},
     true, FoulReason::CueBallPocketed, 2, 0, true, false, {1, 0}, kNone},
    // The 9.
    {"combination on the 9 wins", 2, {1, 0}, false, kNone, {1, 2}, 3, {{9, 4}}, {},
     false, kLegal, 2, 2, false, false, {1, 0}, kNone},
    {"the 9 on a wrong first ball is spotted", 1, {0, 0}, false, kNone, {}, 9, {{9, 4}}, {},
     true, FoulReason::WrongBallFirst, 2, 0, true, true, {1, 0}, kNone},
    {"the 9 as the last ball", 1, {0, 0}, false, kNone, {1, 2, 3, 4, 5, 6, 7, 8}, 9, {{9, 1}}, {},
     false, kLegal, 1, 1, false, false, {0, 0}, kNone},
    // Fouls in a row.
    {"second foul in a row: the warning stands", 1, {1, 0}, false, kNone, {}, 2, {}, {0},
     true, FoulReason::WrongBallFirst, 2, 0, true, false, {2, 0}, kNone},
    {"third foul in a row loses the rack", 1, {2, 0}, false, kNone, {}, 0, {}, {},
     true, FoulReason::NoContact, 2, 2, false, false, {3, 0}, kNone},
    {"the 9 on a third foul loses too", 2, {0, 2}, false, kNone, {}, 1, {{9, 2}, {0, 5}}, {},
     true, FoulReason::CueBallPocketed, 1, 1, false, true, {0, 3}, kNone},
    {"a legal shot after two fouls clears them", 1, {2, 2}, false, kNone, {}, 1, {}, {1},
     false, kLegal, 2, 0, false, false, {0, 2}, kNone},
    {"a legal push-out after two fouls clears them", 1, {2, 0}, false, kDeclared, {}, 0, {}, {},
     false, kLegal, 2, 0, false, false, {0, 0}, kChoose},
};

class NineBall : public ::testing::TestWithParam<NineCase> {};

TEST_P(NineBall, Verdict) {
  const NineCase& c = GetParam();
  MatchState match;
  match.CurrentPlayer = static_cast<std::int16_t>(c.current);
  match.Fouls = c.fouls;
  match.Break = c.isBreak;
  match.PushOutState = c.pushOut;

  ShotOutcome shot;
  for (int i = 0; i <= 9; ++i) shot.OnTable[i] = true;
  for (int ball : c.alreadyOff) shot.OnTable[ball] = false;
  shot.FirstBall = static_cast<std::int16_t>(c.firstBall);
  for (const auto& [ball, pocket] : c.pocketed) {
    shot.Pocket[ball] = static_cast<std::int16_t>(pocket);
    // A ball that dropped early in the shot is already off its spot.
    shot.OnTable[ball] = false;
  }
  for (int ball : c.cushioned) shot.CushionAfterContact[ball] = true;

  const Verdict v = NineBallRules().Judge(match, shot);
  EXPECT_EQ(v.Foul, c.foul);
  EXPECT_STREQ(FoulReasonName(v.Reason), FoulReasonName(c.reason));
  EXPECT_EQ(v.NextPlayer, c.next);
  EXPECT_EQ(v.Winner, c.winner);
  EXPECT_EQ(v.BallInHand, c.ballInHand);
  EXPECT_EQ(v.SpottedNine, c.spottedNine);
  EXPECT_EQ(v.Fouls, c.foulsAfter);
  EXPECT_STREQ(PushOutName(v.PushOutState), PushOutName(c.pushOutAfter));
  EXPECT_EQ(v.ThreeFouls, c.foulsAfter[c.current - 1] == 3);
  // Nine-ball knows no groups, colours or named pockets.
  EXPECT_FALSE(v.ChooseColour);
  EXPECT_FALSE(v.NamePocket);
}

INSTANTIATE_TEST_SUITE_P(EveryRule, NineBall, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<NineCase>& param) {
                           std::string name;
                           for (const char* p = param.param.name; *p; ++p) {
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           }
                           return name;
                         });

TEST(NineBallRack, DiamondOnTheFrontSpot) {
  std::set<std::vector<int>> orders;
  for (double u : {0.0, 0.3, 0.61, 0.999}) {
    TableWorld world;
    world.Balls().SetRandomSource([u] { return u; });
    world.RackNineBall();
    const PoolBalls& balls = world.Balls();
    const float apex = static_cast<float>(0.7 + u / 4);
    EXPECT_FLOAT_EQ(balls.FrontSpot, apex);
    EXPECT_FLOAT_EQ(balls.GetPosition(1).x, 0);
    EXPECT_FLOAT_EQ(balls.GetPosition(1).z, apex);
    EXPECT_FLOAT_EQ(balls.GetPosition(9).x, 0);
    EXPECT_NEAR(balls.GetPosition(9).z, apex + 0.2f, 1e-6);
    for (int i = 0; i < kBallCount; ++i) EXPECT_EQ(balls.IsOnTable(i), i <= 9) << i;
    // Nine balls, none sunk into another (neighbours in a row touch, as in
    // the eight-ball rack), all within the diamond.
    std::vector<int> order;
    for (int i = 1; i <= 9; ++i) {
      const Vector3 p = balls.GetPosition(i);
      EXPECT_LE(std::fabs(p.x) + std::fabs(p.z - (apex + 0.2f)) / 2, 0.1f + 1e-5f) << i;
      for (int j = i + 1; j <= 9; ++j) {
        const Vector3 q = balls.GetPosition(j);
        EXPECT_GE(std::hypot(p.x - q.x, p.z - q.z), 0.1f - 1e-5f) << i << " " << j;
      }
    }
    for (float z : {-0.1f, 0.0f, 0.1f, 0.2f}) {
      for (int i = 2; i <= 8; ++i) {
        if (std::fabs(balls.GetPosition(i).z - (apex + 0.2f + z)) < 1e-4f) order.push_back(i);
      }
    }
    orders.insert(order);
  }
  EXPECT_EQ(orders.size(), 4u);
}

TEST(NineBallRack, SpotsTheNineOnTheFrontSpotOrBehindIt) {
  TableWorld world;
  world.Balls().SetRandomSource([] { return 0.5; });
  world.RackNineBall();
  PoolBalls& balls = world.Balls();
  const float spot = balls.FrontSpot;
  // Everything but the 9 down; the 9 spotted on a free spot.
  for (int i = 1; i <= 9; ++i) balls.BallRecords[i].SinkCounter = 21;
  world.SpotBall(9);
  EXPECT_TRUE(balls.IsOnTable(9));
  EXPECT_FLOAT_EQ(balls.GetPosition(9).z, spot);
  EXPECT_FLOAT_EQ(balls.GetPosition(9).x, 0);
  // The 1 stands on the spot: the 9 goes just behind it, touching it.
  balls.BallRecords[9].SinkCounter = 21;
  balls.BallRecords[1].SinkCounter = 0;
  balls.SetPosition(1, {0, 0.05f, spot});
  world.SpotBall(9);
  EXPECT_NEAR(balls.GetPosition(9).z, spot + 0.1f, 0.006f);
  EXPECT_GE(balls.GetPosition(9).z, spot + 0.1f);
}

// A straight break at the indicator's full strength covers more than a
// diameter per classic tick. On these racks (about a quarter of all) the
// contacts of a tick, answered from the highest ball down, let the cue ball
// meet a ball of the second row before the 1; nine-ball's world finds the
// cue ball's first contact in time order. Eight-ball's world keeps the tick
// as it was (its rules never ask what the break struck first).
TEST(NineBallBreak, FullStrengthStrikesTheApexFirst) {
  struct Case {
    double rack;
    int classicFirst;  // what the tick alone strikes first
  };
  for (const Case c : {Case{0.0005, 3}, Case{0.0375, 4}, Case{0.5555, 8}, Case{0.7035, 8}}) {
    SCOPED_TRACE(c.rack);
    auto firstBall = [&](PhysicsModel model, bool inTimeOrder) {
      TableWorld world(model);
      world.SetCueFirstContactInTimeOrder(inTimeOrder);
      world.Balls().SetRandomSource([&] { return c.rack; });
      world.RackNineBall();
      world.Strike({0, 0, kMaxShotPower});
      EXPECT_TRUE(world.RunToRest(100000).AtRest);
      return world.Outcome().FirstBall;
    };
    EXPECT_EQ(firstBall(PhysicsModel::FixedTick, false), c.classicFirst);
    EXPECT_EQ(firstBall(PhysicsModel::FixedTick, true), 1);
    EXPECT_EQ(firstBall(PhysicsModel::Real, true), 1);
  }
}

// A ball struck into a cushion reports it; the cue ball's own cushion before
// it strikes anything does not count.
TEST(NineBallRailRule, CushionsAfterTheFirstContactInBothModels) {
  for (PhysicsModel model : {PhysicsModel::FixedTick, PhysicsModel::Real}) {
    SCOPED_TRACE(static_cast<int>(model));
    TableWorld world(model);
    BallSnapshot balls = world.Snapshot();
    for (int i = 0; i < kBallCount; ++i) {
      balls[i].SinkCounter = 21;
      balls[i].Pocket = 0;
      balls[i].Velocity = {};
      balls[i].AngularVelocity = {};
      balls[i].Matrix = IdentityMatrix();
    }
    auto put = [&](int i, float x, float z) {
      balls[i].SinkCounter = 0;
      balls[i].Matrix = TranslationMatrix(x, 0.05f, z);
    };
    // The cue ball runs into the side cushion and back, striking nothing:
    // its cushion comes before any contact and does not count.
    put(0, 0.5f, -1.0f);
    put(3, 0.0f, 0.5f);
    world.SetUp(balls);
    world.Strike({1.5f, 0, 0});
    world.RunToRest(4000);
    const ShotOutcome miss = world.Outcome();
    EXPECT_EQ(miss.FirstBall, 0);
    for (int i = 0; i < kBallCount; ++i) EXPECT_FALSE(miss.CushionAfterContact[i]) << i;
    // Straight onto the 3 from close: the cue ball follows it slowly and
    // nothing reaches a cushion.
    world.FinishShot();
    balls = world.Snapshot();
    put(0, 0, 0.0f);
    put(3, 0, 0.3f);
    world.SetUp(balls);
    world.Strike({0, 0, 0.4f});
    world.RunToRest(4000);
    const ShotOutcome soft = world.Outcome();
    EXPECT_EQ(soft.FirstBall, 3);
    for (int i = 0; i < kBallCount; ++i) EXPECT_FALSE(soft.CushionAfterContact[i]) << i;
    // Hard onto the 3: it runs into the end cushion.
    world.FinishShot();
    balls = world.Snapshot();
    put(0, 0, 0.0f);
    put(3, 0, 0.3f);
    world.SetUp(balls);
    world.Strike({0, 0, 4.0f});
    world.RunToRest(4000);
    const ShotOutcome hard = world.Outcome();
    EXPECT_EQ(hard.FirstBall, 3);
    EXPECT_TRUE(hard.CushionAfterContact[3]);
  }
}

}  // namespace
}  // namespace vellicor
