// The panel under the view: its picture, the power indicator, the shoot and
// player labels, the aiming guide over the view, and the tooltips.
#include "window/frm_pool_impl.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "window/gl_state_guard.h"
#include "window/label_text.h"

namespace vellicor {
namespace {

// Milliseconds the pointer rests on a control before its tooltip shows.
constexpr Uint32 kTooltipDelayMs = 500;
// The view's fore colour (the aiming guide) and the labels' text colour.
constexpr ImU32 kGuideColour = IM_COL32(128, 255, 128, 255);
constexpr ImU32 kLabelColour = IM_COL32(64, 64, 64, 255);
// The last shot's reason: darker red than the foul sticker, readable on the
// panel's metal.
constexpr ImU32 kReasonColour = IM_COL32(150, 20, 20, 255);

}  // namespace

// Rebuilds the power texture only when the box's size or the indicator's position has changed
// since the last compose; otherwise the uploaded texture is kept.
void FrmPool::Impl::ComposePower() {
  const PixelRect box = ClientRect(layout.picPower);
  const PowerIndicator& indicator = Handlers.Indicator();
  if (box.width == PowerWidth && box.height == PowerHeight &&
      indicator.IndicatorX() == PowerComposedX) {
    return;
  }
  // The diamond's place is given in the indicator's own scale and is mapped into the box's pixel
  // size.
  const PixelRect diamond =
      ScaleToBoxPixels(indicator.DiamondRect(), PowerIndicator::kScaleWidth,
                       PowerIndicator::kScaleHeight, box.width, box.height);
  const Picture picture = ComposePowerBox(RangePicture, MaskPicture, IndicatorPicture,
                                          std::max(box.width, 1), std::max(box.height, 1), diamond);
  GlStateGuard guard;
  UploadPicture(PowerTexture, picture);
  // PowerSerial changes on every upload; the stored size and X record what was composed for the
  // check above.
  ++PowerSerial;
  PowerWidth = box.width;
  PowerHeight = box.height;
  PowerComposedX = indicator.IndicatorX();
}

// Draws text centred in rect, line by line. It breaks at each newline and, with wrap, at word
// boundaries within rect's width, and clips to rect. It returns the height used in pixels; three
// lines at 16 px give 48.
int FrmPool::Impl::DrawLabel(ImDrawList* list, const PixelRect& rect, ImFont* font,
                              const std::string& text, bool wrap, ImU32 colour) {
  const float size = font->FontSize;
  const ImVec4 clip(static_cast<float>(rect.left), static_cast<float>(rect.top),
                    static_cast<float>(rect.left + rect.width),
                    static_cast<float>(rect.top + rect.height));
  float y = static_cast<float>(rect.top);
  std::size_t start = 0;
  // The <= lets an empty text, or one ending in a newline, still draw a final empty line, which
  // counts in the returned height.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const char* line = text.c_str() + start;
    const char* lineEnd = text.c_str() + end;
    while (true) {
      const char* cut = lineEnd;
      if (wrap) {
        // A scale of 1 matches drawing at the font's own FontSize.
        cut = font->CalcWordWrapPositionA(1.0f, line, lineEnd, static_cast<float>(rect.width));
        if (cut == line) cut = lineEnd;  // nothing fits: show it whole
      }
      const float width = font->CalcTextSizeA(size, FLT_MAX, 0, line, cut).x;
      const float x = std::floor(static_cast<float>(rect.left) + (rect.width - width) / 2);
      list->AddText(font, size, ImVec2(x, y), colour, line, cut, 0, &clip);
      y += size;
      line = cut;
      while (line < lineEnd && *line == ' ') ++line;
      // Spaces at a wrap are skipped so the next line does not start with them. The check comes
      // after drawing, so an empty line still takes one row.
      if (line >= lineEnd) break;
    }
    // Steps past the newline. After the last line, start becomes size+1 and the loop ends.
    start = end + 1;
  }
  return static_cast<int>(std::ceil(y)) - rect.top;
}

