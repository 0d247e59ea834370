// The indicator box's picture, composed in memory: the range background with
// the diamond painted through its mask. The old raster operations are
// reproduced exactly: the mask is ORed onto the background (the diamond's
// area turns white), then the diamond picture is ANDed on top (it takes its
// colours; its white surround leaves the background as it was).
#pragma once

#include <cstdint>
#include <vector>

namespace vellicor {

// 8-bit RGB pixels, rows top to bottom, 3 bytes per pixel, no padding.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;

  Picture() = default;
  Picture(int w, int h) : width(w), height(h), rgb(static_cast<std::size_t>(w) * h * 3, 0) {}
  std::uint8_t* At(int x, int y) { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
  const std::uint8_t* At(int x, int y) const {
    return &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
  }
};

// A rectangle in pixels: [left, left + width) x [top, top + height).
struct PixelRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// Copies source stretched (nearest pixel) into the rectangle of target and
// combines each byte with what is there: Copy, Or (SRCPAINT) or And (SRCAND).
// Parts of the rectangle outside target are clipped.
enum class RasterOp { Copy, Or, And };
void StretchPaint(Picture& target, const PixelRect& rect, const Picture& source, RasterOp op);

// The whole box of boxWidth x boxHeight pixels: the range stretched over it,
// then the mask (Or) and the diamond (And) stretched into diamond.
Picture ComposePowerBox(const Picture& range, const Picture& mask, const Picture& indicator,
                        int boxWidth, int boxHeight, const PixelRect& diamond);

}  // namespace vellicor
