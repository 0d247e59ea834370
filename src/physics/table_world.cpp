#include "physics/table_world.h"

namespace vellicor {

TableWorld::TableWorld(PhysicsModel model, const RealPhysicsParameters& parameters) : model_(model) {
  table_.ComputeGeometry(kTableWidth, kTableLength);
  balls_.CreatePhysicalBalls();
  collisions_.CreateController(&balls_, &table_);
  if (model_ == PhysicsModel::Real) real_ = std::make_unique<RealPhysics>(table_, parameters);
}

void TableWorld::SetModel(PhysicsModel model) {
  if (model == model_) return;
  model_ = model;
  realStarted_ = false;
  if (model_ == PhysicsModel::Real) {
    real_ = std::make_unique<RealPhysics>(table_);
  } else {
    real_.reset();
  }
}

void TableWorld::Strike(const Vector3& velocity, float side, float height) {
  balls_.SetCueVelocity(velocity);
  if (real_) {
    real_->SetUp(balls_.BallRecords);
    real_->Strike(velocity, side, height);
    realStarted_ = true;
  }
}

void TableWorld::Rack() {
  balls_.RackBalls();
  collisions_.ClearFirstContact();
  realStarted_ = false;
}

void TableWorld::RackNineBall() {
  balls_.RackNineBall();
  collisions_.ClearFirstContact();
  realStarted_ = false;
}

void TableWorld::SpotBall(std::int32_t ball) {
  if (ball < 1 || ball >= kBallCount) return;
  const float r = balls_.Radius;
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
  realStarted_ = false;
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
    case PhysicsModel::Real: {
      // A position arranged without a strike (velocities given by hand)
      // starts from the ball set as it stands.
      if (!realStarted_) {
        real_->SetUp(balls_.BallRecords);
        realStarted_ = true;
      }
      // The events that fall within the step, then the table at its end.
      const RealStepEvents step = real_->Step(kTickSeconds);
      real_->WriteTo(balls_.BallRecords);
      balls_.AnyMoving = step.Moving;
      events.BallHitStrength = step.BallHitStrength;
      events.CushionHitStrength = step.CushionHitStrength;
      events.Pocketed = step.Pocketed;
      events.FirstContact = step.FirstContact;
      break;
    }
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
  shot.FirstBall = static_cast<std::int16_t>(collisions_.GetFirstContactBall());
  const bool real = real_ && realStarted_;
  if (real) {
    shot.FirstContact = real_->FirstContact();
    shot.FirstBall = static_cast<std::int16_t>(real_->FirstContactBall());
  }
  for (std::int32_t i = 0; i < kBallCount; ++i) {
    shot.CushionAfterContact[i] = real ? real_->CushionAfterContact(i) : collisions_.CushionAfterContact(i);
    shot.Pocket[i] = balls_.GetPocket(i);
    shot.Group[i] = balls_.GetGroup(i);
    shot.OnTable[i] = balls_.IsOnTable(i);
  }
  return shot;
}

void TableWorld::FinishShot() {
  collisions_.ClearFirstContact();
  balls_.CommitPocketedBalls();
  realStarted_ = false;
}

}  // namespace vellicor
