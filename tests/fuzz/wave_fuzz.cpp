// A sound file as the game loads one: written to disk and opened with
// MixerSoundBuffer on SDL's silent "dummy" audio driver, so no sound device
// is needed. Any input is a sound or a GameError, never a crash. Only our
// side is instrumented: SDL_mixer's decoders run as the system built them.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/error.h"
#include "fuzz_target.h"
#include "platform/sound_buffer.h"

namespace {

// Every loaded sound takes a mixer channel of its own for good; a fresh
// device now and then keeps the channel table small.
constexpr int kSoundsPerDevice = 256;

struct SoundRig {
  SoundRig() {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Beside wherever it runs (the build folder under CTest), not in a
    // fixed system folder.
    char folder[] = "vellicor-wave-fuzz-XXXXXX";
    if (!::mkdtemp(folder)) std::abort();
    directory = folder;
    path = directory + "/sound.wav";
  }
  ~SoundRig() {
    device.reset();
    std::remove(path.c_str());
    ::rmdir(directory.c_str());
  }
  vellicor::AudioDevice& Device() {
    if (!device || loaded == kSoundsPerDevice) {
      device.reset();
      device = std::make_unique<vellicor::AudioDevice>();
      loaded = 0;
    }
    return *device;
  }

  std::string directory, path;
  std::unique_ptr<vellicor::AudioDevice> device;
  int loaded = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static SoundRig rig;
  FILE* file = std::fopen(rig.path.c_str(), "wb");
  if (!file) std::abort();
  const bool written = std::fwrite(data, 1, size, file) == size;
  if (std::fclose(file) != 0 || !written) std::abort();
  vellicor::AudioDevice& device = rig.Device();
  try {
    vellicor::MixerSoundBuffer sound(device, rig.path);
    ++rig.loaded;
    sound.SetVolume(-1000);
  } catch (const vellicor::GameError&) {
  }
  return 0;
}
