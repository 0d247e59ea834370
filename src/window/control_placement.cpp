// Where the controls lie in the client area, and which one a point is over.
#include "window/frm_pool_impl.h"

namespace vellicor {

PixelRect FrmPool::Impl::ClientRect(const ScaleRect& units) const {
  PixelRect rect = ToPixels(units, ClientWidth, ClientHeight);
  rect.top += MenuBarHeight;
  return rect;
}

void FrmPool::Impl::PlaceControls(bool atLoad) {
  if (atLoad) {
    layout = LayoutAtLoad(ClientWidth, ClientHeight, Labels);
  } else {
    LayoutOnResize(layout, ClientWidth, ClientHeight, Labels);
  }
}

static bool Inside(const PixelRect& r, int x, int y) {
  return x >= r.left && x < r.left + r.width && y >= r.top && y < r.top + r.height;
}

Control FrmPool::Impl::HitTest(int x, int y) const {
  if (y < MenuBarHeight) return Control::MenuBar;
  // Window-like controls lie above the labels and the panel image.
  if (Inside(ClientRect(layout.picPower), x, y)) return Control::Power;
  if (Inside(ViewRect(), x, y)) return Control::View;
  if (Inside(ClientRect(layout.lblShoot), x, y)) return Control::Shoot;
  if (Inside(ClientRect(layout.lblPlayer), x, y)) return Control::Player;
  if (Inside(ClientRect(layout.imgPanel), x, y)) return Control::Panel;
  return Control::None;
}

}  // namespace vellicor
