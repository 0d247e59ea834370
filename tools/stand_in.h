// Stand-ins for the developer's window demo and the window's end-to-end
// test: simple pictures in place of the game's assets and a painted texture
// in place of the 3D frame, so the window can be exercised on its own.
#pragma once

#include <string>

#include "window/power_picture.h"

namespace vellicor {

// Writes a 24-bit bottom-up Windows bitmap; throws GameError on failure.
void SaveBitmap(const Picture& picture, const std::string& path);

// Writes Panel.bmp, Icon.bmp, PowerRange.bmp, PowerIndicator.bmp and
// PowerIndicatorMask.bmp into folder (which must exist).
void WriteStandInPictures(const std::string& folder);

// A cloth-green frame with a cue ball at x (pixels), in a GL texture of the
// current context.
class StandInView {
 public:
  StandInView(int width, int height);
  ~StandInView();
  StandInView(const StandInView&) = delete;
  StandInView& operator=(const StandInView&) = delete;
  void Paint(int ballX);
  unsigned Texture() const { return texture_; }

 private:
  int width_;
  int height_;
  unsigned texture_ = 0;
  Picture picture_;
};

}  // namespace vellicor
