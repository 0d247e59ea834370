// The strength of a shot: the cue ball's launch speed, table units per
// second, as the power indicator sets it. Its diamond (20 units wide) slides
// in a slot of the indicator's box (250 units across) with its left edge
// from 9 to 219; the speed is the diamond's centre, measured from the slot's
// left end, over the slot's 210 units, times 7: 1/3 at the left stop, 22/3 at
// the right. The indicator, the computer's planner and the indicator's
// showing of the computer's strength all read the scale from here.
#pragma once

namespace vellicor {

struct PowerScale {
  static constexpr float kSlotLeft = 9;       // the diamond's left edge at the left stop
  static constexpr float kSlotRight = 219;    // ... at the right stop
  static constexpr float kDiamondWidth = 20;
  static constexpr float kSpeedAcross = 7;    // the speed over the slot's whole length

  // The speed for the diamond's left edge at x (box units); the arithmetic
  // runs in double and only the result is rounded.
  static constexpr float SpeedAt(float x) {
    const double centre = static_cast<double>(x) - kSlotLeft + static_cast<double>(kDiamondWidth) / 2;
    return static_cast<float>(centre / (static_cast<double>(kSlotRight) - kSlotLeft) * kSpeedAcross);
  }
  // Where a click (box units) puts the diamond for this speed.
  static constexpr float ClickFor(float speed) {
    return speed * ((kSlotRight - kSlotLeft) / kSpeedAcross) + kSlotLeft;
  }
};

// The launch speeds the power indicator can set.
inline constexpr float kMinShotPower = PowerScale::SpeedAt(PowerScale::kSlotLeft);
inline constexpr float kMaxShotPower = PowerScale::SpeedAt(PowerScale::kSlotRight);
static_assert(kMinShotPower == 1.0f / 3.0f && kMaxShotPower == 22.0f / 3.0f);

// With the Real physics the indicator's top reaches a real break: a
// strength (a launch speed of the scale above) maps onto the cue ball's
// speed on this curve. Below 60 % of the diamond's travel the speed is the
// strength itself, bit for bit; from there to the right stop it rises
// along a parabola that leaves the straight line at its own slope (no kink
// under the hand) and ends at 17.5 units/s, 10 m/s on a table whose unit is
// 0.5715 m (a firm break is 8 to 11 m/s). The person and the computer
// strike through it alike; the classic physics keeps the scale's speeds.
struct RealStrength {
  static constexpr double kKneeShare = 0.6;  // of the diamond's travel
  static constexpr float kKnee =
      static_cast<float>(kMinShotPower + kKneeShare * (static_cast<double>(kMaxShotPower) - kMinShotPower));
  static constexpr float kTopSpeed = 17.5f;  // units per second at the right stop
  static constexpr double kMetresPerUnit = 0.5715;

  static constexpr float SpeedFor(float power) {
    if (power <= kKnee) return power;
    const double span = static_cast<double>(kMaxShotPower) - kKnee;
    const double bend = (static_cast<double>(kTopSpeed) - kMaxShotPower) / (span * span);
    const double over = static_cast<double>(power) - kKnee;
    return static_cast<float>(static_cast<double>(power) + bend * over * over);
  }
};
static_assert(RealStrength::SpeedFor(kMaxShotPower) == RealStrength::kTopSpeed);

}  // namespace vellicor
