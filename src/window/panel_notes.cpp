#include "window/panel_notes.h"

#include "window/label_text.h"

#include <algorithm>
#include <cmath>

namespace vellicor {
namespace {

constexpr int kGap = 3;           // pixels between the notes and the controls
constexpr int kLine = 16;         // a line of 12 points
constexpr int kStep = kTrayBall + 1;

int Right(const PixelRect& r) { return r.left + r.width; }
int Bottom(const PixelRect& r) { return r.top + r.height; }
PixelRect Span(int left, int top, int right, int bottom) {
  return {left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
}

// The balls a tray keeps apart: a group of seven and the eight.
constexpr int kGroupAndEight = 8;

// Player 1's tray beside the power box: with the hit point shown, only as
// many rows as a group and the eight need.
PixelRect LeftTray(const PixelRect& panel, const PixelRect& power, const PixelRect& shoot, bool hitPoint) {
  const int top = panel.top + kGap;
  PixelRect tray = Span(Right(power) + kGap, top, shoot.left - kGap, Bottom(shoot));
  if (hitPoint) {
    const int columns = std::max((tray.width + 1) / kStep, 1);
    const int rows = (kGroupAndEight + columns - 1) / columns;
    tray.height = std::min(tray.height, rows * kStep - 1);
  }
  return tray;
}

bool Empty(const HitPointCircle& c) { return c.radius <= 0; }

}  // namespace

PanelExtras PlaceExtras(const PixelRect& panel, const PixelRect& power, const PixelRect& shoot,
                        bool hitPoint, const std::vector<int>& buttonWidths) {
  PanelExtras extras;
  if (hitPoint) {
    // Between the power box and the shoot label's word (its caption is
    // padded with spaces; the word itself takes no more than this either
    // side of the label's middle), under player 1's tray.
    constexpr float kShootWordHalf = 42;
    const float left = static_cast<float>(Right(power));
    const float right = static_cast<float>(shoot.left) + shoot.width / 2.0f - kShootWordHalf;
    const int below = Bottom(LeftTray(panel, power, shoot, true)) + kGap;
    // The picture's dark rim lies one pixel outside the radius.
    const float room = static_cast<float>(Bottom(panel) - below - 2) / 2;
    const float radius = std::floor(std::min({power.height * 0.42f, (right - left) * 0.4f, room}));
    if (radius >= 8) {
      const float middle = std::floor(power.top + power.height / 2.0f);
      extras.hitPoint = {std::floor((left + right) / 2), std::max(middle, below + 1 + radius), radius};
    }
  }
  if (const int buttons = static_cast<int>(buttonWidths.size()); buttons > 0) {
    // Side by side under the shoot label, as wide as it together or as
    // their captions need, and to the right of the cue ball where they
    // would touch it.
    const int gap = 6;
    const int share = (std::max(shoot.width, 150) - gap * (buttons - 1)) / buttons;
    std::vector<int> widths;
    int width = gap * (buttons - 1);
    for (const int need : buttonWidths) {
      widths.push_back(std::max(share, need));
      width += widths.back();
    }
    const int top = Bottom(shoot) + 10;
    const int height = std::min(26, std::max(Bottom(panel) - top - 4, 12));
    int left = shoot.left + shoot.width / 2 - width / 2;
    const HitPointCircle& c = extras.hitPoint;
    if (!Empty(c) && c.y + c.radius + 1 >= top) {
      left = std::max(left, static_cast<int>(std::ceil(c.x + c.radius + 1)) + kGap);
    }
    for (const int each : widths) {
      extras.buttons.push_back({left, top, each, height});
      left += each + gap;
    }
  }
  return extras;
}

NotesPlaces PlaceNotes(const PixelRect& panel, const PixelRect& power, const PixelRect& shoot,
                       const PixelRect& player, int captionBottom, const PanelExtras& extras) {
  NotesPlaces places;
  const int top = panel.top + kGap;
  // Either side of the shoot label: player 1's tray towards the power box,
  // the games won and player 2's tray towards the player label.
  places.trays[0] = LeftTray(panel, power, shoot, !Empty(extras.hitPoint));
  places.counter = Span(Right(shoot) + kGap, top, player.left - kGap, top + kLine);
  places.trays[1] = Span(Right(shoot) + kGap, Bottom(places.counter) + kGap, player.left - kGap,
                         Bottom(shoot));
  // The reason: under the label's text where two lines fit (the game-over
  // line leaves room), else under the shoot label, from tray to tray (right
  // of the cue ball). The buttons take that place when they show, and the
  // reason keeps to the label's text.
  int captionLeft = Right(shoot) + kGap;
  for (const PixelRect& button : extras.buttons) captionLeft = std::max(captionLeft, Right(button) + kGap);
  const PixelRect underCaption = Span(captionLeft, std::max(captionBottom, Bottom(shoot)) + 1,
                                      Right(panel) - kGap, Bottom(panel));
  int left = Right(power) + kGap;
  if (const HitPointCircle& c = extras.hitPoint; !Empty(c) && c.y + c.radius + 1 > Bottom(shoot)) {
    left = std::max(left, static_cast<int>(std::ceil(c.x + c.radius + 1)) + kGap);
  }
  places.reason = underCaption.height >= 2 * kLine || !extras.buttons.empty()
                      ? underCaption
                      : Span(left, Bottom(shoot) + 1, player.left - kGap, Bottom(panel));
  return places;
}

int TrayCapacity(const PixelRect& tray) {
  return std::max((tray.width + 1) / kStep, 0) * std::max((tray.height + 1) / kStep, 0);
}

PixelRect TrayBallRect(const PixelRect& tray, int index, int count) {
  const int rows = std::max((tray.height + 1) / kStep, 1);
  int columns = std::max((tray.width + 1) / kStep, 1);
  int step = kStep;
  if (count > columns * rows) {
    // More than the tray holds: the columns close up, the balls overlap.
    columns = (count + rows - 1) / rows;
    step = std::max((tray.width - kTrayBall) / std::max(columns - 1, 1), 1);
  }
  return {tray.left + (index % columns) * step, tray.top + (index / columns) * kStep, kTrayBall,
          kTrayBall};
}

Picture SmallBallPicture(const Picture& texture, int diameter) {
  Picture small(diameter, diameter);
  if (texture.width <= 0 || texture.height <= 0) return small;
  for (int y = 0; y < diameter; ++y) {
    const int y0 = y * texture.height / diameter;
    const int y1 = std::max((y + 1) * texture.height / diameter, y0 + 1);
    for (int x = 0; x < diameter; ++x) {
      const int x0 = x * texture.width / diameter;
      const int x1 = std::max((x + 1) * texture.width / diameter, x0 + 1);
      long sum[3] = {0, 0, 0};
      for (int sy = y0; sy < y1; ++sy) {
        for (int sx = x0; sx < x1; ++sx) {
          const std::uint8_t* p = texture.At(sx, sy);
          for (int c = 0; c < 3; ++c) sum[c] += p[c];
        }
      }
      const long n = static_cast<long>(y1 - y0) * (x1 - x0);
      for (int c = 0; c < 3; ++c) small.At(x, y)[c] = static_cast<std::uint8_t>((sum[c] + n / 2) / n);
    }
  }
  return small;
}

std::string ReasonText(const PanelNotes& notes, Language language) { return VerdictText(notes.reason, language); }

const char* GamesWonCaption(Language language) {
  return language == Language::English ? "Won" : "胜";
}

std::string GamesWonScore(const PanelNotes& notes) {
  return std::to_string(notes.gamesWon[0]) + ":" + std::to_string(notes.gamesWon[1]);
}

bool CounterShown(const PanelNotes& notes) { return notes.gamesWon[0] + notes.gamesWon[1] > 0; }

}  // namespace vellicor