// Draws the panel picture with a black frame and the composed power texture. It then draws the
// shoot label, or during the other player's turn a wrapped line saying what he does. Last come the
// player label, the notes below it and the hit-point circle.
void FrmPool::Impl::DrawPanel(ImDrawList* list) {
  auto corner = [](const PixelRect& r) {
    return std::pair(ImVec2(static_cast<float>(r.left), static_cast<float>(r.top)),
                     ImVec2(static_cast<float>(r.left + r.width),
                            static_cast<float>(r.top + r.height)));
  };
  const auto [panelMin, panelMax] = corner(ClientRect(layout.imgPanel));
  list->AddImage(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(PanelTexture)),
                 panelMin, panelMax);
  list->AddRect(panelMin, panelMax, IM_COL32(0, 0, 0, 255));
  const auto [powerMin, powerMax] = corner(ClientRect(layout.picPower));
  list->AddImage(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(PowerTexture)),
                 powerMin, powerMax);

  // The shoot label's place comes from the layout and its size from Labels.
  PixelRect shoot = ClientRect(layout.lblShoot);
  shoot.width = Labels.shootWidth;
  shoot.height = Labels.shootHeight;
  const Language language = Handlers.CurrentSettings().language;
  const OpponentTurn opponent = Handlers.OpponentDoing();
  if (opponent == OpponentTurn::None) {
    DrawLabel(list, shoot, LabelFont(24), Localized(kShootCaption, language), false);
  } else {
    // A network match on the other's turn: the button's place says what he
    // is doing, across the room between the indicator and the label.
    const PixelRect power = ClientRect(layout.picPower);
    const PixelRect label = ClientRect(layout.lblPlayer);
    PixelRect line = shoot;
    // The line runs from 4 pixels right of the power indicator to 4 pixels left of the player
    // label. It is never narrower than the shoot label and is at least 40 pixels tall.
    line.left = power.left + power.width + 4;
    line.width = std::max(label.left - 4 - line.left, shoot.width);
    line.height = std::max(shoot.height, 40);
    DrawLabel(list, line, LabelFont(16), OpponentTurnText(opponent, language), true);
  }

  PixelRect player = ClientRect(layout.lblPlayer);
  player.width = Labels.playerWidth;
  // The player label reaches down to the bottom of the client area below the menu bar, clamped at
  // 0.
  player.height = std::max(ClientHeight + MenuBarHeight - player.top, 0);
  // The label grows to its text's height (its hover area for the tooltip).
  Labels.playerHeight = DrawLabel(list, player, LabelFont(PlayerPoints),
                                  PlayerLabelText(Label, language, Handlers.CurrentSettings().style), true);
  // The drawn height is written back into the layout, converted from pixels to form units by
  // kFormScaleHeight / ClientHeight.
  layout.lblPlayer.height = Labels.playerHeight * kFormScaleHeight / ClientHeight;
  // Notes start below the label's drawn bottom, not its layout height.
  DrawNotes(list, player.top + Labels.playerHeight);
  DrawHitPoint(list);
}

