// What the game asks of its sound: one of four effects at a strength and a
// volume. The game reaches it through its ports; SoundEffects implements it.
#pragma once

namespace vellicor {

// The four effects and their wave files.
enum class SoundEffect { BallHit, CushionHit, Pocket, Cue };

class SoundPort {
 public:
  virtual ~SoundPort() = default;
  // strength >= 0; volume in hundredths of a decibel (the game's Volume).
  virtual void PlayEffect(SoundEffect effect, float strength, float volume) = 0;
};

}  // namespace vellicor
