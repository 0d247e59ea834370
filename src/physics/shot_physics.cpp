#include "physics/shot_physics.h"

namespace vellicor {

namespace {
void ReadControllerContacts(const PoolCollisionController& collisions, ShotOutcome& outcome) {
  outcome.FirstContact = static_cast<BallGroup>(collisions.GetFirstContactGroup());
  outcome.FirstBall = static_cast<std::int16_t>(collisions.GetFirstContactBall());
  for (std::int32_t i = 0; i < kBallCount; ++i) outcome.CushionAfterContact[i] = collisions.CushionAfterContact(i);
}
}  // namespace

StepEvents FixedTickPhysics::Step() {
  // Contacts first, timed within the coming tick; then the motion of that
  // tick. The drawing and the sounds see the state after both.
  collisions_.ResolveCollisions();
  if (contactsObserver_) contactsObserver_(balls_);
  balls_.MoveBalls();
  StepEvents events;
  events.BallHitStrength = collisions_.GetBallHitStrength();
  events.CushionHitStrength = collisions_.GetCushionHitStrength();
  events.Pocketed = collisions_.WasBallPocketed();
  events.FirstContact = static_cast<BallGroup>(collisions_.GetFirstContactGroup());
  return events;
}

void FixedTickPhysics::ReadContacts(ShotOutcome& outcome) const { ReadControllerContacts(collisions_, outcome); }

void RealModelPhysics::Strike(const Vector3& velocity, float side, float height, float elevation) {
  real_.SetUp(balls_.BallRecords);
  real_.Strike(velocity, side, height, elevation);
  started_ = true;
}

StepEvents RealModelPhysics::Step() {
  // A position arranged without a strike (velocities given by hand) starts
  // from the ball set as it stands.
  if (!started_) {
    real_.SetUp(balls_.BallRecords);
    started_ = true;
  }
  // The events that fall within the step, then the table at its end.
  const RealStepEvents step = real_.Step(kTickSeconds);
  real_.WriteTo(balls_.BallRecords);
  balls_.AnyMoving = step.Moving;
  StepEvents events;
  events.BallHitStrength = step.BallHitStrength;
  events.CushionHitStrength = step.CushionHitStrength;
  events.Pocketed = step.Pocketed;
  events.FirstContact = step.FirstContact;
  return events;
}

void RealModelPhysics::ReadContacts(ShotOutcome& outcome) const {
  if (!started_) {
    // Nothing played since the set-up: the controller's contacts, which the
    // set-up cleared.
    ReadControllerContacts(collisions_, outcome);
    return;
  }
  outcome.FirstContact = real_.FirstContact();
  outcome.FirstBall = static_cast<std::int16_t>(real_.FirstContactBall());
  for (std::int32_t i = 0; i < kBallCount; ++i) {
    outcome.CushionAfterContact[i] = real_.CushionAfterContact(i);
    outcome.LeftTable[i] = real_.LeftTable(i);
  }
}

}  // namespace vellicor
