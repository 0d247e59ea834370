#include "platform/gl_device.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/device_state.h"
#include "platform/gl_program_cache.h"
#include "platform/gl_shader_sources.h"
#include "core/error.h"

namespace vellicor {

namespace {

// Black with depth 1 over the whole bound framebuffer, as a new device is;
// leaves every mask open and the scissor off.
void ClearBoundAsNew() {
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClearDepth(1.0);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDisable(GL_SCISSOR_TEST);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

GLenum BlendFactor(std::uint32_t blend) {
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

GLenum CompareFunction(std::uint32_t cmp) {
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

GLenum PrimitiveMode(Primitive type) {
  switch (type) {
    case Primitive::PointList: return GL_POINTS;
    case Primitive::LineList: return GL_LINES;
    case Primitive::LineStrip: return GL_LINE_STRIP;
    case Primitive::TriangleStrip: return GL_TRIANGLE_STRIP;
    case Primitive::TriangleFan: return GL_TRIANGLE_FAN;
    default: return GL_TRIANGLES;
  }
}

Vector3 Rgb(const Vector4& c) { return {c.x, c.y, c.z}; }

// Pixels of the back buffer: columns [x0, x1), rows [y0, y1) from the top.
struct PixelBox {
  std::int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Empty() const { return x0 >= x1 || y0 >= y1; }
  bool Contains(const PixelBox& b) const { return b.Empty() || (x0 <= b.x0 && y0 <= b.y0 && b.x1 <= x1 && b.y1 <= y1); }
};

PixelBox Union(const PixelBox& a, const PixelBox& b) {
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

void Upload(GLenum target, GLuint name, const Buffer& buffer, std::uint64_t& uploaded) {
  glBindBuffer(target, name);
  if (uploaded != buffer.Revision()) {
    glBufferData(target, buffer.Length(), buffer.Bytes(), GL_STATIC_DRAW);
    uploaded = buffer.Revision();
  }
}
}  // namespace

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
  KnownOutside<PackedColour> colourKnown[3];
  KnownOutside<float> depthKnown[3];
  int TargetIndex() const { return drawingBackdrop ? 2 : Sampled() ? 1 : 0; }
  KnownOutside<PackedColour>& ColourOutside() { return colourKnown[TargetIndex()]; }
  KnownOutside<float>& DepthOutside() { return depthKnown[TargetIndex()]; }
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
  PixelBox ViewportBox() const {
    const Viewport& vp = state.viewport;
    return {vp.X, vp.Y, static_cast<std::int64_t>(vp.X) + vp.Width, static_cast<std::int64_t>(vp.Y) + vp.Height};
  }
  PixelBox TargetBox() const { return {0, 0, width, height}; }
  // Pixels a draw of `count` vertices from `first` may write, judged before
  // the draw; the whole target where that is not easily bounded.
  PixelBox DrawnBox(Primitive type, bool indexed, std::uint32_t first, std::uint32_t count) const;
  void NoteDrawn(const PixelBox& box) {
    ColourOutside().changed = Union(ColourOutside().changed, box);
    if (state.RenderStateValue(RenderState::ZEnable) != kZbFalse && state.RenderStateValue(RenderState::ZWriteEnable)) {
      DepthOutside().changed = Union(DepthOutside().changed, box);
    }
  }
};

void GlDevice::Impl::MakeTargets() {
  glGenTextures(1, &colour);
  glBindTexture(GL_TEXTURE_2D, colour);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0, GL_BGRA,
               GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glGenRenderbuffers(1, &depth);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, static_cast<GLsizei>(width),
                        static_cast<GLsizei>(height));
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    throw GameError(kPlatformError, "OpenGL framebuffer of the back buffer is incomplete");
  }
}

void GlDevice::Impl::MakeSampledTargets() {
  glGenRenderbuffers(1, &samplesColour);
  glBindRenderbuffer(GL_RENDERBUFFER, samplesColour);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, static_cast<GLsizei>(samples), GL_RGBA8,
                                   static_cast<GLsizei>(width), static_cast<GLsizei>(height));
  glGenRenderbuffers(1, &samplesDepth);
  glBindRenderbuffer(GL_RENDERBUFFER, samplesDepth);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, static_cast<GLsizei>(samples), GL_DEPTH_COMPONENT24,
                                   static_cast<GLsizei>(width), static_cast<GLsizei>(height));
  glGenFramebuffers(1, &samplesFramebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, samplesFramebuffer);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, samplesColour);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, samplesDepth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    throw GameError(kPlatformError, "OpenGL multisampled framebuffer of the back buffer is incomplete");
  }
  ClearBoundAsNew();
  colourKnown[1] = {};
  depthKnown[1] = {{}, 1.0f};
}

