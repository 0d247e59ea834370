/*
 * Converts between the window's 1000 x 750 form units and client pixels, places the panel and
 * labels at load and again on resize, and maps pointer positions and drags over the 3D view. The
 * labels keep their size in pixels, so both layout functions first turn those sizes into units
 * through SizeLabels and only then place them, because the labels' left edges depend on their
 * widths.
 */
#include "window/form_layout.h"

#include <algorithm>
#include <cmath>

namespace vellicor {
namespace {

// A client size of zero or less gives 0 units instead of dividing by zero. Example: a 127-pixel
// label in a 500-pixel-wide client gives 127 * 1000 / 500 = 254 units.
float UnitsX(int pixels, int clientWidth) {
  return clientWidth > 0 ? pixels * kFormScaleWidth / clientWidth : 0;
}
float UnitsY(int pixels, int clientHeight) {
  return clientHeight > 0 ? pixels * kFormScaleHeight / clientHeight : 0;
}

// Only widths and heights are set here; positions are left to the caller, which needs these widths
// first.
void SizeLabels(FormLayout& layout, int clientWidth, int clientHeight, const LabelSizes& labels) {
  layout.lblShoot.width = UnitsX(labels.shootWidth, clientWidth);
  layout.lblShoot.height = UnitsY(labels.shootHeight, clientHeight);
  layout.lblPlayer.width = UnitsX(labels.playerWidth, clientWidth);
  layout.lblPlayer.height = UnitsY(labels.playerHeight, clientHeight);
}

}  // namespace

FormLayout LayoutAtLoad(int clientWidth, int clientHeight, const LabelSizes& labels) {
  FormLayout layout;
  SizeLabels(layout, clientWidth, clientHeight, labels);
  // At load the view takes the top 600 units and the panel the 150 below, so the two together fill
  // the 750-unit height.
  layout.Picture1 = {0, 0, kFormScaleWidth, 600};
  layout.imgPanel = {0, 600, 1000, 150};
  layout.picPower = {20, 620, 330, 114};
  layout.lblShoot.left = (kFormScaleWidth - layout.lblShoot.width) / 2;
  layout.lblShoot.top = 640;
  layout.lblPlayer.left = kFormScaleWidth - layout.lblPlayer.width - 20;
  layout.lblPlayer.top = 620;
  return layout;
}

void LayoutOnResize(FormLayout& layout, int clientWidth, int clientHeight, const LabelSizes& labels) {
  SizeLabels(layout, clientWidth, clientHeight, labels);
  const float h = kFormScaleHeight;
  const float w = kFormScaleWidth;
  // With a 150-unit panel its top becomes 750 - 150 + 25 = 625, and the picture's height is the
  // same 625, so the view ends exactly where the panel starts.
  layout.imgPanel.top = h - layout.imgPanel.height + 25;
  layout.imgPanel.width = w;
  layout.picPower.top = layout.imgPanel.top + 12;
  layout.lblShoot.top = layout.imgPanel.top + 16;
  layout.lblShoot.left = (w - layout.lblShoot.width) / 2;
  layout.Picture1.width = w;
  layout.Picture1.height = h - layout.imgPanel.height + 25;
  layout.lblPlayer.top = layout.imgPanel.top + 16;
  // On resize the player label sits flush right, without the 20-unit margin it gets at load.
  layout.lblPlayer.left = w - layout.lblPlayer.width;
}

PixelRect ToPixels(const ScaleRect& rect, int clientWidth, int clientHeight) {
  return ScaleToBoxPixels(rect, kFormScaleWidth, kFormScaleHeight, clientWidth, clientHeight);
}

PixelRect ScaleToBoxPixels(const ScaleRect& rect, float scaleWidth, float scaleHeight,
                           int boxWidth, int boxHeight) {
  // Each edge is rounded on its own and the size is taken from the rounded edges, so neighbours
  // share an edge. Example: scale 1000 over 500 pixels gives sx 0.5; left 20 and right 350 become
  // 10 and 175, so the width is 165.
  const double sx = boxWidth / static_cast<double>(scaleWidth);
  const double sy = boxHeight / static_cast<double>(scaleHeight);
  const long left = std::lround(rect.left * sx);
  const long top = std::lround(rect.top * sy);
  const long right = std::lround((static_cast<double>(rect.left) + rect.width) * sx);
  const long bottom = std::lround((static_cast<double>(rect.top) + rect.height) * sy);
  return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
          static_cast<int>(bottom - top)};
}

ViewMotion MeasureViewMotion(float previousX, float previousY, float x, float y, float viewWidth,
                             float viewHeight) {
  ViewMotion motion;
  motion.inside = x >= 0 && x <= viewWidth && y >= 0 && y <= viewHeight;
  // The pixel differences are single precision; the scaling is done in
  // double and rounded once when stored.
  const float diffX = x - previousX;
  const float diffY = y - previousY;
  // A drag across the whole view width gives dx = 0.2. The result is not clamped to the view;
  // leaving the view only clears inside.
  motion.dx = static_cast<float>(diffX / static_cast<double>(viewWidth) * 0.2);
  motion.dy = static_cast<float>(diffY / static_cast<double>(viewHeight) * 0.2);
  return motion;
}

PixelRect ViewInDrawable(const PixelRect& view, int windowWidth, int windowHeight, int drawableWidth,
                         int drawableHeight) {
  // An unknown size, zero or less on either side, gives a scale of 1, so the view is returned in
  // window points.
  const double sx =
      windowWidth > 0 && drawableWidth > 0 ? static_cast<double>(drawableWidth) / windowWidth : 1.0;
  const double sy =
      windowHeight > 0 && drawableHeight > 0 ? static_cast<double>(drawableHeight) / windowHeight : 1.0;
  // Edges rounded, as the layout rounds them, so that neighbours still meet.
  const auto left = std::lround(view.left * sx), top = std::lround(view.top * sy);
  const auto right = std::lround((view.left + view.width) * sx), bottom = std::lround((view.top + view.height) * sy);
  return {static_cast<int>(left), static_cast<int>(top), std::max(2, static_cast<int>(right - left)),
          std::max(1, static_cast<int>(bottom - top))};
}

FramePoint WindowToFrame(int x, int y, const PixelRect& view, int frameWidth, int frameHeight) {
  FramePoint point;
  point.x = static_cast<float>(x - view.left);
  point.y = static_cast<float>(y - view.top);
  // Example: a view with left 100 and width 400 and a frame 800 wide maps window x 300 to (300 -
  // 100) * 800 / 400 = 400.
  if (view.width > 0) point.x = point.x * static_cast<float>(frameWidth) / static_cast<float>(view.width);
  if (view.height > 0) point.y = point.y * static_cast<float>(frameHeight) / static_cast<float>(view.height);
  return point;
}

}  // namespace vellicor
