/*
 * Gives the hidden window its pump, which counts each call, runs the hook and then asks for exit
 * at the limit, and sets up a headless match in start-up order before running it under the game's
 * error trap.
 */
#include "headless_ports.h"

#include <cstdio>

#include "window/frame_loop.h"

namespace vellicor {

void HiddenWindow::PumpEvents() {
  ++pumps_;
  if (control_ == nullptr) return;
  if (hook_) hook_(*control_);
  if (pumps_ >= pumpLimit_) control_->RequestExit();
}

void HiddenWindow::ShowErrorBox(const std::string& title, const std::string& text) {
  (void)title;
  std::fprintf(stderr, "%s\n", text.c_str());
}

HeadlessMatch::HeadlessMatch(double rackNumber, PhysicsModel model)
    : world(model), game(clock, window, sound, frames) {
  window.Connect(game);
  game.SetViewSize(766, 424);
  game.CreateCameras();
  // Each call to the random source returns rackNumber, whatever the clock says.
  world.Balls().SetRandomSource([rackNumber] { return rackNumber; });
  game.AttachWorld(world);
  game.PlaceStickers();
  game.SetToggleCameraAfterLaunch(true);
}

int HeadlessMatch::Run() {
  return game.RunGuarded([] {}, [] {}, [this] { RunFrames(game, window, clock); });
}

}  // namespace vellicor