void GlDevice::Impl::MakeBackdrop() {
  glGenTextures(1, &backdropColour);
  glBindTexture(GL_TEXTURE_2D, backdropColour);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0, GL_BGRA,
               GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glGenRenderbuffers(1, &backdropDepth);
  glBindRenderbuffer(GL_RENDERBUFFER, backdropDepth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, static_cast<GLsizei>(width),
                        static_cast<GLsizei>(height));
  glGenFramebuffers(1, &backdropFramebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, backdropFramebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, backdropColour, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, backdropDepth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    throw GameError(kPlatformError, "OpenGL framebuffer of the backdrop is incomplete");
  }
  ClearBoundAsNew();
  colourKnown[2] = {};
  depthKnown[2] = {{}, 1.0f};
}

void GlDevice::Impl::CopyTarget(GLuint from, GLuint to) const {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
  glDisable(GL_SCISSOR_TEST);
  glBlitFramebuffer(0, 0, static_cast<GLint>(width), static_cast<GLint>(height), 0, 0, static_cast<GLint>(width),
                    static_cast<GLint>(height), GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
}

void GlDevice::Impl::DeleteTargets() {
  if (backdropFramebuffer != 0) glDeleteFramebuffers(1, &backdropFramebuffer);
  if (backdropColour != 0) glDeleteTextures(1, &backdropColour);
  if (backdropDepth != 0) glDeleteRenderbuffers(1, &backdropDepth);
  backdropFramebuffer = backdropColour = backdropDepth = 0;
  backdropKept = drawingBackdrop = false;
  if (samplesFramebuffer != 0) glDeleteFramebuffers(1, &samplesFramebuffer);
  if (samplesColour != 0) glDeleteRenderbuffers(1, &samplesColour);
  if (samplesDepth != 0) glDeleteRenderbuffers(1, &samplesDepth);
  glDeleteFramebuffers(1, &framebuffer);
  glDeleteRenderbuffers(1, &depth);
  glDeleteTextures(1, &colour);
  samplesFramebuffer = samplesColour = samplesDepth = framebuffer = depth = colour = 0;
}

void GlDevice::Impl::Resolve() {
  if (samples == 0 || pictureCoarse || samplesFramebuffer == 0 || resolvedSerial == pictureSerial) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, samplesFramebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
  glDisable(GL_SCISSOR_TEST);
  glBlitFramebuffer(0, 0, static_cast<GLint>(width), static_cast<GLint>(height), 0, 0, static_cast<GLint>(width),
                    static_cast<GLint>(height), GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, samplesFramebuffer);
  resolvedSerial = pictureSerial;
}

GlDevice::GlDevice(std::uint32_t width, std::uint32_t height) : impl_(std::make_unique<Impl>()) {
  Impl& d = *impl_;
  if (width == 0 || height == 0 || width > 16384 || height > 16384) {
    throw GameError(kPlatformError, "back buffer of " + std::to_string(width) + " x " + std::to_string(height) +
                                        " pixels is not possible");
  }
  if (epoxy_gl_version() < 33 || epoxy_is_desktop_gl() == 0) {
    throw GameError(kPlatformError, "no current OpenGL 3.3 context");
  }
  d.width = width;
  d.height = height;
  d.state.viewport = Viewport{0, 0, width, height, 0.0f, 1.0f};

  // The program of the base state: a driver that cannot build it fails here
  // rather than at the first draw.
  ProgramKey base;
  base.lighting = true;
  base.colorOp = 4;
  base.colorArg1 = 2;
  base.alphaOp = 2;
  base.alphaArg1 = 2;
  d.programs.Get(base);

  d.MakeTargets();
  glGenVertexArrays(1, &d.vao);
  glGenSamplers(1, &d.sampler);
  glSamplerParameteri(d.sampler, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glSamplerParameteri(d.sampler, GL_TEXTURE_WRAP_T, GL_REPEAT);

  // Depth 0..1 as the game's projection matrices produce it.
  if (epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control")) {
    glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
  } else {
    throw GameError(kPlatformError, "OpenGL lacks clip control (depth range 0..1)");
  }
  // The column right of a viewport one pixel narrower than the target is
  // never cleared by a frame: start it black.
  ClearBoundAsNew();
  d.ForgetOutside();
  if (GLenum error = glGetError(); error != GL_NO_ERROR) {
    throw GameError(kPlatformError, "OpenGL error " + std::to_string(error) + " while creating the device");
  }
}

GlDevice::~GlDevice() {
  Impl& d = *impl_;
  d.programs.DeleteAll();
  glDeleteSamplers(1, &d.sampler);
  glDeleteVertexArrays(1, &d.vao);
  d.DeleteTargets();
}

void GlDevice::Resize(std::uint32_t width, std::uint32_t height, std::uint32_t samples) {
  Impl& d = *impl_;
  if (width == 0 || height == 0 || width > 16384 || height > 16384) {
    throw GameError(kPlatformError, "back buffer of " + std::to_string(width) + " x " + std::to_string(height) +
                                        " pixels is not possible");
  }
  if (samples > 0) {
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    samples = std::min<std::uint32_t>(samples, static_cast<std::uint32_t>(std::max(most, 0)));
    if (samples < 2) samples = 0;
  }
  if (width == d.width && height == d.height && samples == d.samples) return;
  d.DeleteTargets();
  d.width = width;
  d.height = height;
  d.samples = samples;
  d.MakeTargets();
  // As a new device: black, depth 1, the viewport kept inside (the
  // multisampled target when it is made).
  glBindFramebuffer(GL_FRAMEBUFFER, d.framebuffer);
  ClearBoundAsNew();
  d.pictureCoarse = false;
  d.ForgetOutside();
  SetViewport(d.state.viewport);
  ++d.pictureSerial;
  d.resolvedSerial = d.pictureSerial;
  if (GLenum error = glGetError(); error != GL_NO_ERROR) {
    throw GameError(kPlatformError, "OpenGL error " + std::to_string(error) + " while resizing the back buffer");
  }
}

std::uint32_t GlDevice::Samples() const { return impl_->samples; }
void GlDevice::DrawCoarse(bool coarse) { impl_->coarse = coarse; }
bool GlDevice::PictureCoarse() const { return impl_->pictureCoarse; }

bool GlDevice::BeginBackdrop() {
  Impl& d = *impl_;
  if (d.samples == 0 || d.drawingBackdrop) return false;
  d.drawingBackdrop = true;
  d.coarseBeforeBackdrop = d.coarse;
  d.coarse = true;
  d.serialBeforeBackdrop = d.pictureSerial;
  return true;
}

void GlDevice::EndBackdrop() {
  Impl& d = *impl_;
  if (!d.drawingBackdrop) return;
  d.drawingBackdrop = false;
  d.coarse = d.coarseBeforeBackdrop;
  d.pictureSerial = d.serialBeforeBackdrop;
  d.backdropKept = true;
  // A software renderer draws what was issued only when a flush or a read
  // asks for it: the backdrop drawn while a picture rests is drawn now, not
  // at the first moving frame that copies it.
  glFlush();
}

bool GlDevice::RestoreBackdrop() {
  Impl& d = *impl_;
  if (d.samples == 0 || !d.coarse || !d.backdropKept || d.drawingBackdrop) return false;
  ++d.pictureSerial;
  d.CopyTarget(d.backdropFramebuffer, d.framebuffer);
  d.colourKnown[0] = d.colourKnown[2];
  d.depthKnown[0] = d.depthKnown[2];
  d.pictureCoarse = true;
  return true;
}

bool GlDevice::SoftwareRenderer() const {
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const std::string renderer = name ? name : "";
  for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"}) {
    if (renderer.find(software) != std::string::npos) return true;
  }
  return false;
}
std::uint32_t GlDevice::BackBufferWidth() const { return impl_->width; }
std::uint32_t GlDevice::BackBufferHeight() const { return impl_->height; }
std::uint32_t GlDevice::ColourTexture() const { return impl_->colour; }
std::uint32_t GlDevice::Framebuffer() const { return impl_->framebuffer; }
void GlDevice::SetPresentHandler(std::function<void()> handler) { impl_->presentHandler = std::move(handler); }
void GlDevice::Finish() const { glFinish(); }
std::uint64_t GlDevice::PictureSerial() const { return impl_->pictureSerial; }

std::vector<std::uint32_t> GlDevice::ReadPixels() const {
  impl_->Resolve();
  const Impl& d = *impl_;
  std::vector<std::uint32_t> bottomUp(static_cast<std::size_t>(d.width) * d.height);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, d.framebuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  // BGRA bytes are the packed ARGB value on a little-endian machine.
  glReadPixels(0, 0, static_cast<GLsizei>(d.width), static_cast<GLsizei>(d.height), GL_BGRA, GL_UNSIGNED_BYTE,
               bottomUp.data());
  std::vector<std::uint32_t> topDown(bottomUp.size());
  for (std::uint32_t row = 0; row < d.height; ++row) {
    std::memcpy(&topDown[static_cast<std::size_t>(row) * d.width],
                &bottomUp[static_cast<std::size_t>(d.height - 1 - row) * d.width], d.width * 4u);
  }
  return topDown;
}

void GlDevice::SetRenderState(RenderState state, std::uint32_t value) { impl_->state.renderStates[state] = value; }
std::uint32_t GlDevice::GetRenderState(RenderState state) const { return impl_->state.RenderStateValue(state); }

void GlDevice::SetTextureStageState(std::uint32_t stage, StageState type, std::uint32_t value) {
  if (stage == 0) impl_->state.stageStates[type] = value;
}
std::uint32_t GlDevice::GetTextureStageState(std::uint32_t stage, StageState type) const {
  return stage == 0 ? impl_->state.StageStateValue(type) : 0;
}

void GlDevice::SetTransform(Transform kind, const Matrix4& matrix) {
  DeviceState& s = impl_->state;
  if (kind == Transform::World) s.world = matrix;
  if (kind == Transform::Projection) s.projection = matrix;
  if (kind == Transform::View) {
    s.view = matrix;
    // The eye sits in the fourth row of the view's inverse (the camera's world matrix).
    Matrix4 camera = InvertMatrix(matrix);
    impl_->eye = {camera.m[3][0], camera.m[3][1], camera.m[3][2]};
  }
}

Matrix4 GlDevice::GetTransform(Transform kind) const {
  const DeviceState& s = impl_->state;
  if (kind == Transform::View) return s.view;
  if (kind == Transform::Projection) return s.projection;
  return s.world;
}

void GlDevice::SetMaterial(const Material& material) { impl_->state.material = material; }
void GlDevice::SetLight(std::uint32_t index, const Light& light) {
  if (index < kMaxLights) impl_->state.lights[index] = light;
}
void GlDevice::LightEnable(std::uint32_t index, bool enable) {
  if (index < kMaxLights) impl_->state.lightOn[index] = enable;
}
void GlDevice::SetViewport(const Viewport& viewport) {
  Viewport vp = viewport;
  // Keep the rectangle inside the back buffer, as the pipeline demands.
  vp.X = std::min(vp.X, impl_->width);
  vp.Y = std::min(vp.Y, impl_->height);
  vp.Width = std::min(vp.Width, impl_->width - vp.X);
  vp.Height = std::min(vp.Height, impl_->height - vp.Y);
  impl_->state.viewport = vp;
}
void GlDevice::SetVertexShader(std::uint32_t fvf) { impl_->state.fvf = fvf; }
void GlDevice::SetStreamSource(std::uint32_t stream, VertexBuffer* buffer, std::uint32_t stride) {
  if (stream != 0) return;
  impl_->state.stream = buffer;
  impl_->state.stride = stride;
}
void GlDevice::SetIndices(IndexBuffer* buffer, std::uint32_t baseVertexIndex) {
  impl_->state.indices = buffer;
  impl_->state.baseVertex = baseVertexIndex;
}
void GlDevice::SetTexture(std::uint32_t stage, Texture* texture) {
  if (stage == 0) impl_->state.texture = texture;
}

// Binds the whole GL state a draw needs.
void GlDevice::Impl::Prepare() {
  const DeviceState& s = state;
  const bool pretransformed = (s.fvf & kFvfXyzRhw) != 0;
  const bool wrap = (s.RenderStateValue(RenderState::Wrap0) & kWrapU) != 0 && !pretransformed;
  auto* texture = static_cast<GlTexture*>(s.texture);
  const bool lighting = s.RenderStateValue(RenderState::Lighting) != 0;

  Vector3 direction[kShaderLights], diffuse[kShaderLights], specular[kShaderLights], lightAmbient[kShaderLights];
  int count = 0;
  for (std::uint32_t i = 0; i < kMaxLights && count < kShaderLights; ++i) {
    if (!s.lightOn[i] || s.lights[i].Type != kLightDirectional) continue;
    direction[count] = s.lights[i].Direction;
    diffuse[count] = Rgb(s.lights[i].Diffuse);
    specular[count] = Rgb(s.lights[i].Specular);
    lightAmbient[count] = Rgb(s.lights[i].Ambient);
    ++count;
  }

  ProgramKey key;
  key.pretransformed = pretransformed;
  // Screen vertices skip lighting; unlit vertices skip the lights.
  key.lighting = lighting && !pretransformed;
  key.specularOn = key.lighting && s.RenderStateValue(RenderState::SpecularEnable) != 0;
  key.lightCount = key.lighting ? count : 0;
  key.hasTexture = texture != nullptr;
  key.wrapU = wrap;
  key.colorOp = FoldOp(s.StageStateValue(StageState::ColorOp));
  key.colorArg1 = FoldArg(s.StageStateValue(StageState::ColorArg1));
  key.colorArg2 = FoldArg(s.StageStateValue(StageState::ColorArg2));
  key.alphaOp = FoldOp(s.StageStateValue(StageState::AlphaOp));
  key.alphaArg1 = FoldArg(s.StageStateValue(StageState::AlphaArg1));
  key.alphaArg2 = FoldArg(s.StageStateValue(StageState::AlphaArg2));
  const Program& program = programs.Get(key);
  const Uniforms& u = program.uniforms;

  BindTarget();
  glUseProgram(program.name);
  glBindVertexArray(vao);
  ApplyViewport(pretransformed);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_STENCIL_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

  if (s.RenderStateValue(RenderState::ZEnable) != kZbFalse) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(CompareFunction(s.RenderStateValue(RenderState::ZFunc)));
    glDepthMask(s.RenderStateValue(RenderState::ZWriteEnable) ? GL_TRUE : GL_FALSE);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  // Front faces are clockwise on screen; "cull counter-clockwise" culls the backs.
  const std::uint32_t cull = s.RenderStateValue(RenderState::CullMode);
  if (cull == kCullCcw || cull == kCullCw) {
    glEnable(GL_CULL_FACE);
    glFrontFace(cull == kCullCcw ? GL_CW : GL_CCW);
    glCullFace(GL_BACK);
  } else {
    glDisable(GL_CULL_FACE);
  }
  if (s.RenderStateValue(RenderState::AlphaBlendEnable)) {
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(BlendFactor(s.RenderStateValue(RenderState::SrcBlend)),
                BlendFactor(s.RenderStateValue(RenderState::DestBlend)));
  } else {
    glDisable(GL_BLEND);
  }
  const std::uint32_t fill = s.RenderStateValue(RenderState::FillMode);
  glPolygonMode(GL_FRONT_AND_BACK, fill == kFillPoint ? GL_POINT : fill == kFillWireframe ? GL_LINE : GL_FILL);

  // Texture stage 0.
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture ? texture->name : 0);
  glBindSampler(0, sampler);
  glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER,
                      s.StageStateValue(StageState::MinFilter) == kTexfLinear ? GL_LINEAR : GL_NEAREST);
  glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER,
                      s.StageStateValue(StageState::MagFilter) == kTexfLinear ? GL_LINEAR : GL_NEAREST);
  glUniform1i(u.texture, 0);

  // Transforms and lighting.
  glUniformMatrix4fv(u.world, 1, GL_FALSE, &s.world.m[0][0]);
  glUniformMatrix4fv(u.view, 1, GL_FALSE, &s.view.m[0][0]);
  glUniformMatrix4fv(u.projection, 1, GL_FALSE, &s.projection.m[0][0]);
  glUniform2f(u.targetSize, static_cast<float>(width), static_cast<float>(height));
  // A format without normals is still lit (ambient and emissive only).
  glUniform3f(u.eye, eye.x, eye.y, eye.z);
  const PackedColour ambient = s.RenderStateValue(RenderState::Ambient);
  glUniform3f(u.globalAmbient, ((ambient >> 16) & 0xFF) / 255.0f, ((ambient >> 8) & 0xFF) / 255.0f,
              (ambient & 0xFF) / 255.0f);
  const Material& m = s.material;
  glUniform4f(u.matDiffuse, m.Diffuse.x, m.Diffuse.y, m.Diffuse.z, m.Diffuse.w);
  glUniform3f(u.matAmbient, m.Ambient.x, m.Ambient.y, m.Ambient.z);
  glUniform3f(u.matSpecular, m.Specular.x, m.Specular.y, m.Specular.z);
  glUniform3f(u.matEmissive, m.Emissive.x, m.Emissive.y, m.Emissive.z);
  glUniform1f(u.matPower, m.Power);
  if (key.lightCount > 0) {
    glUniform3fv(u.lightDirection, count, &direction[0].x);
    glUniform3fv(u.lightDiffuse, count, &diffuse[0].x);
    glUniform3fv(u.lightSpecular, count, &specular[0].x);
    glUniform3fv(u.lightAmbient, count, &lightAmbient[0].x);
  }

  // Vertex layout from the format code, over stream 0.
  auto* stream = static_cast<GlVertexBuffer*>(s.stream);
  Upload(GL_ARRAY_BUFFER, stream->name, *stream, stream->uploaded);
  const GLsizei stride = static_cast<GLsizei>(s.stride);
  std::uintptr_t offset = 0;
  auto at = [&offset](std::uintptr_t size) {
    const void* p = reinterpret_cast<const void*>(offset);
    offset += size;
    return p;
  };
  glEnableVertexAttribArray(0);
  if (pretransformed) glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, at(16));
  else glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(12));
  if (s.fvf & kFvfNormal) {
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(12));
  } else {
    glDisableVertexAttribArray(1);
    glVertexAttrib3f(1, 0.0f, 0.0f, 0.0f);
  }
  if (s.fvf & kFvfDiffuse) {
    // Packed ARGB lies in memory as the bytes B, G, R, A.
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(4));
  } else {
    glDisableVertexAttribArray(2);
    glVertexAttrib4f(2, 1.0f, 1.0f, 1.0f, 1.0f);
  }
  if (s.fvf & kFvfSpecular) at(4);
  if (s.fvf & kFvfTex1) {
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, at(8));
  } else {
    glDisableVertexAttribArray(3);
    glVertexAttrib2f(3, 0.0f, 0.0f);
  }
}

