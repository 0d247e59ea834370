// How the frame drawing hands its finished pictures to the main window.
//
// The device draws each frame into its own framebuffer (at the view's size
// at start-up, or at its current size in the sharp view) and, at Present,
// calls SetViewTexture and Repaint. The window then shows that picture
// stretched over the view's current rectangle with the
// menus and the panel on top, and can show it again at any time (expose, an
// open menu, the idle state that draws nothing) without the device.
#pragma once

namespace vellicor {

class ViewPresenter {
 public:
  virtual ~ViewPresenter() = default;
  // glTexture: a GL_TEXTURE_2D of the window's GL context holding the latest
  // frame, rows bottom to top as GL renders them; width, height in pixels.
  // The texture must stay alive and unchanged until the next call (or until
  // the device starts drawing the next frame, which happens only between
  // event pumps). pictureSerial changes whenever the picture does: a frame
  // presented again with the same serial needs no new paint of the view.
  virtual void SetViewTexture(unsigned glTexture, int width, int height,
                              unsigned long long pictureSerial) = 0;
  // Shows the window as it is now; composes and swaps only when something
  // it shows has changed since the last paint.
  virtual void Repaint() = 0;
};

}  // namespace vellicor
