#include "window/power_indicator.h"

namespace vellicor {

PowerIndicator::PowerIndicator() {
  IndicatorX_ = IndicatorMinX_ + (IndicatorMaxX_ - IndicatorMinX_) / 2;
  ComputePower();
}

bool PowerIndicator::HandleMouse(int button, float x) {
  if (button != 1) return false;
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

void PowerIndicator::ComputePower() {
  // The diamond's centre measured from the left stop's left edge; the
  // arithmetic is done in double and only the result is rounded to float.
  const double centre = static_cast<double>(IndicatorX_) - IndicatorMinX_ +
                        static_cast<double>(IndicatorWidth_) / 2;
  Power_ = static_cast<float>(centre / (static_cast<double>(IndicatorMaxX_) - IndicatorMinX_) *
                              MaxPower_);
}

}  // namespace vellicor