PixelBox GlDevice::Impl::DrawnBox(Primitive type, bool indexed, std::uint32_t first,
                                  std::uint32_t count) const {
  const DeviceState& s = state;
  const bool triangles =
      type == Primitive::TriangleList || type == Primitive::TriangleStrip || type == Primitive::TriangleFan;
  const std::uint32_t fill = s.RenderStateValue(RenderState::FillMode);
  // Points and lines may reach a pixel beyond the viewport's edge.
  if (!triangles || fill == kFillPoint || fill == kFillWireframe) return TargetBox();
  // Triangles in space are clipped to the viewport.
  if ((s.fvf & kFvfXyzRhw) == 0) return ViewportBox();
  if (indexed) return TargetBox();
  // Screen triangles cover only pixels whose centres lie inside them; one
  // pixel of margin on every side keeps the box on the safe side.
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  const std::uint8_t* bytes = s.stream->Bytes();
  for (std::uint32_t i = 0; i < count; ++i) {
    float xy[2];
    std::memcpy(xy, bytes + static_cast<std::size_t>(first + i) * s.stride, sizeof xy);
    if (!(xy[0] > -1e6f && xy[0] < 1e6f && xy[1] > -1e6f && xy[1] < 1e6f)) return TargetBox();
    if (i == 0 || xy[0] < minX) minX = xy[0];
    if (i == 0 || xy[0] > maxX) maxX = xy[0];
    if (i == 0 || xy[1] < minY) minY = xy[1];
    if (i == 0 || xy[1] > maxY) maxY = xy[1];
  }
  return {static_cast<std::int64_t>(std::floor(minX)) - 1, static_cast<std::int64_t>(std::floor(minY)) - 1,
          static_cast<std::int64_t>(std::ceil(maxX)) + 1, static_cast<std::int64_t>(std::ceil(maxY)) + 1};
}