void FrmPool::Impl::DrawNotes(ImDrawList* list, int captionBottom) {
  const NotesPlaces places = PlaceNotes(VisiblePanel(), ClientRect(layout.picPower), ShootRect(),
                                        ClientRect(layout.lblPlayer), captionBottom, Extras());
  const Language language = Handlers.CurrentSettings().language;
  ImFont* small = LabelFont(12);

  // One tray per player, each ball placed by its index and the tray's count.
  for (int p = 0; p < 2; ++p) {
    const std::vector<int>& balls = Notes.pocketed[p];
    const int count = static_cast<int>(balls.size());
    for (int i = 0; i < count; ++i) {
      const PixelRect at = TrayBallRect(places.trays[p], i, count);
      const ImVec2 min(static_cast<float>(at.left), static_cast<float>(at.top));
      const ImVec2 max(static_cast<float>(at.left + at.width), static_cast<float>(at.top + at.height));
      const ImVec2 centre((min.x + max.x) / 2, (min.y + max.y) / 2);
      const float radius = at.width / 2.0f;
      // Nine-ball's balls wear their own numbers of the standard set in
      // both looks; eight-ball's the standard set in the modern look.
      const bool nine = Notes.game == GameType::NineBall;
      const bool standard = nine || Handlers.CurrentSettings().style == ViewStyle::Modern;
      // Only eight-ball in the modern look maps the ball number through StandardEightPicture;
      // nine-ball and classic eight-ball use the number as it is.
      const int n = standard && !nine ? StandardEightPicture(balls[i]) : balls[i];
      // Numbers outside 1..15 have no texture and draw as a grey disc, outlined like the rest.
      const GLuint texture = n >= 1 && n <= 15 ? (standard ? StandardBallTextures : BallTextures)[n - 1] : 0;
      if (texture != 0) {
        list->AddImageRounded(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture)),
                              min, max, ImVec2(0, 0), ImVec2(1, 1), IM_COL32_WHITE, radius,
                              ImDrawFlags_RoundCornersAll);
      } else {
        list->AddCircleFilled(centre, radius, IM_COL32(128, 128, 128, 255));
      }
      list->AddCircle(centre, radius, IM_COL32(40, 40, 40, 255));
    }
  }

  if (CounterShown(Notes)) {
    const std::string counter = std::string(GamesWonCaption(language)) + " " + GamesWonScore(Notes);
    DrawLabel(list, places.counter, small, counter, false);
  }

  // The last shot's reason wraps within its place and is drawn in the reason colour.
  const std::string& reason = ReasonText(Notes, language);
  if (!reason.empty()) DrawLabel(list, places.reason, small, reason, true, kReasonColour);
}

// Draws nothing when HitPointPlace gives no radius.
void FrmPool::Impl::DrawHitPoint(ImDrawList* list) {
  const HitPointCircle c = HitPointPlace();
  if (c.radius <= 0) return;
  const ImVec2 centre(c.x, c.y);
  // The cue ball with a touch of shade, the cue's reach (half the radius)
  // as a faint ring, a cross through the centre, and the hit point.
  list->AddCircleFilled(centre, c.radius + 1, IM_COL32(40, 40, 40, 255), 48);
  list->AddCircleFilled(centre, c.radius, IM_COL32(236, 236, 230, 255), 48);
  list->AddCircleFilled(ImVec2(c.x - c.radius * 0.3f, c.y - c.radius * 0.3f), c.radius * 0.45f,
                        IM_COL32(250, 250, 248, 255), 32);
  list->AddCircle(centre, c.radius * 0.5f, IM_COL32(150, 150, 150, 255), 40);
  list->AddLine(ImVec2(c.x - c.radius * 0.5f, c.y), ImVec2(c.x + c.radius * 0.5f, c.y), IM_COL32(190, 190, 190, 255));
  list->AddLine(ImVec2(c.x, c.y - c.radius * 0.5f), ImVec2(c.x, c.y + c.radius * 0.5f), IM_COL32(190, 190, 190, 255));
  const CueHitPoint point = Handlers.AimHitPoint();
  // Side moves the dot right and Height moves it up (screen y grows downward), each as a fraction
  // of the radius. Side 0.5 with Height 0 puts the dot halfway to the right edge.
  const ImVec2 dot(c.x + point.Side * c.radius, c.y - point.Height * c.radius);
  // The dot is at least 3 pixels so it stays visible on a small circle; from a radius of 25 upward
  // it is 12% of the radius.
  const float dotRadius = std::max(3.0f, c.radius * 0.12f);
  list->AddCircleFilled(dot, dotRadius, IM_COL32(200, 30, 30, 255), 16);
  list->AddCircle(dot, dotRadius, IM_COL32(90, 0, 0, 255), 16);
}

// Returns 0 when the button font is not loaded.
float FrmPool::Impl::ButtonCaptionWidth(MenuCommand command, Language language) const {
  ImFont* font = LabelFont(kButtonPoints);
  if (font == nullptr) return 0;
  return font->CalcTextSizeA(font->FontSize, FLT_MAX, 0, Localized(MenuCaptionFor(command), language)).x;
}

