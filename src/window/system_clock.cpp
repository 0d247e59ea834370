/*
 * Gives the game its clock from steady_clock, measured from the moment the object was made, plus
 * wall-clock local time for the time of day.
 */
#include "window/system_clock.h"

#include <ctime>
#include <thread>

namespace vellicor {

std::uint32_t SystemClock::TickCount() {
  const auto elapsed = std::chrono::steady_clock::now() - start_;
  // Truncation to 32 bits is the wrap the game expects.
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

double SystemClock::SecondsSinceMidnight() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto fraction = now - std::chrono::system_clock::from_time_t(seconds);
  // Example: 13:05:07.250 local time gives 47107.25.
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
         std::chrono::duration<double>(fraction).count();
}

bool SystemClock::SleepUntilTick(std::uint32_t tick) {
  using std::chrono::milliseconds;
  const auto now = std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - start_);
  // Taking the difference in unsigned and reading it as signed survives the wrap: tick 5 with the
  // count at 0xFFFFFFFE leaves 7 ms, while a tick already passed gives zero or less and no sleep.
  const std::int32_t left = static_cast<std::int32_t>(tick - static_cast<std::uint32_t>(now.count()));
  // The tick count becomes tick at exactly this point of the monotonic clock.
  if (left > 0) std::this_thread::sleep_until(start_ + now + milliseconds(left));
  return true;
}

void SystemClock::Sleep(std::uint32_t milliseconds) {
  // A zero wait only yields the thread instead of sleeping.
  if (milliseconds == 0) {
    std::this_thread::yield();
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
}

}  // namespace vellicor
