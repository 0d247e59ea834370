// The device over OpenGL 3.3 core.
//
// One shader program reproduces the fixed-function states the game uses:
// per-vertex lighting by directional lights (emissive + material ambient x
// global ambient + material diffuse x light diffuse x max(N.L, 0), specular
// (N.H)^power added after texturing when enabled), lighting off = the
// vertex's own colour (opaque white without one), stage-0 colour and alpha
// operations (disable, select arg 1 or 2, modulate) over texture and diffuse
// (no texture reads as opaque white), linear or point filtering, the
// cylindrical wrap of u, culling, depth test and write, alpha blending, and
// pre-transformed screen vertices. Left out: fog, dither, stencil, point and
// spot lights, more than one texture stage, vertex colours as material
// sources under lighting.
//
// It draws in whatever GL context is current when it is made and when its
// methods run, into a framebuffer of its own (colour + 24-bit depth) of the
// back-buffer size, multisampled when asked; Present resolves the samples
// and hands the finished frame to a handler. Every call
// re-binds the GL state it needs, so the owner may draw with GL (a blit of the
// frame, a user interface) between calls; the device in turn leaves its own
// framebuffer, program, vertex array and texture bound, so the owner binds
// what it needs (framebuffer 0 for the window) before it draws.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/device.h"

namespace vellicor {

class GlDevice : public Device, public RefiningDevice {
 public:
  // width x height: the back buffer in pixels. Needs a current OpenGL 3.3
  // core context; throws GameError(kPlatformError) naming what failed.
  GlDevice(std::uint32_t width, std::uint32_t height);
  ~GlDevice() override;

  // Makes the back buffer width x height pixels, drawn with `samples`
  // samples per pixel (0: one; more than the driver offers: as many as it
  // offers; their buffers are made at the first frame drawn with them, which
  // throws as this does when the driver will not have them) and resolved at
  // Present and ReadPixels. The new buffer is black
  // with depth 1, as a new device's; the viewport is kept inside it, the
  // colour texture and framebuffer get new names. Throws
  // GameError(kPlatformError) as the constructor does.
  void Resize(std::uint32_t width, std::uint32_t height, std::uint32_t samples = 0);
  std::uint32_t Samples() const;
  // Whether OpenGL runs on the processor (Mesa's llvmpipe and softpipe):
  // there multisampling costs about four times the frame.
  bool SoftwareRenderer() const;
  // RefiningDevice: with samples, a coarse frame is drawn with one sample
  // into the colour texture directly (no resolve) and a full one with all of
  // them; without samples both are the same frame.
  void DrawCoarse(bool coarse) override;
  bool PictureCoarse() const override;
  // Only a device with samples (the sharp view) keeps a backdrop, for its
  // coarse frames: the stretched view's frames stay drawn as they always were.
  bool BeginBackdrop() override;
  void EndBackdrop() override;
  bool RestoreBackdrop() override;

  std::uint32_t BackBufferWidth() const;
  std::uint32_t BackBufferHeight() const;
  // GL name of the back buffer's colour texture (GL_TEXTURE_2D, RGBA8). Its
  // row 0 is the bottom row of the picture, as usual in GL.
  std::uint32_t ColourTexture() const;
  // GL name of the framebuffer holding that texture (a source for
  // glBlitFramebuffer when the window stretches the frame over the view).
  std::uint32_t Framebuffer() const;
  // Called by Present once the frame is complete (the window shows it).
  void SetPresentHandler(std::function<void()> handler);
  // The back buffer as packed ARGB pixels, top row first.
  std::vector<std::uint32_t> ReadPixels() const;
  // Blocks until every issued GL command has finished (benchmarks).
  void Finish() const;
  // Changes whenever a clear or a draw may have changed the back buffer: a
  // Present with the same serial as the last one shows the same picture.
  std::uint64_t PictureSerial() const;

  void SetRenderState(RenderState state, std::uint32_t value) override;
  std::uint32_t GetRenderState(RenderState state) const override;
  void SetTextureStageState(std::uint32_t stage, StageState type, std::uint32_t value) override;
  std::uint32_t GetTextureStageState(std::uint32_t stage, StageState type) const override;
  void SetTransform(Transform kind, const Matrix4& matrix) override;
  Matrix4 GetTransform(Transform kind) const override;
  void SetMaterial(const Material& material) override;
  void SetLight(std::uint32_t index, const Light& light) override;
  void LightEnable(std::uint32_t index, bool enable) override;
  void SetViewport(const Viewport& viewport) override;
  void SetVertexShader(std::uint32_t fvf) override;
  void SetStreamSource(std::uint32_t stream, VertexBuffer* buffer, std::uint32_t stride) override;
  void SetIndices(IndexBuffer* buffer, std::uint32_t baseVertexIndex) override;
  void SetTexture(std::uint32_t stage, Texture* texture) override;
  void DrawPrimitive(Primitive type, std::uint32_t startVertex, std::uint32_t primitiveCount) override;
  void DrawIndexedPrimitive(Primitive type, std::uint32_t minIndex, std::uint32_t numVertices,
                            std::uint32_t startIndex, std::uint32_t primitiveCount) override;
  void Clear(std::uint32_t flags, PackedColour colour, float z, std::uint32_t stencil) override;
  void BeginScene() override;
  void EndScene() override;
  void Present() override;
  std::unique_ptr<VertexBuffer> CreateVertexBuffer(std::uint32_t length, std::uint32_t usage, std::uint32_t fvf,
                                                   std::uint32_t pool) override;
  std::unique_ptr<IndexBuffer> CreateIndexBuffer(std::uint32_t length, std::uint32_t usage,
                                                 Format format, std::uint32_t pool) override;
  std::unique_ptr<Texture> CreateTexture(std::uint32_t width, std::uint32_t height,
                                         const std::uint32_t* argb) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vellicor
