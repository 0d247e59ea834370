// One whole frame of the real game, offscreen at the start-up view size
// (766 x 424): the table, the racked balls with their shadows and the
// Player1 and Breaks stickers, built by the game's own start-up and drawn by
// its frame scene. Argument: the active camera (1 behind the cue ball, 2 the
// top view). Present waits for the renderer, so this is the frame's real cost.
#include <benchmark/benchmark.h>

#include "game/game.h"
#include "game/game_scene.h"
#include "game/headless.h"
#include "game/start_up.h"
#include "platform/gl_device.h"
#include "platform/image_file.h"
#include "platform/offscreen.h"
#include "view/device_setup.h"

namespace vellicor {
namespace {

void BM_GameFrame(benchmark::State& state) {
  OffscreenContext context;
  FakeClock clock;
  ScriptedWindow window;
  SilentSound sound;
  GameScene scene;
  GameObjects objects;
  Game game(clock, window, sound, scene);
  game.SetViewSize(766, 424);
  objects.Device = InitDevice(766, 424);
  CreateGameObjects(game, objects, ExecutableFolder(), nullptr);
  scene.Attach(game, objects.Device.get(), objects.Sprite.get());
  objects.Balls.SetRandomSource([] { return 0.5; });
  game.NewGame();  // racked balls, stickers 1 and 6
  game.ActiveCamera = static_cast<std::int16_t>(state.range(0));
  // Camera 1 as the turn's approach leaves it, behind the cue ball.
  game.Camera(1).LookAt({0, 0.33f, -1.5f}, {0, 0.125f, -1}, {0, 1, 0});
  auto& device = static_cast<GlDevice&>(*objects.Device);
  for (auto _ : state) {
    scene.RenderFrame();
    device.Finish();
  }
}
BENCHMARK(BM_GameFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace
}  // namespace vellicor
