/*
 * Builds the offscreen game in start-up order: the view size first, then a device of that size,
 * then the game objects, and last the scene attached to them.
 */
#include "testing/offscreen_game.h"

#include "view/device_setup.h"

namespace vellicor {

OffscreenGame::OffscreenGame(int viewWidth, int viewHeight, const std::string& appPath)
    : game(clock, window, sound, scene) {
  game.SetViewSize(viewWidth, viewHeight);
  objects.Device = InitDevice(static_cast<std::uint32_t>(viewWidth), static_cast<std::uint32_t>(viewHeight));
  CreateGameObjects(game, objects, appPath, nullptr);
  scene.Attach(game, objects.Device.get(), objects.Sprite.get(), &objects.BallView, appPath);
}

}  // namespace vellicor
