// The raised cue on the Real table: the 3D strike, squirt, swerve and massé,
// and the airborne ball (jumps, landings, a ball off the table).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <vector>

#include "physics/pool_balls.h"
#include "physics/real_physics.h"
#include "physics/table_world.h"
#include "rules/rules.h"
#include "table/pool_table.h"
#include "../bench/table_outline.h"

namespace vellicor {
namespace {

constexpr double kRadius = 0.05;
constexpr double kDegrees = 180 / std::numbers::pi;

using Records = std::array<BallRecord, kBallCount>;

Records EmptyTable() {
  Records records{};
  for (auto& record : records) {
    record.Matrix = IdentityMatrix();
    record.SinkCounter = 21;
  }
  return records;
}

void Place(Records& records, int i, double x, double z) {
  BallRecord& record = records[i];
  record.SinkCounter = 0;
  record.Pocket = 0;
  record.Matrix = IdentityMatrix();
  record.Matrix.m[3][0] = static_cast<float>(x);
  record.Matrix.m[3][1] = static_cast<float>(kRadius);
  record.Matrix.m[3][2] = static_cast<float>(z);
  record.Group = i == 0 ? BallGroup::Cue : BallGroup::Red;
}

RealVector Cross(const RealVector& a, const RealVector& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

RealPhysicsParameters NoSquirt() {
  RealPhysicsParameters p;
  p.CueEndMass = 0;
  return p;
}

// Counts the events at which the energy (with the height of the balls in
// flight) rose, and the rises between events.
struct EnergyWatch {
  double last = 0;
  int gains = 0;
  void Watch(RealPhysics& physics, std::vector<RealEvent>* events = nullptr) {
    last = physics.Energy();
    physics.SetEventObserver([this, events](const RealEvent& e) {
      const double tolerance = 1e-12 * std::fmax(1.0, last);
      if (e.EnergyBefore > last + tolerance || e.EnergyAfter > e.EnergyBefore + tolerance) ++gains;
      last = e.EnergyAfter;
      if (events) events->push_back(e);
    });
  }
};

class RaisedCueTest : public ::testing::Test {
 protected:
  RaisedCueTest() { table.ComputeGeometry(2, 4); }
  PoolTable table;
};

// The impulse along the tilted cue through the hit point, worked by hand for
// a stroke of 2 units/s along +z (the shooter's right is +x):
// v = 2 e, w = 5 * 2 / (2 R) (b s + a (s x e)) = 100 (b s + a (s x e)),
// s x e = -(cos t up + sin t d).
TEST(CueStrikeImpulse, MatchesHandComputedValues) {
  struct Case {
    double degrees, side, height;
    RealVector velocity, spin;
  };
  const double c30 = std::sqrt(3.0) / 2;
  const Case cases[] = {
      {0, 0, 0.4, {0, 0, 2}, {40, 0, 0}},                      // level follow: w = v / R... the natural roll
      {0, 0.3, 0, {0, 0, 2}, {0, -30, 0}},                     // level side: only a vertical spin
      {30, 0, 0, {0, -1, 2 * c30}, {0, 0, 0}},                 // raised centre hit: down into the cloth
      {30, 0.4, 0, {0, -1, 2 * c30}, {0, -40 * c30, -20}},     // raised side: a spin about the line of travel
      {60, -0.3, 0.2, {0, -2 * c30, 1}, {20, 15, 30 * c30}},   // raised draw-free left side
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.degrees << " degrees, " << c.side << ", " << c.height);
    const CueStrikeMotion m = CueStrikeImpulse({0, 0, 1}, 2, c.side, c.height, c.degrees / kDegrees, kRadius);
    EXPECT_NEAR(m.Velocity.x, c.velocity.x, 1e-12);
    EXPECT_NEAR(m.Velocity.y, c.velocity.y, 1e-12);
    EXPECT_NEAR(m.Velocity.z, c.velocity.z, 1e-12);
    EXPECT_NEAR(m.AngularVelocity.x, c.spin.x, 1e-9);
    EXPECT_NEAR(m.AngularVelocity.y, c.spin.y, 1e-9);
    EXPECT_NEAR(m.AngularVelocity.z, c.spin.z, 1e-9);
  }
  // pooltool's strike (TP A-30): the ball's speed per unit of the cue's is
  // 2 / (1 + m / M + 5/2 (a^2 + b^2)), whatever the elevation.
  EXPECT_NEAR(CueSpeedOfStroke(2, 0, 0), 2 * (1 + 0.170097 / 0.567) / 2, 1e-12);
  EXPECT_NEAR(CueSpeedOfStroke(2, 0.3, 0.4), 2 * (1 + 0.170097 / 0.567 + 2.5 * 0.25) / 2, 1e-12);
}

// The strike on the table: a raised centre hit drives the ball into the
// cloth, which returns half of the downward speed; too little of it to rise
// a bounce's least height leaves the ball sliding on the cloth. Level, the
// ball leaves exactly as before the raised cue (the same arithmetic).
TEST_F(RaisedCueTest, RaisedStrikeLeavesTheClothOnlyWithEnoughLift) {
  struct Case {
    double degrees, speed;
    BallMotion motion;
    double rise;  // the vertical speed after the strike
  };
  const Case cases[] = {
      {30, 4, BallMotion::Airborne, 0.5 * 4 * 0.5},
      {60, 2, BallMotion::Airborne, 0.5 * 2 * std::sqrt(3.0) / 2},
      {5, 1, BallMotion::Sliding, 0},  // 0.044 units/s rises 0.06 mm
      {0, 3, BallMotion::Sliding, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    Records records = EmptyTable();
    Place(records, 0, 0, 0);
    RealPhysics physics(table, NoSquirt());
    physics.SetUp(records);
    physics.Strike(MakeVector3(0, 0, static_cast<float>(c.speed)), 0, 0, static_cast<float>(c.degrees));
    const RealBall& cue = physics.Ball(0);
    EXPECT_EQ(cue.Motion, c.motion);
    EXPECT_NEAR(cue.Velocity.y, c.rise, 1e-9);
    EXPECT_NEAR(cue.Velocity.z, c.speed * std::cos(c.degrees / kDegrees), 1e-6);
    EXPECT_NEAR(cue.Position.y, kRadius, 1e-9);
  }
}

// Squirt (Alciatore TP A-31): the ball leaves off the cue's line, away from
// the side, by atan(5/2 a sqrt(1 - a^2) / (1 + m / m_e + 5/2 (1 - a^2))):
// the angles below were worked out apart for a standard cue (end mass m / 30)
// and an 8 g end; a level or raised cue alike, and none with the squirt off.
TEST_F(RaisedCueTest, SquirtTurnsTheBallAwayFromTheSide) {
  struct Case {
    double side, endMass, degrees;
  };
  const Case cases[] = {
      {0.1, 0.170097 / 30, 0.4257471}, {0.2, 0.170097 / 30, 0.8403315}, {0.4, 0.170097 / 30, 1.5860736},
      {0.5, 0.170097 / 30, 1.8859954}, {-0.4, 0.170097 / 30, -1.5860736}, {0.3, 0.008, 1.6701593},
      {0.5, 0.008, 2.5679514},         {0.4, 0, 0},
  };
  for (double elevation : {0.0, 10.0}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.side << " at " << c.endMass << " kg, cue at " << elevation);
      EXPECT_NEAR(SquirtAngle(c.side, 0.170097, c.endMass) * kDegrees, c.degrees, 1e-6);
      RealPhysicsParameters p;
      p.CueEndMass = c.endMass;
      Records records = EmptyTable();
      Place(records, 0, 0, 0);
      RealPhysics physics(table, p);
      physics.SetUp(records);
      physics.Strike(MakeVector3(0, 0, 1), static_cast<float>(c.side), 0, static_cast<float>(elevation));
      const RealVector v = physics.Ball(0).Velocity;
      // Positive: to the shooter's left (-x when shooting along +z).
      EXPECT_NEAR(std::atan2(-v.x, v.z) * kDegrees, c.degrees, 1e-6);
    }
  }
}

// Swerve: a slightly raised cue with side gives a spin about the line of
// travel, so the contact point slips sideways and the cloth's friction bends
// the path: a parabola r0 + v0 t - mu g u^ t^2 / 2 (u^ the first slip's
// direction, which the slip keeps) until the ball rolls, then a straight
// line.
TEST_F(RaisedCueTest, SwerveIsTheSlidingParabolaThenAStraightLine) {
  const RealPhysicsParameters p = NoSquirt();
  Records records = EmptyTable();
  Place(records, 0, 0, -1.5);
  RealPhysics physics(table, p);
  physics.SetUp(records);
  physics.Strike(MakeVector3(0, 0, 2), 0.4f, 0, 10);
  ASSERT_EQ(physics.Ball(0).Motion, BallMotion::Sliding);
  const RealBall start = physics.Ball(0);
  const RealVector r0 = start.Position, v0 = start.Velocity;
  const RealVector turn = Cross(start.AngularVelocity, {0, -kRadius, 0});
  const RealVector u{v0.x + turn.x, 0, v0.z + turn.z};
  const double slip = std::hypot(u.x, u.z);
  ASSERT_GT(std::fabs(u.x), 0.1) << "no sideways slip";
  const double a = p.SlidingFriction * p.Gravity;
  const double slideEnds = 2 * slip / (7 * a);
  std::vector<RealVector> rolling;
  double t = 0, deepest = 0;
  for (int frame = 0; frame < 400 && physics.Moving(); ++frame) {
    physics.Step(0.025);
    t += 0.025;
    const RealBall& b = physics.Ball(0);
    if (t < slideEnds) {
      ASSERT_EQ(b.Motion, BallMotion::Sliding);
      const double x = r0.x + v0.x * t - 0.5 * a * u.x / slip * t * t;
      const double z = r0.z + v0.z * t - 0.5 * a * u.z / slip * t * t;
      EXPECT_NEAR(b.Position.x, x, 1e-9) << t;
      EXPECT_NEAR(b.Position.z, z, 1e-9) << t;
      deepest = std::fmax(deepest, std::fabs(b.Position.x));
    } else if (b.Motion == BallMotion::Rolling && rolling.size() < 10) {
      // Ten frames of the roll, well before the far cushion.
      rolling.push_back(b.Position);
    }
  }
  ASSERT_GE(rolling.size(), 3u);
  const RealVector first = rolling.front(), last = rolling.back();
  const double dx = last.x - first.x, dz = last.z - first.z, length = std::hypot(dx, dz);
  // The side is on the right: the swerve bends the path to the right (+x),
  // a few millimetres while it slides and about 4 degrees off the cue's
  // line once it rolls (a sideways slip of 0.35 units/s against a forward
  // one of 2).
  EXPECT_GT(deepest, 0.004);
  EXPECT_GT(std::atan2(dx, dz) * kDegrees, 2);
  for (const RealVector& q : rolling) {
    EXPECT_NEAR(((q.x - first.x) * dz - (q.z - first.z) * dx) / length, 0, 1e-9) << "off the straight line";
  }
}

struct JumpRun {
  bool obstacleStruckInFlight = false;
  bool obstacleStruck = false;
  int energyGains = 0;
  bool atRest = false;
};

// A jump over a ball 0.3 units ahead (between the balls' surfaces) with the
// cue at 30 degrees.
JumpRun Jump(const PoolTable& table, double speed) {
  Records records = EmptyTable();
  Place(records, 0, 0, -1.5);
  Place(records, 1, 0, -1.1);
  RealPhysics physics(table, RealPhysicsParameters{});
  physics.SetUp(records);
  physics.Strike(MakeVector3(0, 0, static_cast<float>(speed)), 0, 0, 30);
  EXPECT_EQ(physics.Ball(0).Motion, BallMotion::Airborne);
  EnergyWatch watch;
  std::vector<RealEvent> events;
  watch.Watch(physics, &events);
  JumpRun run;
  bool landed = false;
  for (int frame = 0; frame < 4000 && physics.Moving(); ++frame) {
    physics.Step();
    for (const RealEvent& e : events) {
      if (e.Kind == RealEventKind::Landing && e.Ball == 0) landed = true;
      if (e.Kind == RealEventKind::BallBall && (e.Ball == 1 || e.Other == 1)) {
        run.obstacleStruck = true;
        if (!landed) run.obstacleStruckInFlight = true;
      }
    }
    events.clear();
  }
  run.atRest = !physics.Moving();
  run.energyGains = watch.gains;
  return run;
}

TEST_F(RaisedCueTest, JumpShotClearsTheBallOrStrikesItWhenTooSoft) {
  // 14 units/s (8 m/s, a hard jump stroke): the ball leaves at 16 degrees
  // (the cloth gives back half of the downward speed) and its centre passes
  // 2 R and 3 mm from the other's; 12 units/s is about the least that
  // clears. It lands far up the table, or flies over the far rail.
  const JumpRun clear = Jump(table, 14);
  EXPECT_FALSE(clear.obstacleStruck);
  EXPECT_EQ(clear.energyGains, 0);
  EXPECT_TRUE(clear.atRest);
  // 5 units/s: still rising too little when it gets there; it strikes the
  // ball in the air, above its centre.
  const JumpRun soft = Jump(table, 5);
  EXPECT_TRUE(soft.obstacleStruckInFlight);
  EXPECT_EQ(soft.energyGains, 0);
  EXPECT_TRUE(soft.atRest);
}

// A massé at 70 degrees with left side around a ball 0.6 units straight
// ahead: aimed 30 degrees to its right, the cue ball hops, lands, and the
// spin about its line of travel pulls it round to the left, past the ball's
// right side and across the line behind it, without touching it.
TEST_F(RaisedCueTest, MasseCurvesAroundABall) {
  Records records = EmptyTable();
  Place(records, 0, 0, -1.5);
  Place(records, 1, 0, -0.9);
  RealPhysics physics(table, NoSquirt());
  physics.SetUp(records);
  const double aim = 30 / kDegrees;
  physics.Strike(MakeVector3(static_cast<float>(5 * std::sin(aim)), 0, static_cast<float>(5 * std::cos(aim))),
                 -0.45f, 0, 70);
  EnergyWatch watch;
  watch.Watch(physics);
  double widest = 0, besideTheBall = 0, crossedAt = -10;
  for (int frame = 0; frame < 4000 && physics.Moving(); ++frame) {
    physics.Step();
    const RealVector p = physics.Ball(0).Position;
    widest = std::fmax(widest, p.x);
    if (std::fabs(p.z + 0.9) < 0.05) besideTheBall = std::fmax(besideTheBall, p.x);
    if (crossedAt == -10 && p.x < 0) crossedAt = p.z;
  }
  EXPECT_EQ(physics.FirstContactBall(), 0) << "struck the ball in the way";
  EXPECT_GT(besideTheBall, 3 * kRadius) << "not past its side";
  EXPECT_GT(crossedAt, -0.9 + 2 * kRadius) << "did not come back behind it";
  EXPECT_GT(widest, besideTheBall - 1e-9);
  EXPECT_EQ(watch.gains, 0);
}

// A hard, steep jump at a side cushion flies over it: the ball is off the
// table (neither pocketed nor on it), the outcome says so, and either game
// calls it a foul with the cue ball in hand; an object ball off the table
// is spotted.
TEST_F(RaisedCueTest, BallOverTheRailIsAFoulInEitherGame) {
  TableWorld world(PhysicsModel::Real);
  Records records = EmptyTable();
  Place(records, 0, 0.5, 0.3);
  Place(records, 1, -0.5, 0.3);
  world.SetUp(records);
  world.Strike(MakeVector3(6, 0, 0), 0, 0, 50);
  const ShotRun run = world.RunToRest(4000);
  EXPECT_TRUE(run.AtRest);
  ShotOutcome outcome = world.Outcome();
  EXPECT_TRUE(outcome.LeftTable[0]);
  EXPECT_FALSE(outcome.OnTable[0]);
  EXPECT_EQ(outcome.Pocket[0], 0);
  ASSERT_NE(world.Real(), nullptr);
  EXPECT_TRUE(world.Real()->LeftTable(0));

  MatchState match;
  const Verdict eight = EightBallRules().Judge(match, outcome);
  EXPECT_TRUE(eight.Foul);
  EXPECT_EQ(eight.Reason, FoulReason::BallLeftTable);
  EXPECT_TRUE(eight.BallInHand);
  EXPECT_STREQ(FoulReasonName(eight.Reason), "ball_left_table");

  outcome.LeftTable[0] = false;
  outcome.OnTable[0] = true;
  outcome.FirstContact = BallGroup::Red;
  outcome.FirstBall = 1;
  outcome.LeftTable[1] = true;
  outcome.OnTable[1] = false;
  const Verdict objectBall = EightBallRules().Judge(match, outcome);
  EXPECT_EQ(objectBall.Reason, FoulReason::BallLeftTable);
  EXPECT_TRUE(objectBall.Spotted[1]);
  EXPECT_TRUE(objectBall.BallInHand);

  match.Type = GameType::NineBall;
  const Verdict nine = NineBallRules().Judge(match, outcome);
  EXPECT_TRUE(nine.Foul);
  EXPECT_EQ(nine.Reason, FoulReason::BallLeftTable);
  EXPECT_TRUE(nine.Spotted[1]);
  EXPECT_TRUE(nine.BallInHand);
}

// A ball in flight over a pocket drops in only where it comes down inside
// the pocket's circle: a lob that lands in the corner pocket is pocketed
// there; a faster one passes over the mouth and is off the table.
TEST_F(RaisedCueTest, BallInFlightDropsOnlyWhereItComesDown) {
  PocketTable pockets{};
  float pocketRadius = 0;
  table.GetPockets(pockets, pocketRadius);
  auto lob = [&](float speed) {
    Records records = EmptyTable();
    // Towards corner pocket 3 at (0.8, 1.8) along its diagonal.
    Place(records, 0, 0.8 - 0.45, 1.8 - 0.45);
    RealPhysics physics(table, NoSquirt());
    physics.SetUp(records);
    const float d = speed / std::sqrt(2.0f);
    physics.Strike(MakeVector3(d, 0, d), 0, 0, 60);
    EnergyWatch watch;
    watch.Watch(physics);
    physics.RunToRest(4000);
    EXPECT_EQ(watch.gains, 0);
    return physics.Ball(0);
  };
  // 0.64 units to the pocket's centre: a range of 2 vy vh / g.
  const RealBall in = lob(5.0f);
  EXPECT_EQ(in.Motion, BallMotion::Pocketed);
  EXPECT_EQ(in.Pocket, 3);
  const RealBall over = lob(7.5f);
  EXPECT_TRUE(over.LeftTable);
  EXPECT_EQ(over.Pocket, 0);
}

// Breaks and shots into the rack with the cue raised at random (0 to 85
// degrees, any hit point, any strength): the energy with the flying balls'
// height never rises from one event to the next, every ball ends at rest
// on the cloth or off the table, none sunk into another, and the same shot
// gives the same bytes twice.
TEST_F(RaisedCueTest, RaisedShotsIntoTheRackNeverGainEnergy) {
  PoolBalls rack;
  rack.CreatePhysicalBalls();
  rack.SetRandomSource([] { return 0.3; });
  rack.RackBalls();
  std::uint32_t seed = 1218;
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>((seed >> 8) / double(1u << 24));
  };
  for (int shot = 0; shot < 40; ++shot) {
    const float aim = next() * 0.8f - 0.4f, speed = 0.5f + 6.83f * next(), elevation = 85 * next();
    const float angle = next() * 6.2831853f, tip = 0.5f * std::sqrt(next());
    SCOPED_TRACE(testing::Message() << "shot " << shot << " at " << elevation << " degrees");
    auto play = [&](Records& out) {
      RealPhysics physics(table, RealPhysicsParameters{});
      physics.SetUp(rack.BallRecords);
      const Vector3 at = rack.GetPosition(15), from = rack.GetPosition(0);
      const Vector3 d = Normalize(MakeVector3(at.x + aim - from.x, 0, at.z - from.z));
      physics.Strike(Scale(d, speed), tip * std::cos(angle), tip * std::sin(angle), elevation);
      EnergyWatch watch;
      watch.Watch(physics);
      physics.RunToRest(20000);
      EXPECT_FALSE(physics.Moving());
      EXPECT_EQ(watch.gains, 0);
      for (int i = 0; i < kBallCount; ++i) {
        const RealBall& b = physics.Ball(i);
        EXPECT_TRUE(std::isfinite(b.Position.x) && std::isfinite(b.Position.y) && std::isfinite(b.Position.z));
        if (b.Motion == BallMotion::Pocketed) continue;
        EXPECT_NEAR(b.Position.y, kRadius, 1e-6) << "ball " << i << " at rest off the cloth";
        for (int j = i + 1; j < kBallCount; ++j) {
          if (physics.Ball(j).Motion == BallMotion::Pocketed) continue;
          EXPECT_GE(std::hypot(b.Position.x - physics.Ball(j).Position.x, b.Position.z - physics.Ball(j).Position.z),
                    2 * kRadius - 1e-6)
              << "balls " << i << " and " << j;
        }
      }
      out = rack.BallRecords;
      physics.WriteTo(out);
    };
    Records first, second;
    play(first);
    play(second);
    EXPECT_EQ(std::memcmp(&first, &second, sizeof first), 0);
  }
}

}  // namespace
}  // namespace vellicor
