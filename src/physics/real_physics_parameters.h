// The physical constants of the Real model, in one place, with where each
// value comes from.
//
// Units: table units of length (the ball radius is 0.05; one unit is
// 0.5715 m, so that the ball is the standard 57.15 mm, 170 g pool ball),
// seconds, radians. The friction coefficients and restitutions are pure
// numbers and need no conversion; the gravity does.
//
// Sources, cited by name:
// - Leckie & Greenspan, "An Event-Based Pool Physics Simulator" (2006): the
//   ball states, their closed-form motion and the measured sliding, rolling
//   and spinning friction.
// - pooltool (Kiefl, 2024), its default ball and table parameters, which take
//   the ball's mass, radius and frictions from Alciatore's physical
//   properties page.
// - Alciatore, technical proofs TP A-14 ("Throw as a function of speed and
//   cut angle") and "Pool and billiards physics principles": the ball-ball
//   friction's fall with sliding speed.
// - Han, "Dynamics in carom and three cushion billiards" (2005), and
//   Mathavan et al., "A theoretical analysis of billiard ball dynamics under
//   cushion impacts" (2010): the cushion's contact above the ball's centre,
//   its restitution and friction.
// - The World Pool-Billiard Association's equipment rules: the cushion nose stands at 63.5 % of the
//   ball's diameter.
// - Alciatore, technical proof TP A-30 (the cue tip's impulse on the ball),
//   and pooltool's instantaneous-point stick-ball model built on it: the strike of a raised cue, its impulse along the cue
//   through the hit point; pooltool's default cue (0.567 kg, end mass
//   0.170097 / 30 kg).
// - Alciatore, technical proof TP A-31 (squirt by the cue's end mass), as
//   pooltool's squirt module computes it: the squirt angle.
#pragma once

#include <string>
#include <string_view>

namespace vellicor {

// Metres per table unit: the ball radius 0.05 stands for 28.575 mm.
inline constexpr double kMetresPerTableUnit = 0.5715;

struct RealPhysicsParameters {
  // Ball radius, table units (28.575 mm).
  double BallRadius = 0.05;
  // Gravity, table units per second squared: 9.81 m/s^2 / 0.5715 m, about
  // 17.17.
  double Gravity = 9.81 / kMetresPerTableUnit;

  // Sliding friction of ball on cloth (Leckie & Greenspan; pooltool's u_s):
  // about 0.2.
  double SlidingFriction = 0.2;
  // Rolling resistance (pooltool's u_r; Leckie & Greenspan measured the same
  // order): about 0.01, a rolling ball loses g * 0.01 of speed per second.
  double RollingFriction = 0.01;
  // Spinning friction, the coefficient of the vertical spin's decay
  // dw/dt = 5 mu g / (2 R) (Leckie & Greenspan). pooltool makes it
  // proportional to the radius in metres, 10 * 2/5 * R / 9, about 0.0127 for
  // a 28.575 mm ball: a spin of 10 rad/s stops in about a second.
  double SpinningFriction = 10.0 * 2.0 / 5.0 * 0.028575 / 9.0;

  // Ball-ball restitution along the line of centres (pooltool's e_b): 0.95.
  double BallBallRestitution = 0.95;
  // Ball-ball friction. When BallBallFrictionFixed is false it falls with
  // the sliding speed at the contact as Alciatore measured (TP A-14):
  //   mu(v) = a + b exp(-c v), v in m/s,
  // with a, b, c below (about 0.11 at rest, 0.06 at 1 m/s, 0.01 when fast).
  // When true, BallBallFriction is used at every speed (0: frictionless).
  bool BallBallFrictionFixed = false;
  double BallBallFriction = 0.05;  // pooltool's constant u_b
  double ThrowFrictionA = 9.951e-3;
  double ThrowFrictionB = 0.108;
  double ThrowFrictionC = 1.088;  // seconds per metre

