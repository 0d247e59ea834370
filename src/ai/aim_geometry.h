// The geometry the computer's candidate shots are built from: where a ball
// is, the ghost-ball line that pots a target (PotLine, LineFor), how well a
// pocket takes a ball, whether a path is clear, the least strength of a
// line and the strengths tried on it. Internal to src/ai: shared by the
// candidate kinds (shot_planner.h lists them) and the evaluation.
#pragma once

#include <array>
#include <cmath>
#include <numbers>

#include "core/math.h"
#include "physics/table_world.h"

namespace vellicor {

// A pot line: where the cue ball must be sent for target to go into pocket.
struct PotLine {
  bool Ok = false;
  Vector3 Direction{};  // of the cue ball
  double Ease = 0;
  float MinPower = 0;   // least launch speed that still reaches the pocket
  float MinPowerWithSpin = 0;  // the same on the physics with spin
  // What the chance of the pot hangs on: the cue ball's way to the ghost
  // ball, the target's to the pocket, the cut's cosine and how well the
  // pocket takes the target at its angle (PocketFactor).
  float CueTravel = 0, TargetTravel = 0, CosCut = 0;
  double PocketFactor = 0;
};

namespace planning {

inline constexpr float kPi = std::numbers::pi_v<float>;
// A shot that has not come to rest after this many ticks (100 s) is judged
// where it stands; no shot from the indicator's range rolls that long.
inline constexpr int kMaxTicks = 4000;

// Ease of a shot counted as good when the position is valued.
inline constexpr double kGoodEase = 0.3;
// The value of a shot after which the shooter plays on (shot_evaluation.cpp
// has the others).
inline constexpr double kPlaysOn = 100;

// What the free functions below need of the table: the distance of two
// touching centres and how far from the centre a ghost ball may stand.
struct Reach {
  float Contact;        // two radii
  float GhostX, GhostZ;  // a ghost ball's centre stays within these
};

// A ghost ball may stand a little closer to a cushion's nose than a ball
// can: the line is still worth playing when the cushion takes a hair of it.
inline constexpr float kGhostReach = 0.04f;

// For balls of this radius on a table whose bounds of play reach maxX and
// maxZ from its centre.
inline Reach ReachFrom(float radius, float maxX, float maxZ) {
  return {2 * radius, maxX - kGhostReach, maxZ - kGhostReach};
}

inline Vector3 PositionOf(const BallRecord& b) { return {b.Matrix.m[3][0], b.Matrix.m[3][1], b.Matrix.m[3][2]}; }
inline bool OnTable(const BallRecord& b) { return b.SinkCounter == 0 && b.Pocket == 0; }

inline float Flat(const Vector3& v) { return std::sqrt(v.x * v.x + v.z * v.z); }
inline Vector3 FlatUnit(const Vector3& v) {
  const float l = Flat(v);
  return l > 0 ? Vector3{v.x / l, 0, v.z / l} : Vector3{0, 0, 1};
}
inline float AngleOf(const Vector3& d) { return std::atan2(d.x, d.z); }

// The across-the-mouth offsets tried when a pocket's centre is not a line.
inline constexpr std::array<float, 4> kMouthOffsets = {0.025f, -0.025f, 0.045f, -0.045f};

// Distance in the table plane from c to the segment from a to b.
float SegmentDistance(const Vector3& a, const Vector3& b, const Vector3& c);

// Whether the segments a-b and c-d of the table plane cross.
bool SegmentsCross(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d);

// Whether a ball can travel from a to b without touching another ball on
// the table (balls skip1 and skip2 are the ones taking part).
bool PathClear(const BallSnapshot& balls, const Vector3& a, const Vector3& b, int skip1, int skip2,
               float contact);

// How well a ball travelling along u enters pocket p (0: it cannot, 1:
// straight in). Corner pockets take balls up to about 50 degrees off their
// bisector, middle pockets up to about 40 degrees off straight across.
double PocketFactor(int pocket, const Vector3& centre, const Vector3& u);

// The least launch speed of a pot line on the physics with spin: the
// target must travel d2 and a margin, and the cue ball reach it fast
// enough after d1. Its rolling resistance is a constant deceleration, not
// the classic model's damping: slow shots need more than the classic
// estimate, long ones less.
float MinPowerWithSpin(float d1, float d2, float cosCut);

// The strengths tried on a pot line, softest first: the cue ball that
// travels least runs into least. Nine-ball has one ball to pot and the next to get to: its lines try the
// last two strengths too, between the eight-ball ones, for position.
std::array<float, 6> PowersFor(const PotLine& line);

// The ghost-ball line from the cue ball at cue that sends target across aim
// into pocket (whose centre gives the pocket's angle); not Ok when the cut
// is too thin, the ghost ball stands off the table or a ball is in the way.
PotLine LineFor(const Reach& reach, const BallSnapshot& balls, const Vector3& cue, int target,
                int pocket, const Vector3& aim, const Vector3& pocketCentre);

}  // namespace planning
}  // namespace vellicor
