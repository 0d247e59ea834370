// The computer's side of the interactive states: it thinks on a copy of the
// table while the frames go on, then shows what it does as a person would
// see a player do it: the camera turns around the cue ball onto the line,
// the power indicator moves to the strength, the aiming guide shows, and the
// shot goes off through the same launch; the cue ball in hand is carried to
// its spot and put down.
#include <cmath>
#include <numbers>

#include "game/game.h"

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

float Smooth(float s) { return s * s * (3 - 2 * s); }
}  // namespace

bool Game::ComputerFrame(GameState state, bool guide) {
  frameTick_ = clock_.TickCount();
  window_.PumpEvents();
  if (!StillIn(state)) return false;
  if (activeCamera_ == 2) CurrentCamera().UpdateCamera();
  renderer_.RenderFrame();
  if (guide && activeCamera_ == 1) window_.DrawAimingGuide();
  WaitUntil(frameTick_ + kFrameMilliseconds);
  return true;
}

void Game::ComputerAiming() {
  const int player = currentPlayer_;
  ComputerPlayer& computer = CurrentComputer();
  computer.StartShot(Snapshot(), MatchFor(player), breakPending_);
  PoolCamera& camera = Camera(1);
  camera.StopMotion(true, true, true);
  camera.StopRotation();
  while (!computer.Ready()) {
    if (!ComputerFrame(GameState::Aiming, true)) return;
  }
  const ComputerDecision decision = computer.Take();
  const float angle = decision.Shot.Angle;
  const float power = decision.Shot.Power;

  // Around the cue ball, the short way, onto the chosen line.
  const Vector3 cue = balls_->GetPosition(0);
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
    window_.ShowComputerPower(kMinShotPower + (power - kMinShotPower) * s);
    if (!ComputerFrame(GameState::Aiming, true)) return;
  }
  for (int k = 0; k < kPauseFrames; ++k) {
    if (!ComputerFrame(GameState::Aiming, true)) return;
  }
  computerLaunch_ = true;
  LaunchCueBall(power);
  computerLaunch_ = false;
  window_.ShowComputerPower(0);
  if (OnComputerShot) OnComputerShot(player, decision);
}

void Game::ComputerBallInHand() {
  const int player = currentPlayer_;
  ComputerPlayer& computer = CurrentComputer();
  computer.StartBallInHand(Snapshot(), MatchFor(player));
  while (StillIn(GameState::BallInHand) && !computer.Ready()) UnpacedPass(true);
  if (!StillIn(GameState::BallInHand)) return;
  const ComputerDecision decision = computer.Take();
  const Vector3 from = balls_->GetPosition(0);
  const Vector3 spot{decision.CueSpot.x, 0.05f, decision.CueSpot.z};
  for (int k = 1; k <= kCarryFrames; ++k) {
    frameTick_ = clock_.TickCount();
    window_.PumpEvents();
    // A new game has racked the balls again: leave them alone.
    if (!StillIn(GameState::BallInHand)) return;
    Vector3 p = Lerp(from, spot, Smooth(static_cast<float>(k) / kCarryFrames));
    p.y = 0.05f;
    balls_->SetPosition(0, k == kCarryFrames ? spot : p);
    CurrentCamera().UpdateCamera();
    renderer_.RenderFrame();
    WaitUntil(frameTick_ + kFrameMilliseconds);
  }
  if (OnComputerPlacement) OnComputerPlacement(player, decision);
  state_ = GameState::StartTurn;
}

void Game::ComputerChooseColour() {
  ComputerPlayer& computer = CurrentComputer();
  computer.StartColour(Snapshot());
  int shown = 0;
  while (StillIn(GameState::ChooseColour) && (!computer.Ready() || shown < kColourFrames)) {
    if (!ComputerFrame(GameState::ChooseColour, false)) return;
    ++shown;
  }
  if (!StillIn(GameState::ChooseColour)) return;
  const BallGroup chosen = computer.Take().Colour;
  PlayerRecordOf(currentPlayer_).Group = chosen;
  PlayerRecordOf(OtherPlayer()).Group = static_cast<BallGroup>(-static_cast<std::int32_t>(chosen));
  state_ = GameState::StartTurn;
}

void Game::ComputerAnswerPushOut() {
  ComputerPlayer& computer = CurrentComputer();
  computer.StartPushOutAnswer(Snapshot(), MatchFor(currentPlayer_));
  int shown = 0;
  while (StillIn(GameState::AnswerPushOut) && (!computer.Ready() || shown < kColourFrames)) {
    if (!ComputerFrame(GameState::AnswerPushOut, false)) return;
    ++shown;
  }
  if (!StillIn(GameState::AnswerPushOut)) return;
  const bool shoot = computer.Take().ShootAfterPushOut;
  computerLaunch_ = true;
  AnswerPushOut(shoot);
  computerLaunch_ = false;
}

void Game::ComputerNamePocket() {
  ComputerPlayer& computer = CurrentComputer();
  computer.StartNamePocket(Snapshot(), MatchFor(currentPlayer_));
  while (StillIn(GameState::NominatePocket) && !computer.Ready()) UnpacedPass(true);
  if (!StillIn(GameState::NominatePocket)) return;
  const int pocket = computer.Take().Pocket;
  const Vector3& centre = pockets_[pocket - 1];
  namedPocket_ = static_cast<std::int16_t>(pocket);
  arrow_.Position = {centre.x, 0.1f, centre.z};
  state_ = GameState::StartTurn;
}

}  // namespace vellicor
