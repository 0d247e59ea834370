/*
 * Places a sticker, records from hit tests whether the pointer is over it, and picks its colour
 * for drawing. PlaceSticker sets the rectangle that HitTest measures, HitTest sets Hovered, and
 * ColourAt reads Hovered to return either the base colour or the pulse.
 */
#include "view/screen_sticker.h"

#include <cmath>

namespace vellicor {

void ScreenSticker::PlaceSticker(float x, float y, float width, float height,
                                 PackedColour colour) {
  // Width and height are rounded to whole pixels, so a width of 99.6 gives right = 100.
  SourceRect = {0, 0, static_cast<std::int32_t>(std::lround(width)),
                static_cast<std::int32_t>(std::lround(height))};
  Translation = {x, y};
  BaseColour = colour;
  Scaling = {1, 1};
  // For a 100 x 40 sticker the centre is (50, 20).
  RotationCentre = {
      static_cast<float>(SourceRect.left) + static_cast<float>(SourceRect.right - SourceRect.left) / 2,
      static_cast<float>(SourceRect.top) + static_cast<float>(SourceRect.bottom - SourceRect.top) / 2};
  Rotation = 0;
}

void ScreenSticker::SetPulse(const Vector4& colourA, const Vector4& colourB, float speed) {
  PulseColourA = colourA;
  PulseColourB = colourB;
  PulseSpeed = speed;
}

bool ScreenSticker::HitTest(float x, float y) {
  const float left = static_cast<float>(SourceRect.left) + Translation.x;
  const float right = left + static_cast<float>(SourceRect.right - SourceRect.left) * Scaling.x;
  const float top = static_cast<float>(SourceRect.top) + Translation.y;
  const float bottom = top + static_cast<float>(SourceRect.bottom - SourceRect.top) * Scaling.y;
  Hovered = x >= left && x <= right && y >= top && y <= bottom;
  return Hovered;
}

PackedColour ScreenSticker::PickDrawColour(double secondsSinceMidnight) {
  DrawColour = ColourAt(secondsSinceMidnight);
  return DrawColour;
}

PackedColour ScreenSticker::ColourAt(double secondsSinceMidnight) const {
  if (!Hovered) return BaseColour;
  const float seconds = static_cast<float>(secondsSinceMidnight);
  // Maps the sine's -1..1 onto 0..1, so the colour swings fully between the two pulse colours and
  // sits midway whenever the sine is 0.
  const float t = (std::sin(PulseSpeed * seconds) + 1) / 2;
  const Vector4 c = LerpColour(PulseColourA, PulseColourB, t);
  return PackColour(c.x, c.y, c.z, c.w);
}

}  // namespace vellicor
