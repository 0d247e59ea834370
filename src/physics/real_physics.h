// RealPhysics: the event-based model with spin ("Real"), beside the
// fixed-tick classic one.
//
// Each ball is stationary, spinning in place, sliding, rolling, airborne or
// pocketed; between events its position, velocity and angular velocity (a
// full 3D vector) follow the closed-form equations of Leckie & Greenspan's
// event-based simulator (and pooltool's), and a ball in flight a parabola
// under gravity. Events are found exactly as roots
// of the motion's polynomials (polynomial_roots.h): ball-ball contacts
// (quartics), contacts with the cushions' segments (quadratics) and their
// ends (quartics), the pockets' capture circles (quartics) and the state
// transitions (sliding -> rolling -> spinning or stationary, spinning ->
// stationary), and a flying ball's landing (a quadratic). They are answered in time order, each by an impulse with
// friction and spin (ball-ball with throw, cushions after Han 2005), and
// the table is sampled at the ends of the game's 25 ms frames.
//
// The geometry is the table's own: the same cushion outlines (the jaws, the
// noses) and the same pockets, captured when a centre comes within the
// pocket's radius, as in the classic controller; a ball that slipped past a
// pocket's mouth anyway is caught the classic way. Only a ball in flight
// leaves the table: over a cushion's nose by more than a radius, or coming
// down past a pocket's mouth outside its circle; a ball in flight drops into
// a pocket only where it comes down within the pocket's radius.
//
// Units: table units (ball radius 0.05), seconds, units per second, radians
// per second. Everything inside is double precision; what goes back to the
// ball records is rounded to singles. The sequence of operations is fixed,
// so a shot gives the same bytes on every run.
//
// Angular velocities use the game's convention (the cross product of
// core/math.h, in which a ball rolling with velocity v spins with
// (v x down) / R): the sim's trace and the drawn turn read them as they are.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "core/math.h"
#include "physics/pool_balls.h"
#include "physics/real_physics_parameters.h"
#include "table/table_geometry.h"

namespace vellicor {

// The motion state of one ball between events. The values are those the
// simulator prints in its trace.
// Airborne: in flight under gravity, after a raised cue's strike or a
// bounce, until a landing leaves too little for another bounce.
enum class BallMotion : std::int32_t {
  Stationary = 0,
  Spinning = 1,
  Sliding = 2,
  Rolling = 3,
  Pocketed = 4,
  Airborne = 5
};

// "stationary", "spinning", "sliding", "rolling", "pocketed", "airborne".
const char* BallMotionName(BallMotion motion);

struct RealVector {
  double x = 0, y = 0, z = 0;
};

// One ball of the model.
struct RealBall {
  RealVector Position;         // centre; y = the radius on the cloth, 0 when captured
  RealVector Velocity;         // units per second; horizontal but in flight
  RealVector AngularVelocity;  // radians per second, the game's convention
  BallMotion Motion = BallMotion::Stationary;
  // In play in this shot: on the table at the set-up (captured balls stay in
  // play, pocketed). Balls off the table take part in nothing.
  bool InPlay = false;
  std::int16_t Pocket = 0;     // 1..6: the pocket that captured it in this shot
  std::int16_t SinkCounter = 0;  // as BallRecord: steps since its capture, up to SinkTicks + 1
  BallGroup Group = BallGroup::None;
  Matrix4 Orientation = {};    // the drawn orientation (upper 3x3), from the records
  // Flew off the table in this shot (over a cushion or down beside a
  // pocket): out of play from then on, with Motion Pocketed and Pocket 0.
  bool LeftTable = false;
};

// The cue ball's velocity and spin the instant after a cue's impulse, before
// the cloth answers its downward part and before squirt: the impulse per
// unit mass `speed` along the cue, which points along the horizontal unit
// `direction` raised by `elevation` radians (tilted down into the ball),
// through the hit point (side, height) in ball radii measured across the
// cue (Alciatore TP A-30, pooltool's instantaneous point). With s the
// shooter's right (up x direction) and e the cue's axis:
//   v = speed e,  w = 5 speed / (2 R) (height s + side (s x e)).
struct CueStrikeMotion {
  RealVector Velocity, AngularVelocity;
};
CueStrikeMotion CueStrikeImpulse(const RealVector& direction, double speed, double side, double height,
                                 double elevation, double radius);

// Landing: an airborne ball comes down on the cloth (or into a pocket);
// LeftTable: it flies over a cushion or comes down off the bed.
enum class RealEventKind : std::int32_t { BallBall, Cushion, CushionEnd, Pocket, Transition, Landing, LeftTable };

// An event as it was answered, for the tests and the trace.
struct RealEvent {
  double Time = 0;        // seconds since the set-up
  RealEventKind Kind = RealEventKind::Transition;
  int Ball = 0;           // the ball the event belongs to
  int Other = -1;         // the other ball, the cushion (1..6) or the pocket (1..6)
  double Impulse = 0;     // normal impulse per unit mass (units per second)
  BallMotion Motion = BallMotion::Stationary;  // the ball's state after the event
  // Total kinetic energy (translation and rotation) per unit mass of all
  // balls in play, just before and just after the event.
  double EnergyBefore = 0, EnergyAfter = 0;
};

// What one frame of the model did: the impacts that fell within it, for the
// sounds, and the state at its end.
struct RealStepEvents {
  float BallHitStrength = 0;     // sum of the ball-ball impulses (classic scale)
  float CushionHitStrength = 0;  // sum of the cushion impulses (classic scale)
  bool Pocketed = false;         // a pocket captured a ball within the frame
  BallGroup FirstContact = BallGroup::None;  // first ball the cue ball struck this shot
  bool Moving = false;           // a ball still moves or spins after the frame
};

class RealPhysics {
 public:
  // The table's cushion outlines and pockets; the table must have its
  // geometry computed. The parameters are copied.
  explicit RealPhysics(const TableGeometry& table, const RealPhysicsParameters& parameters = {});

