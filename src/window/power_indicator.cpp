/*
 * Keeps the diamond's left edge between the slot's stops, whether moved by the mouse or by Step,
 * and after each move recomputes Power from that edge through PowerScale::SpeedAt.
 */
#include "window/power_indicator.h"

namespace vellicor {

PowerIndicator::PowerIndicator() {
  IndicatorX_ = IndicatorMinX_ + (IndicatorMaxX_ - IndicatorMinX_) / 2;
  ComputePower();
}

bool PowerIndicator::HandleMouse(int button, float x) {
  if (button != 1) return false;
  // x is the pointer; the diamond's left edge goes half its width left, so the pointer lands on
  // its middle.
  IndicatorX_ = x - IndicatorWidth_ / 2;
  if (IndicatorX_ < IndicatorMinX_) IndicatorX_ = IndicatorMinX_;
  if (IndicatorX_ > IndicatorMaxX_) IndicatorX_ = IndicatorMaxX_;
  ComputePower();
  return true;
}

void PowerIndicator::Step(float fraction) {
  IndicatorX_ += fraction * (IndicatorMaxX_ - IndicatorMinX_);
  if (IndicatorX_ < IndicatorMinX_) IndicatorX_ = IndicatorMinX_;
  if (IndicatorX_ > IndicatorMaxX_) IndicatorX_ = IndicatorMaxX_;
  ComputePower();
}

ScaleRect PowerIndicator::DiamondRect() const {
  return {IndicatorX_, IndicatorY_, IndicatorWidth_, IndicatorHeight_};
}

void PowerIndicator::ComputePower() { Power_ = PowerScale::SpeedAt(IndicatorX_); }

}  // namespace vellicor
