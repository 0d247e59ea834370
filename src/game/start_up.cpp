/*
 * Builds, on a device already made, everything a frame draws and attaches it to the game, then
 * releases it. Creation clears and sizes the view, lights the scene, runs the optional sound
 * set-up, and builds the cameras, table, balls, arrow, sprite and stickers. Release resets each
 * object to an empty value.
 */
#include "game/start_up.h"

#include "platform/image_file.h"
#include "view/device_setup.h"
#include "view/render_frame.h"

namespace vellicor {

void CreateGameObjects(Game& game, GameObjects& objects, const std::string& appPath,
                       const std::function<void()>& initSounds) {
  Device& device = *objects.Device;
  ClearFrame(device);
  device.SetViewport(game.ViewRect());
  objects.SceneLight = InitLights(device);
  // The table and the ball meshes both take this one vector, so they are lit from the same
  // direction.
  const Vector4 lightVector = LightVector(objects.SceneLight);
  if (initSounds) initSounds();

  game.CreateCameras();
  objects.Table.CreateTable(game.TableWidth(), game.TableLength(), device, appPath, lightVector);
  game.AttachTable(objects.Table);
  // The physical balls come first: the ball view below reads their Radius.
  objects.World.Balls().CreatePhysicalBalls();
  objects.BallView.Create(device, appPath, lightVector, objects.World.Balls().Radius);
  game.AttachWorld(objects.World);

  game.Arrow().CreateBillboard(AssetPath(appPath, "\\Arrow.dds"), 0.2f, 0.2f, device);
  objects.Sprite = std::make_unique<Sprite>(device);
  const auto places = StickerPlaces(game.ViewWidth(), game.ViewHeight());
  for (const Sticker which : kAllStickers) {
    const StickerPlace& place = places[which];
    game.Sticker(which).CreateSticker(AssetPath(appPath, place.File), Format::A8R8G8B8, place.X, place.Y, place.Width,
                                  place.Height, 0xFFFFFFFFu, device);
  }
}

void ReleaseGameObjects(Game& game, GameObjects& objects) {
  objects.Table = PoolTable{};
  objects.BallView = BallSetView{};
  game.Arrow() = PoolBillboard{};
  for (const Sticker which : kAllStickers) game.Sticker(which) = ScreenSticker{};
  objects.Sprite.reset();
  // The device goes last, after everything made with it.
  objects.Device.reset();
}

}  // namespace vellicor
