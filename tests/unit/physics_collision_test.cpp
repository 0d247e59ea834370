#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "../bench/break_sweep.h"
#include "physics/pool_balls.h"
#include "physics/pool_collision_controller.h"
#include "core/error.h"
#include "physics/table_world.h"
#include "table/pool_table.h"

namespace vellicor {
namespace {

constexpr float kRadius = 0.05f;

// The game's table and ball set with every ball off the table; a test puts
// on it only the balls it needs.
class CollisionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    balls.SetRandomSource([] { return 0.5; });
    balls.RackBalls();
    for (auto& ball : balls.BallRecords) ball.SinkCounter = 21;
  }
  // A ball on the bed with the rolling spin of its velocity.
  void Put(int index, float x, float z, Vector3 velocity = {}) {
    balls.BallRecords[index].SinkCounter = 0;
    balls.BallRecords[index].Pocket = 0;
    balls.SetPosition(index, MakeVector3(x, kRadius, z));
    balls.SetVelocity(index, velocity);
    balls.SetAngularVelocity(index, Scale(Cross(MakeVector3(0, -1, 0), Scale(velocity, -1)),
                                          1 / kRadius));
  }
  // One tick as the rolling loop runs it.
  void Tick() { world.Step(); }
  float HorizontalDistance(int a, int b) const {
    const Vector3 d = Subtract(balls.GetPosition(a), balls.GetPosition(b));
    return std::sqrt(d.x * d.x + d.z * d.z);
  }

  TableWorld world;
  PoolBalls& balls = world.Balls();
  PoolCollisionController& controller = world.Collisions();
  const TableGeometry& table = world.Table();
};

TEST(CollisionController, CreationFailsWithoutBallsOrTable) {
  PoolTable table;
  table.ComputeGeometry(kTableWidth, kTableLength);
  PoolBalls balls;
  balls.CreatePhysicalBalls();
  for (auto [b, t] : {std::pair<PoolBalls*, PoolTable*>{nullptr, &table}, {&balls, nullptr}}) {
    PoolCollisionController controller;
    try {
      controller.CreateController(b, t);
      FAIL() << "creation should fail";
    } catch (const GameError& error) {
      EXPECT_EQ(error.Code(), 0x80040003u);
      EXPECT_STREQ(error.Description(), "Unable to create the Collision Controller");
    }
  }
}

TEST_F(CollisionTest, CreationTakesConstantsAndNormals) {
  EXPECT_EQ(controller.BallTotal, 16);
  EXPECT_EQ(controller.Mass, 0.1f);
  EXPECT_EQ(controller.Radius, 0.05f);
  // (2 x 0.05f)^2 formed in double precision, then rounded once to a single.
  EXPECT_EQ(controller.ContactDistanceSq, static_cast<float>(0.1000000014901161 * 0.1000000014901161));
  EXPECT_EQ(controller.PocketRadiusSq, 0.08f * 0.08f);
  // Nose normals point across the table, the end caps outwards along the nose.
  EXPECT_EQ(controller.CushionNormals[0][2], MakeVector3(0, 0, -1));
  EXPECT_EQ(controller.CushionNormals[1][2], MakeVector3(-1, 0, 0));
  EXPECT_EQ(controller.CushionNormals[3][2], MakeVector3(0, 0, 1));
  EXPECT_EQ(controller.CushionNormals[4][2], MakeVector3(1, 0, 0));
  EXPECT_EQ(controller.CushionNormals[1][0], MakeVector3(0, 0, -1));  // cushion 2's B end faces pocket 2
  EXPECT_EQ(controller.CushionNormals[1][4], MakeVector3(0, 0, 1));
  for (const auto& normals : controller.CushionNormals) {
    for (const Vector3& n : normals) {
      EXPECT_EQ(n.y, 0.0f);
      EXPECT_NEAR(Length(n), 1.0f, 1e-6f);  // single-precision normalisation: an ulp or two
    }
  }
}

