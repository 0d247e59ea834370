#include "testing/headless.h"

namespace vellicor {

void FakeClock::Sleep(std::uint32_t milliseconds) {
  ++sleepCalls_;
  now_ += milliseconds > 0 ? milliseconds : 1;
}

void ScriptedWindow::PumpEvents() {
  ++pumps_;
  if (control_ == nullptr) return;
  const auto [first, last] = script_.equal_range(pumps_);
  for (auto it = first; it != last; ++it) it->second(*control_);
  if (everyPump_) everyPump_(*control_);
  if (pumps_ >= pumpLimit_) {
    hitLimit_ = true;
    control_->RequestExit();
  }
}

void ScriptedWindow::SetMousePointers(int normal, int leftDrag, int rightDrag) {
  pointers = {normal, leftDrag, rightDrag};
}

void ScriptedWindow::SetPlayerLabel(int fontSize, const std::string& caption) {
  labelFontSize = fontSize;
  labelCaption = caption;
  captions.push_back(caption);
}

void ScriptedWindow::ShowErrorBox(const std::string& title, const std::string& text) {
  errorBoxes.emplace_back(title, text);
}

HeadlessGame::HeadlessGame(double rackNumber, std::uint32_t startTick)
    : clock(startTick), game(clock, window, sound, renderer) {
  window.Connect(game);
  game.SetViewSize(766, 424);
  game.CreateCameras();
  table.ComputeGeometry(2, 4);
  game.AttachTable(table);
  balls.CreatePhysicalBalls();
  balls.SetRandomSource([rackNumber] { return rackNumber; });
  game.AttachBalls(balls);
  collisions.CreateController(&balls, &table);
  game.AttachCollisions(collisions);
  game.PlaceStickers();
  game.SetToggleCameraAfterLaunch(true);
}

}  // namespace vellicor

namespace vellicor {

ShotVerdict JudgeShot(PoolTable& table, PoolBalls& balls, PoolCollisionController& collisions,
                      const MatchBeforeShot& match) {
  FakeClock clock;
  ScriptedWindow window;
  SilentSound sound;
  CountingRenderer renderer;
  Game game(clock, window, sound, renderer);
  game.SetViewSize(766, 424);
  game.CreateCameras();
  game.AttachTable(table);
  game.AttachBalls(balls);
  game.AttachCollisions(collisions);
  game.CurrentPlayer = static_cast<std::int16_t>(match.CurrentPlayer);
  game.Player(1).Group = match.Groups[0];
  game.Player(2).Group = match.Groups[1];
  game.SetNameEightBallPocket(match.NameEightBallPocket);
  game.NamedPocket = static_cast<std::int16_t>(match.NamedPocket);
  game.Arrow.Visible = match.NamedPocket != 0;
  game.State = GameState::Rolling;
  game.EvaluateShot();
  ShotVerdict verdict;
  verdict.Foul = game.Foul;
  verdict.State = game.State;
  verdict.CurrentPlayer = game.CurrentPlayer;
  verdict.Groups[0] = game.Player(1).Group;
  verdict.Groups[1] = game.Player(2).Group;
  verdict.Winner = game.Winner;
  verdict.NamedPocket = game.NamedPocket;
  return verdict;
}

}  // namespace vellicor