  // Cushion restitution (pooltool's e_c; Mathavan et al. measured 0.8 to
  // 0.9): 0.85.
  double CushionRestitution = 0.85;
  // Friction between ball and cushion rubber (pooltool's f_c): 0.2.
  double CushionFriction = 0.2;
  // Height of the cushion's contact with the ball above the cloth, in ball
  // radii: the nose at 63.5 % of the diameter (WPA), 1.27 R, so the contact
  // lies asin(0.27), about 15.7 degrees, above the ball's centre (Han 2005).
  double CushionContactHeight = 1.27;

  // The ball's mass, kilograms (pooltool's m): only the squirt reads it, as
  // the ratio to the cue's end mass.
  double BallMass = 0.170097;
  // The cue's end mass, kilograms: the part of the shaft near the tip that
  // takes part in the tip's contact (Alciatore TP A-31; pooltool's default
  // cue: the ball's mass / 30, about 5.7 g). With side a (ball radii) the
  // ball leaves at the squirt angle
  //   atan(5/2 a sqrt(1 - a^2) / (1 + m / m_e + 5/2 (1 - a^2)))
  // off the cue's line, away from the side: 1.59 degrees at a = 0.4. Zero:
  // no squirt (an infinitely light end), the ball goes along the cue.
  double CueEndMass = 0.170097 / 30;
  // Restitution of the cloth and slate under a ball driven into them (a
  // raised cue's strike, a landing): about 0.5, a ball dropped on the cloth
  // comes back to a quarter of its height.
  double ClothRestitution = 0.5;

  // The impulses reported for the sounds are in the classic model's scale:
  // its mass 0.1 times the change of speed in table units per second.
  double ImpulseMass = 0.1;
};

// The farthest a cue tip may strike from the ball's centre, in ball radii:
// past half the radius a real cue miscues.
inline constexpr double kMaxCueTipOffset = 0.5;

// The steepest the cue may be raised above level, degrees: a massé stroke
// is played at most near vertical.
inline constexpr double kMaxCueElevation = 85;

// The cue's mass, kilograms (pooltool's default cue, 20 oz). The strike
// (TP A-30) gives the ball, per unit of the cue's speed V0, the speed
//   2 / (1 + m / M + 5/2 (a^2 + b^2))
// along the cue for a hit point (a, b) in ball radii measured across the
// cue: the same at every elevation. The game's stroke sets the ball's
// speed, so M only converts it to the cue's speed (CueSpeedOfStroke).
inline constexpr double kCueMass = 0.567;

// The cue's speed at the tip's contact that sends a ball of mass ballMass
// off at ballSpeed with the hit point (side, height), both in ball radii.
double CueSpeedOfStroke(double ballSpeed, double side, double height, double ballMass = 0.170097);

// The squirt angle in radians for side (ball radii; positive: right as the
// shooter sees it): positive to the shooter's left. Zero without an end
// mass.
double SquirtAngle(double side, double ballMass, double cueEndMass);

// Whether (side, height), in ball radii, is a hit point the cue can strike:
// both finite and within kMaxCueTipOffset of the centre.
bool IsValidCueTip(double side, double height);

// Overrides one named constant for experiments, by the names the simulator
// reads: "ball_ball_friction" (fixes it at every speed), "ball_ball_restitution",
// "sliding_friction", "rolling_friction", "spinning_friction",
// "cushion_restitution", "cushion_friction", "cushion_contact_height" (ball
// radii, 1 to 2), "cloth_restitution", "squirt" (the cue's end mass in
// grams, 0 for none; the simulator reads "on" and "off" too). Returns false with a one-line reason in error for an
// unknown name or a value out of range (a negative friction, a restitution
// outside 0..1, anything not finite); the parameters are then unchanged.
bool SetRealParameter(RealPhysicsParameters& parameters, std::string_view name, double value,
                      std::string& error);

}  // namespace vellicor