TEST_F(CollisionTest, HeadOnContactWithinTheTick) {
  Put(0, 0, 0, MakeVector3(0, 0, 2));
  Put(9, 0, 0.13f);  // gap 0.03: reached after 0.015 s
  controller.ResolveCollisions();
  // Exchange of velocities; the impulse is the mass times the approach speed.
  EXPECT_NEAR(balls.GetVelocity(0).z, 0.0f, 1e-6f);  // single-precision root: ulps of 2
  EXPECT_EQ(balls.GetVelocity(0).x, 0.0f);
  EXPECT_NEAR(balls.GetVelocity(9).z, 2.0f, 1e-6f);
  EXPECT_NEAR(balls.GetPosition(0).z, 0.03f, 1e-6f);  // moved to the moment of contact
  EXPECT_EQ(balls.GetPosition(9).z, 0.13f);
  EXPECT_NEAR(HorizontalDistance(0, 9), 0.1f, 1e-6f);
  EXPECT_NEAR(controller.GetBallHitStrength(), 0.2f, 1e-6f);
  EXPECT_EQ(controller.GetFirstContactGroup(), static_cast<int>(BallGroup::Red));
  EXPECT_EQ(controller.GetCushionHitStrength(), 0.0f);
  EXPECT_FALSE(controller.WasBallPocketed());
}

TEST_F(CollisionTest, ContactBeyondTheTickWaits) {
  Put(0, 0, 0, MakeVector3(0, 0, 2));
  Put(9, 0, 0.16f);  // gap 0.06: 0.03 s away
  controller.ResolveCollisions();
  EXPECT_EQ(balls.GetVelocity(0), MakeVector3(0, 0, 2));
  EXPECT_EQ(balls.GetPosition(0).z, 0.0f);
  EXPECT_EQ(controller.GetBallHitStrength(), 0.0f);
  EXPECT_EQ(controller.GetFirstContactGroup(), 0);
}

// At every rack position: the touching neighbours of a row, 0.1 apart to
// single-precision rounding, are neither struck nor pushed apart.
TEST_F(CollisionTest, RackedBallsTouchingAtRestGetNoImpulse) {
  for (int rack = 0; rack < 8; ++rack) {
    SCOPED_TRACE(rack);
    balls.SetRandomSource([rack] { return rack / 8.0; });
    balls.RackBalls();
    const auto before = balls.BallRecords;
    controller.ResolveCollisions();
    EXPECT_EQ(controller.GetBallHitStrength(), 0.0f);
    EXPECT_EQ(controller.GetCushionHitStrength(), 0.0f);
    EXPECT_FALSE(controller.WasBallPocketed());
    for (int i = 0; i < 16; ++i) {
      EXPECT_EQ(balls.BallRecords[i].Matrix, before[i].Matrix);
      EXPECT_EQ(balls.BallRecords[i].Velocity, Vector3{});
    }
  }
}

TEST_F(CollisionTest, NoseOfCushionTwo) {
  Put(3, 0.70f, 0.9f, MakeVector3(1, 0, 0));
  controller.ResolveCollisions();
  // The nose was reached 0.01 s ago; the jaws' times lie outside the tick
  // and the end caps run parallel to the motion. Tolerance: the single
  // subtraction 0.70f - 0.74f is off by a few ulps of 0.04.
  EXPECT_NEAR(balls.GetPosition(3).x, 0.69f, 1e-6f);
  EXPECT_EQ(balls.GetPosition(3).z, 0.9f);
  EXPECT_EQ(balls.GetVelocity(3), MakeVector3(-1, 0, 0));
  EXPECT_NEAR(controller.GetCushionHitStrength(), 0.2f, 1e-6f);
  EXPECT_EQ(controller.GetBallHitStrength(), 0.0f);
}

