#include <gtest/gtest.h>

#include <cmath>

#include "physics/pool_balls.h"

namespace vellicor {
namespace {

// Every ball off the table except those a test puts back.
class BallsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    balls.CreatePhysicalBalls();
    balls.SetRandomSource([] { return 0.5; });
    balls.RackBalls();
  }
  void Lone(int index, Vector3 position, Vector3 velocity) {
    for (auto& ball : balls.BallRecords) ball.SinkCounter = static_cast<std::int16_t>(21);
    balls.BallRecords[index].SinkCounter = 0;
    balls.SetPosition(index, position);
    balls.SetVelocity(index, velocity);
  }
  PoolBalls balls;
};

TEST(Balls, EverythingIsZeroBeforeCreation) {
  PoolBalls balls;
  EXPECT_EQ(balls.SinkTicks, 0);
  EXPECT_EQ(balls.Radius, 0.0f);
  EXPECT_EQ(balls.GetBallMatrix(3), Matrix4{});
  EXPECT_TRUE(balls.IsOnTable(3));
  EXPECT_FALSE(balls.IsAnyBallMoving());
}

TEST(Balls, GroupsAndConstants) {
  PoolBalls balls;
  balls.CreatePhysicalBalls();
  EXPECT_EQ(balls.GetCount(), 16);
  float mass = 0, radius = 0, restitution = 0;
  balls.GetPhysicalConstants(mass, radius, restitution);
  EXPECT_EQ(mass, 0.1f);
  EXPECT_EQ(radius, 0.05f);
  EXPECT_EQ(restitution, 1.0f);
  const BallGroup R = BallGroup::Red, Y = BallGroup::Yellow;
  const BallGroup expected[16] = {BallGroup::Cue, R, Y, R, Y, Y, Y, R, BallGroup::Eight,
                                  R, R, Y, Y, Y, R, R};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(balls.GetGroup(i), expected[i]) << "ball " << i;
}

TEST_F(BallsTest, RackPositions) {
  // u = 0.5 puts the middle row at z0 = 1.025.
  const double z0 = 1.025;
  auto at = [](double x, double z) {
    return MakeVector3(static_cast<float>(x), 0.05f, static_cast<float>(z));
  };
  EXPECT_EQ(balls.GetPosition(0), MakeVector3(0, 0.05f, -1));
  EXPECT_EQ(balls.GetPosition(15), at(0, z0 - 0.2));   // apex, towards the cue ball
  EXPECT_EQ(balls.GetPosition(8), at(0, z0));          // black in the middle of row 3
  EXPECT_EQ(balls.GetPosition(11), at(-0.05, z0 + 0.1));
  EXPECT_EQ(balls.GetPosition(1), at(0.2, z0 + 0.2));
  EXPECT_EQ(balls.GetPosition(5), at(-0.2, z0 + 0.2));
  EXPECT_EQ(balls.GetPosition(10), at(0.1, z0));
  EXPECT_EQ(balls.GetPosition(14), at(-0.05, z0 - 0.1));
  for (int i = 0; i < 16; ++i) {
    Matrix4 m = balls.GetBallMatrix(i);
    m.m[3][0] = m.m[3][1] = m.m[3][2] = 0;
    EXPECT_EQ(m, IdentityMatrix()) << "ball " << i;
    EXPECT_TRUE(balls.IsOnTable(i));
    EXPECT_EQ(balls.GetPocket(i), 0);
  }
  EXPECT_EQ(balls.SinkTicks, 20);
}

TEST(Balls, RackDrawsOneNumberPerRackAndKeepsTheTriangleInRange) {
  PoolBalls balls;
  balls.CreatePhysicalBalls();
  int draws = 0;
  balls.SetRandomSource([&] { ++draws; return 0.999999; });
  balls.RackBalls();
  EXPECT_EQ(draws, 1);
  EXPECT_LT(balls.GetPosition(8).z, 1.15f);
  // The clock-seeded default stays within [0.9, 1.15).
  PoolBalls fresh;
  fresh.CreatePhysicalBalls();
  fresh.RackBalls();
  EXPECT_GE(fresh.GetPosition(8).z, 0.9f);
  EXPECT_LT(fresh.GetPosition(8).z, 1.15f);
}

