/*
 * Stretches one picture into another by nearest pixel, combining each byte by a raster operation;
 * ComposePowerBox makes three such passes in order over one new box.
 */
#include "window/power_picture.h"

#include <algorithm>

namespace vellicor {

void StretchPaint(Picture& target, const PixelRect& rect, const Picture& source, RasterOp op) {
  if (rect.width <= 0 || rect.height <= 0 || source.width <= 0 || source.height <= 0) return;
  const int x0 = std::max(rect.left, 0);
  const int y0 = std::max(rect.top, 0);
  const int x1 = std::min(rect.left + rect.width, target.width);
  const int y1 = std::min(rect.top + rect.height, target.height);
  for (int y = y0; y < y1; ++y) {
    // The source row comes from the offset within rect, so clipped rows keep alignment; e.g. rect
    // height 34, source height 17: row 10 takes source row 5. The product is widened to long long.
    const int sy = static_cast<int>(static_cast<long long>(y - rect.top) * source.height / rect.height);
    for (int x = x0; x < x1; ++x) {
      const int sx = static_cast<int>(static_cast<long long>(x - rect.left) * source.width / rect.width);
      const std::uint8_t* s = source.At(sx, sy);
      std::uint8_t* d = target.At(x, y);
      for (int c = 0; c < 3; ++c) {
        switch (op) {
          case RasterOp::Copy: d[c] = s[c]; break;
          case RasterOp::Or: d[c] = static_cast<std::uint8_t>(d[c] | s[c]); break;
          case RasterOp::And: d[c] = static_cast<std::uint8_t>(d[c] & s[c]); break;
        }
      }
    }
  }
}

Picture ComposePowerBox(const Picture& range, const Picture& mask, const Picture& indicator,
                        int boxWidth, int boxHeight, const PixelRect& diamond) {
  // Negative sizes give an empty box, and each StretchPaint then returns at once.
  Picture box(std::max(boxWidth, 0), std::max(boxHeight, 0));
  StretchPaint(box, {0, 0, box.width, box.height}, range, RasterOp::Copy);
  // The OR must come first: the mask whitens the diamond's area, then the AND gives it the
  // indicator's colours; reversed, the mask would whiten the diamond.
  StretchPaint(box, diamond, mask, RasterOp::Or);
  StretchPaint(box, diamond, indicator, RasterOp::And);
  return box;
}

}  // namespace vellicor
