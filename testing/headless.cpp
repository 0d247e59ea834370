/*
 * Implements the headless doubles: the fake clock's sleeps, the scripted window's pumps, the
 * headless game's start-up, and the two ways of running it frame by frame.
 */
#include "testing/headless.h"

#include "window/frame_loop.h"
#include "window/label_text.h"

namespace vellicor {

void FakeClock::Sleep(std::uint32_t milliseconds) {
  ++sleepCalls_;
  // A zero-length sleep (a yield) still moves time on by 1 ms, so a loop that only yields cannot
  // spin forever at one tick.
  now_ += milliseconds > 0 ? milliseconds : 1;
}

void ScriptedWindow::PumpEvents() {
  ++pumps_;
  if (control_ == nullptr) return;
  // The actions scheduled for this pump run in the order they were added, then the every-pump
  // action; reaching the limit requests exit only after both have run.
  const auto [first, last] = script_.equal_range(pumps_);
  for (auto it = first; it != last; ++it) it->second(*control_);
  if (everyPump_) everyPump_(*control_);
  if (pumps_ >= pumpLimit_) {
    hitLimit_ = true;
    control_->RequestExit();
  }
}

void ScriptedWindow::SetMousePointers(Pointer normal, Pointer leftDrag, Pointer rightDrag) {
  pointers = {normal, leftDrag, rightDrag};
}

void ScriptedWindow::SetPlayerLabel(const PlayerLabel& label) {
  labelFontSize = label.FontSize;
  // Worded as the Chinese window words it, so that tests read the words.
  labelCaption = LabelText(label, Language::Chinese);
  labels.push_back(label);
  captions.push_back(labelCaption);
}

void ScriptedWindow::ShowErrorBox(const std::string& title, const std::string& text) {
  errorBoxes.emplace_back(title, text);
}

void ScreenOf(const Game& game, const Vector3& p, float& x, float& y) {
  const PoolCamera& camera = game.Camera(game.ActiveCamera());
  const Matrix4 m = MultiplyMatrices(camera.ViewMatrix(), camera.ProjectionMatrix());
  float q[4];
  // Clip coordinates through view then projection; dividing by w maps -1..1 onto 0..width and
  // flips y so that +1 is the top row: clip x 0 lands at 383 in a 766-wide view.
  for (int k = 0; k < 4; ++k) q[k] = p.x * m.m[0][k] + p.y * m.m[1][k] + p.z * m.m[2][k] + m.m[3][k];
  x = (q[0] / q[3] + 1) / 2 * static_cast<float>(game.ViewRect().Width);
  y = (1 - q[1] / q[3]) / 2 * static_cast<float>(game.ViewRect().Height);
}

HeadlessGame::HeadlessGame(double rackNumber, std::uint32_t startTick)
    : clock(startTick), game(clock, window, sound, renderer) {
  window.Connect(game);
  game.SetViewSize(766, 424);
  game.CreateCameras();
  balls.SetRandomSource([rackNumber] { return rackNumber; });
  game.AttachWorld(world);
  game.PlaceStickers();
  game.SetToggleCameraAfterLaunch(true);
}

int RunHeadless(HeadlessGame& h) {
  return h.game.RunGuarded([] {}, [] {}, [&h] { RunFrames(h.game, h.window, h.clock); });
}

void RunHandler(HeadlessGame& h, GameState state) {
  h.game.BeginHandler(state, true);
  RunFrames(h.game, h.window, h.clock);
}

}  // namespace vellicor
