// vellicor-shot: renders one frame of a scenario offscreen and writes it as a
// PNG, with the real table, balls, shadows, stickers and arrow, so that any
// situation of a game can be looked at without a display.
//
//   vellicor-shot SCENARIO.json OUT.png
//
// The scenario is the simulator's, plus "simulate_ticks", "view", "camera",
// "stickers", "arrow", "style" ("classic" or "modern") and "cue" ({"power":
// units per second}: the table as a player aims at it, the modern look's cue
// drawn back by that strength). Bad input: one line on standard error, exit status
// 2, no picture written.
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/paths.h"
#include "core/shot_power.h"
#include "core/text.h"
#include "game/game.h"
#include "game/game_scene.h"
#include "game/start_up.h"
#include "headless_ports.h"
#include "platform/gl_device.h"
#include "platform/image_file.h"
#include "platform/offscreen.h"
#include "scenario.h"
#include "tool_output.h"
#include "view/device_setup.h"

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
  std::vector<Sticker> Stickers;
  bool ShowArrow = false;
  Vector3 ArrowPosition;
  ViewStyle Style = ViewStyle::Classic;
  bool Aiming = false;
  float CuePower = 0;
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
  setup.Shot = LoadScenario(path, {"simulate_ticks", "view", "camera", "stickers", "arrow", "style", "cue"});
  // The frame is drawn after the classic physics' ticks; a Real shot would
  // be drawn as something it is not.
  if (setup.Shot.RealPhysics) throw ScenarioError("physics: only \"classic\" is drawn by this tool");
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
        throw ScenarioError("unknown key camera.\"" + EscapeText(key) + "\"");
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
    // Eight-ball's ten: the frames this tool draws are eight-ball's.
    for (const nlohmann::json& index : stickers)
      setup.Stickers.push_back(static_cast<Sticker>(ReadInteger(index, "sticker index", 1, 10)));
  }
  if (extra.contains("arrow")) {
    const nlohmann::json& arrow = extra["arrow"];
    if (!arrow.is_object() || !arrow.contains("position") || arrow.size() != 1)
      throw ScenarioError("arrow must be {\"position\": [x, y, z]}");
    setup.ShowArrow = true;
    setup.ArrowPosition = ReadVector(arrow["position"], "arrow.position");
  }
  if (extra.contains("style")) {
    const nlohmann::json& style = extra["style"];
    if (!style.is_string() || (style != "classic" && style != "modern"))
      throw ScenarioError("style must be \"classic\" or \"modern\"");
    setup.Style = style == "modern" ? ViewStyle::Modern : ViewStyle::Classic;
  }
  if (extra.contains("cue")) {
    const nlohmann::json& cue = extra["cue"];
    if (!cue.is_object() || !cue.contains("power") || cue.size() != 1 || !cue["power"].is_number())
      throw ScenarioError("cue must be {\"power\": units per second}");
    setup.CuePower = cue["power"].get<float>();
    if (!(setup.CuePower >= kMinShotPower && setup.CuePower <= kMaxShotPower))
      throw ScenarioError("cue.power must lie in the indicator's range");
    setup.Aiming = true;
  }
  return setup;
}

int RenderShot(const ShotSetup& setup, const std::string& outPath) {
  const std::string appPath = ExecutableFolder();
  const auto width = static_cast<std::uint32_t>(setup.ViewWidth);
  const auto height = static_cast<std::uint32_t>(setup.ViewHeight);

  // The game's own start-up on a context that needs no display. In this
  // order: the context outlives the device, the objects the game.
  OffscreenContext context;
  JumpingClock clock;
  HiddenWindow window;
  NoSound sound;
  GameScene scene;
  GameObjects objects;
  Game game(clock, window, sound, scene);
  game.SetViewSize(setup.ViewWidth, setup.ViewHeight);
  objects.Device = InitDevice(width, height);
  CreateGameObjects(game, objects, appPath, nullptr);
  scene.Attach(game, objects.Device.get(), objects.Sprite.get(), &objects.BallView, appPath);

  if (setup.PlaceCamera) {
    game.SelectCamera(setup.ActiveCamera);
    game.Camera(setup.ActiveCamera).LookAt(setup.Eye, setup.Target, setup.Up);
  }
  ApplyScenario(setup.Shot, objects.World.Balls());
  // Exactly so many steps, at rest or not: the picture shows the table as
  // that frame of the shot would.
  for (long tick = 0; tick < setup.SimulateTicks; ++tick) objects.World.Step();
  game.Arrow().Position = setup.ArrowPosition;
  game.Arrow().Visible = setup.ShowArrow;
  for (const Sticker sticker : setup.Stickers) game.Sticker(sticker).Visible = true;
  game.SetStyle(setup.Style);
  if (setup.Shot.NineBall || setup.Aiming) {
    GameMatch match = game.Match();
    if (setup.Shot.NineBall) match.Type = GameType::NineBall;
    if (setup.Aiming) match.State = GameState::Aiming;
    game.SetMatch(match);
    game.SetAimPower(setup.CuePower);
  }

  scene.RenderFrame();
  WritePng(outPath, width, height, static_cast<GlDevice&>(*objects.Device).ReadPixels());
  return 0;
}

}  // namespace
}  // namespace vellicor

int main(int argc, char** argv) {
  using namespace vellicor;
  LetOversizedWritesFail();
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
  } catch (const GameError& error) {
    // A creation step's description alone ("Unable to create Balls") does
    // not say which file is at fault; the game logs the cause too.
    if (error.Cause().empty()) {
      std::fprintf(stderr, "vellicor-shot: %s\n", error.what());
    } else {
      std::fprintf(stderr, "vellicor-shot: %s: %s\n", error.what(), error.Cause().c_str());
    }
    return kFailure;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "vellicor-shot: %s\n", error.what());
    return kFailure;
  }
}
