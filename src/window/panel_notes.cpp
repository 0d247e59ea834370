#include "window/panel_notes.h"

#include <algorithm>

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

}  // namespace

NotesPlaces PlaceNotes(const PixelRect& panel, const PixelRect& power, const PixelRect& shoot,
                       const PixelRect& player, int captionBottom) {
  NotesPlaces places;
  const int top = panel.top + kGap;
  // Either side of the shoot label: player 1's tray towards the power box,
  // the games won and player 2's tray towards the player label.
  places.trays[0] = Span(Right(power) + kGap, top, shoot.left - kGap, Bottom(shoot));
  places.counter = Span(Right(shoot) + kGap, top, player.left - kGap, top + kLine);
  places.trays[1] = Span(Right(shoot) + kGap, Bottom(places.counter) + kGap, player.left - kGap,
                         Bottom(shoot));
  // The reason: under the label's text where two lines fit (the game-over
  // line leaves room), else under the shoot label, from tray to tray.
  const PixelRect underCaption = Span(Right(shoot) + kGap, std::max(captionBottom, Bottom(shoot)) + 1,
                                      Right(panel) - kGap, Bottom(panel));
  places.reason = underCaption.height >= 2 * kLine
                      ? underCaption
                      : Span(Right(power) + kGap, Bottom(shoot) + 1, player.left - kGap, Bottom(panel));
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

const std::string& ReasonText(const PanelNotes& notes, Language language) {
  return language == Language::English ? notes.reasonEnglish : notes.reasonChinese;
}

const char* GamesWonCaption(Language language) {
  return language == Language::English ? "Won" : "胜";
}

std::string GamesWonScore(const PanelNotes& notes) {
  return std::to_string(notes.gamesWon[0]) + ":" + std::to_string(notes.gamesWon[1]);
}

bool CounterShown(const PanelNotes& notes) { return notes.gamesWon[0] + notes.gamesWon[1] > 0; }

}  // namespace vellicor
