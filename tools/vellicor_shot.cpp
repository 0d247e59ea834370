// vellicor-shot: renders one frame of a scenario offscreen and writes it as a
// PNG, with the real table, balls, shadows, stickers and arrow, so that any
// situation of a game can be looked at without a display.
//
//   vellicor-shot SCENARIO.json OUT.png
//
// The scenario is the simulator's, plus "simulate_ticks", "view", "camera",
// "stickers" and "arrow". Bad input: one line on standard error, exit status
// 2, no picture written.
#include <array>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "physics/pool_balls.h"
#include "physics/pool_collision_controller.h"
#include "platform/error.h"
#include "platform/gl_device.h"
#include "platform/image_file.h"
#include "platform/offscreen.h"
#include "platform/sprite.h"
#include "scenario.h"
#include "shot_sticker_places.h"
#include "table/pool_table.h"
#include "view/device_setup.h"
#include "view/pool_billboard.h"
#include "view/pool_camera.h"
#include "view/render_frame.h"
#include "view/screen_sticker.h"

namespace vellicor {
namespace {

constexpr int kBadInput = 2;
constexpr int kFailure = 1;
constexpr int kMaxViewSide = 4096;  // pixels; larger frames are surely a typing error
constexpr long kMaxSimulateTicks = 1000000;

struct ShotSetup {
  Scenario Shot;
  long SimulateTicks = 0;
  int ViewWidth = 766, ViewHeight = 424;  // of the 3D view, pixels
  bool PlaceCamera = false;
  int ActiveCamera = 2;
  Vector3 Eye, Target, Up;
  std::vector<int> Stickers;
  bool ShowArrow = false;
  Vector3 ArrowPosition;
};

Vector3 ReadVector(const nlohmann::json& value, const std::string& name) {
  if (!value.is_array() || value.size() != 3) throw ScenarioError(name + " must be an array of three numbers");
  float v[3];
  for (int i = 0; i < 3; ++i) {
    if (!value[i].is_number()) throw ScenarioError(name + " must be an array of three numbers");
    v[i] = value[i].get<float>();
    if (!std::isfinite(v[i])) throw ScenarioError(name + " must hold finite numbers");
  }
  return {v[0], v[1], v[2]};
}

int ReadInteger(const nlohmann::json& value, const std::string& name, long low, long high) {
  if (!value.is_number_integer()) throw ScenarioError(name + " must be an integer");
  const long n = value.get<long>();
  if (n < low || n > high)
    throw ScenarioError(name + " must lie in " + std::to_string(low) + ".." + std::to_string(high));
  return static_cast<int>(n);
}

ShotSetup ReadSetup(const std::string& path) {
  ShotSetup setup;
  setup.Shot = LoadScenario(path, {"simulate_ticks", "view", "camera", "stickers", "arrow"});
  const nlohmann::json& extra = setup.Shot.Extra;
  if (extra.contains("simulate_ticks"))
    setup.SimulateTicks = ReadInteger(extra["simulate_ticks"], "simulate_ticks", 0, kMaxSimulateTicks);
  if (extra.contains("view")) {
    const nlohmann::json& view = extra["view"];
    if (!view.is_array() || view.size() != 2) throw ScenarioError("view must be [width, height]");
    setup.ViewWidth = ReadInteger(view[0], "view width", 2, kMaxViewSide);
    setup.ViewHeight = ReadInteger(view[1], "view height", 1, kMaxViewSide);
  }
  if (extra.contains("camera")) {
    const nlohmann::json& camera = extra["camera"];
    if (!camera.is_object()) throw ScenarioError("camera must be an object");
    for (const auto& [key, value] : camera.items())
      if (key != "active" && key != "eye" && key != "target" && key != "up")
        throw ScenarioError("unknown key camera." + key);
    setup.PlaceCamera = true;
    setup.ActiveCamera = camera.contains("active") ? ReadInteger(camera["active"], "camera.active", 1, 2) : 2;
    if (!camera.contains("eye") || !camera.contains("target") || !camera.contains("up"))
      throw ScenarioError("camera needs eye, target and up");
    setup.Eye = ReadVector(camera["eye"], "camera.eye");
    setup.Target = ReadVector(camera["target"], "camera.target");
    setup.Up = ReadVector(camera["up"], "camera.up");
    const Vector3 forward = Subtract(setup.Target, setup.Eye);
    if (Length(forward) == 0) throw ScenarioError("camera.eye and camera.target must differ");
    if (Length(Cross(forward, setup.Up)) == 0) throw ScenarioError("camera.up must not lie along the view");
  }
  if (extra.contains("stickers")) {
    const nlohmann::json& stickers = extra["stickers"];
    if (!stickers.is_array()) throw ScenarioError("stickers must be a list of indices 1..10");
    for (const nlohmann::json& index : stickers)
      setup.Stickers.push_back(ReadInteger(index, "sticker index", 1, kStickerCount));
  }
  if (extra.contains("arrow")) {
    const nlohmann::json& arrow = extra["arrow"];
    if (!arrow.is_object() || !arrow.contains("position") || arrow.size() != 1)
      throw ScenarioError("arrow must be {\"position\": [x, y, z]}");
    setup.ShowArrow = true;
    setup.ArrowPosition = ReadVector(arrow["position"], "arrow.position");
  }
  return setup;
}

// The frame's objects, as the game's module would hold them.
class ShotScene : public FrameScene {
 public:
  ShotScene(PoolTable& table, PoolBalls& balls, std::array<PoolCamera, 2>& cameras, int active,
            std::array<ScreenSticker, kStickerCount>& stickers, PoolBillboard& arrow)
      : table_(table), balls_(balls), cameras_(cameras), active_(active), stickers_(stickers), arrow_(arrow) {}

