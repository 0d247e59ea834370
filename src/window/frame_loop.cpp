#include "window/frame_loop.h"

namespace vellicor {

namespace {
// With a clock that can only sleep for a while, WaitUntilTick sleeps until
// this many milliseconds before its deadline and polls from there: such a
// sleep may overrun by about a millisecond.
constexpr std::int32_t kSleepMargin = 2;
}  // namespace

void WaitUntilTick(Clock& clock, std::uint32_t tick) {
  // Signed differences keep the wait right across the wrap of the 32-bit count.
  for (;;) {
    const std::int32_t left = static_cast<std::int32_t>(tick - clock.TickCount());
    if (left <= 0) return;
    // The frame ends when it would have after polling, without the polling.
    if (clock.SleepUntilTick(tick)) continue;
    clock.Sleep(left > kSleepMargin ? static_cast<std::uint32_t>(left - kSleepMargin) : 0);
  }
}

void RunFrames(Game& game, WindowPort& window, Clock& clock) {
  TickInputs inputs;
  for (;;) {
    const TickEvents frame = game.Tick(inputs);
    // The last frame, too, lasts its time.
    switch (frame.WaitFor) {
      case TickEvents::Wait::UntilTick: WaitUntilTick(clock, frame.Until); break;
      case TickEvents::Wait::Yield: clock.Sleep(1); break;
      case TickEvents::Wait::None: break;
    }
    if (frame.Ended) return;
    if (frame.PacedNext) inputs.FrameTick = clock.TickCount();
    window.PumpEvents();
  }
}

}  // namespace vellicor