// The Real physics' rack, eight-ball's triangle and nine-ball's diamond:
// every pair of racked balls at least touching and never overlapping,
// neighbours within a few thousandths of a radius of touching, the apex
// on the foot spot, rows about sqrt(3) R apart, and the gaps drawn from the
// rack's number (the same number, the same rack).
TEST(Balls, TightRackTouchesWithTinyGapsAndTheApexOnTheFootSpot) {
  struct Case {
    bool nineBall;
    int lastBall, apex, neighbours;
  };
  // Neighbours: touching pairs of a triangle of 15 (30) and a diamond of 9 (16).
  for (const Case& c : {Case{false, 15, 15, 30}, Case{true, 9, 1, 16}}) {
    for (double u : {0.0, 0.37, 0.999}) {
      PoolBalls balls;
      balls.CreatePhysicalBalls();
      balls.TightRack = true;
      balls.SetRandomSource([u] { return u; });
      c.nineBall ? balls.RackNineBall() : balls.RackBalls();
      const float r = balls.Radius;
      SCOPED_TRACE(testing::Message() << (c.nineBall ? "nine-ball" : "eight-ball") << " u " << u);
      EXPECT_NEAR(balls.GetPosition(c.apex).z, kRackFootSpot, 0.002f * r);
      EXPECT_NEAR(balls.GetPosition(c.apex).x, 0, 0.002f * r);
      EXPECT_EQ(balls.FrontSpot, kRackFootSpot);
      EXPECT_EQ(balls.GetPosition(0), MakeVector3(0, r, -1));
      int touching = 0;
      for (int i = 1; i <= c.lastBall; ++i) {
        for (int j = i + 1; j <= c.lastBall; ++j) {
          const Vector3 a = balls.GetPosition(i), b = balls.GetPosition(j);
          const float d = std::hypot(a.x - b.x, a.z - b.z);
          EXPECT_GE(d, 2 * r) << i << "-" << j;
          if (d < 2 * r * 1.005f) ++touching;
        }
      }
      EXPECT_EQ(touching, c.neighbours);
      // The second row behind the apex.
      const float rows = std::abs(balls.GetPosition(c.nineBall ? 9 : 8).z - kRackFootSpot);
      EXPECT_NEAR(rows, 2 * std::sqrt(3.0f) * r, 0.01f * r);
    }
  }
  // The gaps follow the rack's number.
  PoolBalls a, b;
  for (PoolBalls* balls : {&a, &b}) {
    balls->CreatePhysicalBalls();
    balls->TightRack = true;
  }
  a.SetRandomSource([] { return 0.25; });
  b.SetRandomSource([] { return 0.75; });
  a.RackBalls();
  b.RackBalls();
  EXPECT_NE(a.GetPosition(3), b.GetPosition(3));
  a.SetRandomSource([] { return 0.75; });
  a.RackBalls();
  for (int i = 0; i < kBallCount; ++i) EXPECT_EQ(a.GetPosition(i), b.GetPosition(i)) << "ball " << i;
}

TEST_F(BallsTest, RackLeavesAnyMovingAlone) {
  balls.SetCueVelocity({});
  balls.RackBalls();
  EXPECT_TRUE(balls.IsAnyBallMoving());
}

