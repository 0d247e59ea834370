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
  switch (kind) {
    case IntentKind::Strike: Aim(stage); return;
    case IntentKind::Placement: PlaceCueBall(stage); return;
    case IntentKind::Colour: ChooseColour(stage); return;
    case IntentKind::Pocket: NamePocket(stage); return;
    // It never pushes out itself.
    case IntentKind::PushOut: return;
    case IntentKind::PushOutAnswer: AnswerPushOut(stage); return;
  }
}

bool ComputerSource::Frame(TurnStage& stage, bool guide) {
  if (!stage.BeginFrame()) return false;
  stage.EndFrame(guide);
  return true;
}

void ComputerSource::Aim(TurnStage& stage) {
  computer_.StartShot(stage.Balls(), ShotMatchFor(stage.Match()), stage.BreakShot());
  PoolCamera& camera = stage.PlayCamera();
  camera.StopMotion(true, true, true);
  camera.StopRotation();
  while (!computer_.Ready()) {
    if (!Frame(stage, true)) return;
  }
  last_ = computer_.Take();
  const float angle = last_.Shot.Angle;
  const float power = last_.Shot.Power;
  const CueHitPoint hit{last_.Shot.Side, last_.Shot.Height};
  // The panel shows where it will strike the cue ball while it aims.
  stage.ShowHitPoint(hit);

  // Around the cue ball, the short way, onto the chosen line.
  const Vector3 cue = stage.CueBall();
  const Vector3 eye0 = camera.Position();
  const float startAngle = std::atan2(cue.x - eye0.x, cue.z - eye0.z);
  float turn = angle - startAngle;
  turn = std::remainder(turn, 2 * std::numbers::pi_v<float>);
  const float startDistance = std::hypot(cue.x - eye0.x, cue.z - eye0.z);
  const Vector3 target{cue.x, cue.y + kTargetRaise, cue.z};
  for (int k = 1; k <= kTurnFrames; ++k) {
    const float s = Smooth(static_cast<float>(k) / kTurnFrames);
    const float a = k == kTurnFrames ? angle : startAngle + turn * s;
    const float r = startDistance + (kAimDistance - startDistance) * s;
    const float h = eye0.y + (kAimHeight - eye0.y) * s;
    camera.LookAt({cue.x - std::sin(a) * r, h, cue.z - std::cos(a) * r}, target, {0, 1, 0});
    stage.ShowPower(kMinShotPower + (power - kMinShotPower) * s);
    if (!Frame(stage, true)) return;
  }
  for (int k = 0; k < kPauseFrames; ++k) {
    if (!Frame(stage, true)) return;
  }
  // Along the camera's line, as a person's launch goes: the turn above
  // ends on the chosen angle.
  stage.Submit(StrikeIntent{stage.AimLine(), power, hit});
  stage.ShowPower(0);
}

void ComputerSource::PlaceCueBall(TurnStage& stage) {
  computer_.StartBallInHand(stage.Balls(), ShotMatchFor(stage.Match()));
  while (stage.StillWaiting() && !computer_.Ready()) stage.Idle();
  if (!stage.StillWaiting()) return;
  last_ = computer_.Take();
  const Vector3 from = stage.CueBall();
  const Vector3 spot{last_.CueSpot.x, kBallRadius, last_.CueSpot.z};
  for (int k = 1; k <= kCarryFrames; ++k) {
    // A new game has racked the balls again: leave them alone.
    if (!stage.BeginFrame()) return;
    if (k < kCarryFrames) {
      Vector3 p = Lerp(from, spot, Smooth(static_cast<float>(k) / kCarryFrames));
      p.y = kBallRadius;
      stage.CarryCueBall(p);
    } else {
      stage.CarryCueBall(spot);
    }
    stage.EndFrame(false);
  }
  stage.Submit(PlacementIntent{spot});
}

void ComputerSource::ChooseColour(TurnStage& stage) {
  computer_.StartColour(stage.Balls());
  int shown = 0;
  while (stage.StillWaiting() && (!computer_.Ready() || shown < kColourFrames)) {
    if (!Frame(stage, false)) return;
    ++shown;
  }
  if (!stage.StillWaiting()) return;
  last_ = computer_.Take();
  stage.Submit(ColourIntent{last_.Colour});
}

void ComputerSource::AnswerPushOut(TurnStage& stage) {
  computer_.StartPushOutAnswer(stage.Balls(), ShotMatchFor(stage.Match()));
  int shown = 0;
  while (stage.StillWaiting() && (!computer_.Ready() || shown < kColourFrames)) {
    if (!Frame(stage, false)) return;
    ++shown;
  }
  if (!stage.StillWaiting()) return;
  last_ = computer_.Take();
  stage.Submit(PushOutAnswerIntent{last_.ShootAfterPushOut});
}

void ComputerSource::NamePocket(TurnStage& stage) {
  computer_.StartNamePocket(stage.Balls(), ShotMatchFor(stage.Match()));
  while (stage.StillWaiting() && !computer_.Ready()) stage.Idle();
  if (!stage.StillWaiting()) return;
  last_ = computer_.Take();
  stage.Submit(PocketIntent{last_.Pocket});
}

}  // namespace vellicor
