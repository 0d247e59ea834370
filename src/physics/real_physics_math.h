// The event-based model's vector arithmetic in double precision and the
// thresholds its motion and its event finding share. Internal to
// src/physics: real_physics.cpp (set-up, motion, answers) and
// real_physics_events.cpp (finding the next event) include it.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "core/math.h"
#include "physics/real_physics.h"

namespace vellicor::real_model {

inline constexpr double kNever = std::numeric_limits<double>::infinity();

// Below these a ball's slip, speed and spin count as zero, table units per
// second and radians per second. Far below anything visible (a ball at
// 1e-9 units/s moves a nanometre in ten minutes) and far above the rounding
// of the states the closed forms reach at a transition (about 1e-16 of the
// speeds of play), so a transition ends in the state it should.
inline constexpr double kRestSpeed = 1e-9;
inline constexpr double kRestSpin = 1e-9;

// A contact counts only while the pair (or ball and cushion) closes in by
// more than this, units per second (0.3 mm/s): slower, the two are taken to
// be resting against each other. Balls that friction presses together (a
// group of balls sliding off in touch, a ball pressed into a cushion by its
// spin) would otherwise be answered over and over at ever smaller speeds,
// thousands of times a frame; what they press in meanwhile (micrometres) is
// pushed back at the frame's end.
inline constexpr double kClosingSpeed = 5e-4;

// How many events one frame may answer before the rest of the frame's
// motion goes on without them: a guard against a cluster of balls locked in
// answers at one instant, which inelastic answers rule out in practice.
inline constexpr int kMaxEventsPerFrame = 5000;

// Below this approach speed, units per second (6 mm/s), a contact is
// answered without restitution: balls pressed together stay together
// instead of bouncing apart and meeting again a moment later.
inline constexpr double kInelasticSpeed = 1e-2;

// Frames a captured ball stays drawn, as in the classic ball set.
inline constexpr std::int16_t kSinkTicks = 20;

inline RealVector V(double x, double y, double z) { return {x, y, z}; }
inline RealVector operator+(const RealVector& a, const RealVector& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline RealVector operator-(const RealVector& a, const RealVector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline RealVector operator*(const RealVector& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline double DotOf(const RealVector& a, const RealVector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline double LengthOf(const RealVector& a) { return std::sqrt(DotOf(a, a)); }
// The cross product of core/math.h, in double precision.
inline RealVector CrossOf(const RealVector& a, const RealVector& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline RealVector Flat(const RealVector& a) { return {a.x, 0, a.z}; }
inline RealVector Unit(const RealVector& a) {
  const double length = LengthOf(a);
  return length > 0 ? a * (1 / length) : RealVector{};
}
inline RealVector FromFloat(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 ToFloat(const RealVector& v) {
  return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

inline const RealVector kUp{0, 1, 0};

// Velocity of the ball's lowest point over the cloth: v + w x (-R up).
inline RealVector ClothSlip(const RealBall& ball, double radius) {
  return Flat(ball.Velocity + CrossOf(ball.AngularVelocity, kUp * -radius));
}

// The spin about the vertical after t seconds of spinning friction: it
// falls at rate `decay` to zero and stays there.
inline double SpinAfter(double spin, double decay, double t) {
  const double left = std::fabs(spin) - decay * t;
  if (left <= 0) return 0;
  return spin > 0 ? left : -left;
}

}  // namespace vellicor::real_model
