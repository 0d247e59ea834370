#include "game/computer_source.h"

#include <cmath>
#include <numbers>

#include "view/pool_camera.h"

namespace vellicor {

namespace {
constexpr int kTurnFrames = 40;         // the camera's turn onto the line, about 1 s
constexpr int kPauseFrames = 12;        // before the launch
constexpr int kCarryFrames = 30;        // the cue ball in hand on its way
constexpr int kColourFrames = 20;       // the colour stickers before the choice
// The play camera's place while aiming: as the turn's approach leaves it.
constexpr float kAimDistance = 0.5f;
constexpr float kAimHeight = 0.33f;
constexpr float kTargetRaise = 0.075f;
constexpr float kBallRadius = 0.05f;

float Smooth(float s) { return s * s * (3 - 2 * s); }
}  // namespace

void ComputerSource::TakeTurn(IntentKind kind, TurnStage& stage) {
  kind_ = kind;
  frame_ = 0;
  phase_ = Phase::Thinking;
  switch (kind) {
    case IntentKind::Strike: {
      computer_.StartShot(stage.Balls(), ShotMatchFor(stage.Match()), stage.BreakShot());
      PoolCamera& camera = stage.PlayCamera();
      camera.StopMotion(true, true, true);
      camera.StopRotation();
      break;
    }
    case IntentKind::Placement: computer_.StartBallInHand(stage.Balls(), ShotMatchFor(stage.Match())); break;
    case IntentKind::Colour: computer_.StartColour(stage.Balls()); break;
    case IntentKind::Pocket: computer_.StartNamePocket(stage.Balls(), ShotMatchFor(stage.Match())); break;
    // It never pushes out itself.
    case IntentKind::PushOut: phase_ = Phase::Done; break;
    case IntentKind::PushOutAnswer:
      computer_.StartPushOutAnswer(stage.Balls(), ShotMatchFor(stage.Match()));
      break;
  }
  next_ = phase_ == Phase::Done ? TurnFrame::Window : Advance(stage);
}

TurnFrame ComputerSource::Step(TurnStage& stage) {
  // A new game, or the end of the run, while the frame's events were
  // handled: the turn is over and nothing is sent. An unpaced frame is
  // drawn first, as the state's own would be; a paced one is not drawn then.
  if (next_ == TurnFrame::Unpaced) {
    stage.DrawIdleFrame();
    if (!stage.StillWaiting()) return Stop();
  } else {
    if (!stage.StillWaiting()) return Stop();
    if (phase_ == Phase::Carrying) {
      if (frame_ < kCarryFrames) {
        Vector3 p = Lerp(carryFrom_, carryTo_, Smooth(static_cast<float>(frame_) / kCarryFrames));
        p.y = kBallRadius;
        stage.CarryCueBall(p);
      } else {
        stage.CarryCueBall(carryTo_);
      }
    }
    // The colour stickers, the push-out's answer and the carry show
    // without the guide.
    stage.DrawFrame(kind_ == IntentKind::Strike);
  }
  switch (phase_) {
    case Phase::Thinking: ++frame_; break;
    case Phase::Turning:
      if (++frame_ <= kTurnFrames) return next_ = TurnFrameAt(stage);
      phase_ = Phase::Pausing;
      frame_ = 0;
      return next_ = TurnFrame::Paced;
    case Phase::Pausing:
      if (++frame_ < kPauseFrames) return next_ = TurnFrame::Paced;
      // Along the camera's line, as a person's launch goes: the turn ends
      // on the chosen angle.
      phase_ = Phase::Done;
      stage.Submit(StrikeIntent{stage.AimLine(), last_.Shot.Power, {last_.Shot.Side, last_.Shot.Height}});
      stage.ShowPower(0);
      return next_ = TurnFrame::Window;
    case Phase::Carrying:
      if (++frame_ <= kCarryFrames) return next_ = TurnFrame::Paced;
      phase_ = Phase::Done;
      stage.Submit(PlacementIntent{carryTo_});
      return next_ = TurnFrame::Window;
    case Phase::Done: return next_ = TurnFrame::Window;
  }
  return next_ = Advance(stage);
}

TurnFrame ComputerSource::Stop() {
  phase_ = Phase::Done;
  return next_ = TurnFrame::Window;
}

TurnFrame ComputerSource::Advance(TurnStage& stage) {
  switch (kind_) {
    case IntentKind::Strike:
      // It aims with the guide while it thinks.
      if (!computer_.Ready()) return TurnFrame::Paced;
      last_ = computer_.Take();
      return StartTurning(stage);
    case IntentKind::Placement:
      if (!computer_.Ready()) return TurnFrame::Unpaced;
      last_ = computer_.Take();
      return StartCarrying(stage);
    case IntentKind::Pocket:
      if (!computer_.Ready()) return TurnFrame::Unpaced;
      last_ = computer_.Take();
      phase_ = Phase::Done;
      stage.Submit(PocketIntent{last_.Pocket});
      return TurnFrame::Window;
    case IntentKind::Colour:
    case IntentKind::PushOutAnswer:
      // The stickers show a moment even when the choice is made at once.
      if (!computer_.Ready() || frame_ < kColourFrames) return TurnFrame::Paced;
      last_ = computer_.Take();
      phase_ = Phase::Done;
      if (kind_ == IntentKind::Colour) {
        stage.Submit(ColourIntent{last_.Colour});
      } else {
        stage.Submit(PushOutAnswerIntent{last_.ShootAfterPushOut});
      }
      return TurnFrame::Window;
    case IntentKind::PushOut: break;
  }
  phase_ = Phase::Done;
  return TurnFrame::Window;
}

TurnFrame ComputerSource::StartTurning(TurnStage& stage) {
  // The panel shows where it will strike the cue ball while it aims.
  stage.ShowHitPoint({last_.Shot.Side, last_.Shot.Height});
  // Around the cue ball, the short way, onto the chosen line.
  const Vector3 cue = stage.CueBall();
  eye0_ = stage.PlayCamera().Position();
  startAngle_ = std::atan2(cue.x - eye0_.x, cue.z - eye0_.z);
  turn_ = std::remainder(last_.Shot.Angle - startAngle_, 2 * std::numbers::pi_v<float>);
  startDistance_ = std::hypot(cue.x - eye0_.x, cue.z - eye0_.z);
  target_ = {cue.x, cue.y + kTargetRaise, cue.z};
  phase_ = Phase::Turning;
  frame_ = 1;
  return TurnFrameAt(stage);
}

TurnFrame ComputerSource::TurnFrameAt(TurnStage& stage) {
  // The camera and the indicator of turning frame frame_, set before the
  // frame's events as a person's drag would have left them.
  const float s = Smooth(static_cast<float>(frame_) / kTurnFrames);
  const float angle = last_.Shot.Angle;
  const float a = frame_ == kTurnFrames ? angle : startAngle_ + turn_ * s;
  const float r = startDistance_ + (kAimDistance - startDistance_) * s;
  const float h = eye0_.y + (kAimHeight - eye0_.y) * s;
  const Vector3& cue = target_;
  stage.PlayCamera().LookAt({cue.x - std::sin(a) * r, h, cue.z - std::cos(a) * r}, target_, {0, 1, 0});
  stage.ShowPower(kMinShotPower + (last_.Shot.Power - kMinShotPower) * s);
  return TurnFrame::Paced;
}

TurnFrame ComputerSource::StartCarrying(TurnStage& stage) {
  carryFrom_ = stage.CueBall();
  carryTo_ = {last_.CueSpot.x, kBallRadius, last_.CueSpot.z};
  phase_ = Phase::Carrying;
  frame_ = 1;
  return TurnFrame::Paced;
}

}  // namespace vellicor
