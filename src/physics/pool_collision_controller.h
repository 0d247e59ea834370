// PoolCollisionController: once per tick of a shot, finds and answers the
// contacts of the balls with each other, with the six cushions and with the
// six pockets, before MoveBalls moves the balls in the same tick.
//
// State in/out: the positions, velocities (and, read only, the angular
// velocities) of the ball set, copied into a working copy at the start of the
// tick and written back at its end; captured balls get their pocket set.
// Results out: the impulses of the tick (for the sounds), whether a ball
// dropped, and the group the cue ball struck first since the last clear (for
// the rules).
//
// Every value is a single-precision float (table units, seconds, units per
// second, mass times units per second for impulses) except where a comment
// says that a step runs in double precision. Time comparisons against the
// tick window are made in double precision, as the window's bounds are
// double constants.
#pragma once

#include <array>
#include <cstdint>

#include "core/math.h"
#include "physics/pool_balls.h"
#include "table/table_geometry.h"

namespace vellicor {

class PoolCollisionController {
 public:
  // Takes the constants of the ball set and the geometry of the table and
  // keeps both references for later ticks. Throws GameError
  // (kErrorCollisionController, "Unable to create the Collision Controller")
  // when either is missing.
  void CreateController(PoolBalls* balls, TableGeometry* table);

  // One tick of contacts; must run before MoveBalls of the same tick.
  void ResolveCollisions();

  // Sum of the ball-ball impulses of the last tick.
  float GetBallHitStrength() const { return BallHitStrength; }
  // Sum of the ball-cushion impulses of the last tick.
  float GetCushionHitStrength() const { return CushionHitStrength; }
  // A pocket captured a ball in the last tick.
  bool WasBallPocketed() const { return PocketedThisStep; }
  // Group of the first ball the cue ball struck since the last clear, as a
  // 32-bit value (BallGroup::None, 0, when it struck nothing).
  std::int32_t GetFirstContactGroup() const { return FirstContactGroup; }
  // Number of that ball (0 while the cue ball has struck nothing).
  std::int32_t GetFirstContactBall() const { return FirstContactBall; }
  // Whether ball i reached a cushion after the cue ball's first contact
  // (since the last clear): the rail rule of nine-ball reads it.
  bool CushionAfterContact(std::int32_t i) const { return CushionedAfterContact[i]; }
  // Forgets what the shot so far struck: the first contact and the cushions.
  void ClearFirstContact() {
    FirstContactGroup = 0;
    FirstContactBall = 0;
    CushionedAfterContact = {};
  }

  PoolBalls* Balls = nullptr;
  TableGeometry* Table = nullptr;
  std::int16_t BallTotal = 0;  // 16
  float Mass = 0, Radius = 0, Restitution = 0;
  // (2 x Radius)^2, squared distance of two centres at contact.
  float ContactDistanceSq = 0;
  // Squared distance of two centres below which the pair counts as sunk into
  // each other and is pushed apart: (2 x Radius - 1e-4)^2.
  float OverlapLimitSq = 0;
  // Lines 1..5 of cushion k at [k - 1][s - 1]: point 1 and point 2 are both
  // the back of the cushion at its B end; 3 and 4 are the nose ends; 5 the
  // back at the A end.
  CushionPointTable CushionPoints{};
  // Unit horizontal normals of the five lines, pointing away from the
  // cushion's body: 2 the B jaw, 3 the nose, 4 the A jaw, 1 and 5 end caps
  // along the nose.
  CushionPointTable CushionNormals{};
  PocketTable PocketCentres{};  // y = 0
  float PocketRadiusSq = 0;
  // The mouth of pocket p at [p - 1]: the line across it between the backs
  // of its two cushions, through Point, with the unit horizontal Normal
  // pointing into the table. The cushions' outline closes there.
  struct PocketMouth {
    Vector3 Point, Normal;
  };
  std::array<PocketMouth, kPocketCount> PocketMouths{};
  // A moving ball that ends its pass beyond the mouth of the pocket nearest
  // to it, heading out across the mouth and away from the pocket's centre,
  // has left the table between the jaws without coming within the pocket's
  // radius: it drops into that pocket. Off only to compare with the motion
  // rules without this catch (the escape sweep benchmark).
  bool CatchEscapingBalls = true;
  // Until the cue ball has struck a ball, it may meet only the ball it
  // reaches first within a tick. The pairs are answered from the highest
  // ball down, not in time order: a cue ball fast enough to cover more than
  // a diameter in a tick (a full-strength break) could otherwise meet a ball
  // of the rack's second row before the apex ball in front of it. Nine-ball
  // judges which ball was struck first on every shot, the break included,
  // and turns this on; eight-ball's shots keep every bit with it off.
  bool CueFirstContactInTimeOrder = false;

  // Working copy of the ball state for one tick.
  std::array<Vector3, kBallCount> Positions{};
  std::array<Vector3, kBallCount> Velocities{};
  std::array<Vector3, kBallCount> AngularVelocities{};
  std::array<bool, kBallCount> OnTable{};

  float BallHitStrength = 0;
  float CushionHitStrength = 0;
  bool PocketedThisStep = false;
  std::int32_t FirstContactGroup = 0;
  std::int32_t FirstContactBall = 0;
  std::array<bool, kBallCount> CushionedAfterContact{};

 private:
  void ResolveBallContacts();
  // The ball the cue ball reaches first within the coming tick, from the
  // tick's start (0: none within it).
  int CueBallsFirstContact() const;
  void ResolveCushionsAndPockets();
  // The pocket (1..6) nearest to the centre p when p lies beyond its mouth
  // and the velocity v takes it further out and away from the pocket's
  // centre; otherwise 0.
  int PocketBeyondMouth(const Vector3& p, const Vector3& v) const;
  void Capture(int i, int pocket);
  // Pushes balls i and j, sunk into each other, apart to contact distance;
  // p1 and p2 are the pass's working positions, dv their relative velocity.
  void SeparateOverlap(int i, int j, const Vector3& dv, Vector3& p1, Vector3& p2);
};

}  // namespace vellicor
