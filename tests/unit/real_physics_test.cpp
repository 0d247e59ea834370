#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "physics/pool_balls.h"
#include "physics/real_physics.h"
#include "physics/table_world.h"
#include "table/pool_table.h"
#include "../bench/table_outline.h"

namespace vellicor {
namespace {

constexpr double kRadius = 0.05;
constexpr double kDegrees = 180 / std::numbers::pi;

using Records = std::array<BallRecord, kBallCount>;

// Every ball off the table until a test puts it on.
Records EmptyTable() {
  Records records{};
  for (auto& record : records) {
    record.Matrix = IdentityMatrix();
    record.SinkCounter = 21;
  }
  return records;
}

void Place(Records& records, int i, double x, double z, Vector3 velocity = {}, Vector3 spin = {}) {
  BallRecord& record = records[i];
  record.SinkCounter = 0;
  record.Pocket = 0;
  record.Matrix = IdentityMatrix();
  record.Matrix.m[3][0] = static_cast<float>(x);
  record.Matrix.m[3][1] = static_cast<float>(kRadius);
  record.Matrix.m[3][2] = static_cast<float>(z);
  record.Velocity = velocity;
  record.AngularVelocity = spin;
  record.Group = i == 0 ? BallGroup::Cue : BallGroup::Red;
}

// The rolling spin of a ball moving with v: (v x down) / R.
Vector3 RollingSpin(Vector3 v) { return Scale(Cross(v, MakeVector3(0, -1, 0)), static_cast<float>(1 / kRadius)); }

double Heading(const RealVector& v) { return std::atan2(v.x, v.z); }  // from +z towards +x

// The constants without squirt: the figures compared with pooltool's level
// strikes, which leave along the cue.
RealPhysicsParameters NoSquirt() {
  RealPhysicsParameters p;
  p.CueEndMass = 0;
  return p;
}

class RealPhysicsTest : public ::testing::Test {
 protected:
  RealPhysicsTest() { table.ComputeGeometry(2, 4); }
  // Frictionless, perfectly elastic ball-ball contacts: the textbook's
  // balls for the 90- and 30-degree rules.
  static RealPhysicsParameters IdealBalls() {
    RealPhysicsParameters p;
    p.BallBallFrictionFixed = true;
    p.BallBallFriction = 0;
    p.BallBallRestitution = 1;
    return p;
  }
  PoolTable table;
};

// A stun shot at cut angle phi: the cue ball arrives without spin and
// leaves at 90 degrees to the object ball's path. Sliding friction off, so
// no spin grows on the way. Tolerance 0.5 degree; with ideal balls the
// answer is exact up to rounding, so it catches any spin or friction leaking
// into the contact.
TEST_F(RealPhysicsTest, StunShotFollowsTheNinetyDegreeRule) {
  RealPhysicsParameters p = IdealBalls();
  p.SlidingFriction = 0;
  for (double phi = 10; phi <= 60.01; phi += 10) {
    SCOPED_TRACE(phi);
    const double rad = phi / kDegrees;
    Records records = EmptyTable();
    Place(records, 1, 2 * kRadius * std::sin(rad), 0.5);
    Place(records, 0, 0, 0.0, MakeVector3(0, 0, 1.5));
    RealPhysics physics(table, p);
    physics.SetUp(records);
    double angle = -1;
    physics.SetEventObserver([&](const RealEvent& e) {
      if (e.Kind == RealEventKind::BallBall && angle < 0) {
        angle = std::fabs(Heading(physics.Ball(0).Velocity) - Heading(physics.Ball(1).Velocity)) * kDegrees;
      }
    });
    physics.Step(0.5);
    ASSERT_GE(angle, 0) << "no contact";
    EXPECT_NEAR(angle, 90, 0.5);
    EXPECT_NEAR(Heading(physics.Ball(1).Velocity) * kDegrees, phi, 0.5);
  }
}

// A rolling cue ball: after the contact it slides, then rolls along a line
// turned from its first by atan(sin phi cos phi / (sin^2 phi + 2/5))
// (Alciatore's 30-degree rule: 33.7 degrees at a half-ball hit).
TEST_F(RealPhysicsTest, RollingCueBallFollowsTheThirtyDegreeRule) {
  for (double phi = 10; phi <= 60.01; phi += 10) {
    SCOPED_TRACE(phi);
    const double rad = phi / kDegrees;
    Records records = EmptyTable();
    Place(records, 1, 2 * kRadius * std::sin(rad), 0.5);
    const Vector3 v = MakeVector3(0, 0, 1);
    Place(records, 0, 0, 0.0, v, RollingSpin(v));
    RealPhysics physics(table, IdealBalls());
    physics.SetUp(records);
    bool hit = false;
    double turned = -1;
    physics.SetEventObserver([&](const RealEvent& e) {
      if (e.Kind == RealEventKind::BallBall) hit = true;
      if (hit && turned < 0 && e.Ball == 0 && e.Kind == RealEventKind::Transition &&
          physics.Ball(0).Motion == BallMotion::Rolling) {
        turned = std::fabs(Heading(physics.Ball(0).Velocity)) * kDegrees;
      }
    });
    ASSERT_EQ(physics.Ball(0).Motion, BallMotion::Rolling);
    physics.Step(1.0);
    ASSERT_GE(turned, 0) << "the cue ball never rolled again";
    const double s = std::sin(rad), c = std::cos(rad);
    EXPECT_NEAR(turned, std::atan(s * c / (s * s + 0.4)) * kDegrees, 0.5);
    if (phi == 30) {
      EXPECT_NEAR(turned, 33.7, 0.5);
    }
  }
}

// A centre hit slides, then rolls at 5/7 of its speed after 2 v0 / (7 mu g).
// 1 %: the closed form is exact, so this only allows for the constants.
TEST_F(RealPhysicsTest, CentreHitRollsAtFiveSeventhsOfItsSpeed) {
  const RealPhysicsParameters p;
  for (double v0 : {0.5, 2.0, 6.0}) {
    SCOPED_TRACE(v0);
    Records records = EmptyTable();
    Place(records, 0, 0, -1.5);
    RealPhysics physics(table, p);
    physics.SetUp(records);
    physics.Strike(MakeVector3(0, 0, static_cast<float>(v0)), 0, 0);
    ASSERT_EQ(physics.Ball(0).Motion, BallMotion::Sliding);
    double when = -1, speed = 0;
    physics.SetEventObserver([&](const RealEvent& e) {
      if (when < 0 && e.Kind == RealEventKind::Transition && e.Motion == BallMotion::Rolling) {
        when = e.Time;
        speed = std::hypot(physics.Ball(0).Velocity.x, physics.Ball(0).Velocity.z);
      }
    });
    physics.Step(1.0);
    const double expected = 2 * v0 / (7 * p.SlidingFriction * p.Gravity);
    EXPECT_NEAR(when, expected, 0.01 * expected);
    EXPECT_NEAR(speed, 5 * v0 / 7, 0.01 * 5 * v0 / 7);
  }
}

// Newton's cradle: a stun ball into a line of touching balls. Each contact
// of equal balls hands on (1 + e) / 2 of the speed, so the last ball leaves
// with ((1 + e) / 2)^n of it and the line behind it creeps after; momentum
// is kept. A touching contact answered late, twice or out of order shows
// here (the rack's rows are such lines). Cloth and contacts frictionless.
TEST_F(RealPhysicsTest, TouchingBallsInALinePassTheSpeedToTheLast) {
  struct Cradle {
    int balls;  // in the line, touching
    double restitution;
  };
  for (const Cradle& cradle : {Cradle{1, 1.0}, Cradle{4, 1.0}, Cradle{2, 0.95}, Cradle{4, 0.95}}) {
    SCOPED_TRACE(testing::Message() << cradle.balls << " balls, e " << cradle.restitution);
    RealPhysicsParameters p = IdealBalls();
    p.SlidingFriction = 0;
    p.BallBallRestitution = cradle.restitution;
    Records records = EmptyTable();
    Place(records, 0, 0, -0.3, MakeVector3(0, 0, 1));
    for (int k = 1; k <= cradle.balls; ++k) Place(records, k, 0, 2 * kRadius * (k - 1));
    RealPhysics physics(table, p);
    physics.SetUp(records);
    double last = physics.Energy();
    int gains = 0;
    physics.SetEventObserver([&](const RealEvent& e) {
      if (e.EnergyAfter > e.EnergyBefore + 1e-12 || e.EnergyBefore > last + 1e-12) ++gains;
      last = e.EnergyAfter;
    });
    physics.Step(0.6);
    const double expected = std::pow((1 + cradle.restitution) / 2, cradle.balls);
    EXPECT_NEAR(physics.Ball(cradle.balls).Velocity.z, expected, 1e-6);
    double momentum = 0;
    for (int k = 0; k <= cradle.balls; ++k) {
      EXPECT_NEAR(physics.Ball(k).Velocity.x, 0, 1e-12) << "ball " << k;
      EXPECT_GE(physics.Ball(k).Velocity.z, -1e-12) << "ball " << k;
      if (k < cradle.balls) EXPECT_LE(physics.Ball(k).Velocity.z, 1 - expected + 1e-6) << "ball " << k;
      momentum += physics.Ball(k).Velocity.z;
    }
    EXPECT_NEAR(momentum, 1, 1e-9);
    EXPECT_EQ(gains, 0);
  }
}

// Full hits: what the cue ball does once it rolls again after the contact,
// as a fraction of its speed at the strike along the shot (positive: on).
struct FullHit {
  const char* name;
  double height;  // hit point, ball radii
  double gap;     // between the balls at the start, table units
  double minRatio, maxRatio;
};

TEST_F(RealPhysicsTest, DrawComesBackFollowGoesOnStunStops) {
  const std::vector<FullHit> shots = {
      // Low hit: the backspin left at the contact pulls it back; at least a
      // tenth of the strike's speed (a fifth and more is typical).
      {"draw", -0.45, 0.2, -1, -0.1},
      // High hit: the topspin carries it on.
      {"follow", 0.45, 0.2, 0.1, 1},
      // Centre hit from close: hardly any spin at the contact, so it all
      // but stops (restitution 0.95 leaves 2.5 % of its speed, the spin
      // gained over the short slide a little more): under 5 % either way.
      {"stun", 0.0, 0.05, -0.05, 0.05},
  };
  const double speed = 3;
  for (const FullHit& shot : shots) {
    SCOPED_TRACE(shot.name);
    Records records = EmptyTable();
    Place(records, 1, 0, 2 * kRadius + shot.gap);
    Place(records, 0, 0, 0.0);
    RealPhysics physics(table, RealPhysicsParameters{});
    physics.SetUp(records);
    physics.Strike(MakeVector3(0, 0, static_cast<float>(speed)), 0, static_cast<float>(shot.height));
    bool hit = false;
    double after = 2;  // the cue ball's speed along the shot once rolling again, over speed
    physics.SetEventObserver([&](const RealEvent& e) {
      if (e.Kind == RealEventKind::BallBall) hit = true;
      if (hit && after == 2 && e.Ball == 0 && e.Kind == RealEventKind::Transition) {
        after = physics.Ball(0).Velocity.z / speed;
      }
    });
    physics.Step(1.0);
    ASSERT_TRUE(hit);
    EXPECT_GE(after, shot.minRatio);
    EXPECT_LE(after, shot.maxRatio);
    EXPECT_LT(std::fabs(physics.Ball(0).Position.x), 1e-9) << "a full hit stays on the line";
  }
}

// Side spin against a cushion: a ball sent up and to the right into the far
// cushion rebounds wider with right side (running) and narrower with left
// side than without; the angle is taken just after the contact, from the
// cushion's normal.
TEST_F(RealPhysicsTest, SideSpinWidensOrNarrowsTheRebound) {
  auto rebound = [&](float side) {
    Records records = EmptyTable();
    Place(records, 0, -0.3, 1.2);
    RealPhysics physics(table, NoSquirt());
    physics.SetUp(records);
    physics.Strike(MakeVector3(1.5f, 0, 1.5f), side, 0);
    double angle = -1;
    physics.SetEventObserver([&](const RealEvent& e) {
      if (e.Kind == RealEventKind::Cushion && angle < 0) {
        EXPECT_EQ(e.Other, 1);
        const RealVector v = physics.Ball(0).Velocity;
        angle = std::atan2(v.x, -v.z) * kDegrees;
      }
    });
    physics.Step(1.0);
    return angle;
  };
  const double plain = rebound(0), right = rebound(0.4f), left = rebound(-0.4f);
  ASSERT_GT(plain, 0);
  // Running side opens the angle by several degrees (about 10 here);
  // reverse side closes it less (about 2), because the contact already
  // slides along the rail and the friction is at its limit mu P either way.
  // Less than 1 degree would be rounding, not spin.
  EXPECT_GT(right, plain + 3);
  EXPECT_LT(left, plain - 1);
}

// A ball spinning in place stops after |w| / (5 mu_sp g / (2 R)). 1 %.
TEST_F(RealPhysicsTest, SpinningInPlaceStops) {
  const RealPhysicsParameters p;
  Records records = EmptyTable();
  Place(records, 0, 0, 0, {}, MakeVector3(0, 12, 0));
  RealPhysics physics(table, p);
  physics.SetUp(records);
  ASSERT_EQ(physics.Ball(0).Motion, BallMotion::Spinning);
  double when = -1;
  physics.SetEventObserver([&](const RealEvent& e) {
    if (e.Kind == RealEventKind::Transition) when = e.Time;
  });
  physics.RunToRest(1000);
  const double expected = 12 / (5 * p.SpinningFriction * p.Gravity / (2 * kRadius));
  EXPECT_NEAR(when, expected, 0.01 * expected);
  EXPECT_EQ(physics.Ball(0).Motion, BallMotion::Stationary);
  EXPECT_EQ(physics.Ball(0).Position.x, 0.0);
}

// A slow half-ball stun cut with the speed-dependent friction: the object
// ball is thrown off the line of centres towards the cue ball's direction of
// travel by a few degrees (Alciatore's measurements: about 4 to 5 degrees
// at slow speed); a faster shot is thrown less.
TEST_F(RealPhysicsTest, CutShotIsThrownTowardsTheCueBallsPath) {
  auto throwOf = [&](float speed) {
    RealPhysicsParameters p;
    p.SlidingFriction = 0;  // a stun at the contact
    Records records = EmptyTable();
    const double phi = 30 / kDegrees;
    Place(records, 1, 2 * kRadius * std::sin(phi), 0.5);
    Place(records, 0, 0, 0.0, MakeVector3(0, 0, speed));
    RealPhysics physics(table, p);
    physics.SetUp(records);
    double thrown = -100;
    physics.SetEventObserver([&](const RealEvent& e) {
      if (e.Kind == RealEventKind::BallBall && thrown == -100) {
        thrown = 30 - Heading(physics.Ball(1).Velocity) * kDegrees;
      }
    });
    physics.Step(1.0);
    return thrown;
  };
  const double slow = throwOf(1.0f), fast = throwOf(7.0f);
  EXPECT_GT(slow, 2);
  EXPECT_LT(slow, 6);
  EXPECT_GT(fast, 0);
  EXPECT_LT(fast, slow);
}

// Breaks with spin: energy never rises from one event to the next (1e-12
// relative: the rounding of the sums), every ball ends at rest, finite, on
// the table or in a pocket, no two balls sunk into each other; and the same
// break gives the same bytes twice.
TEST_F(RealPhysicsTest, BreaksKeepTheInvariantsAndRepeatExactly) {
  PoolBalls rack;
  rack.CreatePhysicalBalls();
  rack.SetRandomSource([] { return 0.3; });
  rack.RackBalls();
  struct Break {
    float x, speed, side, height;
  };
  std::vector<Break> breaks = {
      {0.0f, 7.0f, 0.0f, 0.0f},   {0.02f, 7.0f, 0.3f, -0.3f}, {-0.03f, 6.0f, -0.45f, 0.2f},
      {0.05f, 5.0f, 0.0f, 0.45f}, {0.1f, 7.0f, 0.2f, -0.45f}, {-0.12f, 4.0f, 0.4f, 0.0f},
  };
  // And a sweep of aims across the whole rack and beyond (cushion first),
  // strengths and hit points within the 0.5 circle.
  std::uint32_t seed = 2024;
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>((seed >> 8) / double(1u << 24));
  };
  for (int k = 0; k < 40; ++k) {
    const float angle = next() * 6.2831853f, tip = 0.5f * std::sqrt(next());
    breaks.push_back({next() * 0.8f - 0.4f, 0.5f + 6.5f * next(), tip * std::cos(angle), tip * std::sin(angle)});
  }
  for (const Break& shot : breaks) {
    SCOPED_TRACE(shot.x);
    auto play = [&](Records& out) {
      RealPhysics physics(table, NoSquirt());
      physics.SetUp(rack.BallRecords);
      const Vector3 at = rack.GetPosition(15);
      const Vector3 from = rack.GetPosition(0);
      Vector3 d = Normalize(MakeVector3(at.x + shot.x - from.x, 0, at.z - from.z));
      physics.Strike(Scale(d, shot.speed), shot.side, shot.height);
      double last = physics.Energy();
      int gains = 0;
      physics.SetEventObserver([&](const RealEvent& e) {
        const double tolerance = 1e-12 * std::fmax(1.0, last);
        if (e.EnergyBefore > last + tolerance || e.EnergyAfter > e.EnergyBefore + tolerance) ++gains;
        last = e.EnergyAfter;
      });
      TableOutline outline(table);
      int outside = 0;
      long steps = 0;
      for (; physics.Moving() && steps < 20000; ++steps) {
        physics.Step();
        for (int i = 0; i < kBallCount; ++i) {
          const RealBall& b = physics.Ball(i);
          if (b.Motion != BallMotion::Pocketed &&
              !outline.Contains(static_cast<float>(b.Position.x), static_cast<float>(b.Position.z))) {
            ++outside;
          }
        }
      }
      EXPECT_LT(steps, 20000) << "not at rest";
      EXPECT_EQ(gains, 0);
      EXPECT_EQ(outside, 0) << "ball-frames outside the cushions' outline";
      out = rack.BallRecords;
      physics.WriteTo(out);
      for (int i = 0; i < kBallCount; ++i) {
        const RealBall& b = physics.Ball(i);
        EXPECT_TRUE(std::isfinite(b.Position.x) && std::isfinite(b.Position.z));
        if (b.Motion == BallMotion::Pocketed) continue;
        for (int j = i + 1; j < kBallCount; ++j) {
          if (physics.Ball(j).Motion == BallMotion::Pocketed) continue;
          const double d2 = std::hypot(b.Position.x - physics.Ball(j).Position.x,
                                       b.Position.z - physics.Ball(j).Position.z);
          EXPECT_GE(d2, 2 * kRadius - 1e-6) << "balls " << i << " and " << j;
        }
      }
    };
    Records first, second;
    play(first);
    play(second);
    EXPECT_EQ(std::memcmp(&first, &second, sizeof first), 0);
  }
}

// The set-up reads the state each ball's velocity and spin make.
TEST_F(RealPhysicsTest, SetUpClassifiesTheBalls) {
  Records records = EmptyTable();
  const Vector3 v = MakeVector3(0.5f, 0, 0);
  Place(records, 0, 0, 0, v, RollingSpin(v));
  Place(records, 1, 0.3, 0, v);
  Place(records, 2, -0.3, 0, {}, MakeVector3(0, 3, 0));
  Place(records, 3, 0, 0.5);
  Place(records, 4, 0, -0.5, {}, MakeVector3(5, 0, 0));  // backspin, no speed: it slides off
  RealPhysics physics(table, RealPhysicsParameters{});
  physics.SetUp(records);
  EXPECT_EQ(physics.Ball(0).Motion, BallMotion::Rolling);
  EXPECT_EQ(physics.Ball(1).Motion, BallMotion::Sliding);
  EXPECT_EQ(physics.Ball(2).Motion, BallMotion::Spinning);
  EXPECT_EQ(physics.Ball(3).Motion, BallMotion::Stationary);
  EXPECT_EQ(physics.Ball(4).Motion, BallMotion::Sliding);
  EXPECT_FALSE(physics.Ball(5).InPlay);
  EXPECT_STREQ(BallMotionName(BallMotion::Pocketed), "pocketed");
}

// Pockets capture as the classic controller does: the centre on the pocket's
// centre at bed level, the ball out of play, its pocket set; the step says
// so; the sink counter counts the frames.
TEST_F(RealPhysicsTest, PocketCapturesAtThePocketCentre) {
  Records records = EmptyTable();
  Place(records, 3, 0.5, 1.5, MakeVector3(2, 0, 2), RollingSpin(MakeVector3(2, 0, 2)));
  RealPhysics physics(table, RealPhysicsParameters{});
  physics.SetUp(records);
  bool pocketed = false;
  for (int k = 0; k < 40 && !pocketed; ++k) pocketed = physics.Step().Pocketed;
  ASSERT_TRUE(pocketed);
  EXPECT_EQ(physics.Ball(3).Motion, BallMotion::Pocketed);
  EXPECT_EQ(physics.Ball(3).Pocket, 3);
  Records out = records;
  physics.WriteTo(out);
  EXPECT_EQ(out[3].Pocket, 3);
  EXPECT_EQ(out[3].SinkCounter, 1);
  EXPECT_FLOAT_EQ(out[3].Matrix.m[3][0], 0.8f);
  EXPECT_FLOAT_EQ(out[3].Matrix.m[3][1], 0.0f);
  EXPECT_FLOAT_EQ(out[3].Matrix.m[3][2], 1.8f);
  EXPECT_FALSE(physics.Moving());
}

// The first contact is the group of the first ball the cue ball strikes,
// and a frame reports the impacts that fell within it.
TEST_F(RealPhysicsTest, FramesReportImpactsAndTheFirstContact) {
  Records records = EmptyTable();
  Place(records, 5, 0, 0.5);
  records[5].Group = BallGroup::Yellow;
  Place(records, 0, 0, 0);
  RealPhysics physics(table, RealPhysicsParameters{});
  physics.SetUp(records);
  physics.Strike(MakeVector3(0, 0, 2), 0, 0);
  float ballHits = 0;
  int framesWithHits = 0;
  for (int k = 0; k < 2000 && physics.Moving(); ++k) {
    const RealStepEvents step = physics.Step();
    if (step.BallHitStrength > 0) ++framesWithHits;
    ballHits += step.BallHitStrength;
  }
  EXPECT_EQ(framesWithHits, 1);
  EXPECT_GT(ballHits, 0.05f);  // about 0.1 x the approach speed
  EXPECT_EQ(physics.FirstContact(), BallGroup::Yellow);
}

// A golden hash of one break played to rest (positions, velocities, spins,
// orientations, pockets of every ball, as the records get them): any change
// of the model's arithmetic changes it. A deliberate change of the physics
// updates the constant in the same commit and says why.
TEST_F(RealPhysicsTest, BreakToRestHasItsGoldenHash) {
  PoolBalls rack;
  rack.CreatePhysicalBalls();
  rack.SetRandomSource([] { return 0.5; });
  rack.RackBalls();
  RealPhysics physics(table, NoSquirt());
  physics.SetUp(rack.BallRecords);
  physics.Strike(MakeVector3(0.1f, 0, 7), 0.2f, -0.3f);
  physics.RunToRest(20000);
  Records out = rack.BallRecords;
  physics.WriteTo(out);
  std::uint64_t hash = 1469598103934665603ull;  // FNV-1a
  auto mix = [&](const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t k = 0; k < size; ++k) hash = (hash ^ bytes[k]) * 1099511628211ull;
  };
  for (const BallRecord& r : out) {
    mix(&r.Matrix, sizeof r.Matrix);
    mix(&r.Velocity, sizeof r.Velocity);
    mix(&r.AngularVelocity, sizeof r.AngularVelocity);
    mix(&r.Pocket, sizeof r.Pocket);
  }
  EXPECT_EQ(hash, 10628436139642716835ull) << hash;
}