// Draws each panel button from PanelButtonRects as a rounded box with its localized caption.
void FrmPool::Impl::DrawPanelButtons(ImDrawList* list) {
  const Language language = Handlers.CurrentSettings().language;
  ImFont* font = LabelFont(kButtonPoints);
  for (const auto& [command, r] : PanelButtonRects()) {
    const ImVec2 a(static_cast<float>(r.left), static_cast<float>(r.top));
    const ImVec2 b(static_cast<float>(r.left + r.width), static_cast<float>(r.top + r.height));
    // A declared push-out stays pressed in until the shot.
    const bool down = Handlers.Checked(command);
    list->AddRectFilled(a, b, down ? IM_COL32(176, 196, 222, 255) : IM_COL32(236, 233, 216, 255), 3);
    list->AddRect(a, b, IM_COL32(64, 64, 64, 255), 3);
    const char* text = Localized(MenuCaptionFor(command), language);
    const float width = font->CalcTextSizeA(font->FontSize, FLT_MAX, 0, text).x;
    // The caption is centred in the button and floored to whole pixels.
    const float x = std::floor(a.x + (r.width - width) / 2);
    const float y = std::floor(a.y + (r.height - font->FontSize) / 2);
    list->AddText(font, font->FontSize, ImVec2(x, y), kLabelColour, text);
  }
}

// Draws the dash-dot aiming guide as a vertical line down the middle of the view.
void FrmPool::Impl::DrawGuide(ImDrawList* list) {
  if (!GuideShown) return;
  const PixelRect view = ViewRect();
  // A one-pixel dash-dot pen: dash 9, gap 6, dot 3, gap 6 (pixels).
  const float x = std::floor(view.left + view.width / 2.0f);
  const float top = static_cast<float>(view.top);
  const float bottom = static_cast<float>(view.top + view.height);
  // Each 24-pixel period fills 0..9 and 15..18: a dash of 9, a gap of 6, a dot of 3 and a gap of
  // 6.
  static constexpr std::array<std::pair<float, float>, 2> kPattern = {{{0, 9}, {15, 18}}};
  for (float y = top; y < bottom; y += 24) {
    for (const auto& [from, to] : kPattern) {
      const float a = y + from;
      // The last period is cut at the view's bottom, and a piece that starts past it is skipped.
      const float b = std::min(y + to, bottom);
      // A filled column rather than a line: crisp, not smoothed over two.
      if (a < b) list->AddRectFilled(ImVec2(x, a), ImVec2(x + 1, b), kGuideColour);
    }
  }
}

// Shows a control's tooltip after the pointer has rested on it for kTooltipDelayMs.
void FrmPool::Impl::DrawTooltip() {
  int mx = 0, my = 0;
  // No tooltip is shown while a menu or the help is open, while any mouse button is held, or when
  // the pointer is over another window.
  if (MenuOpen || Handlers.HelpOpen() || SDL_GetMouseState(&mx, &my) != 0 ||
      SDL_GetMouseFocus() != Window) {
    return;
  }
  // The controls move under a still pointer when the window is resized.
  const Control over = HitTest(mx, my);
  if (over != Hovered) {
    Hovered = over;
    // The hover timer restarts whenever the control under the pointer changes.
    HoverSince = SDL_GetTicks();
  }
  // The unsigned tick difference still gives the right gap if SDL's counter wraps.
  if (SDL_GetTicks() - HoverSince < kTooltipDelayMs) return;
  const char* tip = nullptr;
  switch (Hovered) {
    // The power, shoot and hit-point tips depend on PersonTipsShown, while the player tip shows
    // regardless of it; any other control shows none.
    case Control::Power: tip = Handlers.PersonTipsShown() ? kTipPower : nullptr; break;
    case Control::Shoot: tip = Handlers.PersonTipsShown() ? kTipShoot : nullptr; break;
    case Control::Player: tip = kTipPlayer; break;
    case Control::HitPoint: tip = Handlers.PersonTipsShown() ? kTipHitPoint : nullptr; break;
    default: return;
  }
  if (tip != nullptr) ImGui::SetTooltip("%s", tip);
}

}  // namespace vellicor
