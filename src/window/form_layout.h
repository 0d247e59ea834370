// Where the main window's controls lie. The client area below the menu bar
// carries a user scale of 1000 x 750 units whatever its size in pixels; the
// panel and its labels are placed once at load and again on every resize.
#pragma once

#include "window/power_indicator.h"
#include "window/power_picture.h"

namespace vellicor {

inline constexpr float kFormScaleWidth = 1000;
inline constexpr float kFormScaleHeight = 750;

// Pixel sizes of the two labels (they keep their size in pixels when the
// window is resized, so their extent in units changes with the window).
struct LabelSizes {
  int shootWidth = 127;  // the shoot label's fixed size
  int shootHeight = 41;
  int playerWidth = 0;   // the player label wraps its words at this width
  int playerHeight = 0;  // and grows to its text's height
};

// Rectangles of the controls in form units.
struct FormLayout {
  ScaleRect Picture1;
  ScaleRect imgPanel;
  ScaleRect picPower;
  ScaleRect lblShoot;
  ScaleRect lblPlayer;
};

// The layout the window's load gives (client area of clientWidth x
// clientHeight pixels).
FormLayout LayoutAtLoad(int clientWidth, int clientHeight, const LabelSizes& labels);

// Places the panel and labels again after a resize (and when first shown):
// the panel reaches 25 units below the client area and the player label sits
// flush right.
void LayoutOnResize(FormLayout& layout, int clientWidth, int clientHeight, const LabelSizes& labels);

// Form units to pixels of the client area (origin at its top left). Edges
// are rounded to the nearest pixel so neighbouring controls meet exactly.
PixelRect ToPixels(const ScaleRect& rect, int clientWidth, int clientHeight);

// Width and height of a pixel rectangle in another scale of the same box
// (used for the indicator box's own 250 x 80 scale).
PixelRect ScaleToBoxPixels(const ScaleRect& rect, float scaleWidth, float scaleHeight,
                           int boxWidth, int boxHeight);

// A pointer position over the view, in the pixels of the game's frame: the
// frame (of the start-up size in the stretched view, of the view's size in
// pixels in the sharp one) is stretched over the view's current rectangle,
// so the point under the pointer is the window offset scaled back by that
// stretch.
struct FramePoint {
  float x = 0, y = 0;
};
FramePoint WindowToFrame(int x, int y, const PixelRect& view, int frameWidth, int frameHeight);

// The view's rectangle (in window points) in pixels of the window's drawable,
// which on a high-density screen has more pixels than points (the scale is
// drawable size / window size on each axis; 1 when either is unknown). The
// sharp view's frame has this size, at least 2 x 1 (its viewport is a pixel
// narrower), and is copied onto these pixels.
PixelRect ViewInDrawable(const PixelRect& view, int windowWidth, int windowHeight, int drawableWidth,
                         int drawableHeight);

struct ViewMotion {
  bool inside = false;  // 0 <= x <= width and 0 <= y <= height (bounds included)
  float dx = 0;         // (x - previous x) / width x 0.2
  float dy = 0;         // (y - previous y) / height x 0.2
};
ViewMotion MeasureViewMotion(float previousX, float previousY, float x, float y, float viewWidth,
                             float viewHeight);

}  // namespace vellicor
