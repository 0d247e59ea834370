// The ten state handlers. Each runs its own loop; after every pump of window
// events it re-tests AbortLoop (paced frames) or State (the loops that wait
// for input), so that a new game ends it at once.
#include "game/game.h"

namespace vellicor {

void Game::HandleStartTurn() {
  AbortLoop = false;
  if (!FoulShow()) return;
  Foul = false;
  ShowSticker(kStickerFoul, false);
  ShowSticker(CurrentPlayer, true);
  if (Player(CurrentPlayer).Group == BallGroup::Eight && !NameEightBallPocket) {
    ShowSticker(kStickerEightBall, true);
  }
  SetPlayerLabel(20, PlayerCaption());

  // Camera 1 stands 0.5 beyond the cue ball as seen from the table's centre
  // and looks across it, so that the first aim points at the middle.
  const Vector3 cue = Balls->GetPosition(0);
  Vector3 eye = Add(cue, Scale(Normalize(cue), 0.5f));
  eye.y = 0.33f;
  Vector3 target = cue;
  target.y += 0.075f;
  window_.SetMousePointers(kPointerArrow, kPointerArrow, kPointerArrow);
  if (ActiveCamera == 2) {
    Camera(1).LookAt(kTopEye, kTopTarget, kTopUp);
    ActiveCamera = 1;
  }
  Camera(1).MoveTo(eye, target, {0, 1, 0}, kFlightFrames);
  CameraToggleEnabled = false;
  // Camera 1 is the active one throughout the approach.
  if (!PacedFrames(kFlightFrames + 1, true)) return;
  CameraToggleEnabled = true;

  window_.SetMousePointers(kPointerArrow, kPointerSizeAll, kPointerSizeNS);
  HideAllStickers();
  CameraToggleEnabled = true;
  State = GameState::Aiming;
}

void Game::HandleAiming() {
  if (ComputerTurn()) ComputerAiming();
  // No AbortLoop test: a new game ends the loop by changing State.
  while (StillIn(GameState::Aiming)) {
    FrameTick = clock_.TickCount();
    window_.PumpEvents();
    CurrentCamera().UpdateCamera();
    renderer_.RenderFrame();
    if (ActiveCamera == 1) window_.DrawAimingGuide();
    WaitUntil(FrameTick + kFrameMilliseconds);
  }
  window_.SetMousePointers(kPointerArrow, kPointerSizeAll, kPointerSizeAll);
}

void Game::HandleRolling() {
  AbortLoop = false;
  while (Balls->IsAnyBallMoving()) {
    FrameTick = clock_.TickCount();
    window_.PumpEvents();
    // A new game has already re-racked: the interrupted shot is not judged.
    if (AbortLoop) return;
    Collisions->ResolveCollisions();
    const float ballHit = Collisions->GetBallHitStrength();
    if (ballHit > 0) PlayEffect(SoundEffect::BallHit, 2 * ballHit);
    const float cushionHit = Collisions->GetCushionHitStrength();
    if (cushionHit > 0) PlayEffect(SoundEffect::CushionHit, cushionHit);
    if (Collisions->WasBallPocketed()) PlayEffect(SoundEffect::Pocket, 0.5f);
    Balls->MoveBalls();
    CurrentCamera().UpdateCamera();
    renderer_.RenderFrame();
    WaitUntil(FrameTick + kFrameMilliseconds);
  }
  EvaluateShot();
}

void Game::HandleGameOver() {
  Arrow.Visible = false;
  window_.SetMousePointers(kPointerDefault, kPointerDefault, kPointerDefault);
  if (Foul) {
    ShowSticker(kStickerFoul, true);
    if (!PacedFrames(kFoulShowFrames, false)) return;
    ShowSticker(kStickerFoul, false);
  }
  SetPlayerLabel(16, "F2 开始新游戏, ESC 退出游戏.");
  ShowSticker(Winner, true);
  ShowSticker(kStickerWins, true);
  CameraToggleEnabled = false;
  AbortLoop = false;
  if (ActiveCamera == 1) Camera(1).MoveTo(kTopEye, kTopTarget, kTopUp, kFlightFrames);
  if (!PacedFrames(kFlightFrames + 1, true)) return;
  State = GameState::WaitNewGame;
}

void Game::HandleWaitNewGame() {
  AbortLoop = false;
  while (!AbortLoop) {
    window_.PumpEvents();
    // Idle between pumps instead of spinning a core until the next key.
    clock_.Sleep(1);
  }
}

void Game::HandleStartBallInHand() {
  window_.SetMousePointers(kPointerArrow, kPointerArrow, kPointerArrow);
  if (!FoulShow()) return;
  Foul = false;
  ShowSticker(kStickerFoul, false);
  ShowSticker(CurrentPlayer, true);
  ShowSticker(kStickerFreeBall, true);
  const int frames = StartTopFlight();
  AbortLoop = false;
  SetPlayerLabel(12,
                 "Move the cue-ball with your mouse to desired position on the table and "
                 "release the ball with a left click.");
  if (!PacedFrames(frames, true)) return;
  HideAllStickers();
  window_.SetMousePointers(kPointerCross, kPointerDefault, kPointerDefault);
  State = GameState::BallInHand;
  ActiveCamera = 2;
}

void Game::HandleBallInHand() {
  ActiveCamera = 2;
  CameraToggleEnabled = false;
  Balls->ReturnCueBall();
  if (ComputerTurn()) ComputerBallInHand();
  while (StillIn(GameState::BallInHand)) UnpacedPass(true);

  // The foul that gave the ball in hand skipped the rules' move on to the
  // eight-ball, so it is made here for the player about to shoot.
  bool allDown = false;
  PlayerRecord& player = Player(CurrentPlayer);
  if (player.Group != BallGroup::None) {
    allDown = GroupCleared(player.Group);
    if (allDown) player.Group = BallGroup::Eight;
  }
  State = allDown && NameEightBallPocket ? GameState::StartNominatePocket : GameState::StartTurn;
}

void Game::HandleStartNominatePocket() {
  AbortLoop = false;
  if (!FoulShow()) return;
  Foul = false;
  ShowSticker(kStickerFoul, false);
  const int frames = StartTopFlight();
  SetPlayerLabel(12, "Left-click on the pocket you want to shoot the eight-ball into.");
  ShowSticker(CurrentPlayer, true);
  ShowSticker(kStickerEightBall, true);
  CameraToggleEnabled = false;
  if (!PacedFrames(frames, true)) return;
  CameraToggleEnabled = true;
  HideAllStickers();
  ActiveCamera = 2;
  CameraToggleEnabled = false;
  State = GameState::NominatePocket;
  window_.SetMousePointers(kPointerArrow, kPointerCross, kPointerArrow);
}

void Game::HandleNominatePocket() {
  if (ComputerTurn()) ComputerNamePocket();
  while (StillIn(GameState::NominatePocket)) UnpacedPass(true);
  CameraToggleEnabled = true;
  Arrow.Visible = true;
}

void Game::HandleChooseColour() {
  window_.SetMousePointers(kPointerDefault, kPointerDefault, kPointerDefault);
  ShowSticker(CurrentPlayer, true);
  ShowSticker(kStickerChooseColour, true);
  ShowSticker(kStickerRed, true);
  ShowSticker(kStickerYellow, true);
  Sticker(kStickerRed).SetPulse(MakeVector4(1, 1, 1, 1), MakeVector4(1, 1, 1, 0), 10);
  Sticker(kStickerYellow).SetPulse(MakeVector4(1, 1, 1, 1), MakeVector4(1, 1, 1, 0), 10);
  if (ComputerTurn()) ComputerChooseColour();
  while (StillIn(GameState::ChooseColour)) UnpacedPass(false);
  ShowSticker(kStickerChooseColour, false);
  ShowSticker(kStickerRed, false);
  ShowSticker(kStickerYellow, false);
  CameraToggleEnabled = true;
}

}  // namespace vellicor