TEST_F(BallsTest, GuardedAccessorsIgnoreIndicesOutsideTheSet) {
  for (int index : {-1, 16, 1000}) {
    balls.SetVelocity(index, MakeVector3(1, 2, 3));
    balls.SetAngularVelocity(index, MakeVector3(1, 2, 3));
    balls.SetPosition(index, MakeVector3(1, 2, 3));
    balls.SetPocket(index, 3);
    balls.SetBallMatrix(index, IdentityMatrix());
    EXPECT_EQ(balls.GetPocket(index), 0);
    EXPECT_EQ(balls.GetVelocity(index), Vector3{});
    EXPECT_EQ(balls.GetAngularVelocity(index), Vector3{});
    EXPECT_EQ(balls.GetPosition(index), Vector3{});
    EXPECT_EQ(balls.GetBallMatrix(index), Matrix4{});
  }
  for (int i = 0; i < 16; ++i) EXPECT_EQ(balls.GetVelocity(i), Vector3{});
}

TEST_F(BallsTest, SetPositionKeepsTheOrientation) {
  const Matrix4 turned = MultiplyMatrices(RotationYMatrix(0.3f), TranslationMatrix(1, 2, 3));
  balls.SetBallMatrix(4, turned);
  balls.SetPosition(4, MakeVector3(0.5f, 0.05f, 0.25f));
  const Matrix4 m = balls.GetBallMatrix(4);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) EXPECT_EQ(m.m[r][c], turned.m[r][c]);
  }
  EXPECT_EQ(balls.GetPosition(4), MakeVector3(0.5f, 0.05f, 0.25f));
}

TEST_F(BallsTest, LoneBallComesToRestAfter733Ticks) {
  Lone(0, MakeVector3(0, 0.05f, -1), MakeVector3(0, 0, 1));
  balls.SetCueVelocity(MakeVector3(0, 0, 1));
  int ticks = 0;
  while (balls.IsAnyBallMoving() && ticks < 2000) {
    balls.MoveBalls();
    ++ticks;
  }
  EXPECT_EQ(ticks, 733);
  // The travel tends to 2 v; after 733 ticks 0.9875^733 of it is still left
  // (about 1e-4), and single-precision steps add a few ulps of drift per tick.
  EXPECT_NEAR(balls.GetPosition(0).z, 0.9998f, 1e-4f);
  EXPECT_EQ(balls.GetPosition(0).x, 0.0f);
  EXPECT_EQ(balls.GetVelocity(0), Vector3{});
  EXPECT_EQ(balls.GetAngularVelocity(0), Vector3{});
}

TEST_F(BallsTest, FirstTickAtFullPowerAndTheRollingSpin) {
  Lone(0, MakeVector3(0, 0.05f, -1), MakeVector3(0, 0, 7));
  balls.MoveBalls();
  // 7 x 0.025 added in double precision and stored as a single.
  EXPECT_EQ(balls.GetPosition(0).z, static_cast<float>(-1.0 + 7.0f * 0.025));
  EXPECT_EQ(balls.GetVelocity(0).z, 7.0f * static_cast<float>(0.9875));
  // From the undamped velocity: (v x down) / r = (7 / 0.05, 0, 0).
  EXPECT_EQ(balls.GetAngularVelocity(0), MakeVector3(140, 0, 0));
  EXPECT_TRUE(balls.IsAnyBallMoving());
}

TEST_F(BallsTest, RollingTurnsTheTopTowardsTheMotion) {
  Lone(0, MakeVector3(0, 0.05f, 0), MakeVector3(0, 0, 1));
  balls.MoveBalls();
  // One tick rolls 0.025, an angle of 0.5 rad about +x.
  const Matrix4 m = balls.GetBallMatrix(0);
  // The ball's local up axis (row 2) after the turn: (0, cos 0.5, sin 0.5).
  // Single-precision trigonometry and one matrix product: a few ulps.
  EXPECT_NEAR(m.m[1][0], 0.0f, 1e-6f);
  EXPECT_NEAR(m.m[1][1], std::cos(0.5f), 1e-6f);
  EXPECT_NEAR(m.m[1][2], std::sin(0.5f), 1e-6f);
  EXPECT_EQ(balls.GetPosition(0), MakeVector3(0, 0.05f, 0.025f));
}