  int ActiveCamera() const override { return active_; }
  Matrix4 ViewMatrix() const override { return Camera().ViewMatrix(); }
  Matrix4 ProjectionMatrix() const override { return Camera().ProjectionMatrix(); }
  Vector3 EyePosition() const override { return Camera().Position(); }
  void DrawTable() override { table_.DrawTable(); }
  void DrawBalls() override { balls_.DrawBalls(); }
  bool StickerVisible(int index) const override { return stickers_[index - 1].Visible; }
  // A still picture: no pointer hovers, so the clock never matters.
  void DrawSticker(int index, Sprite& sprite) override { stickers_[index - 1].DrawSticker(sprite, 0); }
  Vector3 ArrowPosition() const override { return arrow_.Position; }
  void DrawArrow(const Vector3& eye, const Vector3& upReference) override { arrow_.DrawBillboard(eye, upReference); }

 private:
  const PoolCamera& Camera() const { return cameras_[active_ - 1]; }

  PoolTable& table_;
  PoolBalls& balls_;
  std::array<PoolCamera, 2>& cameras_;
  int active_;
  std::array<ScreenSticker, kStickerCount>& stickers_;
  PoolBillboard& arrow_;
};

int RenderShot(const ShotSetup& setup, const std::string& outPath) {
  const std::string appPath = ExecutableFolder();
  const auto width = static_cast<std::uint32_t>(setup.ViewWidth);
  const auto height = static_cast<std::uint32_t>(setup.ViewHeight);
  // The game's viewport is one pixel narrower than the view.
  const std::int32_t viewWidth = setup.ViewWidth - 1;
  const std::int32_t viewHeight = setup.ViewHeight;

  OffscreenContext context;
  std::unique_ptr<Device> device = InitDevice(width, height);
  ClearFrame(*device);
  device->SetViewport(Viewport{0, 0, static_cast<std::uint32_t>(viewWidth), static_cast<std::uint32_t>(viewHeight),
                               0, 1});
  const Light light = InitLights(*device);

  std::array<PoolCamera, 2> cameras;
  const float aspect = static_cast<float>(viewHeight) / static_cast<float>(viewWidth);
  cameras[0].CreateCamera({0, 0.5f, -2}, {0, 0.1f, -1}, {0, 1, 0}, 10, 0.01f, aspect);
  cameras[1].CreateCamera({0, 3, 0}, {0, 0, 0}, {1, 0, 0}, 10, 0.01f, aspect);
  if (setup.PlaceCamera) cameras[setup.ActiveCamera - 1].LookAt(setup.Eye, setup.Target, setup.Up);

  PoolTable table;
  table.CreateTable(2, 4, *device, appPath, LightVector(light));
  PoolBalls balls;
  balls.CreateBalls(*device, appPath, LightVector(light));
  ApplyScenario(setup.Shot, balls);
  PoolCollisionController collisions;
  collisions.CreateController(&balls, &table);
  for (long tick = 0; tick < setup.SimulateTicks; ++tick) {
    collisions.ResolveCollisions();
    balls.MoveBalls();
  }

  PoolBillboard arrow;
  arrow.CreateBillboard(AssetPath(appPath, "\\Arrow.dds"), 0.2f, 0.2f, *device);
  arrow.Position = setup.ArrowPosition;
  arrow.Visible = setup.ShowArrow;

  Sprite sprite(*device);
  std::array<ScreenSticker, kStickerCount> stickers;
  const auto places = ShotStickerPlaces(viewWidth, viewHeight);
  for (int i = 0; i < kStickerCount; ++i)
    stickers[i].CreateSticker(AssetPath(appPath, places[i].File), kFmtA8R8G8B8, places[i].X, places[i].Y,
                              places[i].Width, places[i].Height, 0xFFFFFFFFu, *device);
  for (int index : setup.Stickers) stickers[index - 1].Visible = true;

  ShotScene scene(table, balls, cameras, setup.ActiveCamera, stickers, arrow);
  RenderFrame(device.get(), &sprite, scene);
  WritePng(outPath, width, height, static_cast<GlDevice&>(*device).ReadPixels());
  return 0;
}

}  // namespace
}  // namespace vellicor

int main(int argc, char** argv) {
  using namespace vellicor;
  if (argc != 3) {
    std::fprintf(stderr, "usage: vellicor-shot SCENARIO.json OUT.png\n");
    return kBadInput;
  }
  ShotSetup setup;
  try {
    setup = ReadSetup(argv[1]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "vellicor-shot: %s\n", error.what());
    return kBadInput;
  }
  try {
    return RenderShot(setup, argv[2]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "vellicor-shot: %s\n", error.what());
    return kFailure;
  }
}
