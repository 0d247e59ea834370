// Sound playback on SDL2_mixer, shaped like the game's old sound API: one
// buffer per wave file whose volume is set in hundredths of a decibel, whose
// play state can be asked, and which plays once when told to.
//
// Lifetime: open the AudioDevice first and destroy every MixerSoundBuffer
// before it.
#pragma once

#include <memory>
#include <string>

struct Mix_Chunk;

namespace vellicor {

class SoundBuffer {
 public:
  virtual ~SoundBuffer() = default;
  // Volume in hundredths of a decibel: 0 full, -2000 a tenth of the
  // amplitude; a gain of 10^(volume / 2000).
  virtual void SetVolume(int volume) = 0;
  virtual bool IsPlaying() const = 0;
  // Plays the whole sound once from the start, no looping.
  virtual void PlayOnce() = 0;
};

// The mixer's channel volume (0..128) for a volume in hundredths of a
// decibel: 128 x 10^(volume / 2000), rounded, within 0..128.
int MixerVolume(int volume);

// What trying the real sound device found: opened, or why not. Trying can
// wait a tenth of a second and more (the sound server, the drivers' probes,
// the shutdown of a failed one), so the game tries on a worker thread while
// its window loads, once SDL's video is up, and makes the AudioDevice from
// the result later.
struct AudioAttempt {
  bool opened = false;
  std::string reason;  // SDL's, when not opened
};
AudioAttempt TryRealAudio();
// Closes what an attempt opened when no AudioDevice takes it over.
void CloseAudio();

// The audio output. Audio is started apart from video; when no real device
// can be opened (no sound card) the game goes on with SDL's silent "dummy"
// driver and says so on standard error instead of refusing to start.
class AudioDevice {
 public:
  // Throws GameError if not even the silent driver can be opened.
  AudioDevice();
  // The same from an earlier attempt: takes over the device it opened, or
  // falls back to the silent driver with the note.
  explicit AudioDevice(const AudioAttempt& attempt);
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // True when the game runs on the silent fallback driver.
  bool Silent() const { return silent_; }
  // A mixer channel of its own for one buffer.
  int ReserveChannel();

 private:
  bool silent_ = false;
  int channels_ = 0;
};

// One wave file in memory, played on its own reserved mixer channel.
class MixerSoundBuffer : public SoundBuffer {
 public:
  // Throws GameError naming the file and the reason when it cannot be read.
  MixerSoundBuffer(AudioDevice& device, const std::string& path);
  ~MixerSoundBuffer() override;
  MixerSoundBuffer(const MixerSoundBuffer&) = delete;
  MixerSoundBuffer& operator=(const MixerSoundBuffer&) = delete;

  void SetVolume(int volume) override;
  bool IsPlaying() const override;
  void PlayOnce() override;

 private:
  Mix_Chunk* chunk_;
  int channel_;
};

}  // namespace vellicor