namespace {
void CheckDraw(bool ok, const std::string& what) {
  if (!ok) throw GameError(kPlatformError, "draw call rejected: " + what);
}
}  // namespace

void GlDevice::DrawPrimitive(Primitive type, std::uint32_t startVertex, std::uint32_t primitiveCount) {
  ++impl_->pictureSerial;
  const DeviceState& s = impl_->state;
  const std::uint32_t count = PrimitiveVertexCount(type, primitiveCount);
  if (count == 0) return;
  CheckDraw(s.stream != nullptr, "no vertex buffer on stream 0");
  CheckDraw(FvfVertexSize(s.fvf) != 0 && s.stride >= FvfVertexSize(s.fvf), "stride smaller than the vertex format");
  CheckDraw((static_cast<std::uint64_t>(startVertex) + count - 1) * s.stride + FvfVertexSize(s.fvf) <=
                s.stream->Length(),
            "vertices past the end of the vertex buffer");
  impl_->Prepare();
  impl_->NoteDrawn(impl_->DrawnBox(type, false, startVertex, count));
  glDrawArrays(PrimitiveMode(type), static_cast<GLint>(startVertex), static_cast<GLsizei>(count));
}

void GlDevice::DrawIndexedPrimitive(Primitive type, std::uint32_t /*minIndex*/, std::uint32_t /*numVertices*/,
                                    std::uint32_t startIndex, std::uint32_t primitiveCount) {
  ++impl_->pictureSerial;
  const DeviceState& s = impl_->state;
  const std::uint32_t count = PrimitiveVertexCount(type, primitiveCount);
  if (count == 0) return;
  CheckDraw(s.stream != nullptr && s.indices != nullptr, "no vertex or index buffer");
  CheckDraw(FvfVertexSize(s.fvf) != 0 && s.stride >= FvfVertexSize(s.fvf), "stride smaller than the vertex format");
  CheckDraw((static_cast<std::uint64_t>(startIndex) + count) * 2 <= s.indices->Length(),
            "indices past the end of the index buffer");
  // Every index must name a vertex inside the stream.
  const auto* indices = reinterpret_cast<const std::uint16_t*>(s.indices->Bytes()) + startIndex;
  std::uint32_t highest = 0;
  for (std::uint32_t i = 0; i < count; ++i) highest = std::max<std::uint32_t>(highest, indices[i]);
  CheckDraw((static_cast<std::uint64_t>(highest) + s.baseVertex) * s.stride + FvfVertexSize(s.fvf) <=
                s.stream->Length(),
            "an index names a vertex past the end of the vertex buffer");
  impl_->Prepare();
  impl_->NoteDrawn(impl_->DrawnBox(type, true, 0, 0));
  auto* ib = static_cast<GlIndexBuffer*>(s.indices);
  Upload(GL_ELEMENT_ARRAY_BUFFER, ib->name, *ib, ib->uploaded);
  glDrawElementsBaseVertex(PrimitiveMode(type), static_cast<GLsizei>(count), GL_UNSIGNED_SHORT,
                           reinterpret_cast<const void*>(static_cast<std::uintptr_t>(startIndex) * 2),
                           static_cast<GLint>(s.baseVertex));
}

