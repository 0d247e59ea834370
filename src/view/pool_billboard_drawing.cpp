// The billboard's device half: its square in a vertex buffer, its picture,
// and the drawing turned towards the eye.
#include "core/error.h"
#include "platform/buffer_copy.h"
#include "platform/image_file.h"
#include "view/pool_billboard.h"

namespace vellicor {

void PoolBillboard::CreateBillboard(const std::string& file, float height, float width, Device& device) {
  try {
    device_ = &device;
    const PackedColour white = 0xFFFFFFFFu;
    // The anchor is the middle of the bottom edge; the picture's top row at the top.
    const BillboardVertex vertices[4] = {
        {-width / 2, height, 0, white, 0, 0},
        {width / 2, height, 0, white, 1, 0},
        {-width / 2, 0, 0, white, 0, 1},
        {width / 2, 0, 0, white, 1, 1},
    };
    Stride = sizeof(BillboardVertex);
    VertexBuffer = device.CreateVertexBuffer(4 * Stride, 0, kFvfBillboardVertex, kPoolDefault);
    if (!VertexBuffer) throw GameError(kErrorBillboard, "Unable to create a billboard");
    FillVertexBuffer(*VertexBuffer, 0, 4 * Stride, 0, vertices);
    Texture = CreateTextureFromFile(device, file);
  } catch (const GameError& error) {
    throw GameError(kErrorBillboard, "Unable to create a billboard", error.what());
  }
}

void PoolBillboard::DrawBillboard(const Vector3& eye, const Vector3& upReference) {
  if (!device_ || !Visible) return;
  Device& d = *device_;
  // A frame whose z looks at the eye and whose y leans towards the up reference.
  Vector3 towardsEye = Subtract(eye, Position);
  Vector3 across = Cross(towardsEye, upReference);
  towardsEye = Normalize(towardsEye);
  across = Normalize(across);
  const Vector3 up = Cross(across, towardsEye);
  World = Matrix4{{{across.x, across.y, across.z, 0},
                   {up.x, up.y, up.z, 0},
                   {towardsEye.x, towardsEye.y, towardsEye.z, 0},
                   {Position.x, Position.y, Position.z, 1}}};

  d.SetRenderState(RenderState::AlphaBlendEnable, 1);
  d.SetRenderState(RenderState::Lighting, 0);
  d.SetTextureStageState(0, StageState::AlphaOp, kTopSelectArg1);
  d.SetTextureStageState(0, StageState::AlphaArg1, kTaTexture);
  d.SetVertexShader(kFvfBillboardVertex);
  d.SetStreamSource(0, VertexBuffer.get(), Stride);
  d.SetTexture(0, Texture.get());
  d.SetTransform(Transform::World, World);
  d.DrawPrimitive(Primitive::TriangleStrip, 0, 2);

  d.SetTextureStageState(0, StageState::AlphaOp, kTopSelectArg1);
  d.SetTextureStageState(0, StageState::AlphaArg1, kTaDiffuse);
  d.SetRenderState(RenderState::Lighting, 1);
  d.SetRenderState(RenderState::AlphaBlendEnable, 0);
}

}  // namespace vellicor
