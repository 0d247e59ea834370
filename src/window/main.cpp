// Vellicor's entry: the start-up in its fixed order, the state loop, and the
// one failure path. The window's unload ends the process from inside the
// event pump, so a normal return from here only follows a failure.
#include <malloc.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "game/game.h"
#include "game/game_scene.h"
#include "game/match_replay.h"
#include "game/start_up.h"
#include "window/system_clock.h"
#include "core/error.h"
#include "platform/gl_device.h"
#include "platform/image_file.h"
#include "view/device_setup.h"
#include "view/sound_effects.h"
#include "window/command_line.h"
#include "window/error_box.h"
#include "window/frame_loop.h"
#include "window/frm_pool.h"

namespace {

// One second of the game's 25 ms frames.
constexpr int kRestFrames = 40;

}  // namespace

int main(int argc, char** argv) {
  using namespace vellicor;
  EndOnTerminationSignals();
  RunChoices choices;
  if (const std::optional<int> status = HandleCommandLine(argc, argv, &choices)) return *status;
  const std::string appPath = ExecutableFolder();
  // A match to watch or to resume is read and played again before any
  // window opens: a bad one costs one line and nothing else.
  OpenedRecord watch;
  if (choices.replay || choices.resume) {
    watch = OpenRecordFile(choices.replay ? *choices.replay : *choices.resume);
    if (!watch.Error.empty()) {
      std::fprintf(stderr, "vellicor: %s\n", watch.Error.c_str());
      return 2;
    }
  }

  // The window loads before the error trap of the game is in place; its
  // failure (no display, a missing picture) still gets one box and the end.
  // The sound device is tried while the window loads: the wait for the
  // sound server and the drivers' probes then costs the start-up nothing.
  SoundEffects sound;
  std::unique_ptr<FrmPool> window;
  try {
    window = std::make_unique<FrmPool>(appPath, [&sound] { sound.OpenDeviceAhead(); });
  } catch (const std::exception& error) {
    ShowErrorMessage(" Error", std::string(error.what()) + ". Bailing out...");
    return 1;
  }

  SystemClock clock;
  GameScene scene;
  GameObjects objects;
  Game game(clock, *window, sound, scene);
  game.SetReleaseHook([&] { ReleaseGameObjects(game, objects); });
  window->UseSettings(SettingsPath(), choices);
  window->Connect(game);
  if (watch.Record && choices.replay) game.WatchAtStart(*watch.Record, watch.Replayed);
  if (watch.Record && choices.resume) game.ResumeAtStart(*watch.Record, watch.Replayed);

  const auto create = [&] {
    game.SetViewSize(window->ViewPixelWidth(), window->ViewPixelHeight());
    // The back buffer has the view's full pixel size; the viewport is one
    // pixel narrower, as the game has always drawn.
    std::unique_ptr<GlDevice> device = InitDevice(static_cast<std::uint32_t>(window->ViewPixelWidth()),
                                                  static_cast<std::uint32_t>(window->ViewPixelHeight()));
    GlDevice* gl = device.get();
    device->SetPresentHandler([&window, gl, lastSerial = ~0ULL, shownAgain = 0]() mutable {
      const unsigned long long serial = gl->PictureSerial();
      window->SetViewTexture(gl->ColourTexture(), static_cast<int>(gl->BackBufferWidth()),
                             static_cast<int>(gl->BackBufferHeight()), serial);
      window->Repaint();
      // A second of frames shown again is a moment of rest (a player aiming
      // or away): what the drawing freed goes back to the system. The next
      // drawn frame takes some of it back, once per rest. Not in the sharp
      // view with samples: there the trim gives back 4 of 185 MB (at 1600 x
      // 1000) and on a software renderer the first moving frame after the
      // rest then spends 13 ms faulting those pages in again.
      shownAgain = serial == lastSerial ? shownAgain + 1 : 0;
      if (shownAgain == kRestFrames && gl->Samples() == 0) malloc_trim(0);
      lastSerial = serial;
    });
    objects.Device = std::move(device);
    CreateGameObjects(game, objects, appPath, [&] { sound.InitSounds(appPath); });
    scene.Attach(game, objects.Device.get(), objects.Sprite.get(), &objects.BallView, appPath);
    // The sharp view's samples cost a software renderer about four times a
    // frame: there only pictures at rest get them.
    if (gl->SoftwareRenderer()) scene.RefineAtRest(gl);
    // The sharp view: the device, the viewport, the cameras and the stickers
    // follow the view's size, and a frame at the new size replaces the old
    // one at once (the waiting states draw none of their own).
    window->OnFrameSize([&window, &game, &scene, gl](int width, int height, int samples) {
      gl->Resize(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                 static_cast<std::uint32_t>(samples));
      game.ResizeView(width, height);
      gl->SetViewport(game.ViewRect());
      window->SetViewTexture(gl->ColourTexture(), width, height, gl->PictureSerial());
      scene.ForgetLastFrame();
      scene.RenderFrame();
    });
  };
  return game.RunGuarded(create, [&] { window->Show(); }, [&] { RunFrames(game, *window, clock); });
}
