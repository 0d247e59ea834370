// Where a frame of the sharp view goes on the software renderer: the frame
// of BM_GameFrameSharp (one sample) drawn part by part, each part waited for,
// with the process's CPU time of each (all threads) as counters in ms per
// frame; then what putting that picture on the window would cost three ways:
// "copy" a texel to a pixel (the sharp view's blit), "scaled" from a picture
// of half the width and height with filtering (a moving frame drawn at a
// lower resolution and scaled up), and "quad" the picture as a filtered
// textured quad over the view (as the stretched view's frame is drawn).
// Arguments: width, height, camera.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <ctime>
#include <utility>

#include "platform/image_file.h"
#include "testing/offscreen_game.h"
#include "view/render_frame.h"

namespace vellicor {
namespace {

double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

GLuint QuadProgram() {
  static const char* const vertex =
      "#version 330 core\n"
      "out vec2 uv;\n"
      "void main() {\n"
      "  vec2 p = vec2((gl_VertexID & 1) * 2.0, (gl_VertexID >> 1) * 2.0);\n"
      "  uv = p;\n"
      "  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);\n"
      "}\n";
  static const char* const fragment =
      "#version 330 core\n"
      "in vec2 uv;\n"
      "uniform sampler2D picture;\n"
      "out vec4 colour;\n"
      "void main() { colour = texture(picture, uv); }\n";
  const GLuint program = glCreateProgram();
  for (const auto& [type, source] : {std::pair{GL_VERTEX_SHADER, vertex}, std::pair{GL_FRAGMENT_SHADER, fragment}}) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    glAttachShader(program, shader);
    glDeleteShader(shader);
  }
  glLinkProgram(program);
  return program;
}

void BM_GameFrameParts(benchmark::State& state) {
  OffscreenGame frame(766, 424, ExecutableFolder());
  Game& game = frame.game;
  frame.objects.World.Balls().SetRandomSource([] { return 0.5; });
  game.NewGame();
  game.SelectCamera(static_cast<int>(state.range(2)));
  game.Camera(1).LookAt({0, 0.33f, -1.5f}, {0, 0.125f, -1}, {0, 1, 0});
  const auto width = static_cast<int>(state.range(0));
  const auto height = static_cast<int>(state.range(1));
  GlDevice& device = frame.Device();
  device.Resize(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 0);
  game.ResizeView(width, height);
  device.SetViewport(game.ViewRect());

  // The window's stand-in: a texture of the view's size.
  GLuint window = 0, windowFramebuffer = 0, vertexArray = 0;
  glGenTextures(1, &window);
  glBindTexture(GL_TEXTURE_2D, window);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
  glGenFramebuffers(1, &windowFramebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, windowFramebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, window, 0);
  const GLuint program = QuadProgram();
  glGenVertexArrays(1, &vertexArray);

  enum { kClear, kTable, kBalls, kCopy, kScaled, kQuad, kParts };
  const char* const names[kParts] = {"clear", "table", "balls", "copy", "scaled", "quad"};
  double parts[kParts] = {};
  const PoolCamera& camera = game.Camera(game.ActiveCamera());
  for (auto _ : state) {
    double before = CpuMs();
    auto lap = [&](int part) {
      device.Finish();
      const double now = CpuMs();
      parts[part] += now - before;
      before = now;
    };
    device.SetTransform(Transform::View, camera.ViewMatrix());
    device.SetTransform(Transform::Projection, camera.ProjectionMatrix());
    ClearFrame(device);
    lap(kClear);
    game.Table()->DrawTable();
    lap(kTable);
    frame.scene.DrawBalls();
    lap(kBalls);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, device.Framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, windowFramebuffer);
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    lap(kCopy);
    glBlitFramebuffer(0, 0, width / 2, height / 2, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    lap(kScaled);
    glBindFramebuffer(GL_FRAMEBUFFER, windowFramebuffer);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(program);
    glBindVertexArray(vertexArray);
    glBindSampler(0, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, device.ColourTexture());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    lap(kQuad);
  }
  for (int i = 0; i < kParts; ++i) state.counters[names[i]] = parts[i] / static_cast<double>(state.iterations());
  glDeleteProgram(program);
  glDeleteVertexArrays(1, &vertexArray);
  glDeleteFramebuffers(1, &windowFramebuffer);
  glDeleteTextures(1, &window);
}
BENCHMARK(BM_GameFrameParts)
    ->Args({1600, 817, 1})
    ->Args({766, 424, 1})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
}  // namespace vellicor
