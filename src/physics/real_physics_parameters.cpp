/*
 * Validates cue hit points, derives the cue's speed and the squirt angle for a stroke, and applies
 * named overrides to the Real model's parameters. The stroke functions work in ball radii and use
 * kCueMass or the given end mass. SetRealParameter looks the name up in a fixed table of member
 * pointers, checks the value against that entry's range kind, and writes the field only when every
 * check passes.
 */
#include "physics/real_physics_parameters.h"

#include <cmath>

namespace vellicor {

bool IsValidCueTip(double side, double height) {
  // Squared distances are compared, so no root is taken, and a point on the limit counts as valid:
  // (0.3, 0.4) gives 0.25, exactly 0.5 squared, and is accepted.
  return std::isfinite(side) && std::isfinite(height) &&
         side * side + height * height <= kMaxCueTipOffset * kMaxCueTipOffset;
}

double CueSpeedOfStroke(double ballSpeed, double side, double height, double ballMass) {
  // This inverts the strike's factor 2 / (1 + m/M + 5/2 (a^2 + b^2)). For a centre hit m/M is
  // 0.170097 / 0.567, about 0.3, so a ball speed of 2 needs a cue speed of 2 * 1.3 / 2 = 1.3.
  return ballSpeed * (1 + ballMass / kCueMass + 2.5 * (side * side + height * height)) / 2;
}

double SquirtAngle(double side, double ballMass, double cueEndMass) {
  // A zero or negative end mass means no squirt and keeps m / cueEndMass from dividing by zero; a
  // centre hit squirts nothing anyway.
  if (cueEndMass <= 0 || side == 0) return 0;
  const double across = 1 - side * side;
  // The angle's sign follows side. Worked for side 0.4 and the default ratio 30: across 0.84,
  // numerator 2.5 * 0.4 * 0.9165 = 0.9165, denominator 1 + 30 + 2.1 = 33.1, atan(0.0277) about
  // 0.0277 rad.
  return std::atan(2.5 * side * std::sqrt(across) / (1 + ballMass / cueEndMass + 2.5 * across));
}

bool SetRealParameter(RealPhysicsParameters& parameters, std::string_view name, double value,
                      std::string& error) {
  enum class Range { Friction, Restitution, Height, Grams };
  struct Named {
    std::string_view Name;
    double RealPhysicsParameters::*Field;
    Range Kind;
  };
  // The loop returns at the first entry whose name matches, so each name must appear once.
  static constexpr Named kNamed[] = {
      {"ball_ball_friction", &RealPhysicsParameters::BallBallFriction, Range::Friction},
      {"ball_ball_restitution", &RealPhysicsParameters::BallBallRestitution, Range::Restitution},
      {"sliding_friction", &RealPhysicsParameters::SlidingFriction, Range::Friction},
      {"rolling_friction", &RealPhysicsParameters::RollingFriction, Range::Friction},
      {"spinning_friction", &RealPhysicsParameters::SpinningFriction, Range::Friction},
      {"cushion_restitution", &RealPhysicsParameters::CushionRestitution, Range::Restitution},
      {"cushion_friction", &RealPhysicsParameters::CushionFriction, Range::Friction},
      {"cushion_contact_height", &RealPhysicsParameters::CushionContactHeight, Range::Height},
      {"cloth_restitution", &RealPhysicsParameters::ClothRestitution, Range::Restitution},
      {"squirt", &RealPhysicsParameters::CueEndMass, Range::Grams},
  };
  for (const Named& named : kNamed) {
    if (named.Name != name) continue;
    const char* problem = nullptr;
    // The checks run in this order, so a non-finite value reports that problem whatever its range
    // kind.
    if (!std::isfinite(value)) {
      problem = "is not a finite number";
    } else if (named.Kind == Range::Friction && value < 0) {
      problem = "must not be negative";
    } else if (named.Kind == Range::Restitution && (value < 0 || value > 1)) {
      problem = "must lie between 0 and 1";
    } else if (named.Kind == Range::Height && (value < 1 || value > 2)) {
      problem = "must lie between 1 and 2 ball radii";
    } else if (named.Kind == Range::Grams && (value < 0 || value > 1000)) {
      problem = "must lie between 0 and 1000 grams";
    }
    if (problem) {
      error = "parameter \"" + std::string(name) + "\" " + problem;
      return false;
    }
    // Grams become kilograms, for example 5.7 becomes 0.0057. A "squirt" of 0 stores a zero end
    // mass, which SquirtAngle treats as no squirt.
    parameters.*named.Field = named.Kind == Range::Grams ? value / 1000 : value;
    // Only a successful ball-ball friction override sets the fixed flag. Other names leave the
    // flag alone, so the speed-dependent curve stays in force.
    if (named.Field == &RealPhysicsParameters::BallBallFriction) parameters.BallBallFrictionFixed = true;
    return true;
  }
  // This is reached only when no entry matched, and parameters is left untouched.
  error = "unknown parameter \"" + std::string(name) + "\"";
  return false;
}

}  // namespace vellicor
