// The four effect sounds of the game and the rule that sets their loudness
// from the strength of the event and the chosen volume level.
#pragma once

#include <array>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "view/sound_port.h"
#include "platform/sound_buffer.h"

namespace vellicor {

// The volume an effect plays at, in hundredths of a decibel, or nothing when
// the level is below -3000 (mute). strength >= 0; volume in hundredths of a
// decibel. Each unit of strength adds 20 dB; rounded to the nearest
// hundredth with halves to even; never above 0 (full).
std::optional<int> EffectVolume(float strength, float volume);

// Opens a wave file as a buffer; throws GameError when it cannot.
using SoundBufferLoader = std::function<std::unique_ptr<SoundBuffer>(const std::string& path)>;

class SoundEffects : public SoundPort {
 public:
  // Plays through SDL2_mixer: InitSounds opens the audio device.
  SoundEffects();
  // Buffers come from `loader` and no audio device is opened (tests, or a
  // build without sound when the loader returns nothing).
  explicit SoundEffects(SoundBufferLoader loader);
  ~SoundEffects() override;

  // Loads "BBH.wav", "BTH.wav", "PH.wav" and "CBL.wav" from appPath (the
  // executable's folder, no trailing separator), in that order. A file that
  // cannot be loaded leaves its effect silent, with a note on standard
  // error; the next is still tried. Throws GameError only when no audio
  // device at all can be opened.
  void InitSounds(const std::string& appPath);
  // Starts trying the real audio device on a worker thread; InitSounds takes
  // the result instead of trying then. Call with SDL's video already up and
  // no other SDL subsystem starting meanwhile.
  void OpenDeviceAhead();

  void PlayEffect(SoundEffect effect, float strength, float volume) override;

  // The buffer of an effect; null when its file could not be loaded.
  SoundBuffer* Buffer(SoundEffect effect) const;

 private:
  std::future<AudioAttempt> attempt_;
  std::unique_ptr<AudioDevice> device_;  // outlives the buffers below
  SoundBufferLoader loader_;
  std::array<std::unique_ptr<SoundBuffer>, 4> buffers_;
};

}  // namespace vellicor
