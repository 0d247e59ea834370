// ShotPhysics: what a physics model does for a table world, behind one small
// interface. The world owns the ball set and the collision controller and
// knows the calls' order; a model answers the strike, moves the balls by one
// step and tells which ball the cue ball struck first and which balls
// reached a cushion after it.
//
// Two models: FixedTickPhysics (the classic one: one contact pass of the
// collision controller and one 0.025 s motion tick per step) and
// RealModelPhysics (the event-based RealPhysics with spin, sampled at the
// end of every step).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "core/math.h"
#include "physics/pool_balls.h"
#include "physics/pool_collision_controller.h"
#include "physics/real_physics.h"
#include "physics/real_physics_parameters.h"

namespace vellicor {

// The physics a table world runs its shots with.
enum class PhysicsModel : std::int32_t {
  // One contact pass and one motion tick per 0.025 s, no spin but rolling.
  FixedTick = 1,
  // The event-based model with spin (RealPhysics): closed-form motion
  // between exactly timed events, sampled at the end of every 0.025 s step.
  Real = 2,
};

// What one step did, for the sounds and the drawing.
struct StepEvents {
  float BallHitStrength = 0;     // sum of the ball-ball impulses of the step
  float CushionHitStrength = 0;  // sum of the ball-cushion impulses of the step
  bool Pocketed = false;         // a pocket captured a ball in the step
  // The group of the first ball the cue ball struck in this shot so far
  // (None while it has struck nothing).
  BallGroup FirstContact = BallGroup::None;
  bool Moving = false;           // a ball still moves after the step
};

// What one shot did, read once the balls are at rest and before the
// pocketed balls are taken off the table: what the rules judge.
struct ShotOutcome {
  // The group of the first ball the cue ball struck (None: struck nothing).
  BallGroup FirstContact = BallGroup::None;
  // The number of that ball (0: struck nothing).
  std::int16_t FirstBall = 0;
  // Per ball: whether it reached a cushion after the cue ball's first
  // contact (nine-ball's rail rule and its break read it).
  std::array<bool, kBallCount> CushionAfterContact{};
  // Per ball: whether it flew off the table (the Real model's raised cue);
  // such a ball is neither pocketed nor on the table.
  std::array<bool, kBallCount> LeftTable{};
  // Per ball (index = ball number): the pocket it fell into during the shot
  // (1..6, 0 when it did not), its group, and whether it was on the table
  // before the shot's pocketed balls are taken off.
  std::array<std::int16_t, kBallCount> Pocket{};
  std::array<BallGroup, kBallCount> Group{};
  std::array<bool, kBallCount> OnTable{};
};

class ShotPhysics {
 public:
  virtual ~ShotPhysics() = default;
  virtual PhysicsModel Model() const = 0;
  // A position was set up (a rack, a snapshot, balls arranged by hand) or
  // the last shot was finished: the next step starts from the ball set as
  // it stands.
  virtual void NewPosition() = 0;
  // The ball set's cue ball has just been given this velocity; side and
  // height: the cue's hit point in ball radii; elevation: the cue's rise
  // above level in degrees.
  virtual void Strike(const Vector3& velocity, float side, float height, float elevation) = 0;
  // One 0.025 s step of the shot; the ball set holds the state at its end.
  // Fills everything but Moving, which the world reads off the ball set.
  virtual StepEvents Step() = 0;
  // The shot's first contact (group and ball) and the cushions reached
  // after it.
  virtual void ReadContacts(ShotOutcome& outcome) const = 0;
};

// The classic model: contacts first, timed within the coming tick, then the
// motion of that tick. The observer (may be empty) sees the balls between
// the two.
class FixedTickPhysics final : public ShotPhysics {
 public:
  FixedTickPhysics(PoolBalls& balls, PoolCollisionController& collisions,
                   const std::function<void(const PoolBalls&)>& contactsObserver)
      : balls_(balls), collisions_(collisions), contactsObserver_(contactsObserver) {}

  PhysicsModel Model() const override { return PhysicsModel::FixedTick; }
  void NewPosition() override {}
  void Strike(const Vector3&, float, float, float) override {}
  StepEvents Step() override;
  void ReadContacts(ShotOutcome& outcome) const override;

 private:
  PoolBalls& balls_;
  PoolCollisionController& collisions_;
  const std::function<void(const PoolBalls&)>& contactsObserver_;
};

// The event-based model with spin. It takes the ball set's state at the
// strike or, for a position arranged with velocities by hand, at the first
// step, and writes the balls back at the end of every step. Until then the
// shot's contacts are the collision controller's (none).
class RealModelPhysics final : public ShotPhysics {
 public:
  RealModelPhysics(const TableGeometry& table, const RealPhysicsParameters& parameters, PoolBalls& balls,
                   const PoolCollisionController& collisions)
      : real_(table, parameters), balls_(balls), collisions_(collisions) {}

  PhysicsModel Model() const override { return PhysicsModel::Real; }
  void NewPosition() override { started_ = false; }
  void Strike(const Vector3& velocity, float side, float height, float elevation) override;
  StepEvents Step() override;
  void ReadContacts(ShotOutcome& outcome) const override;

  const RealPhysics& Physics() const { return real_; }

 private:
  RealPhysics real_;
  PoolBalls& balls_;
  const PoolCollisionController& collisions_;
  // Whether the model has taken the ball set's state since the position
  // was last set up.
  bool started_ = false;
};

}  // namespace vellicor
