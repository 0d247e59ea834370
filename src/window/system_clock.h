// The real clock of the desktop game: a monotonic millisecond count that
// wraps at 32 bits, the local time of day, and sleeping.
#pragma once

#include <chrono>

#include "game/ports.h"

namespace vellicor {

class SystemClock final : public Clock {
 public:
  std::uint32_t TickCount() override;
  double SecondsSinceMidnight() override;
  void Sleep(std::uint32_t milliseconds) override;
  bool SleepUntilTick(std::uint32_t tick) override;

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace vellicor
