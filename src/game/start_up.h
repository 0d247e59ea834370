// The creation steps of the start-up that follow the device: the screen's
// first clear, the viewport, the light, the sounds, the cameras, the table,
// the balls, the collision controller, the arrow, the sprite and the ten
// stickers, in that order, and their release in the order of shutdown.
// The game, vellicor-shot and the rendering tests all build a frame so.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "game/game.h"
#include "physics/table_world.h"
#include "platform/device.h"
#include "platform/sprite.h"
#include "table/pool_table.h"
#include "view/ball_set_view.h"

namespace vellicor {

// What the start-up creates with the device and the run keeps.
struct GameObjects {
  std::unique_ptr<vellicor::Device> Device;
  Light SceneLight;
  PoolTable Table;  // drawn; the world keeps the geometry the balls meet
  TableWorld World;
  BallSetView BallView;  // the balls' meshes and pictures; the world keeps their state
  std::unique_ptr<vellicor::Sprite> Sprite;
};

// Runs the creation steps on objects.Device (already made for the view whose
// size game.SetViewSize has taken) and attaches everything to game. appPath:
// the folder of the asset files. initSounds runs at its place after the
// light (may be empty). Throws the GameError of the step that fails.
void CreateGameObjects(Game& game, GameObjects& objects, const std::string& appPath,
                       const std::function<void()>& initSounds);

// Releases what CreateGameObjects made, pictures and buffers before the
// device that owns them. Safe after a partial creation; later calls do nothing.
void ReleaseGameObjects(Game& game, GameObjects& objects);

}  // namespace vellicor
