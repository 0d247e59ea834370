// PoolBalls: the sixteen balls of the game, their numbering and colour groups,
// their state, the rack of a new game and the motion tick that moves every ball
// on the table by one fixed step of 0.025 s.
//
// Units: table units (the table is 2 wide and 4 long, y up, the cloth at
// y = 0), seconds, units per second, radians per second. Every stored value is
// a single-precision float unless a comment says otherwise; the few steps that
// are carried out in double precision say so where they happen, because the
// exact bytes of a shot depend on them.
//
// No graphics device here: the simulator and the tests drive it directly,
// and the balls' meshes, pictures and shadows are the view's (BallSetView in
// src/view), which the game's scene hands each ball's matrix and whether it
// is shown.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "core/math.h"

namespace vellicor {

// The colour group of a ball and of a player; 32-bit signed as the rules
// compare and print it.
enum class BallGroup : std::int32_t { Red = -1, None = 0, Yellow = 1, Eight = 2, Cue = 3 };

// The other colour: Red for Yellow and back; None stays None.
constexpr BallGroup Opposite(BallGroup group) {
  return static_cast<BallGroup>(-static_cast<std::int32_t>(group));
}

inline constexpr int kBallCount = 16;  // balls 0 (cue) to 15; 8 is the black

// Length of one simulation tick, seconds; one tick is one frame.
inline constexpr double kTickSeconds = 0.025;

// The state of one ball.
struct BallRecord {
  BallGroup Group = BallGroup::None;
  // Orientation in the upper 3x3 part, centre in the translation row
  // (m[3][0..2]); there is no other position field.
  Matrix4 Matrix{};
  Vector3 Velocity{};         // units per second; y stays 0 in play
  Vector3 AngularVelocity{};  // axis times rate, radians per second
  // 0: not pocketed in this shot; 1..6: the pocket that captured it.
  std::int16_t Pocket = 0;
  // 0: on the table; 1..SinkTicks: captured and still drawn;
  // SinkTicks + 1: off the table, neither drawn nor simulated.
  std::int16_t SinkCounter = 0;
};

// The foot spot on the table's long axis: halfway from the centre to the
// foot cushion of the 4-unit table (the head spot, where the cue ball
// breaks from, is its mirror at -1).
inline constexpr float kRackFootSpot = 1.0f;

class PoolBalls {
 public:
  // Returns a number uniform in [0, 1); called once per rack.
  using UniformSource = std::function<double()>;

  PoolBalls();

  // The physical constants and the group of every ball.
  void CreatePhysicalBalls();

  // Replaces the random source of RackBalls (tests and the simulator pass a
  // fixed number). The default reseeds a generator from the clock on every
  // rack and draws one number from it.
  void SetRandomSource(UniformSource source);
  const UniformSource& RandomSource() const { return randomSource_; }

  std::int32_t GetCount() const { return kBallCount; }
  bool IsAnyBallMoving() const { return AnyMoving; }
  // Ball 0 back on the table; its position, velocity and Pocket stay as they are.
  void ReturnCueBall();
  // index 0..15.
  BallGroup GetGroup(std::int32_t index) const;
  // index 0..15; true when the ball's SinkCounter is 0.
  bool IsOnTable(std::int32_t index) const;
  // The cue ball's velocity (units per second); marks the set moving even for
  // a zero vector, as the launch of a shot does.
  void SetCueVelocity(const Vector3& velocity);
  // Mass (0.1), radius (0.05 table units) and restitution (1).
  void GetPhysicalConstants(float& mass, float& radius, float& restitution) const;

  // Guarded accessors: an index outside 0..15 is ignored by the setters and
  // gives the empty value (0, the zero vector, the all-zero matrix) from the
  // queries.
  void SetPocket(std::int32_t index, std::int16_t pocket);
  std::int16_t GetPocket(std::int32_t index) const;
  void SetVelocity(std::int32_t index, const Vector3& velocity);
  Vector3 GetVelocity(std::int32_t index) const;
  void SetAngularVelocity(std::int32_t index, const Vector3& angularVelocity);
  Vector3 GetAngularVelocity(std::int32_t index) const;
  void SetBallMatrix(std::int32_t index, const Matrix4& matrix);
  Matrix4 GetBallMatrix(std::int32_t index) const;
  // The centre: the translation row of the ball's matrix.
  Vector3 GetPosition(std::int32_t index) const;
  // Writes the translation row; the orientation is left as it is.
  void SetPosition(std::int32_t index, const Vector3& position);

  // After a shot: every ball captured by a pocket goes off the table at once.
  void CommitPocketedBalls();
  // Racks the balls for a new game; the triangle's middle row lies at
  // z = 0.9 + u / 4 for the source's u. AnyMoving is left alone. With
  // TightRack the same balls stand as a real triangle holds them instead
  // (TightenRack).
  void RackBalls();
  // Racks nine-ball's diamond from one draw of the source u: rows 0.1 apart
  // from the apex at z = 0.7 + u / 4 (where the eight-ball rack puts its
  // apex), the 1 at the apex, the 9 in the centre and 2 to 8 in the order
  // numbered floor(u x 5040) among their 7! orders; balls 10 to 15 go off the
  // table. AnyMoving is left alone. With TightRack, tightened as RackBalls.
  void RackNineBall();
  // The Real physics' rack: the racked balls (1 to 9 or 15) moved from the
  // classic rows, 0.1 apart with the apex at apexZ, to rows that touch
  // (rows sqrt(3) R apart, neighbours 2 R) with the apex on the foot spot,
  // every spacing 0.1 % of R wider and each ball then moved by up to
  // 0.1 % of R in a direction drawn from the rack's number: the tiny gaps
  // a real rack leaves, never an overlap.
  void TightenRack(double apexZ, int lastBall);
  // One motion tick of every ball: roll, move, damp, stop, turn; the sink
  // counters of captured balls advance.
  void MoveBalls();

  // Plain fields, as the game's classes keep them.
  std::array<BallRecord, kBallCount> BallRecords{};
  float Mass = 0;         // of every ball
  float Radius = 0;       // of every ball, table units
  float Restitution = 0;  // of ball-ball and ball-cushion contacts
  // Ticks a captured ball stays visible; 0 before the first rack, then 20.
  std::int16_t SinkTicks = 0;
  // The rack's front spot on the long axis (x = 0): where the last rack put
  // its apex, and where a ball is spotted again.
  float FrontSpot = 0.825f;
  // Some ball on the table still moved after the last tick, or the cue ball
  // was just struck.
  bool AnyMoving = false;
  // The number the last rack was drawn from (a match record's header).
  double LastRackNumber = 0;
  // Rack as a real triangle (or diamond) holds the balls: the Real physics
  // answers each contact of the break, and the rows' gaps of the classic
  // rack swallow its energy. Set by the table world with its model.
  bool TightRack = false;

  // Whether ball index is still shown: on the table, or captured and still
  // sinking (SinkCounter <= SinkTicks).
  bool IsBallDrawn(int index) const { return BallRecords[index].SinkCounter <= SinkTicks; }

 private:
  static bool InRange(std::int32_t index) { return index >= 0 && index < kBallCount; }

  UniformSource randomSource_;
};

}  // namespace vellicor
