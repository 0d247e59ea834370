/*
 * Implements the OpenGL device. Each Set* call only stores into the DeviceState held by Impl, and
 * only stage 0, stream 0 and light indices below kMaxLights are kept. Pictures go to an offscreen
 * framebuffer of width x height. When multisampling is on, Resolve blits a multisampled
 * framebuffer into it before pixels are read, and a backdrop framebuffer is filled between
 * BeginBackdrop and EndBackdrop and copied back by RestoreBackdrop. pictureSerial numbers the
 * pictures so one picture is resolved once. The constructor needs a current desktop OpenGL 3.3
 * context with clip control.
 */
#include "platform/gl_device.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/device_state.h"
#include "platform/gl_device_impl.h"
#include "platform/gl_program_cache.h"
#include "platform/gl_shader_sources.h"
#include "core/error.h"

namespace vellicor {

using namespace gl_detail;

// Makes the back buffer: an RGBA8 colour texture with a single level (MAX_LEVEL 0 makes it
// complete without mipmaps), a 24-bit depth renderbuffer, and the framebuffer that joins them.
// That framebuffer is left bound, so a following ClearBoundAsNew clears it.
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

// Same pattern as MakeTargets, with storage of samples samples per pixel. The new framebuffer
// stays bound for ClearBoundAsNew, and slot 1 of colourKnown and depthKnown then records it as
// cleared to depth 1.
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

// Holds the backdrop at the back-buffer size, colour and depth. Slot 2 of colourKnown and
// depthKnown records its clear, so RestoreBackdrop can hand those values to slot 0 together with
// the pixels.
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

// Blits colour and depth pixel for pixel. Depth may only be blitted with GL_NEAREST, and the
// scissor test is turned off because it would clip the blit. Leaves from bound for reading and to
// bound for drawing.
void GlDevice::Impl::CopyTarget(GLuint from, GLuint to) const {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
  glDisable(GL_SCISSOR_TEST);
  glBlitFramebuffer(0, 0, static_cast<GLint>(width), static_cast<GLint>(height), 0, 0, static_cast<GLint>(width),
                    static_cast<GLint>(height), GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
}

// The backdrop and multisampled objects exist only when they were made, so they are deleted only
// when their id is non-zero; the main target is always deleted. Every id is then zeroed. Clearing
// backdropKept makes RestoreBackdrop return false until a new backdrop is drawn.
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

// Returns without work when there is no multisampling, no multisampled framebuffer, the picture is
// coarse, or this picture was already resolved. Because of the serial comparison, reading one
// picture twice blits only once.
void GlDevice::Impl::Resolve() {
  if (samples == 0 || pictureCoarse || samplesFramebuffer == 0 || resolvedSerial == pictureSerial) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, samplesFramebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
  glDisable(GL_SCISSOR_TEST);
  glBlitFramebuffer(0, 0, static_cast<GLint>(width), static_cast<GLint>(height), 0, 0, static_cast<GLint>(width),
                    static_cast<GLint>(height), GL_COLOR_BUFFER_BIT, GL_NEAREST);
  // Rebinds the multisampled framebuffer after the blit.
  glBindFramebuffer(GL_FRAMEBUFFER, samplesFramebuffer);
  resolvedSerial = pictureSerial;
}

GlDevice::GlDevice(std::uint32_t width, std::uint32_t height) : impl_(std::make_unique<Impl>()) {
  Impl& d = *impl_;
  // Accepts sizes from 1 to 16384 pixels on each side.
  if (width == 0 || height == 0 || width > 16384 || height > 16384) {
    throw GameError(kPlatformError, "back buffer of " + std::to_string(width) + " x " + std::to_string(height) +
                                        " pixels is not possible");
  }
  // epoxy reports the version as ten times major plus minor, so 33 is 3.3; the desktop check rules
  // out OpenGL ES.
  if (epoxy_gl_version() < 33 || epoxy_is_desktop_gl() == 0) {
    throw GameError(kPlatformError, "no current OpenGL 3.3 context");
  }
  d.width = width;
  d.height = height;
  d.state.viewport = Viewport{0, 0, width, height, 0.0f, 1.0f};

  // The program of the base state: a driver that cannot build it fails here
  // rather than at the first draw.
  ProgramKey base;
  // The literals equal the DeviceState defaults: colorOp 4 is kTopModulate, colorArg1 2 is
  // kTaTexture, alphaOp 2 is kTopSelectArg1 and alphaArg1 2 is kTaTexture.
  base.lighting = true;
  base.colorOp = 4;
  base.colorArg1 = 2;
  base.alphaOp = 2;
  base.alphaArg1 = 2;
  d.programs.Get(base);

  d.MakeTargets();
  glGenVertexArrays(1, &d.vao);
  // Game textures wrap on both axes, as the texture coordinates of the meshes may run past 0..1.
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
  // Checked once, after every creation call, so an error raised by any of them is reported here.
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
  // Clamps the request to GL_MAX_SAMPLES, and fewer than 2 means no multisampling. For example, 8
  // on a driver allowing 4 gives 4, and 1 gives 0.
  if (samples > 0) {
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    samples = std::min<std::uint32_t>(samples, static_cast<std::uint32_t>(std::max(most, 0)));
    if (samples < 2) samples = 0;
  }
  // An unchanged size and sample count keeps the targets and the current picture.
  if (width == d.width && height == d.height && samples == d.samples) return;
  // Only the main target is made again; the multisampled and backdrop targets are left deleted,
  // with ids 0.
  d.DeleteTargets();
  d.width = width;
  d.height = height;
  d.samples = samples;
  d.MakeTargets();
  // As a new device: black, depth 1, the viewport kept inside (the
  // multisampled target when it is made).
  glBindFramebuffer(GL_FRAMEBUFFER, d.framebuffer);
  // As a new device: black, depth 1, the viewport kept inside (the multisampled target when it is
  // made).
  ClearBoundAsNew();
  d.pictureCoarse = false;
  d.ForgetOutside();
  // Clamps the stored viewport again against the new size.
  SetViewport(d.state.viewport);
  ++d.pictureSerial;
  // The cleared picture gets a new number that is already marked resolved, so Resolve does not
  // blit over it.
  d.resolvedSerial = d.pictureSerial;
  if (GLenum error = glGetError(); error != GL_NO_ERROR) {
    throw GameError(kPlatformError, "OpenGL error " + std::to_string(error) + " while resizing the back buffer");
  }
}

std::uint32_t GlDevice::Samples() const { return impl_->samples; }
void GlDevice::DrawCoarse(bool coarse) { impl_->coarse = coarse; }
bool GlDevice::PictureCoarse() const { return impl_->pictureCoarse; }

// A backdrop is kept only with multisampling, and a second Begin before End is refused. The coarse
// flag and serial are saved so that EndBackdrop can put them back.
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
  // Restoring the serial means the backdrop draws do not count as a new picture, so the picture
  // already shown and resolved stays as it is.
  d.pictureSerial = d.serialBeforeBackdrop;
  d.backdropKept = true;
  // A software renderer draws what was issued only when a flush or a read
  // asks for it: the backdrop drawn while a picture rests is drawn now, not
  // at the first moving frame that copies it.
  glFlush();
}

bool GlDevice::RestoreBackdrop() {
  Impl& d = *impl_;
  // Only a coarse frame with a kept backdrop may use it, and never while the backdrop is still
  // being drawn.
  if (d.samples == 0 || !d.coarse || !d.backdropKept || d.drawingBackdrop) return false;
  ++d.pictureSerial;
  d.CopyTarget(d.backdropFramebuffer, d.framebuffer);
  // The back buffer now holds the backdrop's pixels, so it takes on the clear values recorded for
  // the backdrop as well.
  d.colourKnown[0] = d.colourKnown[2];
  d.depthKnown[0] = d.depthKnown[2];
  d.pictureCoarse = true;
  return true;
}

bool GlDevice::SoftwareRenderer() const {
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  // A renderer string of null reads as empty, which matches no name and gives false.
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
  // Resolve runs first, so a full picture is read after its multisampled pixels are blitted into
  // the back buffer.
  impl_->Resolve();
  const Impl& d = *impl_;
  std::vector<std::uint32_t> bottomUp(static_cast<std::size_t>(d.width) * d.height);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, d.framebuffer);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  // BGRA bytes are the packed ARGB value on a little-endian machine.
  glReadPixels(0, 0, static_cast<GLsizei>(d.width), static_cast<GLsizei>(d.height), GL_BGRA, GL_UNSIGNED_BYTE,
               bottomUp.data());
  std::vector<std::uint32_t> topDown(bottomUp.size());
  // OpenGL returns the bottom row first; this copy flips the rows to top row first. With a height
  // of 3, output row 0 is read row 2.
  for (std::uint32_t row = 0; row < d.height; ++row) {
    std::memcpy(&topDown[static_cast<std::size_t>(row) * d.width],
                &bottomUp[static_cast<std::size_t>(d.height - 1 - row) * d.width], d.width * 4u);
  }
  return topDown;
}

