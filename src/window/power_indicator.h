// The power indicator: a diamond dragged along a slot sets the launch speed.
//
// All lengths are in the indicator box's own scale, 250 units across and 80
// high, whatever the box's size in pixels.
#pragma once

#include "core/shot_power.h"

namespace vellicor {

// A rectangle in some scale: left, top, width, height.
struct ScaleRect {
  float left = 0;
  float top = 0;
  float width = 0;
  float height = 0;
};

class PowerIndicator {
 public:
  // The box's own scale (units).
  static constexpr float kScaleWidth = 250;
  static constexpr float kScaleHeight = 80;

  // Puts the diamond in the middle of its slot and computes the first Power.
  PowerIndicator();

  // The box's mouse-down and mouse-move handler (identical). button: the
  // buttons value (1 = the left button alone, anything else is ignored);
  // x in box units. Returns true when the diamond was placed again.
  bool HandleMouse(int button, float x);

  // Moves the diamond by this part of its slot (negative: to the left),
  // held at the stops, as a drag would move it.
  void Step(float fraction);

  // Where the diamond is drawn, in box units.
  ScaleRect DiamondRect() const;

  // The cue ball's launch speed (table units per second): kMinShotPower ..
  // kMaxShotPower.
  float Power() const { return Power_; }
  float IndicatorX() const { return IndicatorX_; }

 private:
  void ComputePower();

  float IndicatorX_ = 0;
  float IndicatorY_ = 14;
  float IndicatorWidth_ = PowerScale::kDiamondWidth;
  float IndicatorHeight_ = 34;
  float IndicatorMaxX_ = PowerScale::kSlotRight;
  float IndicatorMinX_ = PowerScale::kSlotLeft;
  float Power_ = 0;
};

}  // namespace vellicor
