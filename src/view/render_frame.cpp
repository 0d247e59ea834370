#include "view/render_frame.h"

namespace vellicor {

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
  for (int index = 1; index <= kStickerCount; ++index) {
    if (scene.StickerVisible(index)) scene.DrawSticker(index, *sprite);
  }
  sprite->End();
  const Vector3 up = scene.ActiveCamera() == 1 ? MakeVector3(0, 1, 0) : scene.ArrowPosition();
  scene.DrawArrow(scene.EyePosition(), up);
  device->EndScene();
  device->Present();
}

}  // namespace vellicor