// Values are stored unchecked.
void GlDevice::SetRenderState(RenderState state, std::uint32_t value) { impl_->state.renderStates[state] = value; }
std::uint32_t GlDevice::GetRenderState(RenderState state) const { return impl_->state.RenderStateValue(state); }

void GlDevice::SetTextureStageState(std::uint32_t stage, StageState type, std::uint32_t value) {
  // Stages other than 0 are dropped on set and read back as 0.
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
  // Any kind other than View or Projection reads as World.
  return s.world;
}

void GlDevice::SetMaterial(const Material& material) { impl_->state.material = material; }
void GlDevice::SetLight(std::uint32_t index, const Light& light) {
  // Indices of kMaxLights or more are ignored.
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
  // Only stream 0 is kept.
  if (stream != 0) return;
  impl_->state.stream = buffer;
  impl_->state.stride = stride;
}
void GlDevice::SetIndices(IndexBuffer* buffer, std::uint32_t baseVertexIndex) {
  // The device keeps only the pointer; the buffer must outlive every draw that uses it.
  impl_->state.indices = buffer;
  impl_->state.baseVertex = baseVertexIndex;
}
void GlDevice::SetTexture(std::uint32_t stage, Texture* texture) {
  // Only stage 0 keeps a texture.
  if (stage == 0) impl_->state.texture = texture;
}

// Binds the whole GL state a draw needs.
}  // namespace vellicor
