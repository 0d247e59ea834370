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

}  // namespace vellicor
