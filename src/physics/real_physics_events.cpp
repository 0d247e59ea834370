// The event-based model's search for the next event: the first contact of
// two balls, of a ball with a cushion's segment or end, the capture by a
// pocket, or a change of motion state, within a horizon.
#include <algorithm>
#include <cmath>

#include "physics/polynomial_roots.h"
#include "physics/real_physics.h"
#include "physics/real_physics_math.h"

namespace vellicor {

using namespace real_model;

namespace {

// The centre's path over the cloth in the ball's present state:
// r(t) = r + v t + a t^2 / 2, horizontal; with the distance it can cover
// within a horizon, for the quick rejections.
// In flight the path is straight over the cloth and the height a parabola:
// Height + VerticalSpeed t + HalfFall t^2 (on the cloth: R, 0, 0).
struct Path {
  RealVector Start, Velocity, HalfAcceleration;
  bool Moves = false;
  bool Flies = false;
  double Height = 0, VerticalSpeed = 0, HalfFall = 0;
  double Reach(double horizon) const {
    return LengthOf(Velocity) * horizon + LengthOf(HalfAcceleration) * horizon * horizon;
  }
  RealVector At(double t) const { return Start + Velocity * t + HalfAcceleration * (t * t); }
  RealVector VelocityAt(double t) const { return Velocity + HalfAcceleration * (2 * t); }
};

Path PathOf(const RealBall& ball, const RealPhysicsParameters& parameters) {
  Path path;
  path.Start = Flat(ball.Position);
  path.Height = parameters.BallRadius;
  if (ball.Motion == BallMotion::Airborne) {
    path.Moves = true;
    path.Flies = true;
    path.Velocity = Flat(ball.Velocity);
    path.Height = ball.Position.y;
    path.VerticalSpeed = ball.Velocity.y;
    path.HalfFall = -0.5 * parameters.Gravity;
    return path;
  }
  if (ball.Motion != BallMotion::Sliding && ball.Motion != BallMotion::Rolling) return path;
  path.Moves = true;
  path.Velocity = Flat(ball.Velocity);
  const double g = parameters.Gravity;
  if (ball.Motion == BallMotion::Sliding) {
    path.HalfAcceleration = Unit(ClothSlip(ball, parameters.BallRadius)) * (-0.5 * parameters.SlidingFriction * g);
  } else {
    path.HalfAcceleration = Unit(ball.Velocity) * (-0.5 * parameters.RollingFriction * g);
  }
  return path;
}

// |p(t) - q|^2 - distance^2 for p(t) = a t^2 + b t + c: a quartic, lowest
// power first.
void DistanceQuartic(const RealVector& a, const RealVector& b, const RealVector& c, double distance,
                     double* out) {
  out[4] = DotOf(a, a);
  out[3] = 2 * DotOf(a, b);
  out[2] = DotOf(b, b) + 2 * DotOf(a, c);
  out[1] = 2 * DotOf(b, c);
  out[0] = DotOf(c, c) - distance * distance;
}

// The first time in [0, horizon] at which the relative path a t^2 + b t + c
// comes to `distance` while closing in; touching and closing in now counts
// as 0. Above horizon when never.
double FirstApproach(const RealVector& a, const RealVector& b, const RealVector& c, double distance,
                     double horizon) {
  double coefficients[5];
  DistanceQuartic(a, b, c, distance, coefficients);
  if (coefficients[0] <= 0 && DotOf(b, c) < -kClosingSpeed * distance) return 0;
  double roots[kMaxPolynomialDegree];
  const int found = PolynomialRootsInInterval(coefficients, 4, 0, horizon, roots);
  for (int k = 0; k < found; ++k) {
    const double t = roots[k];
    const RealVector apart = a * (t * t) + b * t + c;
    const RealVector closing = a * (2 * t) + b;
    if (DotOf(apart, closing) < -kClosingSpeed * distance) return t;
  }
  return kNever;
}

}  // namespace

RealPhysics::NextEvent RealPhysics::FindNextEvent(double horizon) const {
  NextEvent best{horizon, RealEventKind::Transition, -1, -1, {}};
  const double radius = parameters_.BallRadius;
  std::array<Path, kBallCount> paths;
  std::array<double, kBallCount> transitions;
  for (int i = 0; i < kBallCount; ++i) {
    const RealBall& ball = balls_[i];
    transitions[i] = kNever;
    if (!ball.InPlay || ball.Motion == BallMotion::Pocketed) continue;
    paths[i] = PathOf(ball, parameters_);
    transitions[i] = TransitionTime(ball);
    const RealEventKind kind = ball.Motion == BallMotion::Airborne ? RealEventKind::Landing : RealEventKind::Transition;
    if (transitions[i] < best.Time) best = {transitions[i], kind, i, -1, {}};
  }

  auto inPlay = [&](int i) { return balls_[i].InPlay && balls_[i].Motion != BallMotion::Pocketed; };
  for (int i = 0; i < kBallCount; ++i) {
    if (!inPlay(i)) continue;
    const Path& p = paths[i];
    // Pairs once each, lower index first; one of the two must move.
    for (int j = i + 1; j < kBallCount; ++j) {
      if (!inPlay(j)) continue;
      const Path& q = paths[j];
      if (!p.Moves && !q.Moves) continue;
      double h = best.Time;
      if (p.Moves) h = std::min(h, transitions[i]);
      if (q.Moves) h = std::min(h, transitions[j]);
      const RealVector c = p.Start - q.Start;
      if (LengthOf(c) - 2 * radius > p.Reach(h) + q.Reach(h)) continue;
      double t = kNever;
      if (p.Flies || q.Flies) {
        // A sphere contact in 3D: a ball that passes above the other's top
        // by more than a radius (its centre 2 R above) never touches it.
        const RealVector lift = V(0, 1, 0);
        t = FirstApproach(p.HalfAcceleration - q.HalfAcceleration + lift * (p.HalfFall - q.HalfFall),
                          p.Velocity - q.Velocity + lift * (p.VerticalSpeed - q.VerticalSpeed),
                          c + lift * (p.Height - q.Height), 2 * radius, h);
      } else {
        t = FirstApproach(p.HalfAcceleration - q.HalfAcceleration, p.Velocity - q.Velocity, c, 2 * radius, h);
      }
      if (t < best.Time) best = {t, RealEventKind::BallBall, i, j, {}};
    }
    if (!p.Moves) continue;

    const double h0 = std::min(best.Time, transitions[i]);
    // The cushions' segments: the centre one radius off the segment's line,
    // on the table's side, moving in, within the segment's length.
    for (int s = 0; s < kCushionCount * 3; ++s) {
      const Segment& segment = segments_[s];
      const double h = std::min(h0, best.Time);
      const double gap = DotOf(p.Start - segment.From, segment.Normal) - radius;
      if (gap > p.Reach(h)) continue;
      const double coefficients[3] = {gap, DotOf(p.Velocity, segment.Normal),
                                      DotOf(p.HalfAcceleration, segment.Normal)};
      auto answers = [&](double t) {
        if (DotOf(p.VelocityAt(t), segment.Normal) >= -kClosingSpeed) return false;
        const double along = DotOf(p.At(t) - segment.From, segment.Direction);
        return along >= 0 && along <= segment.Length;
      };
      double t = kNever;
      // Touching now (up to the rounding of the last answer) and moving in.
      if (gap <= 0 && gap > -1e-9 && answers(0)) {
        t = 0;
      } else {
        double roots[kMaxPolynomialDegree];
        const int found = PolynomialRootsInInterval(coefficients, 2, 0, h, roots);
        for (int k = 0; k < found && t == kNever; ++k) {
          if (answers(roots[k])) t = roots[k];
        }
      }
      if (t < best.Time) best = {t, RealEventKind::Cushion, i, s / 3 + 1, segment.Normal};
    }
    // The segments' ends: the centre one radius from the point.
    for (int e = 0; e < kCushionCount * 4; ++e) {
      const double h = std::min(h0, best.Time);
      const RealVector c = p.Start - cushionEnds_[e];
      if (LengthOf(c) - radius > p.Reach(h)) continue;
      const double t = FirstApproach(p.HalfAcceleration, p.Velocity, c, radius, h);
      if (t < best.Time) best = {t, RealEventKind::CushionEnd, i, e / 4 + 1, cushionEnds_[e]};
    }
    // The pockets: the centre within the pocket's radius, as the classic
    // controller captures.
    // A ball in flight drops into a pocket only where it comes down (its
    // landing).
    for (int k = 0; k < kPocketCount && !p.Flies; ++k) {
      const double h = std::min(h0, best.Time);
      const RealVector c = p.Start - pocketCentres_[k];
      if (LengthOf(c) - pocketRadius_ > p.Reach(h)) continue;
      double t = DotOf(c, c) <= pocketRadius_ * pocketRadius_ ? 0 : kNever;
      if (t != 0) t = FirstApproach(p.HalfAcceleration, p.Velocity, c, pocketRadius_, h);
      if (t < best.Time) best = {t, RealEventKind::Pocket, i, k + 1, {}};
    }
  }
  return best;
}

}  // namespace vellicor