void GlDevice::Clear(std::uint32_t flags, PackedColour colour, float z, std::uint32_t /*stencil*/) {
  Impl& d = *impl_;
  ++d.pictureSerial;
  d.BindTarget();
  // Clearing covers the viewport only, like drawing.
  const Viewport& vp = d.state.viewport;
  const PixelBox box = d.ViewportBox();
  KnownOutside<PackedColour>& colourOutside = d.ColourOutside();
  KnownOutside<float>& depthOutside = d.DepthOutside();
  const bool colourAlike =
      !(flags & kClearTarget) || (box.Contains(colourOutside.changed) && colourOutside.value == colour);
  const bool depthAlike = !(flags & kClearZBuffer) || (box.Contains(depthOutside.changed) && depthOutside.value == z);
  const bool whole = box.Contains(d.TargetBox()) || (colourAlike && depthAlike);
  if (whole) {
    glDisable(GL_SCISSOR_TEST);
  } else {
    glEnable(GL_SCISSOR_TEST);
    glScissor(static_cast<GLint>(vp.X), static_cast<GLint>(d.height) - static_cast<GLint>(vp.Y + vp.Height),
              static_cast<GLsizei>(vp.Width), static_cast<GLsizei>(vp.Height));
  }
  if (flags & kClearTarget) colourOutside.Cleared(box, colour, whole);
  if (flags & kClearZBuffer) depthOutside.Cleared(box, z, whole);
  GLbitfield mask = 0;
  if (flags & kClearTarget) {
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(((colour >> 16) & 0xFF) / 255.0f, ((colour >> 8) & 0xFF) / 255.0f, (colour & 0xFF) / 255.0f,
                 ((colour >> 24) & 0xFF) / 255.0f);
    mask |= GL_COLOR_BUFFER_BIT;
  }
  if (flags & kClearZBuffer) {
    glDepthMask(GL_TRUE);
    glClearDepth(z);
    mask |= GL_DEPTH_BUFFER_BIT;
  }
  if (mask) glClear(mask);
  glDisable(GL_SCISSOR_TEST);
}