TEST_F(CollisionTest, BallsLeftAloneByCushionsAndPockets) {
  struct Case {
    const char* what;
    float x, z;
    Vector3 velocity;
  };
  const Case cases[] = {
      {"overlapping cushion 2 but moving away", 0.70f, 0.9f, MakeVector3(-1, 0, 0)},
      {"at rest overlapping cushion 2", 0.70f, 0.9f, {}},
      {"at rest over pocket 2", 0.79f, 0.0f, {}},
      {"at rest over corner pocket 3", 0.78f, 1.78f, {}},
      {"in open play", 0.0f, 0.5f, MakeVector3(3, 0, -2)},
      // Behind every line of cushion 2 or level with it, and least deep
      // behind none: no line to answer with, and none may be made up.
      {"at an infinite x", INFINITY, 0.9f, MakeVector3(1, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put(3, c.x, c.z, c.velocity);
    controller.ResolveCollisions();
    EXPECT_EQ(balls.GetPosition(3), MakeVector3(c.x, kRadius, c.z));
    EXPECT_EQ(balls.GetVelocity(3), c.velocity);
    EXPECT_EQ(balls.GetPocket(3), 0);
    EXPECT_EQ(controller.GetCushionHitStrength(), 0.0f);
    EXPECT_EQ(controller.GetBallHitStrength(), 0.0f);
    EXPECT_FALSE(controller.WasBallPocketed());
  }
}

TEST_F(CollisionTest, PocketCaptureNowAndDuringTheComingTick) {
  struct Case {
    const char* what;
    float x, z;
    Vector3 velocity;
    int pocket;
  };
  const Case cases[] = {
      // Centre already within 0.08 of pocket 2's centre (0.8, 0, 0).
      {"inside the radius", 0.75f, 0.0f, MakeVector3(1, 0, 0), 2},
      // 0.1 short of pocket 3's centre, passing it within the coming tick
      // (closest approach after 0.01 s at speed 10 along the diagonal).
      {"during the coming tick", 0.8f - 0.0707107f, 1.8f - 0.0707107f,
       MakeVector3(7.0710678f, 0, 7.0710678f), 3},
      // Path passes 0.07 beside pocket 2's centre.
      {"passing beside within 0.08", 0.73f, -0.05f, MakeVector3(0, 0, 3), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put(6, c.x, c.z, c.velocity);
    controller.ResolveCollisions();
    EXPECT_EQ(balls.GetPocket(6), c.pocket);
    EXPECT_EQ(balls.GetPosition(6), table.TablePockets[c.pocket - 1]);
    EXPECT_EQ(balls.GetVelocity(6), Vector3{});
    EXPECT_TRUE(controller.WasBallPocketed());
    // Captured this tick: still on the table until MoveBalls counts it.
    EXPECT_TRUE(balls.IsOnTable(6));
    balls.MoveBalls();
    EXPECT_FALSE(balls.IsOnTable(6));
    balls.SetPocket(6, 0);
  }
}

TEST_F(CollisionTest, PathPassingJustOutsideThePocketIsNotCaptured) {
  // Path along x = 0.71, 0.09 from pocket 2's centre: the nose of cushion 2
  // is cut away there (the mouth spans z -0.2..0.2), so nothing stops it.
  Put(6, 0.71f, -0.05f, MakeVector3(0, 0, 3));
  controller.ResolveCollisions();
  EXPECT_EQ(balls.GetPocket(6), 0);
  EXPECT_FALSE(controller.WasBallPocketed());
}

// Behind pocket 2's back corner (0.8, 0.08) the lines of cushion 2 turn a
// ball only further out, so one that slipped past the corner drops into the
// pocket; a ball merely driven into a cushion, or still making for the
// pocket's centre, is left to the usual rules. The whole shot that first
// escaped is the scenario test sim.escape_side_pocket; the benchmark
// BM_PocketEscapeSweep sweeps such shots near every pocket.
TEST_F(CollisionTest, BallLeavingBetweenTheJawsDropsIntoThePocket) {
  struct Case {
    const char* what;
    float x, z;
    Vector3 velocity;
    int pocket;
  };
  const Case cases[] = {
      {"past the back corner, heading out and away", 0.9f, 0.1f, MakeVector3(3.4f, 0, -1.05f), 2},
      {"past the corner, still making for the centre", 0.83f, 0.12f, MakeVector3(0.5f, 0, -3), 0},
      {"deep in cushion 2, sent back", 0.82f, 0.3f, MakeVector3(-5, 0, 0.3f), 0},
      {"mirrored at pocket 5", -0.9f, 0.1f, MakeVector3(-3.4f, 0, -1.05f), 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put(6, c.x, c.z, c.velocity);
    controller.ResolveCollisions();
    EXPECT_EQ(balls.GetPocket(6), c.pocket);
    EXPECT_EQ(controller.WasBallPocketed(), c.pocket != 0);
    if (c.pocket != 0) {
      EXPECT_EQ(balls.GetPosition(6), table.TablePockets[c.pocket - 1]);
      EXPECT_EQ(balls.GetVelocity(6), Vector3{});
    } else {
      EXPECT_EQ(balls.GetPosition(6), MakeVector3(c.x, kRadius, c.z));
      EXPECT_EQ(balls.GetVelocity(6), c.velocity);
    }
    balls.SetPocket(6, 0);
  }
}

TEST_F(CollisionTest, FirstContactIsSetOnceUntilCleared) {
  Put(0, 0, 0, MakeVector3(0, 0, 2));
  Put(1, 0, 0.13f);  // red
  controller.ResolveCollisions();
  EXPECT_EQ(controller.GetFirstContactGroup(), -1);
  // A later contact with the black in the same shot changes nothing.
  Put(0, 0, 0, MakeVector3(0, 0, 2));
  Put(1, 0.5f, 0.5f);
  Put(8, 0, 0.13f);
  controller.ResolveCollisions();
  EXPECT_GT(controller.GetBallHitStrength(), 0.0f);
  EXPECT_EQ(controller.GetFirstContactGroup(), -1);
  controller.ClearFirstContact();
  EXPECT_EQ(controller.GetFirstContactGroup(), 0);
  // A contact between two object balls is no first contact.
  Put(0, -0.5f, -1);
  Put(1, 0, 0, MakeVector3(0, 0, 2));
  Put(8, 0, 0.13f);
  controller.ResolveCollisions();
  EXPECT_GT(controller.GetBallHitStrength(), 0.0f);
  EXPECT_EQ(controller.GetFirstContactGroup(), 0);
}

TEST_F(CollisionTest, ImpulseConservesMomentumAndEnergy) {
  // Oblique contacts over a range of angles and speeds.
  for (int angle = -80; angle <= 80; angle += 10) {
    SCOPED_TRACE(angle);
    const float a = static_cast<float>(angle) * 3.14159265f / 180;
    // Just inside contact distance, closing in.
    Put(0, 0, 0, MakeVector3(0, 0, 4));
    Put(12, 0.0999f * std::sin(a), 0.0999f * std::cos(a), MakeVector3(0.5f, 0, -1));
    const Vector3 before0 = balls.GetVelocity(0), before12 = balls.GetVelocity(12);
    controller.ResolveCollisions();
    ASSERT_GT(controller.GetBallHitStrength(), 0.0f);
    const Vector3 after0 = balls.GetVelocity(0), after12 = balls.GetVelocity(12);
    const Vector3 momentumBefore = Add(before0, before12), momentumAfter = Add(after0, after12);
    // Speeds of order 4, single precision: a few ulps of 4 is about 1e-6.
    EXPECT_NEAR(momentumAfter.x, momentumBefore.x, 2e-6f);
    EXPECT_NEAR(momentumAfter.z, momentumBefore.z, 2e-6f);
    const float energyBefore = Dot(before0, before0) + Dot(before12, before12);
    const float energyAfter = Dot(after0, after0) + Dot(after12, after12);
    // Squared speeds of order 17: relative 1e-6.
    EXPECT_NEAR(energyAfter, energyBefore, 2e-5f);
  }
}

TEST_F(CollisionTest, CushionBounceKeepsTheSpeed) {
  // Towards each nose at a sweep of angles, from just inside the contact band.
  struct Nose {
    float x, z;
    Vector3 direction;
  };
  const Nose noses[] = {{0.3f, 1.70f, MakeVector3(0, 0, 1)},
                        {0.70f, 0.9f, MakeVector3(1, 0, 0)},
                        {0.70f, -0.9f, MakeVector3(1, 0, 0)},
                        {-0.3f, -1.70f, MakeVector3(0, 0, -1)},
                        {-0.70f, -0.9f, MakeVector3(-1, 0, 0)},
                        {-0.70f, 0.9f, MakeVector3(-1, 0, 0)}};
  for (const Nose& nose : noses) {
    for (int angle = -60; angle <= 60; angle += 15) {
      SCOPED_TRACE(::testing::Message() << nose.x << "," << nose.z << " angle " << angle);
      const float a = static_cast<float>(angle) * 3.14159265f / 180;
      const Vector3 d = nose.direction;
      // Rotate the inward direction about y.
      const Vector3 v = Scale(MakeVector3(d.x * std::cos(a) + d.z * std::sin(a), 0,
                                          -d.x * std::sin(a) + d.z * std::cos(a)),
                              2.0f);
      Put(4, nose.x, nose.z, v);
      controller.ResolveCollisions();
      ASSERT_GT(controller.GetCushionHitStrength(), 0.0f);
      // Speed 2 kept to a few ulps.
      EXPECT_NEAR(Length(balls.GetVelocity(4)), 2.0f, 2e-6f);
      EXPECT_LT(Dot(balls.GetVelocity(4), d), 0.0f);
    }
  }
}

// Highest power, sweeping directions over a whole break. Contacts with a
// cushion are found after the ball has reached it, so a ball may overlap a
// nose for a tick, but once a tick's contacts are answered no ball that
// overlaps a nose still moves into it, and every ball comes to rest inside
// the cushions.
TEST_F(CollisionTest, NoBallPassesThroughACushionAtHighestPower) {
  constexpr float kNose = 0.74f;  // side nose lines
  constexpr float kEnd = 1.74f;   // end nose lines
  for (int direction = 0; direction < 48; ++direction) {
    SCOPED_TRACE(direction);
    world.Rack();
    const float a = static_cast<float>(direction) * 2 * 3.14159265f / 48;
    world.Strike(MakeVector3(7 * std::sin(a), 0, 7 * std::cos(a)));
    int tick = 0;
    bool intoCushion = false;
    // Once the tick's contacts are answered, before the motion.
    world.SetContactsObserver([&](const PoolBalls&) {
      for (int i = 0; i < 16 && !intoCushion; ++i) {
        if (!balls.IsOnTable(i) || balls.GetPocket(i) != 0) continue;
        const Vector3 p = balls.GetPosition(i), v = balls.GetVelocity(i);
        // Between the jaws of a side cushion, and of an end cushion.
        if (std::fabs(p.z) < 1.55f && std::fabs(p.z) > 0.25f && std::fabs(p.x) > kNose - kRadius) {
          intoCushion = p.x * v.x > 0.0f;
          EXPECT_LE(p.x * v.x, 0.0f) << "ball " << i << " tick " << tick;
        }
        if (std::fabs(p.x) < 0.55f && std::fabs(p.z) > kEnd - kRadius) {
          intoCushion = intoCushion || p.z * v.z > 0.0f;
          EXPECT_LE(p.z * v.z, 0.0f) << "ball " << i << " tick " << tick;
        }
      }
      ++tick;
    });
    world.RunToRest(3000);
    world.SetContactsObserver({});
    ASSERT_FALSE(intoCushion);
    EXPECT_FALSE(balls.IsAnyBallMoving());
    for (int i = 0; i < 16; ++i) {
      if (!balls.IsOnTable(i) || balls.GetPocket(i) != 0) continue;
      // Inside the backs of the cushions (the pocket-centre rectangle); a
      // ball may rest in a pocket's mouth between the jaws.
      const Vector3 p = balls.GetPosition(i);
      EXPECT_LT(std::fabs(p.x), 0.8f) << "ball " << i;
      EXPECT_LT(std::fabs(p.z), 1.8f) << "ball " << i;
      if (std::fabs(p.z) < 1.55f && std::fabs(p.z) > 0.25f) {
        EXPECT_LE(std::fabs(p.x), kNose);
      }
      if (std::fabs(p.x) < 0.55f) {
        EXPECT_LE(std::fabs(p.z), kEnd);
      }
    }
  }
}

// The cue ball at the highest power against one object ball, over a sweep of
// directions and of offsets from full to thin contacts, run to rest with all
// cushion bounces: the pair's contact is timed within the tick, so the balls
// never pass into each other.
TEST_F(CollisionTest, NoBallPassesThroughAnotherAtHighestPower) {
  float closest = 1;
  for (int direction = 0; direction < 72; direction += 5) {
    for (int offset = -4; offset <= 4; ++offset) {
      SCOPED_TRACE(::testing::Message() << "direction " << direction << " offset " << offset);
      const float a = static_cast<float>(direction) * 2 * 3.14159265f / 72;
      const Vector3 d = MakeVector3(std::sin(a), 0, std::cos(a));
      const Vector3 side = MakeVector3(d.z, 0, -d.x);
      const Vector3 start = Add(Scale(d, -0.6f), Scale(side, static_cast<float>(offset) * 0.024f));
      Put(5, 0, 0);
      Put(0, start.x, start.z);
      world.BeginShot();
      world.Strike(Scale(d, 7));
      world.SetContactsObserver([&](const PoolBalls&) {
        if (balls.GetPocket(0) == 0 && balls.GetPocket(5) == 0) {
          closest = std::min(closest, HorizontalDistance(0, 5));
        }
      });
      world.RunToRest(3000);
      world.SetContactsObserver({});
      EXPECT_FALSE(balls.IsAnyBallMoving());
      if (offset != 4 && offset != -4) {
        EXPECT_EQ(controller.GetFirstContactGroup(), 1);
      }
      balls.BallRecords[0].Pocket = balls.BallRecords[5].Pocket = 0;
    }
  }
  // Centres stay a diameter apart but for one case: a ball put back to the
  // moment of its cushion contact stands in the past of the tick while the
  // other stands at its present, which may leave them a little closer.
  EXPECT_GT(closest, 0.08f);
}

// Balls sunk into each other, as a contact missed by the order of the passes
// leaves them, are pushed apart to contact distance: positions only, with the
// usual contact rules answering the pair afterwards.
TEST_F(CollisionTest, BallsSunkIntoEachOtherArePushedApart) {
  struct Case {
    const char* what;
    float x5, z5;  // ball 5, met first in the pair passes
    Vector3 v5;
    float x3, z3;
    Vector3 v3;
    float x5After, z5After, x3After, z3After;
    Vector3 v5After, v3After;
    float impulse;  // the tick's ball hit strength
  };
  const Case cases[] = {
      // No line of centres and no relative motion: the pair parts along +x.
      {"on one spot at rest", 0, 0, {}, 0, 0, {}, 0.05f, 0, -0.05f, 0, {}, {}, 0},
      // Ball 5 came in along +z relative to ball 3, so it goes back towards
      // -z, and the two then meet as touching balls: velocities exchanged.
      {"on one spot, closing in", 0, 0, MakeVector3(0, 0, 1), 0, 0, {}, 0, -0.05f, 0, 0.05f, {},
       MakeVector3(0, 0, 1), 0.1f},
      // Already parting: pushed out, velocities untouched.
      {"0.04 deep, parting", 0.03f, 0, MakeVector3(1, 0, 0), -0.03f, 0, MakeVector3(-1, 0, 0), 0.05f,
       0, -0.05f, 0, MakeVector3(1, 0, 0), MakeVector3(-1, 0, 0), 0},
      // Within the tolerance nothing moves.
      {"4e-5 deep at rest", 0.04998f, 0, {}, -0.04998f, 0, {}, 0.04998f, 0, -0.04998f, 0, {}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put(5, c.x5, c.z5, c.v5);
    Put(3, c.x3, c.z3, c.v3);
    controller.ResolveCollisions();
    // Positions of order 0.05 formed by a subtraction and a halving in
    // single precision: an ulp or two.
    EXPECT_NEAR(balls.GetPosition(5).x, c.x5After, 1e-7f);
    EXPECT_NEAR(balls.GetPosition(5).z, c.z5After, 1e-7f);
    EXPECT_NEAR(balls.GetPosition(3).x, c.x3After, 1e-7f);
    EXPECT_NEAR(balls.GetPosition(3).z, c.z3After, 1e-7f);
    EXPECT_EQ(balls.GetPosition(5).y, kRadius);
    EXPECT_EQ(balls.GetVelocity(5), c.v5After);
    EXPECT_EQ(balls.GetVelocity(3), c.v3After);
    EXPECT_EQ(controller.GetBallHitStrength(), c.impulse);
  }
}

// Full-power breaks that, before sunk-in balls were pushed apart, ended with
// two balls on (or nearly on) one spot. The whole sweep of 768 breaks runs in
// the benchmark BM_RackSweepOverlaps.
TEST(CollisionBreaks, NoBreakEndsWithBallsSunkIntoEachOther) {
  const struct {
    int rack, direction;
  } breaks[] = {{0, 94}, {1, 80}, {2, 18}, {2, 40}, {4, 80}, {5, 11}, {5, 80}, {5, 89}, {6, 80}};
  BreakSweep sweep;
  for (const auto& b : breaks) {
    SCOPED_TRACE(::testing::Message() << "rack " << b.rack << " direction " << b.direction);
    const BreakOverlap result = sweep.Run(b.rack, b.direction);
    ASSERT_TRUE(result.atRest);
    // Pairs are pushed apart once more than 1e-4 inside contact distance;
    // 1e-6 more for the rounding of the push.
    EXPECT_GT(result.closestAtRest, 0.1f - 1e-4f - 1e-6f);
    // A missed contact may still show for the one tick before it is answered.
    EXPECT_LE(result.longestDeepRun, 1);
  }
  // The reproducer: balls 2 and 3 sank into each other after tick 29 and
  // then stayed on one spot for good.
  sweep.Run(0, 94, 31);
  EXPECT_GT(sweep.Distance(2, 3), 0.0999f);
}

// Every ball's final state of a fixed break, reduced to a 64-bit FNV-1a hash
// of the raw bytes of its matrix, velocity, angular velocity, pocket and sink
// counter. Any change to the arithmetic of the motion or the contacts, the
// order of passes, the precision of a step or the compiler's floating-point
// settings changes it. Updating kBreakHash is a deliberate act: do it only
// when the physics is meant to change, and say why in the commit message.
TEST_F(CollisionTest, GoldenBreakIsDeterministic) {
  // Changed when balls sunk into each other began to be pushed apart: at tick
  // 10 of this break balls 7 and 11 overlap by 0.005, and that correction
  // changes the rest of the break (now 839 ticks, ball 4 into pocket 5).
  constexpr std::uint64_t kBreakHash = 11015755065517896020ull;  // 839 ticks
  world.Rack();  // u = 0.5
  world.Strike(MakeVector3(0, 0, 7));
  int ticks = static_cast<int>(world.RunToRest(10000).Steps);
  std::uint64_t hash = 14695981039346656037ull;
  auto mix = [&](const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t k = 0; k < size; ++k) {
      hash ^= bytes[k];
      hash *= 1099511628211ull;
    }
  };
  for (const BallRecord& ball : balls.BallRecords) {
    mix(&ball.Matrix, sizeof ball.Matrix);
    mix(&ball.Velocity, sizeof ball.Velocity);
    mix(&ball.AngularVelocity, sizeof ball.AngularVelocity);
    mix(&ball.Pocket, sizeof ball.Pocket);
    mix(&ball.SinkCounter, sizeof ball.SinkCounter);
  }
  mix(&ticks, sizeof ticks);
  EXPECT_EQ(hash, kBreakHash) << "ticks " << ticks;
}

}  // namespace
}  // namespace vellicor
