// The inside of GlDevice, shared by its two sources: gl_device.cpp (the
// targets it draws into, their sizes and samples, the backdrop, the state
// the calls set) and gl_device_drawing.cpp (the state applied to GL, the
// draws, the clears, the buffers and textures it hands out). Internal to
// src/platform.
#pragma once

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdint>
#include <functional>

#include "platform/device_state.h"
#include "platform/gl_device.h"
#include "platform/gl_program_cache.h"

namespace vellicor {

namespace gl_detail {

// Black with depth 1 over the whole bound framebuffer, as a new device is;
// leaves every mask open and the scissor off.
inline void ClearBoundAsNew() {
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClearDepth(1.0);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDisable(GL_SCISSOR_TEST);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

inline GLenum BlendFactor(std::uint32_t blend) {
  switch (blend) {
    case kBlendZero: return GL_ZERO;
    case kBlendOne: return GL_ONE;
    case kBlendSrcColor: return GL_SRC_COLOR;
    case kBlendInvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case kBlendSrcAlpha: return GL_SRC_ALPHA;
    case kBlendInvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case kBlendDestAlpha: return GL_DST_ALPHA;
    case kBlendInvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case kBlendDestColor: return GL_DST_COLOR;
    case kBlendInvDestColor: return GL_ONE_MINUS_DST_COLOR;
    default: return GL_ONE;
  }
}

inline GLenum CompareFunction(std::uint32_t cmp) {
  switch (cmp) {
    case kCmpNever: return GL_NEVER;
    case kCmpLess: return GL_LESS;
    case kCmpEqual: return GL_EQUAL;
    case kCmpGreater: return GL_GREATER;
    case kCmpNotEqual: return GL_NOTEQUAL;
    case kCmpGreaterEqual: return GL_GEQUAL;
    case kCmpAlways: return GL_ALWAYS;
    default: return GL_LEQUAL;
  }
}

inline GLenum PrimitiveMode(Primitive type) {
  switch (type) {
    case Primitive::PointList: return GL_POINTS;
    case Primitive::LineList: return GL_LINES;
    case Primitive::LineStrip: return GL_LINE_STRIP;
    case Primitive::TriangleStrip: return GL_TRIANGLE_STRIP;
    case Primitive::TriangleFan: return GL_TRIANGLE_FAN;
    default: return GL_TRIANGLES;
  }
}

inline Vector3 Rgb(const Vector4& c) { return {c.x, c.y, c.z}; }

// Pixels of the back buffer: columns [x0, x1), rows [y0, y1) from the top.
struct PixelBox {
  std::int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Empty() const { return x0 >= x1 || y0 >= y1; }
  bool Contains(const PixelBox& b) const { return b.Empty() || (x0 <= b.x0 && y0 <= b.y0 && b.x1 <= x1 && b.y1 <= y1); }
};

inline PixelBox Union(const PixelBox& a, const PixelBox& b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// What one buffer holds outside a region: every pixel of the back buffer
// outside `changed` has the value a clear with `value` leaves.
template <typename T>
struct KnownOutside {
  PixelBox changed;
  T value{};

  // A clear of `box` to `clearValue`, made over the whole buffer when `whole`.
  void Cleared(const PixelBox& box, T clearValue, bool whole) {
    if (whole) {
      changed = {};
      value = clearValue;
    } else if (!(clearValue == value)) {
      changed = Union(changed, box);
    } else if (box.Contains(changed)) {
      changed = {};
    }
  }
};

class GlVertexBuffer : public VertexBuffer {
 public:
  GlVertexBuffer(std::uint32_t id, std::uint32_t length, std::uint32_t fvf) : VertexBuffer(id, length, fvf) {
    glGenBuffers(1, &name);
  }
  ~GlVertexBuffer() override { glDeleteBuffers(1, &name); }
  GLuint name = 0;
  std::uint64_t uploaded = 0;
};

class GlIndexBuffer : public IndexBuffer {
 public:
  GlIndexBuffer(std::uint32_t id, std::uint32_t length) : IndexBuffer(id, length) { glGenBuffers(1, &name); }
  ~GlIndexBuffer() override { glDeleteBuffers(1, &name); }
  GLuint name = 0;
  std::uint64_t uploaded = 0;
};

class GlTexture : public Texture {
 public:
  GlTexture(std::uint32_t id, std::uint32_t width, std::uint32_t height) : Texture(id, width, height) {
    glGenTextures(1, &name);
  }
  ~GlTexture() override { glDeleteTextures(1, &name); }
  GLuint name = 0;
};

inline void Upload(GLenum target, GLuint name, const Buffer& buffer, std::uint64_t& uploaded) {
  glBindBuffer(target, name);
  if (uploaded != buffer.Revision()) {
    glBufferData(target, buffer.Length(), buffer.Bytes(), GL_STATIC_DRAW);
    uploaded = buffer.Revision();
  }
}

}  // namespace gl_detail

struct GlDevice::Impl {
  std::uint32_t width = 0, height = 0;
  GLuint framebuffer = 0, colour = 0, depth = 0, vao = 0, sampler = 0;
  // With multisampling the frame is drawn into samplesFramebuffer (colour
  // and depth renderbuffers of `samples` samples each) and resolved into
  // framebuffer's colour texture before anyone reads it, unless it is
  // drawn coarse: then into framebuffer itself, with its own depth.
  std::uint32_t samples = 0;
  GLuint samplesFramebuffer = 0, samplesColour = 0, samplesDepth = 0;
  std::uint64_t resolvedSerial = 0;
  bool coarse = false;
  // The backdrop of coarse frames: colour and depth in framebuffer's formats
  // (so that the copy is a plain copy of memory), drawn into while
  // drawingBackdrop; the draws leave the picture's serial as it was.
  GLuint backdropFramebuffer = 0, backdropColour = 0, backdropDepth = 0;
  bool backdropKept = false, drawingBackdrop = false, coarseBeforeBackdrop = false;
  std::uint64_t serialBeforeBackdrop = 0;
  // Where the last clear or draw went: the picture is in the coarse target.
  bool pictureCoarse = false;
  bool Sampled() const { return samples > 0 && !coarse; }
  ProgramCache programs;
  // GL clears part of a target by drawing a quad over it, but a clear of the
  // whole target costs next to nothing on a software renderer. The game's
  // viewport leaves one column of the back buffer out, which no frame draws
  // into; while that stays true, clearing the whole target with the
  // viewport's values leaves the same picture as clearing the viewport.
  // One of each for the coarse target, the multisampled one and the backdrop.
  gl_detail::KnownOutside<PackedColour> colourKnown[3];
  gl_detail::KnownOutside<float> depthKnown[3];
  int TargetIndex() const { return drawingBackdrop ? 2 : Sampled() ? 1 : 0; }
  gl_detail::KnownOutside<PackedColour>& ColourOutside() { return colourKnown[TargetIndex()]; }
  gl_detail::KnownOutside<float>& DepthOutside() { return depthKnown[TargetIndex()]; }
  // Both targets hold black and depth 1 everywhere.
  void ForgetOutside() {
    for (auto& known : colourKnown) known = {};
    for (auto& known : depthKnown) known = {{}, 1.0f};
  }
  DeviceState state;
  Vector3 eye;
  std::uint32_t nextId = 1;
  std::function<void()> presentHandler;
  std::uint64_t pictureSerial = 0;

  // The target of the next clear or draw, which then holds the picture.
  void BindTarget() {
    if (drawingBackdrop) {
      if (backdropFramebuffer == 0) MakeBackdrop();
      glBindFramebuffer(GL_FRAMEBUFFER, backdropFramebuffer);
      return;
    }
    if (Sampled() && samplesFramebuffer == 0) MakeSampledTargets();
    glBindFramebuffer(GL_FRAMEBUFFER, Sampled() ? samplesFramebuffer : framebuffer);
    pictureCoarse = samples > 0 && coarse;
  }
  // The colour texture, its framebuffer and the depth at width x height;
  // throws when the driver will not have them.
  void MakeTargets();
  // The multisampled pair, made when a frame is first drawn with samples
  // (with a software renderer's coarse frames, not before a frame at rest):
  // at a large size they are tens of megabytes to map and clear, most of what
  // the first frame would cost more than without samples.
  void MakeSampledTargets();
  void DeleteTargets();
  void MakeBackdrop();
  // Copies colour and depth of one framebuffer of width x height into another.
  void CopyTarget(GLuint from, GLuint to) const;
  // Copies the multisampled picture into the colour texture, once per picture.
  void Resolve();
  void ApplyViewport(bool wholeTarget) const {
    if (wholeTarget) {
      glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
      glDepthRange(0.0, 1.0);
      return;
    }
    const Viewport& vp = state.viewport;
    // Viewports count rows from the top, GL from the bottom.
    glViewport(static_cast<GLint>(vp.X), static_cast<GLint>(height) - static_cast<GLint>(vp.Y + vp.Height),
               static_cast<GLsizei>(vp.Width), static_cast<GLsizei>(vp.Height));
    glDepthRange(vp.MinZ, vp.MaxZ);
  }
  void Prepare();
  gl_detail::PixelBox ViewportBox() const {
    const Viewport& vp = state.viewport;
    return {vp.X, vp.Y, static_cast<std::int64_t>(vp.X) + vp.Width, static_cast<std::int64_t>(vp.Y) + vp.Height};
  }
  gl_detail::PixelBox TargetBox() const { return {0, 0, width, height}; }
  // Pixels a draw of `count` vertices from `first` may write, judged before
  // the draw; the whole target where that is not easily bounded.
  gl_detail::PixelBox DrawnBox(Primitive type, bool indexed, std::uint32_t first, std::uint32_t count) const;
  void NoteDrawn(const gl_detail::PixelBox& box) {
    ColourOutside().changed = gl_detail::Union(ColourOutside().changed, box);
    if (state.RenderStateValue(RenderState::ZEnable) != kZbFalse && state.RenderStateValue(RenderState::ZWriteEnable)) {
      DepthOutside().changed = gl_detail::Union(DepthOutside().changed, box);
    }
  }
};

}  // namespace vellicor
