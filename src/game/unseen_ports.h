// Ports for a game nobody sees or hears: the replay of a record, the
// headless tools and their tests run whole matches through them.
#pragma once

#include <cstdint>

#include "game/ports.h"

namespace vellicor {

// Time stands still until the game sleeps; a sleep jumps forward by its
// length (a yield by 1 ms).
class JumpingClock final : public Clock {
 public:
  std::uint32_t TickCount() override { return now_; }
  double SecondsSinceMidnight() override { return 0; }
  void Sleep(std::uint32_t milliseconds) override { now_ += milliseconds > 0 ? milliseconds : 1; }
  bool SleepUntilTick(std::uint32_t) override { return false; }

 private:
  std::uint32_t now_ = 0;
};

class NoSound final : public SoundPort {
 public:
  void PlayEffect(SoundEffect, float, float) override {}
};

class NoFrames final : public FrameRenderer {
 public:
  void RenderFrame() override {}
};

}  // namespace vellicor
