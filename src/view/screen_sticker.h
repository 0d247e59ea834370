// ScreenSticker: a picture message laid over the 3D view in pixels of the
// view (whose turn it is, a foul, a win, the colour choice). It can serve as
// a button: HitTest tells whether a point lies on it, and a sticker found
// under the pointer pulses between two colours when drawn.
//
// This header holds the state half, which the game drives and which needs no
// graphics device. The picture half (loading the picture with the device and
// drawing it through the sprite) lives in its own source file and adds
// CreateSticker and DrawSticker on top of PlaceSticker and PickDrawColour.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/math.h"
#include "platform/device.h"
#include "platform/sprite.h"

namespace vellicor {

// The stickers, named after their pictures. They are drawn in this order,
// and scenario files name them by these numbers (PushOut and TwoFouls are
// nine-ball's).
enum class Sticker : std::int16_t {
  Player1 = 1,
  Player2 = 2,
  FreeBall = 3,
  EightBall = 4,
  Wins = 5,
  Breaks = 6,
  Foul = 7,
  ChooseColour = 8,
  Red = 9,
  Yellow = 10,
  PushOut = 11,   // a push-out declared or to be answered
  TwoFouls = 12,  // the warning before a third foul
};
inline constexpr int kStickerCount = 12;

// Every sticker, in drawing order.
inline constexpr std::array<Sticker, kStickerCount> kAllStickers{
    Sticker::Player1, Sticker::Player2, Sticker::FreeBall,     Sticker::EightBall,
    Sticker::Wins,    Sticker::Breaks,  Sticker::Foul,         Sticker::ChooseColour,
    Sticker::Red,     Sticker::Yellow,  Sticker::PushOut,      Sticker::TwoFouls,
};

// One value per sticker (its place, its picture, whether it shows),
// reached by the sticker itself.
template <typename T>
struct PerSticker {
  std::array<T, kStickerCount> items{};

  T& operator[](Sticker sticker) { return items[Slot(sticker)]; }
  const T& operator[](Sticker sticker) const { return items[Slot(sticker)]; }
  bool operator==(const PerSticker&) const = default;

 private:
  static constexpr std::size_t Slot(Sticker sticker) { return static_cast<std::size_t>(sticker) - 1; }
};

class ScreenSticker {
 public:
  // The place half of creation: top-left corner (x, y) and size in pixels of
  // the view (the size is rounded to whole pixels), drawing colour ARGB.
  void PlaceSticker(float x, float y, float width, float height, PackedColour colour);
  // Stores the pulse; colours r, g, b, a in 0..1, speed in radians per second.
  void SetPulse(const Vector4& colourA, const Vector4& colourB, float speed);
  // Whether (x, y), in pixels of the view, lies on the sticker, all four
  // edges included; the answer is kept in Hovered. Ignores Visible.
  bool HitTest(float x, float y);
  // The colour of the next draw, kept in DrawColour: the pulse while
  // Hovered, at secondsSinceMidnight of the wall clock, else BaseColour.
  PackedColour PickDrawColour(double secondsSinceMidnight);
  // The colour PickDrawColour would give, without keeping it.
  PackedColour ColourAt(double secondsSinceMidnight) const;

  struct Rect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
  };
  struct Point {
    float x = 0, y = 0;
  };

  Rect SourceRect;          // pixels of the picture drawn: (0, 0, width, height)
  Point RotationCentre;     // centre of SourceRect
  float Rotation = 0;       // radians
  Point Scaling;            // (1, 1) once placed
  Point Translation;        // top-left corner, pixels of the view
  PackedColour BaseColour = 0;
  PackedColour DrawColour = 0;
  bool Visible = false;
  Vector4 PulseColourA{}, PulseColourB{};
  float PulseSpeed = 0;     // radians per second
  bool Hovered = false;

  // ---- The picture half (screen_sticker_drawing.cpp) ----
  // Loads the picture from file exactly as it is (Format::A8R8G8B8 or X8R8G8B8) and
  // places the sticker (PlaceSticker). A missing or unreadable picture throws
  // the loader's error. The device must outlive the sticker.
  void CreateSticker(const std::string& file, Format format, float x, float y, float width, float height,
                     PackedColour colour, Device& device);
  // Draws through the sprite, between the caller's Begin and End, in the
  // colour PickDrawColour gives for the wall clock's secondsSinceMidnight.
  // picture: another look's picture of the same size in its place (nullptr:
  // the sticker's own).
  void DrawSticker(Sprite& sprite, double secondsSinceMidnight, vellicor::Texture* picture = nullptr);

  std::unique_ptr<vellicor::Texture> Texture;
};

}  // namespace vellicor
