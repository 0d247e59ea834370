// Rendering with no display: an EGL surfaceless OpenGL 3.3 core context on
// Mesa, and a PNG writer. Used by the rendering tests, the benchmarks and the
// tool that renders one frame of a scenario to a picture:
//
//   OffscreenContext context;              // current on this thread from here
//   GlDevice device(766, 424);             // draws into its own framebuffer
//   ... draw a frame ...
//   WritePng("frame.png", 766, 424, device.ReadPixels());
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vellicor {

class OffscreenContext {
 public:
  // Creates the context and makes it current; throws GameError(kPlatformError)
  // naming the step that failed.
  OffscreenContext();
  ~OffscreenContext();
  OffscreenContext(const OffscreenContext&) = delete;
  OffscreenContext& operator=(const OffscreenContext&) = delete;
  // The GL_RENDERER string ("llvmpipe (LLVM ...)" on this machine).
  std::string Renderer() const;

 private:
  void* display_ = nullptr;
  void* context_ = nullptr;
};

// Writes width x height packed ARGB pixels (top row first) as an 8-bit RGB
// PNG: alpha is left out, as on the screen. The picture is written to a new
// file beside path and renamed to path once whole, so a failure leaves no
// partial picture and an existing one untouched. Throws
// GameError(kPlatformError) naming the file and the cause when it cannot.
void WritePng(const std::string& path, std::uint32_t width, std::uint32_t height,
              const std::vector<std::uint32_t>& argb);

}  // namespace vellicor