void GlDevice::BeginScene() {}
void GlDevice::EndScene() { glFlush(); }

void GlDevice::Present() {
  impl_->Resolve();
  if (impl_->presentHandler) impl_->presentHandler();
}

std::unique_ptr<VertexBuffer> GlDevice::CreateVertexBuffer(std::uint32_t length, std::uint32_t /*usage*/,
                                                           std::uint32_t fvf, std::uint32_t /*pool*/) {
  if (length == 0) return nullptr;
  return std::make_unique<GlVertexBuffer>(impl_->nextId++, length, fvf);
}

std::unique_ptr<IndexBuffer> GlDevice::CreateIndexBuffer(std::uint32_t length, std::uint32_t /*usage*/,
                                                         Format format, std::uint32_t /*pool*/) {
  if (length == 0 || format != Format::Index16) return nullptr;
  return std::make_unique<GlIndexBuffer>(impl_->nextId++, length);
}

std::unique_ptr<Texture> GlDevice::CreateTexture(std::uint32_t width, std::uint32_t height,
                                                 const std::uint32_t* argb) {
  GLint limit = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
  if (width == 0 || height == 0 || width > static_cast<std::uint32_t>(limit) ||
      height > static_cast<std::uint32_t>(limit)) {
    throw GameError(kPlatformError, "texture of " + std::to_string(width) + " x " + std::to_string(height) +
                                        " pixels is not possible");
  }
  auto texture = std::make_unique<GlTexture>(impl_->nextId++, width, height);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture->name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  // Row 0 (the picture's top) becomes t = 0, where v = 0 samples.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0, GL_BGRA,
               GL_UNSIGNED_BYTE, argb);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  return texture;
}

}  // namespace vellicor