TEST_F(BallsTest, RotationStaysRigidOverALongRoll) {
  Lone(3, MakeVector3(0, 0.05f, 0), MakeVector3(3, 0, 4));
  for (int tick = 0; tick < 300; ++tick) balls.MoveBalls();
  const Matrix4 m = balls.GetBallMatrix(3);
  // Rows stay unit and orthogonal; 300 single-precision products drift by
  // well under 1e-4.
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      const float dot = m.m[r][0] * m.m[c][0] + m.m[r][1] * m.m[c][1] + m.m[r][2] * m.m[c][2];
      EXPECT_NEAR(dot, r == c ? 1.0f : 0.0f, 1e-4f);
    }
  }
}

TEST_F(BallsTest, TheStoppingTickStillMovesByTheUndampedVelocity) {
  Lone(2, MakeVector3(0, 0.05f, 0), MakeVector3(0, 0, 0.0001f));
  const Matrix4 before = balls.GetBallMatrix(2);
  balls.MoveBalls();
  EXPECT_EQ(balls.GetPosition(2).z, static_cast<float>(0.0001f * 0.025));
  EXPECT_EQ(balls.GetVelocity(2), Vector3{});
  EXPECT_EQ(balls.GetAngularVelocity(2), Vector3{});
  EXPECT_FALSE(balls.IsAnyBallMoving());
  // It does not turn.
  Matrix4 after = balls.GetBallMatrix(2);
  after.m[3][2] = before.m[3][2];
  EXPECT_EQ(after, before);
}

TEST_F(BallsTest, ZeroCueVelocityStillMarksMovingUntilTheNextTick) {
  balls.SetCueVelocity({});
  EXPECT_TRUE(balls.IsAnyBallMoving());
  balls.MoveBalls();
  EXPECT_FALSE(balls.IsAnyBallMoving());
}

TEST_F(BallsTest, SinkCounterAndPocketStates) {
  balls.SetPocket(5, 2);
  balls.SetVelocity(5, MakeVector3(1, 0, 0));
  const Matrix4 held = balls.GetBallMatrix(5);
  for (int tick = 1; tick <= 40; ++tick) {
    balls.MoveBalls();
    EXPECT_EQ(balls.BallRecords[5].SinkCounter, std::min(tick, 21)) << "tick " << tick;
    EXPECT_FALSE(balls.IsOnTable(5));
  }
  EXPECT_EQ(balls.GetBallMatrix(5), held);
  EXPECT_EQ(balls.GetPocket(5), 2);

  balls.CommitPocketedBalls();
  EXPECT_EQ(balls.GetPocket(5), 0);
  EXPECT_EQ(balls.BallRecords[5].SinkCounter, 21);
  // An off-table ball stays put and uncounted.
  balls.MoveBalls();
  EXPECT_EQ(balls.BallRecords[5].SinkCounter, 21);
  EXPECT_EQ(balls.GetBallMatrix(5), held);
}

TEST_F(BallsTest, CommitGoesStraightOffTableAndReturnCueBall) {
  balls.SetPocket(0, 6);
  balls.SetPosition(0, MakeVector3(-0.8f, 0, -1.8f));
  balls.MoveBalls();  // sinking, counter 1
  balls.CommitPocketedBalls();
  EXPECT_EQ(balls.BallRecords[0].SinkCounter, 21);
  EXPECT_FALSE(balls.IsOnTable(0));
  balls.ReturnCueBall();
  EXPECT_TRUE(balls.IsOnTable(0));
  EXPECT_EQ(balls.GetPosition(0), MakeVector3(-0.8f, 0, -1.8f));  // until placed by hand

  // With nothing pocketed, neither call changes anything.
  const auto before = balls.BallRecords;
  balls.CommitPocketedBalls();
  balls.ReturnCueBall();
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(balls.BallRecords[i].SinkCounter, before[i].SinkCounter);
    EXPECT_EQ(balls.BallRecords[i].Pocket, before[i].Pocket);
  }
}

}  // namespace
}  // namespace vellicor