// The table world plays Real shots behind its usual calls: the strike takes
// the hit point, steps keep the ball set up to date, the outcome names the
// first ball struck and the pockets, and the next shot starts afresh.
TEST_F(RealPhysicsTest, TableWorldPlaysRealShots) {
  EXPECT_EQ(TableWorld().Real(), nullptr);
  TableWorld world(PhysicsModel::Real);
  ASSERT_NE(world.Real(), nullptr);
  Records records = EmptyTable();
  // Ball 12 straight on to the corner pocket 3 at (0.8, 1.8), the cue ball
  // 0.3 behind it on the same line.
  const Vector3 d = Normalize(MakeVector3(0.2f, 0, 0.3f));
  Place(records, 12, 0.6, 1.5);
  Place(records, 0, 0.6 - 0.3 * d.x, 1.5 - 0.3 * d.z);
  records[12].Group = BallGroup::Yellow;
  world.SetUp(records);
  world.Strike(Scale(d, 2), 0, -0.4f);  // a draw
  EXPECT_TRUE(world.Moving());
  const ShotRun run = world.RunToRest(2000);
  EXPECT_TRUE(run.AtRest);
  const ShotOutcome outcome = world.Outcome();
  EXPECT_EQ(outcome.FirstContact, BallGroup::Yellow);
  EXPECT_EQ(outcome.Pocket[12], 3);
  EXPECT_EQ(outcome.Pocket[0], 0);
  // Drawn back from where it touched ball 12 by a radius at least.
  const Vector3 cue = world.Balls().GetPosition(0);
  EXPECT_LT(cue.z, 1.5f - 0.1f * d.z - 0.05f);
  world.FinishShot();
  EXPECT_FALSE(world.Balls().IsOnTable(12));
  EXPECT_EQ(world.Outcome().FirstContact, BallGroup::None);
}

