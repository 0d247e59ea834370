/*
 * Draws textured rectangles in screen pixels between Begin and End. Begin walks a fixed table of
 * sixteen render and stage-0 states, saving each current value into saved_ before setting the
 * sprite's value, and End writes the saved values back in the same table order. Each Draw fills
 * the single four-vertex buffer made in the constructor and draws it at once, so every Draw
 * overwrites the previous quad.
 */
#include "platform/sprite.h"

#include <cmath>

#include "core/error.h"

namespace vellicor {

namespace {
// One table entry: stage tells which of render and stageState holds the state; the other is left
// value-initialised.
struct Setting {
  RenderState render;     // unless stage
  StageState stageState;  // when stage: a texture-stage state of stage 0
  bool stage;
  std::uint32_t value;
};
constexpr Setting R(RenderState state, std::uint32_t value) { return {state, StageState{}, false, value}; }
constexpr Setting T(StageState state, std::uint32_t value) { return {RenderState{}, state, true, value}; }
constexpr Setting kSpriteStates[] = {
    R(RenderState::ZEnable, kZbFalse),            R(RenderState::CullMode, kCullNone),
    R(RenderState::AlphaBlendEnable, 1),          R(RenderState::SrcBlend, kBlendSrcAlpha),
    R(RenderState::DestBlend, kBlendInvSrcAlpha), R(RenderState::FillMode, kFillSolid),
    R(RenderState::Wrap0, 0),                     R(RenderState::Lighting, 0),
    T(StageState::ColorOp, kTopModulate),         T(StageState::ColorArg1, kTaTexture),
    T(StageState::ColorArg2, kTaDiffuse),         T(StageState::AlphaOp, kTopModulate),
    T(StageState::AlphaArg1, kTaTexture),         T(StageState::AlphaArg2, kTaDiffuse),
    T(StageState::MinFilter, kTexfPoint),         T(StageState::MagFilter, kTexfPoint),
};
// Begin indexes this table up to kSaved from the header, so the two counts must agree.
static_assert(std::size(kSpriteStates) == 16);
}  // namespace

Sprite::Sprite(Device& device) : device_(device) {
  quad_ = device.CreateVertexBuffer(4 * sizeof(ScreenVertex), 0, kFvfScreenVertex, kPoolDefault);
  if (!quad_) throw GameError(kPlatformError, "sprite: the device gives no buffer");
}

void Sprite::Begin() {
  device_.Marker("Sprite.Begin");
  // The old value is read before the sprite's value is set; in the other order End would restore
  // the sprite's own values.
  for (int i = 0; i < kSaved; ++i) {
    const Setting& s = kSpriteStates[i];
    saved_[i] = {s.render, s.stageState, s.stage,
                 s.stage ? device_.GetTextureStageState(0, s.stageState) : device_.GetRenderState(s.render)};
    if (s.stage) device_.SetTextureStageState(0, s.stageState, s.value);
    else device_.SetRenderState(s.render, s.value);
  }
  begun_ = true;
}

void Sprite::Draw(Texture& texture, const SourceRect* source, Float2 scaling, Float2 rotationCentre, float rotation,
                  Float2 translation, PackedColour colour) {
  // With no source rectangle the whole texture is used: a 32 x 16 texture gives {0, 0, 32, 16}.
  const SourceRect rect = source ? *source
                                 : SourceRect{0, 0, static_cast<std::int32_t>(texture.Width()),
                                              static_cast<std::int32_t>(texture.Height())};
  // Size on screen: a 32 x 16 source scaled by (2, 1) covers 64 x 16 pixels.
  const float w = static_cast<float>(rect.right - rect.left) * scaling.x;
  const float h = static_cast<float>(rect.bottom - rect.top) * scaling.y;
  const float c = std::cos(rotation), s = std::sin(rotation);
  // Turns a corner of the scaled picture about rotationCentre, then moves it by translation; with
  // rotation pi/2 about (0, 0) the corner (64, 0) lands at (0, 64), straight below the origin.
  auto place = [&](float x, float y) {
    // Screen y runs down, so a positive angle turns clockwise on screen.
    const float dx = x - rotationCentre.x, dy = y - rotationCentre.y;
    return Float2{rotationCentre.x + dx * c - dy * s + translation.x, rotationCentre.y + dx * s + dy * c + translation.y};
  };
  const float tw = static_cast<float>(texture.Width()), th = static_cast<float>(texture.Height());
  // Source edges over texture size: a left edge of 8 in a 32-wide texture gives u0 0.25.
  const float u0 = static_cast<float>(rect.left) / tw, u1 = static_cast<float>(rect.right) / tw;
  const float v0 = static_cast<float>(rect.top) / th, v1 = static_cast<float>(rect.bottom) / th;
  // Strip order top-left, top-right, bottom-left, bottom-right, so the strip's two triangles share
  // the diagonal from top-right to bottom-left.
  const Float2 p[4] = {place(0, 0), place(w, 0), place(0, h), place(w, h)};
  const ScreenVertex quad[4] = {{p[0].x, p[0].y, 0, 1, colour, u0, v0},
                                {p[1].x, p[1].y, 0, 1, colour, u1, v0},
                                {p[2].x, p[2].y, 0, 1, colour, u0, v1},
                                {p[3].x, p[3].y, 0, 1, colour, u1, v1}};
  quad_->Write(0, sizeof quad, quad);
  device_.SetVertexShader(kFvfScreenVertex);
  device_.SetStreamSource(0, quad_.get(), sizeof(ScreenVertex));
  device_.SetTexture(0, &texture);
  device_.DrawPrimitive(Primitive::TriangleStrip, 0, 2);
}

void Sprite::End() {
  // Only an End after Begin restores states; a second End only writes the marker.
  if (begun_) {
    for (const Saved& s : saved_) {
      if (s.stage) device_.SetTextureStageState(0, s.stageState, s.value);
      else device_.SetRenderState(s.render, s.value);
    }
    begun_ = false;
  }
  device_.Marker("Sprite.End");
}

}  // namespace vellicor
