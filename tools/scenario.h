// Shot scenarios of the headless tools: the JSON object that sets up the ball
// set (rack, ball overrides, the cue ball's velocity) and the match state
// before a shot. This is the edge where outside input enters: everything is
// checked here, so the physics and the rules can trust what they get.
#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/math.h"
#include "physics/pool_balls.h"
#include "physics/real_physics_parameters.h"

namespace vellicor {

// Bad scenario input; the message is one line naming what is wrong.
class ScenarioError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct BallOverride {
  int Ball = 0;                       // 0..15
  // Table units, on the table's outer rectangle (|x| <= 1, |z| <= 2) and at
  // most 4 above or below the bed; default: where the ball is. Overlapping
  // starts are allowed.
  std::optional<Vector3> Position;
  Vector3 Velocity{};                 // units per second, at most 100 long
  // Radians per second, the game's convention; Real physics only. Default:
  // the spin the ball has (none without a rack).
  std::optional<Vector3> AngularVelocity;
  bool OnTable = true;
};

// The match state before the shot, for the rules' verdict.
struct PlayersSetup {
  int Current = 1;                    // 1 or 2
  int Groups[2] = {0, 0};             // BallGroup values -1, 0, 1
  bool NameEightPocket = false;
  int NamedPocket = 0;                // 0..6
  // Nine-ball: each player's fouls in a row (0..2), whether the shot is the
  // break, and the push-out: 0 none, 1 allowed, 2 declared.
  int Fouls[2] = {0, 0};
  bool Break = false;
  int PushOut = 0;
};

struct Scenario {
  std::optional<double> Rack;         // u in [0, 1)
  std::vector<BallOverride> Balls;
  std::optional<Vector3> CueVelocity; // units per second, at most 100 long
  long MaxTicks = 10000;
  // "physics": "real" plays the shot with the event-based model with spin;
  // "classic" (the default) with the fixed-tick one.
  bool RealPhysics = false;
  // The cue's hit point (side, height) in ball radii, within 0.5 of the
  // centre; Real physics and cue_velocity only.
  float CueSide = 0, CueHeight = 0;
  // The cue's rise above level, degrees, 0 to 85; Real physics and
  // cue_velocity only.
  float CueElevation = 0;
  // The Real model's constants, with the scenario's "parameters" on top.
  RealPhysicsParameters Parameters;
  PlayersSetup Players;
  // "game": "nine" racks and judges nine-ball; "eight" (the default) is the
  // game as it always was.
  bool NineBall = false;
  bool Trace = true;
  // Keys the caller allowed on top of the common ones, unchecked, for the
  // caller to read.
  nlohmann::json Extra = nlohmann::json::object();
};

// Parses and checks one scenario object. extraKeys are top-level keys that a
// tool adds of its own; any other unknown key is an error, and so are nesting
// deeper than 32 levels anywhere, more than 100,000 values in all, and any
// byte after the object but white space. Takes time in proportion to the
// text's length. Throws ScenarioError.
Scenario ParseScenario(const std::string& text, const std::set<std::string>& extraKeys = {});

// Largest scenario text read: real ones are a few KB, and a larger input
// (a device that never ends, a wrong file) is refused before it fills memory.
constexpr std::size_t kMaxScenarioBytes = std::size_t(16) << 20;

// Reads the whole file ("-" for standard input, which may be a pipe) and
// parses it. Throws ScenarioError naming the file (escaped) when it cannot be
// read, is a directory, is not a regular file (a named FIFO or device), is
// empty or larger than kMaxScenarioBytes.
Scenario LoadScenario(const std::string& path, const std::set<std::string>& extraKeys = {});

// Sets up a ball set (already through CreatePhysicalBalls) as the scenario
// says: rack or every ball off the table, the overrides, the cue velocity,
// and the set marked moving as a launch does.
void ApplyScenario(const Scenario& scenario, PoolBalls& balls);

}  // namespace vellicor
