// TableWorld: the table as a place where shots happen. It owns the ball set,
// the collision controller and the table's geometry, and it is the one place
// that knows the order of a step. Everything that plays a shot (the game's
// rolling state, the computer's planner, the simulator, the frame tool, the
// tests, the fuzz targets and the benchmarks) sets up a position, strikes the
// cue ball and then steps or runs to rest through it; nobody writes the loop
// again.
//
// The physics behind the calls is a ShotPhysics (shot_physics.h), chosen by
// PhysicsModel: FixedTick answers the contacts of a 0.025 s tick
// (PoolCollisionController) and then moves, damps and turns the balls by
// that tick (MoveBalls); Real is the event-based model with spin. The world
// holds one and forwards to it; the callers read only the step's events and
// the shot's outcome.
//
// Units: table units (the table 2 wide and 4 long), seconds, units per
// second, impulses in mass times units per second.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "core/math.h"
#include "core/shot_power.h"
#include "physics/pool_balls.h"
#include "physics/pool_collision_controller.h"
#include "physics/real_physics.h"
#include "physics/shot_physics.h"
#include "table/table_geometry.h"

namespace vellicor {

// The state of every ball, as a position to play from and as the world
// leaves it at rest.
using BallSnapshot = std::array<BallRecord, kBallCount>;

// How a run to rest ended.
struct ShotRun {
  long Steps = 0;       // steps played
  bool AtRest = false;  // false: stopped at the step limit with balls moving
};

class TableWorld {
 public:
  // The 2 x 4 table's geometry, the physical balls (not yet racked) and the
  // collision controller over both.
  explicit TableWorld(PhysicsModel model = PhysicsModel::FixedTick,
                      const RealPhysicsParameters& parameters = {});
  // The controller keeps the addresses of the balls and the table.
  TableWorld(const TableWorld&) = delete;
  TableWorld& operator=(const TableWorld&) = delete;

  PhysicsModel Model() const { return physics_->Model(); }
  // Plays the shots from the next set-up on with another model (the Real
  // one with its start constants); the balls stay as they stand.
  void SetModel(PhysicsModel model);

  // ---- Setting up a position.
  // Racks the balls for a new game (the balls' own random source), ready to
  // break; with the Real model as a real triangle holds them (the ball
  // set's TightRack follows the model).
  void Rack();
  // Racks nine-ball's diamond instead: the 1 at the apex on the rack's front
  // spot, the 9 in the centre, 2 to 8 in an order drawn from the same source;
  // balls 10 to 15 stay off the table.
  void RackNineBall();
  // Puts a ball that went down back on the table: on the rack's front spot,
  // or as close behind it along the table's length as is free (in front of
  // it when the whole line behind is taken).
  void SpotBall(std::int32_t ball);
  // Puts every ball as the snapshot has it, ready to strike: the sink
  // counters count to the game's 20 ticks and the first contact is cleared.
  void SetUp(const BallSnapshot& balls);
  // Nine-ball asks which ball the cue ball struck first on every shot: with
  // this on, the classic model lets the cue ball meet only the ball it
  // reaches first within a tick until it has struck one (eight-ball leaves
  // it off and keeps every bit of its shots). The Real model finds its
  // contacts in time order anyway.
  void SetCueFirstContactInTimeOrder(bool on) { collisions_.CueFirstContactInTimeOrder = on; }
  // A position arranged by hand through Balls() is where the next shot
  // starts: what the last shot struck first is forgotten.
  void BeginShot() {
    collisions_.ClearFirstContact();
    physics_->NewPosition();
  }
  // The balls as they stand.
  const BallSnapshot& Snapshot() const { return balls_.BallRecords; }

  // ---- Playing a shot.
  // Sends the cue ball off with this velocity (units per second); the balls
  // count as moving from now on, even for a zero vector. side and height:
  // the cue's hit point in ball radii (IsValidCueTip), which only the Real
  // model reads: the classic one gives every ball the rolling spin.
  // elevation: the cue's rise above level in degrees, 0 to
  // kMaxCueElevation, which too only the Real model reads.
  void Strike(const Vector3& velocity, float side = 0, float height = 0, float elevation = 0);
  // The cue ball's speed for a strength of the power indicator
  // (kMinShotPower .. kMaxShotPower): the strength itself with the classic
  // model, RealStrength's curve with the Real one. Every strike from the
  // indicator's scale (the person's, the computer's, a replay's, the
  // planner's imagined ones) goes through here.
  float LaunchSpeed(float power) const {
    return Model() == PhysicsModel::Real ? RealStrength::SpeedFor(power) : power;
  }
  // Whether a ball still moves (or the cue ball was just struck).
  bool Moving() const { return balls_.IsAnyBallMoving(); }
  // One step of the shot: the contacts of the step, then the motion.
  StepEvents Step();
  // Steps until the balls rest or maxSteps have been played; onStep, when
  // given, sees every step's events as it happens.
  ShotRun RunToRest(long maxSteps, const std::function<void(const StepEvents&)>& onStep = {});
  // Called inside every step of the FixedTick model once the contacts are
  // answered and before the motion: the sweeps that check what the contacts
  // leave behind look there. Empty: nobody looks.
  void SetContactsObserver(std::function<void(const PoolBalls&)> observer) {
    contactsObserver_ = std::move(observer);
  }
  // What the shot so far did, for the rules (read at rest).
  ShotOutcome Outcome() const;
  // Ends the shot: the pocketed balls go off the table for good and the
  // first contact is forgotten, ready for the next shot.
  void FinishShot();

  // ---- The parts, for drawing and for arranging positions by hand.
  PoolBalls& Balls() { return balls_; }
  const PoolBalls& Balls() const { return balls_; }
  PoolCollisionController& Collisions() { return collisions_; }
  const PoolCollisionController& Collisions() const { return collisions_; }
  // The table's geometry (no meshes): pockets, cushions, bounds of play.
  const TableGeometry& Table() const { return table_; }
  // The Real model's own state (motion states, exact values); null with the
  // FixedTick model. The ball set holds its state as of the last step.
  const RealPhysics* Real() const;

 private:
  std::unique_ptr<ShotPhysics> MakePhysics(PhysicsModel model, const RealPhysicsParameters& parameters);

  TableGeometry table_;
  PoolBalls balls_;
  PoolCollisionController collisions_;
  std::function<void(const PoolBalls&)> contactsObserver_;
  // The model; it refers to the parts above.
  std::unique_ptr<ShotPhysics> physics_;
};

}  // namespace vellicor
