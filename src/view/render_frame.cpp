#include "view/render_frame.h"

#include <cstring>
#include <utility>

namespace vellicor {
namespace {

template <typename T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

bool SameFrameInputs(const FrameInputs& a, const FrameInputs& b) {
  if (a.activeCamera != b.activeCamera || !SameBits(a.view, b.view) ||
      !SameBits(a.projection, b.projection) || !SameBits(a.eye, b.eye) ||
      a.balls.size() != b.balls.size() || a.stickerVisible != b.stickerVisible ||
      a.arrowVisible != b.arrowVisible || a.viewWidth != b.viewWidth ||
      a.viewHeight != b.viewHeight) {
    return false;
  }
  for (std::size_t i = 0; i < a.balls.size(); ++i) {
    if (a.balls[i].visible != b.balls[i].visible) return false;
    if (a.balls[i].visible && !SameBits(a.balls[i].matrix, b.balls[i].matrix)) return false;
  }
  for (const Sticker sticker : kAllStickers) {
    if (a.stickerVisible[sticker] && a.stickerColour[sticker] != b.stickerColour[sticker]) return false;
  }
  // A hidden arrow draws nothing wherever it stands.
  return !a.arrowVisible || SameBits(a.arrowPosition, b.arrowPosition);
}

void ClearFrame(Device& device) { device.Clear(kClearTarget | kClearZBuffer, 0, 1.0f, 0); }

namespace {

// What a frame does with the backdrop of a refining device.
enum class BackdropUse { None, Keep, Restore };

// The frame's order; with a backdrop restored, the copy stands for the clear
// and the table. Returns whether the device now keeps this frame's backdrop.
bool DrawFrame(Device& device, Sprite& sprite, FrameScene& scene, RefiningDevice* refining, BackdropUse use) {
  device.SetTransform(Transform::View, scene.ViewMatrix());
  device.SetTransform(Transform::Projection, scene.ProjectionMatrix());
  bool kept = false;
  if (use == BackdropUse::Restore && refining->RestoreBackdrop()) {
    kept = true;
    device.BeginScene();
  } else {
    ClearFrame(device);
    device.BeginScene();
    scene.DrawTable();
    // A backdrop that could not be restored is kept again: the camera stands.
    if (use != BackdropUse::None) kept = refining->KeepBackdrop();
  }
  scene.DrawBalls();
  sprite.Begin();
  for (const Sticker sticker : kAllStickers) {
    if (scene.StickerVisible(sticker)) scene.DrawSticker(sticker, sprite);
  }
  sprite.End();
  const Vector3 up = scene.ActiveCamera() == 1 ? MakeVector3(0, 1, 0) : scene.ArrowPosition();
  scene.DrawArrow(scene.EyePosition(), up);
  device.EndScene();
  device.Present();
  return kept;
}

// Whether two frames' tables are drawn alike: the same camera on a view of
// the same size.
bool SameBackdrop(const FrameInputs& a, const FrameInputs& b) {
  return SameBits(a.view, b.view) && SameBits(a.projection, b.projection) && SameBits(a.eye, b.eye) &&
         a.viewWidth == b.viewWidth && a.viewHeight == b.viewHeight;
}

}  // namespace

void RenderFrame(Device* device, Sprite* sprite, FrameScene& scene) {
  if (!device || !sprite) return;
  DrawFrame(*device, *sprite, scene, nullptr, BackdropUse::None);
}

bool RenderFrame(Device* device, Sprite* sprite, FrameScene& scene, FrameMemory& memory) {
  if (!device || !sprite) return false;
  // A scene that cannot tell its inputs is never known to rest: in full.
  bool coarse = false, cameraStill = false;
  if (!scene.DescribeFrame(memory.next_)) {
    memory.valid_ = false;
    memory.backdropKept_ = false;
  } else if (memory.valid_ && SameFrameInputs(memory.next_, memory.last_)) {
    if (memory.refining_ == nullptr || !memory.refining_->PictureCoarse()) {
      ++memory.reused_;
      device->Present();
      return false;
    }
    ++memory.refined_;
  } else {
    cameraStill = memory.valid_ && SameBackdrop(memory.next_, memory.last_);
    // Swapped, not copied: the vectors keep their storage from frame to frame.
    std::swap(memory.last_, memory.next_);
    memory.valid_ = true;
    coarse = true;
  }
  BackdropUse use = BackdropUse::None;
  if (memory.refining_ != nullptr) {
    memory.refining_->DrawCoarse(coarse);
    // The backdrop is kept at the second frame of a standing camera (the
    // first may be the last of a flight) and serves the frames after it.
    if (coarse && memory.backdropKept_ && SameBackdrop(memory.last_, memory.backdrop_)) {
      use = BackdropUse::Restore;
    } else if (coarse && cameraStill) {
      use = BackdropUse::Keep;
    }
  }
  ++memory.drawn_;
  const bool kept = DrawFrame(*device, *sprite, scene, memory.refining_, use);
  if (use == BackdropUse::Keep || (use == BackdropUse::Restore && !kept)) {
    memory.backdropKept_ = kept;
    if (kept) memory.backdrop_ = memory.last_;
  }
  if (use == BackdropUse::Restore && kept) ++memory.backdropped_;
  return true;
}

}  // namespace vellicor
