/*
 * Builds the table, the ball set and the collision controller, then forwards strikes and steps to
 * one ShotPhysics chosen by PhysicsModel. Each set-up path clears the controller's first contact
 * and then calls NewPosition, so the model starts again from the ball set as it stands. Step adds
 * Moving from the ball set after the model's step, and RunToRest repeats Step. Outcome merges the
 * model's contacts with each ball's pocket, group and on-table state.
 */
#include "physics/table_world.h"

namespace vellicor {

TableWorld::TableWorld(PhysicsModel model, const RealPhysicsParameters& parameters) {
  table_.ComputeGeometry(kTableWidth, kTableLength);
  balls_.CreatePhysicalBalls();
  // The controller gets the addresses of the balls and the table, so both must already be built.
  collisions_.CreateController(&balls_, &table_);
  // The model is made last because it keeps references to the members above.
  physics_ = MakePhysics(model, parameters);
  balls_.TightRack = model == PhysicsModel::Real;
}

std::unique_ptr<ShotPhysics> TableWorld::MakePhysics(PhysicsModel model, const RealPhysicsParameters& parameters) {
  if (model == PhysicsModel::Real)
    return std::make_unique<RealModelPhysics>(table_, parameters, balls_, collisions_);
  // The classic model holds a reference to contactsObserver_, so a later SetContactsObserver
  // reaches it without rebuilding the model.
  return std::make_unique<FixedTickPhysics>(balls_, collisions_, contactsObserver_);
}

void TableWorld::SetModel(PhysicsModel model) {
  // TightRack is set before the early return, so it follows the model even when the model is
  // unchanged.
  balls_.TightRack = model == PhysicsModel::Real;
  if (model == Model()) return;
  // A rebuilt model gets default parameters, so any parameters passed to the constructor are not
  // carried over.
  physics_ = MakePhysics(model, {});
}

const RealPhysics* TableWorld::Real() const {
  const auto* real = dynamic_cast<const RealModelPhysics*>(physics_.get());
  return real ? &real->Physics() : nullptr;
}

void TableWorld::Strike(const Vector3& velocity, float side, float height, float elevation) {
  // The ball set gets the velocity first because the Real model's Strike copies the ball records
  // in SetUp and must see it.
  balls_.SetCueVelocity(velocity);
  physics_->Strike(velocity, side, height, elevation);
}

void TableWorld::Rack() {
  balls_.RackBalls();
  collisions_.ClearFirstContact();
  physics_->NewPosition();
}

void TableWorld::RackNineBall() {
  balls_.RackNineBall();
  collisions_.ClearFirstContact();
  physics_->NewPosition();
}

void TableWorld::SpotBall(std::int32_t ball) {
  // Ball 0 and numbers past the last ball are ignored.
  if (ball < 1 || ball >= kBallCount) return;
  const float r = balls_.Radius;
  // The spot line runs along x = 0, so dx is the other ball's x. A point is taken when every other
  // ball on the table is at least two radii away.
  auto free = [&](float z) {
    for (std::int32_t i = 0; i < kBallCount; ++i) {
      if (i == ball || !balls_.IsOnTable(i)) continue;
      const Vector3 p = balls_.GetPosition(i);
      const float dx = p.x, dz = p.z - z;
      if (dx * dx + dz * dz < 4 * r * r) return false;
    }
    return true;
  };
  // The cushions' noses stand a little inside the outer edge; a ball's
  // centre stays well clear of them.
  const float last = kTableLength / 2 - 0.25f;
  float z = balls_.FrontSpot;
  const float step = r / 10;
  while (z <= last && !free(z)) z += step;
  if (z > last) {
    z = balls_.FrontSpot;
    while (z >= -last && !free(z)) z -= step;
  }
  BallRecord& record = balls_.BallRecords[ball];
  // The ball is placed at x = 0, resting on the cloth at height r, with no motion and no pocket.
  record.Matrix = TranslationMatrix(0, r, z);
  record.Velocity = {};
  record.AngularVelocity = {};
  record.Pocket = 0;
  record.SinkCounter = 0;
}

void TableWorld::SetUp(const BallSnapshot& balls) {
  balls_.BallRecords = balls;
  balls_.SinkTicks = 20;
  collisions_.ClearFirstContact();
  physics_->NewPosition();
}

StepEvents TableWorld::Step() {
  StepEvents events = physics_->Step();
  // Moving is read off the ball set, not taken from the model's step.
  events.Moving = balls_.IsAnyBallMoving();
  return events;
}

ShotRun TableWorld::RunToRest(long maxSteps, const std::function<void(const StepEvents&)>& onStep) {
  ShotRun run;
  // A maxSteps of zero or less plays no step, and AtRest then only reports whether the balls
  // already rest.
  while (Moving() && run.Steps < maxSteps) {
    const StepEvents events = Step();
    ++run.Steps;
    if (onStep) onStep(events);
  }
  run.AtRest = !Moving();
  return run;
}

ShotOutcome TableWorld::Outcome() const {
  ShotOutcome shot;
  // The contacts are read first. The classic model never fills LeftTable, which then stays all
  // false.
  physics_->ReadContacts(shot);
  for (std::int32_t i = 0; i < kBallCount; ++i) {
    shot.Pocket[i] = balls_.GetPocket(i);
    shot.Group[i] = balls_.GetGroup(i);
    shot.OnTable[i] = balls_.IsOnTable(i);
  }
  return shot;
}

void TableWorld::FinishShot() {
  collisions_.ClearFirstContact();
  // Clearing the first contact, committing the pocketed balls and resetting the model leave the
  // next shot starting from the committed set.
  balls_.CommitPocketedBalls();
  physics_->NewPosition();
}

}  // namespace vellicor
