// The whole game drawn offscreen: the game's own start-up on an EGL context
// that needs no display, with headless ports (nothing waits, nothing plays).
// vellicor-shot and the frame benchmark look at the game through it.
#pragma once

#include <string>

#include "game/game.h"
#include "game/game_scene.h"
#include "testing/headless.h"
#include "game/start_up.h"
#include "platform/gl_device.h"
#include "platform/offscreen.h"

namespace vellicor {

class OffscreenGame {
 public:
  // viewWidth x viewHeight: the 3D view in pixels (the back buffer's size);
  // appPath: the folder of the asset files. Throws the start-up's GameError.
  OffscreenGame(int viewWidth, int viewHeight, const std::string& appPath);
  OffscreenGame(const OffscreenGame&) = delete;
  OffscreenGame& operator=(const OffscreenGame&) = delete;

  GlDevice& Device() { return static_cast<GlDevice&>(*objects.Device); }

  // In this order: the context outlives the device, the objects the game.
  OffscreenContext context;
  FakeClock clock;
  ScriptedWindow window;
  SilentSound sound;
  GameScene scene;
  GameObjects objects;
  Game game;
};

}  // namespace vellicor
