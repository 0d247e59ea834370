// Where the controls lie in the client area, and which one a point is over.
#include "window/frm_pool_impl.h"

#include <algorithm>
#include <cmath>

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

HitPointCircle FrmPool::Impl::HitPointPlace() const {
  if (!Handlers.HitPointShown()) return {};
  const PixelRect power = ClientRect(layout.picPower);
  const PixelRect shoot = ClientRect(layout.lblShoot);
  // Between the power box and the shoot label's word (its caption is padded
  // with spaces; the word itself takes no more than this either side of the
  // label's middle).
  constexpr float kShootWordHalf = 42;
  const float left = static_cast<float>(power.left + power.width);
  const float right = static_cast<float>(shoot.left) + Labels.shootWidth / 2.0f - kShootWordHalf;
  const float radius = std::floor(std::min(power.height * 0.42f, (right - left) * 0.4f));
  if (radius < 8) return {};
  return {std::floor((left + right) / 2), std::floor(power.top + power.height / 2.0f), radius};
}

std::vector<std::pair<MenuCommand, PixelRect>> FrmPool::Impl::PanelButtonRects() const {
  std::vector<std::pair<MenuCommand, PixelRect>> rects;
  const std::vector<MenuCommand> buttons = Handlers.PanelButtons();
  if (buttons.empty()) return rects;
  // Side by side under the shoot label, as wide as it together.
  const PixelRect shoot = ClientRect(layout.lblShoot);
  const PixelRect panel = ClientRect(layout.imgPanel);
  const int gap = 6;
  const int count = static_cast<int>(buttons.size());
  const int width = std::max(Labels.shootWidth, 150);
  const int each = (width - gap * (count - 1)) / count;
  const int top = shoot.top + Labels.shootHeight + 10;
  const int height = std::min(26, std::max(panel.top + panel.height - top - 4, 12));
  const int left = shoot.left + Labels.shootWidth / 2 - width / 2;
  for (int k = 0; k < count; ++k) {
    rects.emplace_back(buttons[static_cast<std::size_t>(k)], PixelRect{left + k * (each + gap), top, each, height});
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
  if (y < MenuBarHeight) return Control::MenuBar;
  if (const HitPointCircle c = HitPointPlace(); c.radius > 0) {
    const float dx = static_cast<float>(x) - c.x, dy = static_cast<float>(y) - c.y;
    if (dx * dx + dy * dy <= c.radius * c.radius) return Control::HitPoint;
  }
  if (PanelButtonAt(x, y) >= 0) return Control::PanelButton;
  // Window-like controls lie above the labels and the panel image.
  if (Inside(ClientRect(layout.picPower), x, y)) return Control::Power;
  if (Inside(ViewRect(), x, y)) return Control::View;
  if (Inside(ClientRect(layout.lblShoot), x, y)) return Control::Shoot;
  if (Inside(ClientRect(layout.lblPlayer), x, y)) return Control::Player;
  if (Inside(ClientRect(layout.imgPanel), x, y)) return Control::Panel;
  return Control::None;
}

}  // namespace vellicor
