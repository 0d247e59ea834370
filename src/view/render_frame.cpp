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
      a.viewHeight != b.viewHeight || a.style != b.style || a.ballSet != b.ballSet ||
      a.cueVisible != b.cueVisible) {
    return false;
  }
  if (a.cueVisible && !SameBits(a.cue, b.cue)) return false;
  if (a.ghostVisible != b.ghostVisible) return false;
  if (a.ghostVisible && (!SameBits(a.ghost, b.ghost) || !SameBits(a.objectBall, b.objectBall))) return false;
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

void ClearFrame(Device& device, PackedColour colour) { device.Clear(kClearTarget | kClearZBuffer, colour, 1.0f, 0); }

namespace {

// The frame's order; from a backdrop restored, the copy stands for the clear
// and the table. Returns whether the backdrop was restored.
bool DrawFrame(Device& device, Sprite& sprite, FrameScene& scene, RefiningDevice* backdrop) {
  device.SetTransform(Transform::View, scene.ViewMatrix());
  device.SetTransform(Transform::Projection, scene.ProjectionMatrix());
  const bool restored = backdrop != nullptr && backdrop->RestoreBackdrop();
  if (!restored) ClearFrame(device, scene.BackgroundColour());
  device.BeginScene();
  if (!restored) scene.DrawTable();
  scene.DrawBalls();
  scene.DrawCue();
  sprite.Begin();
  for (const Sticker sticker : kAllStickers) {
    if (scene.StickerVisible(sticker)) scene.DrawSticker(sticker, sprite);
  }
  sprite.End();
  const Vector3 up = scene.ActiveCamera() == 1 ? MakeVector3(0, 1, 0) : scene.ArrowPosition();
  scene.DrawArrow(scene.EyePosition(), up);
  device.EndScene();
  device.Present();
  return restored;
}

// The camera's fields alone, which are all a backdrop is drawn from.
void CopyCamera(FrameInputs& to, const FrameInputs& from) {
  to.activeCamera = from.activeCamera;
  to.view = from.view;
  to.projection = from.projection;
  to.eye = from.eye;
  to.viewWidth = from.viewWidth;
  to.viewHeight = from.viewHeight;
  to.style = from.style;
}

// Whether two frames' tables are drawn alike: the same camera on a view of
// the same size, in the same look.
bool SameBackdrop(const FrameInputs& a, const FrameInputs& b) {
  return SameBits(a.view, b.view) && SameBits(a.projection, b.projection) && SameBits(a.eye, b.eye) &&
         a.viewWidth == b.viewWidth && a.viewHeight == b.viewHeight && a.style == b.style;
}

}  // namespace

void RenderFrame(Device* device, Sprite* sprite, FrameScene& scene) {
  if (!device || !sprite) return;
  DrawFrame(*device, *sprite, scene, nullptr);
}

bool FrameMemory::HasBackdropOfLast() const { return backdropKept_ && SameBackdrop(last_, backdrop_); }

// The clear and the table as seen by the camera of `camera` into the
// backdrop. The table's drawing reads no camera but the device's transforms.
void FrameMemory::DrawBackdrop(Device& device, FrameScene& scene, const FrameInputs& camera) {
  backdropKept_ = refining_->BeginBackdrop();
  if (!backdropKept_) return;
  device.SetTransform(Transform::View, camera.view);
  device.SetTransform(Transform::Projection, camera.projection);
  ClearFrame(device, scene.BackgroundColour());
  scene.DrawTable();
  refining_->EndBackdrop();
  CopyCamera(backdrop_, camera);
}

// A picture at rest: the backdrop of the moving frames that may follow is
// drawn now, once, so that the first of them costs no more than the others.
// A shot that switches to the top camera shows that camera from its first
// frame on: the backdrop is the top camera's, not the one shown at rest.
void FrameMemory::DrawBackdropAtRest(Device& device, FrameScene& scene) {
  CopyCamera(afterRest_, last_);
  scene.DescribeCameraAfterRest(afterRest_);
  if (backdropKept_ && SameBackdrop(afterRest_, backdrop_)) return;
  DrawBackdrop(device, scene, afterRest_);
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
      if (memory.refining_ != nullptr) memory.DrawBackdropAtRest(*device, scene);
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
  bool fromBackdrop = false;
  if (memory.refining_ != nullptr) {
    memory.refining_->DrawCoarse(coarse);
    // A camera that stood since the last frame (not the last of a flight) is
    // likely to stand on: its backdrop serves the frames after this one.
    if (coarse && cameraStill && !memory.HasBackdropOfLast() && !scene.LeadingIntoLaunch()) {
      memory.DrawBackdrop(*device, scene, memory.last_);
    }
    fromBackdrop = coarse && memory.HasBackdropOfLast();
  }
  ++memory.drawn_;
  if (DrawFrame(*device, *sprite, scene, fromBackdrop ? memory.refining_ : nullptr)) {
    ++memory.backdropped_;
  } else if (fromBackdrop) {
    memory.backdropKept_ = false;  // the device has lost it (resized)
  }
  return true;
}

}  // namespace vellicor
