// Drawing one frame of the game.
//
// RenderFrame knows the order of a frame, not the objects in it: the game
// adapts its table, balls, cameras, stickers and arrow to FrameScene.
#pragma once

#include "core/math.h"
#include "platform/device.h"
#include "platform/sprite.h"
#include "view/screen_sticker.h"

namespace vellicor {

// What a frame shows; the game's module state behind a narrow face.
class FrameScene {
 public:
  virtual ~FrameScene() = default;
  virtual int ActiveCamera() const = 0;               // 1 the play camera, 2 the top camera
  virtual Matrix4 ViewMatrix() const = 0;             // of the active camera
  virtual Matrix4 ProjectionMatrix() const = 0;       // of the active camera
  virtual Vector3 EyePosition() const = 0;            // of the active camera, table units
  virtual void DrawTable() = 0;
  virtual void DrawBalls() = 0;                       // balls, then their shadows
  virtual bool StickerVisible(int index) const = 0;   // index 1..10
  virtual void DrawSticker(int index, Sprite& sprite) = 0;
  virtual Vector3 ArrowPosition() const = 0;          // the arrow's anchor
  // Draws nothing while the arrow is hidden.
  virtual void DrawArrow(const Vector3& eye, const Vector3& upReference) = 0;
};

// View and projection of the active camera, clear (black, depth 1), begin,
// table, balls, the visible stickers in index order between the sprite's
// begin and end, the arrow (up reference (0, 1, 0) under the play camera, its
// own anchor under the top camera), end, present. With no device (or no
// sprite yet) it returns at once without touching the scene.
void RenderFrame(Device* device, Sprite* sprite, FrameScene& scene);

// The clear of every frame (also used once at start-up).
void ClearFrame(Device& device);

}  // namespace vellicor
