// Where the controls lie in the client area, and which one a point is over.
#include "window/frm_pool_impl.h"

#include <algorithm>
#include <cmath>

namespace vellicor {

PixelRect FrmPool::Impl::ClientRect(const ScaleRect& units) const {
  // Layout units are scaled to the client area below the menu bar, then moved down by its height
  // so the rect is in window coordinates.
  PixelRect rect = ToPixels(units, ClientWidth, ClientHeight);
  rect.top += MenuBarHeight;
  return rect;
}

void FrmPool::Impl::PlaceControls(bool atLoad) {
  // At load the layout is built anew from the client size and the label sizes; afterwards the
  // existing layout is adjusted in place rather than rebuilt.
  if (atLoad) {
    layout = LayoutAtLoad(ClientWidth, ClientHeight, Labels);
  } else {
    LayoutOnResize(layout, ClientWidth, ClientHeight, Labels);
  }
}

static bool Inside(const PixelRect& r, int x, int y) {
  // Half-open: the right and bottom edges lie outside, so adjacent rects share no pixel.
  return x >= r.left && x < r.left + r.width && y >= r.top && y < r.top + r.height;
}

PixelRect FrmPool::Impl::VisiblePanel() const {
  PixelRect panel = ClientRect(layout.imgPanel);
  // Cuts the panel at the window's bottom. With ClientHeight 600, MenuBarHeight 20 and top 500, a
  // 200-pixel panel is shown 120 high.
  panel.height = std::min(panel.height, ClientHeight + MenuBarHeight - panel.top);
  return panel;
}

PixelRect FrmPool::Impl::ShootRect() const {
  PixelRect shoot = ClientRect(layout.lblShoot);
  // Placed by the layout but sized by the shoot label's own measure.
  shoot.width = Labels.shootWidth;
  shoot.height = Labels.shootHeight;
  return shoot;
}

PanelExtras FrmPool::Impl::Extras() const {
  std::vector<int> widths;
  const Language language = Handlers.CurrentSettings().language;
  for (const MenuCommand command : Handlers.PanelButtons()) {
    // Each button is as wide as its caption in the current language, rounded up, plus
    // kButtonPadding.
    widths.push_back(static_cast<int>(std::ceil(ButtonCaptionWidth(command, language))) + kButtonPadding);
  }
  return PlaceExtras(VisiblePanel(), ClientRect(layout.picPower), ShootRect(), Handlers.HitPointShown(), widths);
}

std::vector<std::pair<MenuCommand, PixelRect>> FrmPool::Impl::PanelButtonRects() const {
  std::vector<std::pair<MenuCommand, PixelRect>> rects;
  const std::vector<MenuCommand> buttons = Handlers.PanelButtons();
  const PanelExtras extras = Extras();
  // Buttons beyond the placed rects, or rects beyond the buttons, are left out.
  for (std::size_t k = 0; k < buttons.size() && k < extras.buttons.size(); ++k) {
    rects.emplace_back(buttons[k], extras.buttons[k]);
  }
  return rects;
}

static bool InsideRect(const PixelRect& r, int x, int y) {
  return x >= r.left && x < r.left + r.width && y >= r.top && y < r.top + r.height;
}

int FrmPool::Impl::PanelButtonAt(int x, int y) const {
  const auto rects = PanelButtonRects();
  for (std::size_t k = 0; k < rects.size(); ++k) {
    if (InsideRect(rects[k].second, x, y)) return static_cast<int>(k);
  }
  return -1;
}

Control FrmPool::Impl::HitTest(int x, int y) const {
  // First match wins. The whole strip above MenuBarHeight is the menu bar whatever x is; then come
  // the hit-point circle (edge included) and the panel buttons, then the rectangles.
  if (y < MenuBarHeight) return Control::MenuBar;
  if (const HitPointCircle c = HitPointPlace(); c.radius > 0) {
    const float dx = static_cast<float>(x) - c.x, dy = static_cast<float>(y) - c.y;
    if (dx * dx + dy * dy <= c.radius * c.radius) return Control::HitPoint;
  }
  if (PanelButtonAt(x, y) >= 0) return Control::PanelButton;
  // Window-like controls lie above the labels and the panel image.
  if (Inside(ClientRect(layout.picPower), x, y)) return Control::Power;
  // The view is tested after the power box, so where the two overlap the power box takes the
  // point.
  if (Inside(ViewRect(), x, y)) return Control::View;
  if (Inside(ClientRect(layout.lblShoot), x, y)) return Control::Shoot;
  if (Inside(ClientRect(layout.lblPlayer), x, y)) return Control::Player;
  if (Inside(ClientRect(layout.imgPanel), x, y)) return Control::Panel;
  return Control::None;
}

}  // namespace vellicor
