// One whole frame of the real game, offscreen at the start-up view size
// (766 x 424): the table, the racked balls with their shadows and the
// Player1 and Breaks stickers, built by the game's own start-up and drawn by
// its frame scene. Argument: the active camera (1 behind the cue ball, 2 the
// top view). Present waits for the renderer, so this is the frame's real cost.
// BM_GameFrameReused: the same frame when nothing in it changed since the
// last one, which is only presented again.
#include <benchmark/benchmark.h>

#include "testing/offscreen_game.h"
#include "platform/image_file.h"

namespace vellicor {
namespace {

void SetUpFrame(OffscreenGame& frame, int camera) {
  Game& game = frame.game;
  frame.objects.World.Balls().SetRandomSource([] { return 0.5; });
  game.NewGame();  // racked balls, stickers 1 and 6
  game.SelectCamera(camera);
  // Camera 1 as the turn's approach leaves it, behind the cue ball.
  game.Camera(1).LookAt({0, 0.33f, -1.5f}, {0, 0.125f, -1}, {0, 1, 0});
}

void BM_GameFrame(benchmark::State& state) {
  OffscreenGame frame(766, 424, ExecutableFolder());
  SetUpFrame(frame, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    frame.scene.ForgetLastFrame();  // drawn every time
    frame.scene.RenderFrame();
    frame.Device().Finish();
  }
}
BENCHMARK(BM_GameFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void BM_GameFrameReused(benchmark::State& state) {
  OffscreenGame frame(766, 424, ExecutableFolder());
  SetUpFrame(frame, 1);
  frame.scene.RenderFrame();
  for (auto _ : state) {
    frame.scene.RenderFrame();
    frame.Device().Finish();
  }
  state.counters["drawn"] = static_cast<double>(frame.scene.Memory().DrawnFrames());
}
BENCHMARK(BM_GameFrameReused)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// The same frame drawn at another size with some samples per pixel, as the
// sharp view draws it (arguments: width, height, samples), and resolved as
// its present does. The CPU time is the whole process's: the software
// renderer shades on threads of its own.
void BM_GameFrameSharp(benchmark::State& state) {
  OffscreenGame frame(766, 424, ExecutableFolder());
  SetUpFrame(frame, 1);
  const auto width = static_cast<int>(state.range(0));
  const auto height = static_cast<int>(state.range(1));
  frame.Device().Resize(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                        static_cast<std::uint32_t>(state.range(2)));
  frame.game.ResizeView(width, height);
  frame.Device().SetViewport(frame.game.ViewRect());
  for (auto _ : state) {
    frame.scene.ForgetLastFrame();
    frame.scene.RenderFrame();
    frame.Device().Finish();
  }
  state.SetLabel(std::to_string(frame.Device().Samples()) + " samples");
}
BENCHMARK(BM_GameFrameSharp)
    ->Args({766, 424, 0})
    ->Args({766, 424, 4})
    ->Args({1600, 817, 0})
    ->Args({1600, 817, 2})
    ->Args({1600, 817, 4})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// A rolling frame of the sharp view on the software renderer, as the game
// draws it: 4 samples at rest, moving frames coarse, one ball moved each
// frame; argument 0 with the camera standing (the frames start from the
// kept backdrop of the table), 1 with the camera turning a little each frame
// (a flight: every frame from the clear on). Process CPU time, as above.
void BM_GameFrameRolling(benchmark::State& state) {
  OffscreenGame frame(766, 424, ExecutableFolder());
  SetUpFrame(frame, 1);
  const auto width = static_cast<int>(state.range(0));
  const auto height = static_cast<int>(state.range(1));
  const bool flying = state.range(2) != 0;
  GlDevice& device = frame.Device();
  device.Resize(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 4);
  frame.game.ResizeView(width, height);
  device.SetViewport(frame.game.ViewRect());
  frame.scene.RefineAtRest(&device);
  Matrix4& ball = frame.game.Balls()->BallRecords[0].Matrix;
  int step = 0;
  for (auto _ : state) {
    ++step;
    ball.m[3][0] = 0.001f * static_cast<float>(step % 100);
    if (flying) {
      frame.game.Camera(1).LookAt({0.001f * static_cast<float>(step % 100), 0.33f, -1.5f}, {0, 0.125f, -1},
                                  {0, 1, 0});
    }
    frame.scene.RenderFrame();
    device.Finish();
  }
  state.counters["from backdrop"] = static_cast<double>(frame.scene.Memory().BackdropFrames()) /
                                    static_cast<double>(frame.scene.Memory().DrawnFrames());
}
BENCHMARK(BM_GameFrameRolling)
    ->Args({1600, 817, 0})
    ->Args({1600, 817, 1})
    ->Args({766, 424, 0})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
}  // namespace vellicor
