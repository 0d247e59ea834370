// Pictures drawn in screen pixels over the frame: the screen stickers.
// Between Begin and End every Draw lays one rectangle of a texture at a pixel
// position of the back buffer, texel for pixel (no filtering), its colour and
// alpha multiplied by a packed colour and blended over what is there, with no
// depth test. End puts back every state Begin changed.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/device.h"

namespace vellicor {

struct SourceRect {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;  // texture pixels; right and bottom exclusive
};

struct Float2 {
  float x = 0, y = 0;
};

class Sprite {
 public:
  // Makes the sprite's vertex buffer once; throws GameError(kPlatformError)
  // when the device gives none.
  explicit Sprite(Device& device);

  void Begin();
  // source: the part of the texture drawn (nullptr: all of it). It is scaled
  // by scaling, turned by rotation (radians, clockwise on screen) about
  // rotationCentre (pixels of the scaled picture) and its top-left corner is
  // put at translation (pixels of the back buffer, origin top-left).
  void Draw(Texture& texture, const SourceRect* source, Float2 scaling, Float2 rotationCentre, float rotation,
            Float2 translation, PackedColour colour);
  void End();

 private:
  Device& device_;
  std::unique_ptr<VertexBuffer> quad_;
  struct Saved {
    RenderState render;
    StageState stageState;
    bool stage;
    std::uint32_t value;
  };
  static constexpr int kSaved = 16;
  Saved saved_[kSaved] = {};
  bool begun_ = false;
};

}  // namespace vellicor