// Shots at the pockets' jaws and mouths from anywhere on the table, with
// an object ball near the pocket and any spin: every frame, every ball on
// the table has its centre inside the cushions' outline (the jaws, the noses
// and the lines across the mouths), and every shot comes to rest.
TEST_F(RealPhysicsTest, ShotsAtTheJawsNeverLeaveTheTable) {
  TableOutline outline(table);
  PocketTable pockets{};
  float pocketRadius = 0;
  table.GetPockets(pockets, pocketRadius);
  std::uint32_t seed = 77;
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) / double(1u << 24);
  };
  int outside = 0, pocketed = 0, restless = 0;
  for (int shot = 0; shot < 300; ++shot) {
    const Vector3 pocket = pockets[shot % kPocketCount];
    Records records = EmptyTable();
    const double cx = (next() * 2 - 1) * 0.6, cz = (next() * 2 - 1) * 1.6;
    Place(records, 0, cx, cz);
    // The object ball a little way out from the pocket towards the centre.
    const double ox = pocket.x * (0.7 + 0.15 * next()), oz = pocket.z * (0.7 + 0.15 * next());
    if (std::hypot(ox - cx, oz - cz) > 2.5 * kRadius) Place(records, 1, ox, oz);
    RealPhysics physics(table, NoSquirt());
    physics.SetUp(records);
    const double tx = pocket.x + (next() * 2 - 1) * 0.25, tz = pocket.z + (next() * 2 - 1) * 0.25;
    const double speed = 0.5 + 6.5 * next();
    const double angle = next() * 6.2831853, tip = 0.5 * std::sqrt(next());
    Vector3 d = Normalize(MakeVector3(static_cast<float>(tx - cx), 0, static_cast<float>(tz - cz)));
    physics.Strike(Scale(d, static_cast<float>(speed)), static_cast<float>(tip * std::cos(angle)),
                   static_cast<float>(tip * std::sin(angle)));
    long steps = 0;
    for (; physics.Moving() && steps < 20000; ++steps) {
      physics.Step();
      for (int i = 0; i < 2; ++i) {
        const RealBall& b = physics.Ball(i);
        if (b.InPlay && b.Motion != BallMotion::Pocketed &&
            !outline.Contains(static_cast<float>(b.Position.x), static_cast<float>(b.Position.z))) {
          ++outside;
        }
      }
    }
    if (physics.Moving()) ++restless;
    pocketed += physics.Ball(0).Motion == BallMotion::Pocketed;
    pocketed += physics.Ball(1).Motion == BallMotion::Pocketed;
  }
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(restless, 0);
  // Most shots at a pocket drop a ball; none would mean the capture is broken.
  EXPECT_GT(pocketed, 30);
}

}  // namespace
}  // namespace vellicor

