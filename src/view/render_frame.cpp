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

void RenderFrame(Device* device, Sprite* sprite, FrameScene& scene) {
  if (!device || !sprite) return;
  device->SetTransform(Transform::View, scene.ViewMatrix());
  device->SetTransform(Transform::Projection, scene.ProjectionMatrix());
  ClearFrame(*device);
  device->BeginScene();
  scene.DrawTable();
  scene.DrawBalls();
  sprite->Begin();
  for (const Sticker sticker : kAllStickers) {
    if (scene.StickerVisible(sticker)) scene.DrawSticker(sticker, *sprite);
  }
  sprite->End();
  const Vector3 up = scene.ActiveCamera() == 1 ? MakeVector3(0, 1, 0) : scene.ArrowPosition();
  scene.DrawArrow(scene.EyePosition(), up);
  device->EndScene();
  device->Present();
}

bool RenderFrame(Device* device, Sprite* sprite, FrameScene& scene, FrameMemory& memory) {
  if (!device || !sprite) return false;
  // A scene that cannot tell its inputs is never known to rest: in full.
  bool coarse = false;
  if (!scene.DescribeFrame(memory.next_)) {
    memory.valid_ = false;
  } else if (memory.valid_ && SameFrameInputs(memory.next_, memory.last_)) {
    if (memory.refining_ == nullptr || !memory.refining_->PictureCoarse()) {
      ++memory.reused_;
      device->Present();
      return false;
    }
    ++memory.refined_;
  } else {
    // Swapped, not copied: the vectors keep their storage from frame to frame.
    std::swap(memory.last_, memory.next_);
    memory.valid_ = true;
    coarse = true;
  }
  if (memory.refining_ != nullptr) memory.refining_->DrawCoarse(coarse);
  ++memory.drawn_;
  RenderFrame(device, sprite, scene);
  return true;
}

}  // namespace vellicor
