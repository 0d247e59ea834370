// The sticker's picture half: its texture and its draw through the sprite.
#include "platform/image_file.h"
#include "view/screen_sticker.h"

namespace vellicor {

void ScreenSticker::CreateSticker(const std::string& file, Format format, float x, float y, float width,
                                  float height, PackedColour colour, Device& device) {
  PlaceSticker(x, y, width, height, colour);
  // Exact pixels: SourceRect picks the picture's top-left width x height.
  Texture = CreateTextureFromFileEx(device, file, format);
}

void ScreenSticker::DrawSticker(Sprite& sprite, double secondsSinceMidnight, vellicor::Texture* picture) {
  if (!Texture) return;
  const PackedColour colour = PickDrawColour(secondsSinceMidnight);
  const vellicor::SourceRect source{SourceRect.left, SourceRect.top, SourceRect.right, SourceRect.bottom};
  sprite.Draw(picture ? *picture : *Texture, &source, {Scaling.x, Scaling.y}, {RotationCentre.x, RotationCentre.y}, Rotation,
              {Translation.x, Translation.y}, colour);
}

}  // namespace vellicor