namespace vellicor {
namespace {

bool SameParameters(const RealPhysicsParameters& a, const RealPhysicsParameters& b) {
  return a.BallBallFriction == b.BallBallFriction && a.BallBallFrictionFixed == b.BallBallFrictionFixed &&
         a.BallBallRestitution == b.BallBallRestitution && a.SlidingFriction == b.SlidingFriction &&
         a.RollingFriction == b.RollingFriction && a.SpinningFriction == b.SpinningFriction &&
         a.CushionRestitution == b.CushionRestitution && a.CushionFriction == b.CushionFriction &&
         a.CushionContactHeight == b.CushionContactHeight;
}

TEST(RealPhysicsParameters, NamedOverridesAndTheirLimits) {
  struct Case {
    const char* name;
    double value;
    bool accepted;
    const char* error;
  };
  const Case cases[] = {
      {"sliding_friction", 0.25, true, ""},
      {"rolling_friction", 0, true, ""},
      {"ball_ball_restitution", 1, true, ""},
      {"cushion_contact_height", 1.4, true, ""},
      {"sliding_friction", -0.1, false, "parameter \"sliding_friction\" must not be negative"},
      {"cushion_restitution", 1.2, false, "parameter \"cushion_restitution\" must lie between 0 and 1"},
      {"spinning_friction", std::nan(""), false, "parameter \"spinning_friction\" is not a finite number"},
      {"cushion_contact_height", 0.5, false,
       "parameter \"cushion_contact_height\" must lie between 1 and 2 ball radii"},
      {"gravity", 9.81, false, "unknown parameter \"gravity\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RealPhysicsParameters p;
    const RealPhysicsParameters before = p;
    std::string error;
    EXPECT_EQ(SetRealParameter(p, c.name, c.value, error), c.accepted);
    EXPECT_EQ(error, c.error);
    if (!c.accepted) {
      EXPECT_TRUE(SameParameters(p, before)) << "changed on a refusal";
    }
  }
  RealPhysicsParameters p;
  std::string error;
  ASSERT_TRUE(SetRealParameter(p, "ball_ball_friction", 0, error));
  EXPECT_TRUE(p.BallBallFrictionFixed);
  EXPECT_EQ(p.BallBallFriction, 0);
}

TEST(RealPhysicsParameters, CueTipWithinHalfTheRadius) {
  EXPECT_TRUE(IsValidCueTip(0, 0));
  EXPECT_TRUE(IsValidCueTip(0.3, -0.4));  // exactly 0.5 away
  EXPECT_TRUE(IsValidCueTip(-0.5, 0));
  EXPECT_FALSE(IsValidCueTip(0.4, 0.4));
  EXPECT_FALSE(IsValidCueTip(0, 0.51));
  EXPECT_FALSE(IsValidCueTip(std::nan(""), 0));
}

}  // namespace
}  // namespace vellicor
