#include "physics/table_world.h"

namespace vellicor {

TableWorld::TableWorld(PhysicsModel model) : model_(model) {
  table_.ComputeGeometry(kTableWidth, kTableLength);
  balls_.CreatePhysicalBalls();
  collisions_.CreateController(&balls_, &table_);
}

void TableWorld::Rack() {
  balls_.RackBalls();
  collisions_.ClearFirstContact();
}

void TableWorld::SetUp(const BallSnapshot& balls) {
  balls_.BallRecords = balls;
  balls_.SinkTicks = 20;
  collisions_.ClearFirstContact();
}

StepEvents TableWorld::Step() {
  StepEvents events;
  switch (model_) {
    case PhysicsModel::FixedTick:
      // Contacts first, timed within the coming tick; then the motion of
      // that tick. The drawing and the sounds see the state after both.
      collisions_.ResolveCollisions();
      if (contactsObserver_) contactsObserver_(balls_);
      balls_.MoveBalls();
      events.BallHitStrength = collisions_.GetBallHitStrength();
      events.CushionHitStrength = collisions_.GetCushionHitStrength();
      events.Pocketed = collisions_.WasBallPocketed();
      events.FirstContact = static_cast<BallGroup>(collisions_.GetFirstContactGroup());
      break;
  }
  events.Moving = balls_.IsAnyBallMoving();
  return events;
}

ShotRun TableWorld::RunToRest(long maxSteps, const std::function<void(const StepEvents&)>& onStep) {
  ShotRun run;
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
  shot.FirstContact = static_cast<BallGroup>(collisions_.GetFirstContactGroup());
  for (std::int32_t i = 0; i < kBallCount; ++i) {
    shot.Pocket[i] = balls_.GetPocket(i);
    shot.Group[i] = balls_.GetGroup(i);
    shot.OnTable[i] = balls_.IsOnTable(i);
  }
  return shot;
}

void TableWorld::FinishShot() {
  collisions_.ClearFirstContact();
  balls_.CommitPocketedBalls();
}

}  // namespace vellicor