  const RealPhysicsParameters& Parameters() const { return parameters_; }

  // A position to play from: every ball on the table (SinkCounter 0) is in
  // play with its record's position, velocity, angular velocity and
  // orientation; the others are out of play. The clock and the first contact
  // start again. A ball given a velocity or spin starts in the state they
  // make (sliding when its contact point slips on the cloth).
  void SetUp(const std::array<BallRecord, kBallCount>& records);
  // Writes the balls back: the translation row of each Matrix is the centre,
  // the upper 3x3 the drawn orientation; velocity, angular velocity, Pocket
  // and SinkCounter.
  void WriteTo(std::array<BallRecord, kBallCount>& records) const;

  // The cue strike: velocity is the stroke's, horizontal (units per
  // second), the cue along it; side (positive: right of centre as the
  // shooter sees it) and height (positive: above the centre) the hit point
  // in ball radii across the cue, within 0.5 of the centre; elevation the
  // cue's rise above level in degrees, 0 to kMaxCueElevation (callers
  // check). Level, the ball leaves with the stroke's speed and the spin of
  // the hit point; raised, the same impulse along the tilted cue
  // (CueStrikeImpulse), whose downward part the cloth returns with its
  // restitution: the ball leaves the cloth when that lifts it by more than
  // a bounce's least height. With side the horizontal velocity turns by
  // the squirt angle away from the side.
  void Strike(const Vector3& velocity, float side, float height, float elevation = 0);

  // One frame: answers every event up to seconds from now in time order and
  // moves the balls to the end of the frame.
  RealStepEvents Step(double seconds = kTickSeconds);
  // Whether a ball still moves or spins.
  bool Moving() const;

  // Steps until every ball rests or maxSteps frames ran; returns the frames.
  long RunToRest(long maxSteps);

  const RealBall& Ball(int index) const { return balls_[index]; }
  double Time() const { return time_; }
  BallGroup FirstContact() const { return firstContact_; }
  // The number of that ball, 0 while the cue ball has struck nothing.
  int FirstContactBall() const { return firstContactBall_; }
  // Whether ball i flew off the table in this shot.
  bool LeftTable(int i) const { return balls_[i].LeftTable; }
  // Whether ball i reached a cushion after the cue ball's first contact.
  bool CushionAfterContact(int i) const { return cushionedAfterContact_[i]; }
  // Kinetic energy per unit mass, translation and rotation, of the balls in
  // play, and the height energy of those in flight (g times their height
  // above resting on the cloth): a flight keeps it, an event never adds to
  // it.
  double Energy() const;
  // Sees every event as it is answered (the tests look at energy and order).
  void SetEventObserver(std::function<void(const RealEvent&)> observer) { observer_ = std::move(observer); }

 private:
  struct Segment {
    RealVector From, Normal, Direction;  // horizontal; Normal into the table
    double Length = 0;
  };
  struct PocketMouth {
    RealVector Point, Normal;  // the line across the mouth; Normal into the table
  };
  struct NextEvent {
    double Time;
    RealEventKind Kind;
    int Ball, Other;
    RealVector Normal;  // for cushions: the contact normal into the table
  };

  NextEvent FindNextEvent(double horizon) const;
  void Advance(double seconds);
  void Answer(const NextEvent& event, RealStepEvents& step);
  void Classify(RealBall& ball) const;
  double TransitionTime(const RealBall& ball) const;
  void CollideBalls(int i, int j, RealStepEvents& step, double& impulse);
  void CollideCushion(int i, const RealVector& normal, double& impulse);
  void Capture(int i, int pocket);
  void Land(int i, RealStepEvents& step);
  void LeaveTable(int i);
  // The cloth's answer to a ball moving down into it (vertical speed
  // below 0): restitution and, with friction, the slip's friction up to its
  // end; it flies on or, when the bounce would rise less than a least
  // height, rests on the cloth.
  void BounceOffCloth(RealBall& ball, bool friction) const;
  // The pocket whose mouth line the point lies beyond, or -1: off the bed.
  int PocketBeyondMouth(const RealVector& point) const;
  void CatchEscapes(RealStepEvents& step);

  RealPhysicsParameters parameters_;
  std::array<Segment, kCushionCount * 3> segments_{};
  std::array<RealVector, kCushionCount * 4> cushionEnds_{};
  std::array<RealVector, kPocketCount> pocketCentres_{};
  std::array<PocketMouth, kPocketCount> pocketMouths_{};
  double pocketRadius_ = 0;

  std::array<RealBall, kBallCount> balls_{};
  double time_ = 0;
  BallGroup firstContact_ = BallGroup::None;
  int firstContactBall_ = 0;
  std::array<bool, kBallCount> cushionedAfterContact_{};
  std::function<void(const RealEvent&)> observer_;
};

}  // namespace vellicor
