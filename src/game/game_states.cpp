// The ten state handlers, as steps of a machine. A handler runs from the
// step it stands at until it waits for a frame (AwaitFrames, AwaitFrame,
// AwaitSource) or leaves its state (Leave); the next tick, after the window's
// events, carries it on. After every frame's events a handler re-tests
// AbortLoop (paced frames) or State (the frames that wait for input), so
// that a new game ends it at once, exactly where its loop used to.
#include "game/game.h"

#include <algorithm>

namespace vellicor {

namespace {
// The steps of the handlers that wait for a decision: asked, then their own
// frames until the state changes, then what follows.
enum WaitingStep { kAsk = 0, kWaitTest, kWaitFrame };
}  // namespace

void Game::HandleStartTurn() {
  enum { kStart = 0, kAfterFoul, kAfterApproach };
  switch (step_) {
    case kStart:
      abortLoop_ = false;
      if (AwaitFoulShow(kAfterFoul)) return;
      [[fallthrough]];
    case kAfterFoul: {
      match_.Foul = false;
      ShowSticker(Sticker::Foul, false);
      ShowSticker(PlayerSticker(match_.CurrentPlayer), true);
      if (match_.Groups[match_.CurrentPlayer - 1] == BallGroup::Eight && !match_.NameEightBallPocket) {
        ShowSticker(Sticker::EightBall, true);
      }
      // Nine-ball: a third foul in a row would lose the rack.
      if (match_.Type == GameType::NineBall && match_.Fouls[match_.CurrentPlayer - 1] >= 2) ShowSticker(Sticker::TwoFouls, true);
      SetPlayerLabel(TurnLabel());

      // Camera 1 stands 0.5 beyond the cue ball as seen from the table's
      // centre and looks across it, so that the first aim points at the middle.
      const Vector3 cue = balls_->GetPosition(0);
      Vector3 eye = Add(cue, Scale(Normalize(cue), 0.5f));
      eye.y = 0.33f;
      Vector3 target = cue;
      target.y += 0.075f;
      window_.SetMousePointers(Pointer::Arrow, Pointer::Arrow, Pointer::Arrow);
      if (activeCamera_ == 2) {
        Camera(1).LookAt(kTopEye, kTopTarget, kTopUp);
        activeCamera_ = 1;
      }
      const int frames = FlyCamera(eye, target, {0, 1, 0});
      cameraToggleEnabled_ = false;
      // Camera 1 is the active one throughout the approach.
      return AwaitFrames(frames, true, kAfterApproach);
    }
    case kAfterApproach:
      cameraToggleEnabled_ = true;
      window_.SetMousePointers(Pointer::Arrow, Pointer::SizeAll, Pointer::SizeNS);
      HideAllStickers();
      cameraToggleEnabled_ = true;
      match_.State = GameState::Aiming;
      return Leave();
  }
}

void Game::HandleAiming() {
  switch (step_) {
    case kAsk:
      AskCurrentPlayer(IntentKind::Strike);
      if (AwaitSource(kWaitTest)) return;
      break;
    case kWaitFrame:
      AdvanceStroke();
      CurrentCamera().UpdateCamera();
      KeepPlayCameraClear(true);
      renderer_.RenderFrame();
      if (activeCamera_ == 1) window_.DrawAimingGuide();
      PaceFrame();
      break;
  }
  // No AbortLoop test: a new game ends the frames by changing State.
  if (StillIn(GameState::Aiming)) return AwaitFrame(true, kWaitFrame);
  window_.SetMousePointers(Pointer::Arrow, Pointer::SizeAll, Pointer::SizeAll);
  Leave();
}

void Game::HandleRolling() {
  enum { kStart = 0, kFrame };
  if (step_ == kFrame) {
    // A new game has already re-racked: the interrupted shot is not judged.
    if (abortLoop_) return Leave();
    // Fast-forward plays the same ticks in the same order, only fewer frames
    // are drawn; a frame sounds each kind of hit once, as loud as its
    // loudest tick, so four ticks never stack four sounds.
    const int ticks = fastForward_ ? kFastForwardTicks : 1;
    float ballHit = 0, cushionHit = 0;
    bool pocketed = false;
    for (int tick = 0; tick < ticks && world_->Moving(); ++tick) {
      const StepEvents step = world_->Step();
      ballHit = std::max(ballHit, step.BallHitStrength);
      cushionHit = std::max(cushionHit, step.CushionHitStrength);
      pocketed = pocketed || step.Pocketed;
    }
    if (ballHit > 0) PlayEffect(SoundEffect::BallHit, 2 * ballHit);
    if (cushionHit > 0) PlayEffect(SoundEffect::CushionHit, cushionHit);
    if (pocketed) PlayEffect(SoundEffect::Pocket, 0.5f);
    CurrentCamera().UpdateCamera();
    KeepPlayCameraClear(false);
    EndPacedFrame();
  } else {
    abortLoop_ = false;
  }
  if (world_->Moving()) return AwaitFrame(true, kFrame);
  EvaluateShot();
  record_.Entries.push_back({RecordEntry::Kind::Rest, 0, {}, ++recordedShots_, TableHash()});
  if (OnRest) OnRest();
  if (remoteEndPending_) EndMatchWithoutWinner();
  Leave();
}

void Game::HandleGameOver() {
  enum { kStart = 0, kAfterFoul, kAfterFlight };
  switch (step_) {
    case kStart:
      // A match opened at its end comes here with the opening's stop still
      // set: the foul's show must not take it for a new game, or the end
      // would start again at every frame and never show its winner.
      abortLoop_ = false;
      arrow_.Visible = false;
      window_.SetMousePointers(Pointer::Default, Pointer::Default, Pointer::Default);
      if (match_.Foul) {
        ShowSticker(Sticker::Foul, true);
        return AwaitFrames(ShowFrames(kFoulShowFrames), false, kAfterFoul);
      }
      break;
    case kAfterFoul: ShowSticker(Sticker::Foul, false); break;
    case kAfterFlight: match_.State = GameState::WaitNewGame; return Leave();
  }
  SetPlayerLabel(LabelFor(LabelLine::GameOverKeys, 16));
  if (match_.Winner != 0) {
    ShowSticker(PlayerSticker(match_.Winner), true);
    ShowSticker(Sticker::Wins, true);
  } else {
    // A network match the other player left: nobody won it.
    HideAllStickers();
  }
  cameraToggleEnabled_ = false;
  abortLoop_ = false;
  // Camera 2 shows the game's end for as long as camera 1 would fly.
  const int frames = activeCamera_ == 1 ? FlyCamera(kTopEye, kTopTarget, kTopUp) : FlightWait();
  AwaitFrames(frames, true, kAfterFlight);
}

void Game::HandleWaitNewGame() {
  enum { kStart = 0, kFrame };
  if (step_ == kStart) {
    abortLoop_ = false;
  } else {
    // Idle between the window's events instead of spinning a core until the
    // next key.
    events_.WaitFor = TickEvents::Wait::Yield;
  }
  if (!abortLoop_) return AwaitFrame(false, kFrame);
  Leave();
}

void Game::HandleStartBallInHand() {
  enum { kStart = 0, kAfterFoul, kAfterFlight };
  switch (step_) {
    case kStart:
      window_.SetMousePointers(Pointer::Arrow, Pointer::Arrow, Pointer::Arrow);
      if (AwaitFoulShow(kAfterFoul)) return;
      [[fallthrough]];
    case kAfterFoul: {
      match_.Foul = false;
      ShowSticker(Sticker::Foul, false);
      ShowSticker(PlayerSticker(match_.CurrentPlayer), true);
      ShowSticker(Sticker::FreeBall, true);
      if (match_.Type == GameType::NineBall && match_.Fouls[match_.CurrentPlayer - 1] >= 2) ShowSticker(Sticker::TwoFouls, true);
      const int frames = StartTopFlight();
      abortLoop_ = false;
      // The instruction is for a player at this window; any other keeps his label.
      if (CurrentSource().TakesWindowInput()) {
        SetPlayerLabel(LabelFor(LabelLine::PlaceCueBall, 12));
      } else {
        SetPlayerLabel(TurnLabel());
      }
      return AwaitFrames(frames, true, kAfterFlight);
    }
    case kAfterFlight:
      HideAllStickers();
      window_.SetMousePointers(Pointer::Cross, Pointer::Default, Pointer::Default);
      match_.State = GameState::BallInHand;
      activeCamera_ = 2;
      return Leave();
  }
}

bool Game::DecisionCutShort() const {
  // A replay comes back to the waiting state as it left it; a match that
  // ended meanwhile (the network opponent left) has no turn to go on with.
  return match_.State == GameState::Replay || match_.State == GameState::GameOver;
}

bool Game::AwaitDecision(GameState state, bool updateCamera) {
  if (step_ == kWaitFrame) DrawUnpacedFrame(updateCamera);
  if (!StillIn(state)) return false;
  AwaitFrame(false, kWaitFrame);
  return true;
}

void Game::HandleBallInHand() {
  switch (step_) {
    case kAsk:
      activeCamera_ = 2;
      cameraToggleEnabled_ = false;
      balls_->ReturnCueBall();
      AskCurrentPlayer(IntentKind::Placement);
      if (AwaitSource(kWaitTest)) return;
      [[fallthrough]];
    case kWaitTest:
    case kWaitFrame: {
      if (AwaitDecision(GameState::BallInHand, true)) return;
      if (DecisionCutShort()) return Leave();
      // The foul that gave the ball in hand skipped the rules' move on to the
      // eight-ball; the rules make it now for the player about to shoot.
      const BallInHandStart start = rules_->AfterBallInHand(RulesMatch(), Snapshot());
      match_.Groups[match_.CurrentPlayer - 1] = start.Group;
      match_.State = start.NamePocket ? GameState::StartNominatePocket : GameState::StartTurn;
      return Leave();
    }
  }
}

void Game::HandleStartNominatePocket() {
  enum { kStart = 0, kAfterFoul, kAfterFlight };
  switch (step_) {
    case kStart:
      abortLoop_ = false;
      if (AwaitFoulShow(kAfterFoul)) return;
      [[fallthrough]];
    case kAfterFoul: {
      match_.Foul = false;
      ShowSticker(Sticker::Foul, false);
      const int frames = StartTopFlight();
      if (CurrentSource().TakesWindowInput()) {
        SetPlayerLabel(LabelFor(LabelLine::NamePocket, 12));
      } else {
        SetPlayerLabel(TurnLabel());
      }
      ShowSticker(PlayerSticker(match_.CurrentPlayer), true);
      ShowSticker(Sticker::EightBall, true);
      cameraToggleEnabled_ = false;
      return AwaitFrames(frames, true, kAfterFlight);
    }
    case kAfterFlight:
      cameraToggleEnabled_ = true;
      HideAllStickers();
      activeCamera_ = 2;
      cameraToggleEnabled_ = false;
      match_.State = GameState::NominatePocket;
      window_.SetMousePointers(Pointer::Arrow, Pointer::Cross, Pointer::Arrow);
      return Leave();
  }
}

void Game::HandleNominatePocket() {
  switch (step_) {
    case kAsk:
      AskCurrentPlayer(IntentKind::Pocket);
      if (AwaitSource(kWaitTest)) return;
      [[fallthrough]];
    case kWaitTest:
    case kWaitFrame:
      if (AwaitDecision(GameState::NominatePocket, true)) return;
      if (DecisionCutShort()) return Leave();
      cameraToggleEnabled_ = true;
      arrow_.Visible = true;
      return Leave();
  }
}

void Game::HandleAnswerPushOut() {
  // Its own step: after the foul show, before the question.
  enum { kAfterFoul = kWaitFrame + 1 };
  switch (step_) {
    case kAsk:
      abortLoop_ = false;
      if (AwaitFoulShow(kAfterFoul)) return;
      [[fallthrough]];
    case kAfterFoul:
      match_.Foul = false;
      HideAllStickers();
      ShowSticker(PlayerSticker(match_.CurrentPlayer), true);
      ShowSticker(Sticker::PushOut, true);
      window_.SetMousePointers(Pointer::Default, Pointer::Default, Pointer::Default);
      // The player who did not push out chooses who plays on.
      SetPlayerLabel(LabelFor(LabelLine::PushOutAnswer, 20));
      AskCurrentPlayer(IntentKind::PushOutAnswer);
      if (AwaitSource(kWaitTest)) return;
      [[fallthrough]];
    case kWaitTest:
    case kWaitFrame:
      if (AwaitDecision(GameState::AnswerPushOut, true)) return;
      if (DecisionCutShort()) return Leave();
      ShowSticker(Sticker::Player1, false);
      ShowSticker(Sticker::Player2, false);
      ShowSticker(Sticker::PushOut, false);
      return Leave();
  }
}

void Game::HandleChooseColour() {
  switch (step_) {
    case kAsk: {
      window_.SetMousePointers(Pointer::Default, Pointer::Default, Pointer::Default);
      ShowSticker(PlayerSticker(match_.CurrentPlayer), true);
      // The stickers ask the person at the window; a computer or a player
      // from outside chooses without them.
      const bool asked = CurrentSource().TakesWindowInput();
      ShowSticker(Sticker::ChooseColour, asked);
      ShowSticker(Sticker::Red, asked);
      ShowSticker(Sticker::Yellow, asked);
      Sticker(Sticker::Red).SetPulse(MakeVector4(1, 1, 1, 1), MakeVector4(1, 1, 1, 0), 10);
      Sticker(Sticker::Yellow).SetPulse(MakeVector4(1, 1, 1, 1), MakeVector4(1, 1, 1, 0), 10);
      AskCurrentPlayer(IntentKind::Colour);
      if (AwaitSource(kWaitTest)) return;
    }
      [[fallthrough]];
    case kWaitTest:
    case kWaitFrame:
      if (AwaitDecision(GameState::ChooseColour, false)) return;
      if (DecisionCutShort()) return Leave();
      ShowSticker(Sticker::ChooseColour, false);
      ShowSticker(Sticker::Red, false);
      ShowSticker(Sticker::Yellow, false);
      cameraToggleEnabled_ = true;
      return Leave();
  }
}

}  // namespace vellicor
