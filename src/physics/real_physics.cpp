#include "physics/real_physics.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "physics/polynomial_roots.h"
#include "physics/real_physics_math.h"

namespace vellicor {

using namespace real_model;

const char* BallMotionName(BallMotion motion) {
  switch (motion) {
    case BallMotion::Stationary: return "stationary";
    case BallMotion::Spinning: return "spinning";
    case BallMotion::Sliding: return "sliding";
    case BallMotion::Rolling: return "rolling";
    case BallMotion::Pocketed: return "pocketed";
    case BallMotion::Airborne: return "airborne";
  }
  return "stationary";
}

RealPhysics::RealPhysics(const TableGeometry& table, const RealPhysicsParameters& parameters)
    : parameters_(parameters) {
  CushionPointTable points{};
  table.GetCushionOutlines(points);
  PocketTable pockets{};
  float radius = 0;
  table.GetPockets(pockets, radius);
  pocketRadius_ = radius;
  for (int p = 0; p < kPocketCount; ++p) pocketCentres_[p] = Flat(FromFloat(pockets[p]));

  // Points 2..5 of each cushion: the back at the B end, the nose's ends, the
  // back at the A end; the three segments between them (the B jaw, the
  // nose, the A jaw) are what a ball strikes, and the four points their
  // ends. The outline runs so that each segment crossed with up points into
  // the playing area.
  for (int k = 0; k < kCushionCount; ++k) {
    for (int s = 0; s < 4; ++s) cushionEnds_[k * 4 + s] = Flat(FromFloat(points[k][s + 1]));
    for (int s = 0; s < 3; ++s) {
      const RealVector from = cushionEnds_[k * 4 + s];
      const RealVector along = cushionEnds_[k * 4 + s + 1] - from;
      Segment& segment = segments_[k * 3 + s];
      segment.From = from;
      segment.Length = LengthOf(along);
      segment.Direction = along * (1 / segment.Length);
      segment.Normal = Unit(CrossOf(segment.Direction, kUp));
    }
  }
  // The mouth of a pocket: the line from the back of one cushion (its A end)
  // to the back of the next (its B end), each on the pocket's circle.
  auto pocketAt = [&](const RealVector& point) {
    int nearest = 0;
    for (int p = 1; p < kPocketCount; ++p) {
      if (LengthOf(point - pocketCentres_[p]) < LengthOf(point - pocketCentres_[nearest])) nearest = p;
    }
    return nearest;
  };
  std::array<RealVector, kPocketCount> aEnds{}, bEnds{};
  for (int k = 0; k < kCushionCount; ++k) {
    aEnds[pocketAt(cushionEnds_[k * 4 + 3])] = cushionEnds_[k * 4 + 3];
    bEnds[pocketAt(cushionEnds_[k * 4])] = cushionEnds_[k * 4];
  }
  for (int p = 0; p < kPocketCount; ++p) {
    pocketMouths_[p] = {aEnds[p], Unit(CrossOf(bEnds[p] - aEnds[p], kUp))};
  }
}

void RealPhysics::SetUp(const std::array<BallRecord, kBallCount>& records) {
  time_ = 0;
  firstContact_ = BallGroup::None;
  firstContactBall_ = 0;
  cushionedAfterContact_ = {};
  for (int i = 0; i < kBallCount; ++i) {
    const BallRecord& record = records[i];
    RealBall& ball = balls_[i];
    ball = RealBall{};
    ball.Group = record.Group;
    ball.Orientation = record.Matrix;
    ball.Orientation.m[3][0] = ball.Orientation.m[3][1] = ball.Orientation.m[3][2] = 0;
    ball.SinkCounter = record.SinkCounter;
    ball.Pocket = record.Pocket;
    ball.Position = V(record.Matrix.m[3][0], record.Matrix.m[3][1], record.Matrix.m[3][2]);
    ball.InPlay = record.SinkCounter == 0 && record.Pocket == 0;
    if (!ball.InPlay) {
      ball.Motion = BallMotion::Pocketed;
      continue;
    }
    ball.Velocity = Flat(FromFloat(record.Velocity));
    ball.AngularVelocity = FromFloat(record.AngularVelocity);
    Classify(ball);
  }
}

void RealPhysics::WriteTo(std::array<BallRecord, kBallCount>& records) const {
  for (int i = 0; i < kBallCount; ++i) {
    const RealBall& ball = balls_[i];
    BallRecord& record = records[i];
    if (!ball.InPlay) continue;
    record.Matrix = ball.Orientation;
    record.Matrix.m[3][0] = static_cast<float>(ball.Position.x);
    record.Matrix.m[3][1] = static_cast<float>(ball.Position.y);
    record.Matrix.m[3][2] = static_cast<float>(ball.Position.z);
    record.Velocity = ToFloat(ball.Velocity);
    record.AngularVelocity = ToFloat(ball.AngularVelocity);
    record.Pocket = ball.Pocket;
    record.SinkCounter = ball.SinkCounter;
  }
}

CueStrikeMotion CueStrikeImpulse(const RealVector& direction, double speed, double side, double height,
                                 double elevation, double radius) {
  // The hit point R (side s + height u - c e), u = the cue's own up, is
  // crossed with the impulse along e: u x e = s at every elevation, and
  // s x e = -(cos(elevation) up + sin(elevation) direction), whose part
  // along the direction is the spin about a horizontal axis that bends a
  // sliding ball's path (swerve, masse).
  const RealVector right = CrossOf(kUp, direction);
  const RealVector axis = direction * std::cos(elevation) + kUp * -std::sin(elevation);
  const double scale = 5 * speed / (2 * radius);
  CueStrikeMotion motion;
  motion.Velocity = axis * speed;
  motion.AngularVelocity = right * (scale * height) + CrossOf(right, axis) * (scale * side);
  return motion;
}

void RealPhysics::Strike(const Vector3& velocity, float side, float height, float elevation) {
  RealBall& cue = balls_[0];
  if (!cue.InPlay || cue.Motion == BallMotion::Pocketed) return;
  const RealVector v = Flat(FromFloat(velocity));
  const double speed = LengthOf(v);
  cue.Velocity = v;
  cue.AngularVelocity = {};
  if (speed > 0 && elevation > 0) {
    const CueStrikeMotion motion = CueStrikeImpulse(v * (1 / speed), speed, side, height,
                                                    elevation * (std::numbers::pi / 180), parameters_.BallRadius);
    cue.Velocity = motion.Velocity;
    cue.AngularVelocity = motion.AngularVelocity;
  } else if (speed > 0) {
    // A level cue's impulse m v along d, at the hit point
    // R (side s + height up - sqrt(1 - side^2 - height^2) d) with s = up x d
    // the shooter's right: w = r x (m v d) / (2/5 m R^2)
    //   = 5 v / (2 R) (height s - side up).
    // A hit at 2/5 of the radius above the centre gives the natural roll
    // (w = v s / R), the centre a stun.
    const RealVector d = v * (1 / speed);
    const RealVector right = CrossOf(kUp, d);
    const double scale = 5 * speed / (2 * parameters_.BallRadius);
    cue.AngularVelocity = right * (scale * height) + kUp * (-scale * side);
  }
  // Squirt: the tip pushes the ball a little sideways off the cue's line,
  // away from the side (Alciatore TP A-31); the spin stays the hit's.
  const double squirt = speed > 0 ? SquirtAngle(side, parameters_.BallMass, parameters_.CueEndMass) : 0;
  if (squirt != 0) {
    const RealVector flat = Flat(cue.Velocity);
    const double across = LengthOf(flat);
    const RealVector d = flat * (1 / across);
    const RealVector turned = d * (across * std::cos(squirt)) + CrossOf(kUp, d) * (-across * std::sin(squirt));
    cue.Velocity.x = turned.x;
    cue.Velocity.z = turned.z;
  }
  if (cue.Velocity.y < 0) {
    // The cue drives the ball into the cloth, which sends it back up with
    // its restitution; the tip's contact is too short for the cloth's
    // friction to act (as pooltool's strike, which has no cloth at all).
    cue.Position.y = parameters_.BallRadius;
    BounceOffCloth(cue, false);
    return;
  }
  Classify(cue);
}

// The least rise of a bounce, units (0.6 mm): below it the ball stays on
// the cloth and slides.
constexpr double kLeastBounceHeight = 1e-3;

void RealPhysics::BounceOffCloth(RealBall& ball, bool friction) const {
  const double radius = parameters_.BallRadius;
  const double down = -ball.Velocity.y;
  ball.Position.y = radius;
  if (friction && down > 0) {
    // Friction against the contact point's slip, at most mu_s times the
    // cloth's impulse and at most what ends the slip (2/7 of it per unit
    // mass, as at a cushion).
    const RealVector slip = ClothSlip(ball, radius);
    const double normalImpulse = (1 + parameters_.ClothRestitution) * down;
    const double frictionImpulse =
        std::min(parameters_.SlidingFriction * normalImpulse, LengthOf(slip) * 2 / 7);
    const RealVector push = Unit(slip) * -frictionImpulse;
    ball.Velocity = ball.Velocity + push;
    ball.AngularVelocity =
        ball.AngularVelocity + CrossOf(kUp * -radius, push) * (5 / (2 * radius * radius));
  }
  const double rise = parameters_.ClothRestitution * std::max(down, 0.0);
  if (rise * rise < 2 * parameters_.Gravity * kLeastBounceHeight) {
    ball.Velocity.y = 0;
    ball.Motion = BallMotion::Sliding;
    Classify(ball);
    return;
  }
  ball.Velocity.y = rise;
  ball.Motion = BallMotion::Airborne;
}

int RealPhysics::PocketBeyondMouth(const RealVector& point) const {
  const RealVector p = Flat(point);
  int nearest = 0;
  for (int k = 1; k < kPocketCount; ++k) {
    if (LengthOf(p - pocketCentres_[k]) < LengthOf(p - pocketCentres_[nearest])) nearest = k;
  }
  const PocketMouth& mouth = pocketMouths_[nearest];
  return DotOf(p - mouth.Point, mouth.Normal) < 0 ? nearest : -1;
}

// An airborne ball comes down to the cloth's level: into a pocket when its
// centre is within the pocket's radius, off the table when it is past a
// pocket's mouth elsewhere (over the rail), else a bounce with the
// cloth's restitution and friction.
void RealPhysics::Land(int i, RealStepEvents& step) {
  RealBall& ball = balls_[i];
  const RealVector p = Flat(ball.Position);
  for (int k = 0; k < kPocketCount; ++k) {
    const RealVector off = p - pocketCentres_[k];
    if (DotOf(off, off) <= pocketRadius_ * pocketRadius_) {
      Capture(i, k + 1);
      step.Pocketed = true;
      return;
    }
  }
  if (PocketBeyondMouth(p) >= 0) {
    LeaveTable(i);
    return;
  }
  BounceOffCloth(ball, true);
}

void RealPhysics::LeaveTable(int i) {
  RealBall& ball = balls_[i];
  ball.Motion = BallMotion::Pocketed;
  ball.LeftTable = true;
  ball.Pocket = 0;
  ball.SinkCounter = kSinkTicks + 1;
  ball.Velocity = {};
  ball.AngularVelocity = {};
}

// Kinetic energy per unit mass: v^2 / 2 + (2/5 R^2) w^2 / 2, and g h in
// flight.
double RealPhysics::Energy() const {
  const double inertia = 0.4 * parameters_.BallRadius * parameters_.BallRadius;
  double energy = 0;
  for (const RealBall& ball : balls_) {
    if (!ball.InPlay || ball.Motion == BallMotion::Pocketed) continue;
    energy += 0.5 * DotOf(ball.Velocity, ball.Velocity) +
              0.5 * inertia * DotOf(ball.AngularVelocity, ball.AngularVelocity);
    if (ball.Motion == BallMotion::Airborne) {
      energy += parameters_.Gravity * (ball.Position.y - parameters_.BallRadius);
    }
  }
  return energy;
}

bool RealPhysics::Moving() const {
  for (const RealBall& ball : balls_) {
    if (ball.InPlay && ball.Motion != BallMotion::Stationary && ball.Motion != BallMotion::Pocketed) {
      return true;
    }
  }
  return false;
}

// The state a ball's velocity and spin make: sliding while its contact
// point slips on the cloth, rolling while it moves without slipping (the
// horizontal spin set exactly to the rolling one), spinning in place while
// only a vertical spin is left, else stationary.
void RealPhysics::Classify(RealBall& ball) const {
  if (ball.Motion == BallMotion::Pocketed || ball.Motion == BallMotion::Airborne) return;
  const double radius = parameters_.BallRadius;
  ball.Velocity.y = 0;
  if (LengthOf(ClothSlip(ball, radius)) > kRestSpeed) {
    ball.Motion = BallMotion::Sliding;
    return;
  }
  if (LengthOf(ball.Velocity) > kRestSpeed) {
    ball.Motion = BallMotion::Rolling;
    // Rolling: v + w x (-R up) = 0, so w.x = v.z / R and w.z = -v.x / R.
    ball.AngularVelocity.x = ball.Velocity.z / radius;
    ball.AngularVelocity.z = -ball.Velocity.x / radius;
    return;
  }
  ball.Velocity = {};
  ball.AngularVelocity.x = 0;
  ball.AngularVelocity.z = 0;
  if (std::fabs(ball.AngularVelocity.y) > kRestSpin) {
    ball.Motion = BallMotion::Spinning;
    return;
  }
  ball.AngularVelocity.y = 0;
  ball.Motion = BallMotion::Stationary;
}

// Seconds until the ball's next change of state (Leckie & Greenspan):
// sliding ends after 2 |u| / (7 mu_s g), rolling after |v| / (mu_r g),
// spinning after |w_y| / (5 mu_sp g / (2 R)).
double RealPhysics::TransitionTime(const RealBall& ball) const {
  const double g = parameters_.Gravity;
  const double radius = parameters_.BallRadius;
  switch (ball.Motion) {
    case BallMotion::Sliding: {
      const double mu = parameters_.SlidingFriction;
      return mu > 0 ? 2 * LengthOf(ClothSlip(ball, radius)) / (7 * mu * g) : kNever;
    }
    case BallMotion::Rolling: {
      const double mu = parameters_.RollingFriction;
      return mu > 0 ? LengthOf(ball.Velocity) / (mu * g) : kNever;
    }
    case BallMotion::Spinning: {
      const double decay = 5 * parameters_.SpinningFriction * g / (2 * radius);
      return decay > 0 ? std::fabs(ball.AngularVelocity.y) / decay : kNever;
    }
    case BallMotion::Airborne: {
      // The landing: height - R + vy t - g t^2 / 2 = 0 on the way down.
      const double above = ball.Position.y - radius;
      const double vy = ball.Velocity.y;
      const double coefficients[3] = {above, vy, -0.5 * g};
      const double last = (std::fabs(vy) + std::sqrt(vy * vy + 2 * g * std::max(above, 0.0))) / g + 1;
      double roots[kMaxPolynomialDegree];
      const int found = PolynomialRootsInInterval(coefficients, 2, 0, last, roots);
      for (int k = 0; k < found; ++k) {
        if (vy - g * roots[k] < 0) return roots[k];
      }
      return 0;
    }
    default:
      return kNever;
  }
}

// Moves every ball in play by t seconds along its closed form; no state
// changes (t never passes a ball's transition).
void RealPhysics::Advance(double t) {
  if (t <= 0) return;
  const double g = parameters_.Gravity;
  const double radius = parameters_.BallRadius;
  const double spinDecay = 5 * parameters_.SpinningFriction * g / (2 * radius);
  for (RealBall& ball : balls_) {
    if (!ball.InPlay) continue;
    const RealVector spinBefore = ball.AngularVelocity;
    switch (ball.Motion) {
      case BallMotion::Sliding: {
        // Friction mu_s m g against the slip u, at the contact point:
        // dv/dt = -mu_s g u^, dw/dt = 5 mu_s g / (2 R) (up x u^), so that
        // du/dt = -7/2 mu_s g u^ keeps its direction.
        const RealVector slip = Unit(ClothSlip(ball, radius));
        const double mu = parameters_.SlidingFriction * g;
        ball.Position = ball.Position + ball.Velocity * t + slip * (-0.5 * mu * t * t);
        ball.Velocity = ball.Velocity + slip * (-mu * t);
        const RealVector turn = CrossOf(kUp, slip) * (2.5 * mu / radius * t);
        ball.AngularVelocity.x += turn.x;
        ball.AngularVelocity.z += turn.z;
        ball.AngularVelocity.y = SpinAfter(ball.AngularVelocity.y, spinDecay, t);
        break;
      }
      case BallMotion::Rolling: {
        const RealVector heading = Unit(ball.Velocity);
        const double mu = parameters_.RollingFriction * g;
        ball.Position = ball.Position + ball.Velocity * t + heading * (-0.5 * mu * t * t);
        ball.Velocity = ball.Velocity + heading * (-mu * t);
        ball.AngularVelocity.x = ball.Velocity.z / radius;
        ball.AngularVelocity.z = -ball.Velocity.x / radius;
        ball.AngularVelocity.y = SpinAfter(ball.AngularVelocity.y, spinDecay, t);
        break;
      }
      case BallMotion::Spinning:
        ball.AngularVelocity.y = SpinAfter(ball.AngularVelocity.y, spinDecay, t);
        break;
      case BallMotion::Airborne:
        // A parabola under gravity; nothing touches the spin.
        ball.Position = ball.Position + ball.Velocity * t + kUp * (-0.5 * g * t * t);
        ball.Velocity.y -= g * t;
        break;
      default:
        break;
    }
    if (ball.Motion != BallMotion::Pocketed && ball.Motion != BallMotion::Stationary) {
      // The drawn turn of the interval: the spin is linear in time within a
      // state, so its mean times t (the vertical spin's stop inside the
      // interval aside, which no eye tells).
      const RealVector turn = (spinBefore + ball.AngularVelocity) * (0.5 * t);
      const Vector3 local = TransformDirection(ToFloat(turn), InvertMatrix(ball.Orientation));
      const double angle = std::sqrt(double(local.x) * local.x + double(local.y) * local.y +
                                     double(local.z) * local.z);
      if (angle > 0) {
        const Vector3 axis = {static_cast<float>(local.x / angle), static_cast<float>(local.y / angle),
                              static_cast<float>(local.z / angle)};
        ball.Orientation =
            MultiplyMatrices(AxisRotationMatrix(axis, static_cast<float>(angle)), ball.Orientation);
      }
    }
  }
  time_ += t;
}


void RealPhysics::Answer(const NextEvent& event, RealStepEvents& step) {
  RealEvent record;
  record.Time = time_;
  record.Kind = event.Kind;
  record.Ball = event.Ball;
  record.Other = event.Other;
  if (observer_) record.EnergyBefore = Energy();
  RealBall& ball = balls_[event.Ball];
  const double scale = parameters_.ImpulseMass;
  switch (event.Kind) {
    case RealEventKind::Transition:
      if (ball.Motion == BallMotion::Sliding) {
        // The slip has just run out: roll from here.
        ball.AngularVelocity.x = ball.Velocity.z / parameters_.BallRadius;
        ball.AngularVelocity.z = -ball.Velocity.x / parameters_.BallRadius;
      } else if (ball.Motion == BallMotion::Rolling) {
        ball.Velocity = {};
        ball.AngularVelocity.x = ball.AngularVelocity.z = 0;
      } else if (ball.Motion == BallMotion::Spinning) {
        ball.AngularVelocity = {};
      }
      Classify(ball);
      break;
    case RealEventKind::Landing:
      Land(event.Ball, step);
      if (ball.LeftTable) record.Kind = RealEventKind::LeftTable;
      break;
    case RealEventKind::LeftTable:
      LeaveTable(event.Ball);
      break;
    case RealEventKind::BallBall: {
      double impulse = 0;
      CollideBalls(event.Ball, event.Other, step, impulse);
      record.Impulse = impulse;
      step.BallHitStrength += static_cast<float>(impulse * scale);
      break;
    }
    case RealEventKind::Cushion:
    case RealEventKind::CushionEnd: {
      if (ball.Motion == BallMotion::Airborne &&
          ball.Position.y - parameters_.CushionContactHeight * parameters_.BallRadius > parameters_.BallRadius) {
        // Above the cushion's nose by more than a radius: over the rail.
        LeaveTable(event.Ball);
        record.Kind = RealEventKind::LeftTable;
        break;
      }
      const RealVector normal = event.Kind == RealEventKind::Cushion
                                    ? event.Normal
                                    : Unit(Flat(ball.Position) - event.Normal);
      double impulse = 0;
      CollideCushion(event.Ball, normal, impulse);
      if (impulse == 0 && ball.Motion == BallMotion::Airborne) {
        // Rising past the nose, its surface moving away from it: it rides
        // over the cushion onto the rail.
        LeaveTable(event.Ball);
        record.Kind = RealEventKind::LeftTable;
        break;
      }
      if (firstContactBall_ != 0) cushionedAfterContact_[event.Ball] = true;
      record.Impulse = impulse;
      step.CushionHitStrength += static_cast<float>(impulse * scale);
      break;
    }
    case RealEventKind::Pocket:
      Capture(event.Ball, event.Other);
      step.Pocketed = true;
      break;
  }
  record.Motion = ball.Motion;
  if (observer_) {
    record.EnergyAfter = Energy();
    observer_(record);
  }
}

// Ball i strikes ball j: the impulse along the line of centres with
// restitution, and at the contact the friction that throws the object ball
// and passes spin, up to the impulse that ends the slip there (the
// balls' surfaces roll on each other) and no further: pooltool's frictional
// inelastic collision, with Alciatore's friction falling with the slip's
// speed.
void RealPhysics::CollideBalls(int i, int j, RealStepEvents& step, double& impulse) {
  RealBall& a = balls_[i];
  RealBall& b = balls_[j];
  const double radius = parameters_.BallRadius;
  // In flight the line of centres is the 3D one (a ball on the cloth has
  // its centre at R); on the cloth it is horizontal.
  const bool flight = a.Motion == BallMotion::Airborne || b.Motion == BallMotion::Airborne;
  auto centre = [&](const RealBall& ball) {
    return V(ball.Position.x, ball.Motion == BallMotion::Airborne ? ball.Position.y : radius, ball.Position.z);
  };
  const RealVector normal = flight ? Unit(centre(a) - centre(b)) : Unit(Flat(a.Position - b.Position));  // from b to a
  const double approach = DotOf(a.Velocity - b.Velocity, normal);
  if (approach >= 0) return;
  const double restitution = -approach < kInelasticSpeed ? 0 : parameters_.BallBallRestitution;
  // Per unit mass; each ball takes half of the change of the relative
  // speed: P = (1 + e) |approach| / 2.
  const double normalImpulse = -(1 + restitution) * approach / 2;
  // The contact point seen from each centre.
  const RealVector armA = normal * -radius;
  const RealVector armB = normal * radius;
  const RealVector slip = (a.Velocity + CrossOf(a.AngularVelocity, armA)) -
                          (b.Velocity + CrossOf(b.AngularVelocity, armB));
  const RealVector tangentialSlip = slip - normal * DotOf(slip, normal);
  const double slipSpeed = LengthOf(tangentialSlip);
  double mu = parameters_.BallBallFriction;
  if (!parameters_.BallBallFrictionFixed) {
    mu = parameters_.ThrowFrictionA +
         parameters_.ThrowFrictionB * std::exp(-parameters_.ThrowFrictionC * slipSpeed * kMetresPerTableUnit);
  }
  // An impulse P against the slip changes it by 7 P (each ball 1 + 5/2 per
  // unit mass), so P = |slip| / 7 ends it.
  const double frictionImpulse = std::min(mu * normalImpulse, slipSpeed / 7);
  const RealVector friction = Unit(tangentialSlip) * -frictionImpulse;
  const RealVector push = normal * normalImpulse + friction;
  a.Velocity = a.Velocity + push;
  b.Velocity = b.Velocity - push;
  const double spinScale = 5 / (2 * radius * radius);
  a.AngularVelocity = a.AngularVelocity + CrossOf(armA, friction) * spinScale;
  b.AngularVelocity = b.AngularVelocity + CrossOf(armB, friction * -1) * spinScale;
  // The vertical part of the impulse on a ball on the cloth: the cloth takes
  // it (a ball pressed down) or it is lost (a ball on the cloth does not
  // leave it at a contact). A ball in flight keeps it.
  if (a.Motion != BallMotion::Airborne) a.Velocity.y = 0;
  if (b.Motion != BallMotion::Airborne) b.Velocity.y = 0;
  Classify(a);
  Classify(b);
  impulse = normalImpulse;
  if (firstContactBall_ == 0 && (i == 0 || j == 0)) {
    firstContactBall_ = i == 0 ? j : i;
    firstContact_ = balls_[firstContactBall_].Group;
  }
  step.FirstContact = firstContact_;
}

// The ball strikes a cushion whose face has the horizontal normal n (into
// the table). Han (2005): the cushion touches the ball above its centre, at
// the angle theta with sin theta = h - 1 (h the contact's height in radii),
// so the contact normal N = n cos theta - up sin theta. The normal impulse
// is (1 + e) times the centre's speed along N; friction against the slip of
// the contact point, up to the impulse that ends it (2/7 of the slip per
// unit mass), so side spin turns the rebound and the rebound turns the spin.
void RealPhysics::CollideCushion(int i, const RealVector& n, double& impulse) {
  RealBall& ball = balls_[i];
  const double radius = parameters_.BallRadius;
  // In flight the nose meets the ball where it stands against its centre.
  const bool flight = ball.Motion == BallMotion::Airborne;
  const double sinTheta =
      flight ? std::clamp((parameters_.CushionContactHeight * radius - ball.Position.y) / radius, -1.0, 1.0)
             : std::clamp(parameters_.CushionContactHeight - 1, -1.0, 1.0);
  const double cosTheta = std::sqrt(1 - sinTheta * sinTheta);
  const RealVector contactNormal = n * cosTheta - kUp * sinTheta;  // into the ball
  const RealVector arm = contactNormal * -radius;                   // centre to contact
  const double approach = DotOf(ball.Velocity, contactNormal);
  if (approach >= 0) return;
  const double restitution =
      -DotOf(ball.Velocity, n) < kInelasticSpeed ? 0 : parameters_.CushionRestitution;
  const double normalImpulse = -(1 + restitution) * approach;
  const RealVector contactVelocity = ball.Velocity + CrossOf(ball.AngularVelocity, arm);
  const RealVector slip = contactVelocity - contactNormal * DotOf(contactVelocity, contactNormal);
  const double frictionImpulse = std::min(parameters_.CushionFriction * normalImpulse, LengthOf(slip) * 2 / 7);
  const RealVector friction = Unit(slip) * -frictionImpulse;
  ball.Velocity = ball.Velocity + contactNormal * normalImpulse + friction;
  ball.AngularVelocity = ball.AngularVelocity + CrossOf(arm, friction) * (5 / (2 * radius * radius));
  if (!flight) ball.Velocity.y = 0;  // the cloth takes the downward part
  // The ball leaves the cushion, or at least does not go on into it.
  const double out = DotOf(ball.Velocity, n);
  if (out < 0) ball.Velocity = ball.Velocity - n * out;
  Classify(ball);
  impulse = normalImpulse;
}

void RealPhysics::Capture(int i, int pocket) {
  RealBall& ball = balls_[i];
  ball.Motion = BallMotion::Pocketed;
  ball.Pocket = static_cast<std::int16_t>(pocket);
  ball.SinkCounter = 0;
  // Half sunk at the pocket's centre, on the bed, as the classic capture.
  ball.Position = pocketCentres_[pocket - 1];
  ball.Velocity = {};
  ball.AngularVelocity = {};
}

// The catches at a frame's end, for what the exact events let through by
// rounding or by the Zeno guard: a ball beyond a pocket's mouth and heading
// out drops into it (the classic rule); a ball pressed into a cushion's
// segment goes back onto its face, and a pair sunk into each other is put
// back at contact, half each. Positions only and inward speeds removed: no
// energy is added.
void RealPhysics::CatchEscapes(RealStepEvents& step) {
  const double radius = parameters_.BallRadius;
  for (int i = 0; i < kBallCount; ++i) {
    RealBall& ball = balls_[i];
    // A ball in flight is above the bed's edges; its landing decides.
    if (!ball.InPlay || ball.Motion == BallMotion::Pocketed || ball.Motion == BallMotion::Airborne) continue;
    const RealVector p = Flat(ball.Position);
    int nearest = 0;
    for (int k = 1; k < kPocketCount; ++k) {
      if (LengthOf(p - pocketCentres_[k]) < LengthOf(p - pocketCentres_[nearest])) nearest = k;
    }
    const PocketMouth& mouth = pocketMouths_[nearest];
    const RealVector flat = Flat(ball.Velocity);
    if (DotOf(p - mouth.Point, mouth.Normal) < 0 && DotOf(flat, mouth.Normal) <= 0 &&
        DotOf(p - pocketCentres_[nearest], flat) >= 0) {
      Capture(i, nearest + 1);
      step.Pocketed = true;
      continue;
    }
    for (const Segment& segment : segments_) {
      const double gap = DotOf(p - segment.From, segment.Normal) - radius;
      const double along = DotOf(p - segment.From, segment.Direction);
      if (gap < -1e-9 && gap > -radius && along >= 0 && along <= segment.Length) {
        ball.Position = ball.Position + segment.Normal * -gap;
        const double in = DotOf(ball.Velocity, segment.Normal);
        if (in < 0) {
          ball.Velocity = ball.Velocity - segment.Normal * in;
          Classify(ball);
        }
      }
    }
  }
  for (int i = 0; i < kBallCount; ++i) {
    for (int j = i + 1; j < kBallCount; ++j) {
      RealBall& a = balls_[i];
      RealBall& b = balls_[j];
      if (!a.InPlay || !b.InPlay || a.Motion == BallMotion::Pocketed || b.Motion == BallMotion::Pocketed) continue;
      if (a.Motion == BallMotion::Airborne || b.Motion == BallMotion::Airborne) continue;
      const RealVector d = Flat(a.Position - b.Position);
      const double distance = LengthOf(d);
      // Sunk by more than a micron's worth (1e-6 units): well above the
      // rounding of an answered contact and of a rack's single-precision
      // spacing (about 1e-8), which stay untouched.
      if (distance >= 2 * radius - 1e-6) continue;
      const RealVector n = distance > 0 ? d * (1 / distance) : V(1, 0, 0);
      const RealVector push = n * ((2 * radius - distance) / 2);
      a.Position = a.Position + push;
      b.Position = b.Position - push;
      // Pressed together: they go on with the same speed along n.
      const double approach = DotOf(a.Velocity - b.Velocity, n);
      if (approach < 0) {
        a.Velocity = a.Velocity + n * (-approach / 2);
        b.Velocity = b.Velocity - n * (-approach / 2);
        Classify(a);
        Classify(b);
      }
    }
  }
}

RealStepEvents RealPhysics::Step(double seconds) {
  RealStepEvents step;
  double left = seconds;
  for (int count = 0; count < kMaxEventsPerFrame; ++count) {
    const NextEvent event = FindNextEvent(left);
    if (event.Ball < 0 || event.Time >= left) break;
    Advance(event.Time);
    left -= event.Time;
    Answer(event, step);
  }
  Advance(left);
  CatchEscapes(step);
  // Captured balls count their frames as the classic sink does.
  for (RealBall& ball : balls_) {
    if (ball.InPlay && ball.Pocket != 0 && ball.SinkCounter <= kSinkTicks) ++ball.SinkCounter;
  }
  step.FirstContact = firstContact_;
  step.Moving = Moving();
  return step;
}

long RealPhysics::RunToRest(long maxSteps) {
  long steps = 0;
  while (Moving() && steps < maxSteps) {
    Step();
    ++steps;
  }
  return steps;
}

}  // namespace vellicor

