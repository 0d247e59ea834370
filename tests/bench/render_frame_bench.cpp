// One whole frame on the OpenGL device at the start-up view size (766 x 424,
// viewport 765 wide) on this machine's renderer, offscreen. The scene stands
// in for the game's: a textured cloth and a rail band of a few hundred
// triangles, sixteen textured, wrapped, lit balls with blended shadow fans,
// two stickers and the arrow. Present waits for the renderer to finish, so
// the time is the frame's real cost, not just the time to queue it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "platform/buffer_copy.h"
#include "platform/gl_device.h"
#include "platform/mesh.h"
#include "platform/offscreen.h"
#include "platform/sprite.h"
#include "view/device_setup.h"
#include "view/render_frame.h"

namespace vellicor {
namespace {

// The back buffer is 766 wide but both benchmarks set the viewport one pixel narrower (765), and
// the scene's aspect is taken from that narrower width.
constexpr std::uint32_t kViewWidth = 766, kViewHeight = 424;

// Builds a size x size texture of 8-pixel squares; a square takes colour a when the sum of its
// column and row indices is odd, else b. For example pixel (9, 0) gives 1 + 0, odd, so a, and
// pixel (0, 0) gives b.
std::unique_ptr<Texture> Checker(Device& device, std::uint32_t size, std::uint32_t a, std::uint32_t b) {
  std::vector<std::uint32_t> pixels(size * size);
  for (std::uint32_t y = 0; y < size; ++y)
    for (std::uint32_t x = 0; x < size; ++x) pixels[y * size + x] = ((x / 8 + y / 8) % 2) ? a : b;
  return device.CreateTexture(size, size, pixels.data());
}

// RenderFrame calls these overrides to draw the frame. The constructor creates every buffer and
// texture up front, so the loops only draw. The device passed in must outlive the scene.
class BenchScene : public FrameScene {
 public:
  explicit BenchScene(Device& device) : device_(device) {
    // Cloth: a grid of 10 x 20 quads (400 triangles), texture repeated.
    std::vector<Vertex> cloth;
    std::vector<std::uint16_t> clothIndices;
    // 21 rows of 11 vertices, 0.2 apart, over x in -1..1 and z in 2..-2. The texture coordinates
    // run 0..10 and 0..-20, so the checker repeats once per quad.
    for (int z = 0; z <= 20; ++z)
      for (int x = 0; x <= 10; ++x)
        cloth.push_back({-1 + 0.2f * x, 0, 2 - 0.2f * z, 0, 1, 0, static_cast<float>(x), -static_cast<float>(z)});
    for (int z = 0; z < 20; ++z)
      for (int x = 0; x < 10; ++x) {
        // Rows are 11 vertices apart: b is a's right neighbour, c the vertex below, and d the one
        // diagonally beyond. For z = 1 and x = 2 this gives 13, 14, 24 and 25. The largest index,
        // 230, fits the 16-bit index format.
        const auto a = static_cast<std::uint16_t>(z * 11 + x), b = static_cast<std::uint16_t>(a + 1),
                   c = static_cast<std::uint16_t>(a + 11), d = static_cast<std::uint16_t>(a + 12);
        clothIndices.insert(clothIndices.end(), {a, b, d, a, d, c});
      }
    clothVertices_ = static_cast<std::uint32_t>(cloth.size());
    // 1200 indices make 400 triangles.
    clothTriangles_ = static_cast<std::uint32_t>(clothIndices.size() / 3);
    // Each vertex takes 32 bytes (position, normal, texture coordinates), the same stride that
    // DrawTable passes to SetStreamSource.
    clothVb_ = device.CreateVertexBuffer(clothVertices_ * 32, 0, kFvfVertex, kPoolDefault);
    FillVertexBuffer(*clothVb_, 0, clothVb_->Length(), 0, cloth.data());
    // Two bytes per index, matching Format::Index16.
    clothIb_ = device.CreateIndexBuffer(static_cast<std::uint32_t>(clothIndices.size() * 2), 0, Format::Index16,
                                        kPoolDefault);
    FillIndexBuffer(*clothIb_, 0, clothIb_->Length(), 0, clothIndices.data());
    clothTexture_ = Checker(device, 256, 0xFF1E7A32u, 0xFF20843Au);

    // The sphere is cloned into kFvfVertex so the balls share the cloth's vertex format and
    // lighting.
    ball_ = CreateSphere(device, 0.05f, 36, 12)->CloneMeshFVF(0, kFvfVertex, device);
    ballTexture_ = Checker(device, 128, 0xFFFFFFFFu, 0xFFC02020u);
    // The centre vertex is darker (alpha 0.6) than the 36 rim vertices (0.3). The angle steps by
    // 2π/35, so rim vertices 1 and 36 both sit at angle 0 and the fan closes.
    std::vector<ShadowVertex> fan(37);
    fan[0] = {0, 0, 0, PackColour(0, 0, 0, 0.6f)};
    for (int i = 0; i < 36; ++i) {
      const double angle = 2 * std::numbers::pi / 35 * i;
      fan[i + 1] = {static_cast<float>(0.05 * std::sin(angle)), 0, static_cast<float>(0.05 * std::cos(angle)),
                    PackColour(0, 0, 0, 0.3f)};
    }
    // 16 bytes per shadow vertex: three floats and a packed colour.
    shadowVb_ = device.CreateVertexBuffer(37 * 16, 0, kFvfShadowVertex, kPoolDefault);
    FillVertexBuffer(*shadowVb_, 0, 37 * 16, 0, fan.data());
    stickerTexture_ = Checker(device, 256, 0xFFFFFFFFu, 0x80000000u);
    // A 0.2 by 0.2 quad with its base at y 0, laid out in strip order; four vertices of 24 bytes
    // fill the 96-byte buffer.
    const BillboardVertex arrow[4] = {{-0.1f, 0.2f, 0, 0xFFFFFFFFu, 0, 0},
                                      {0.1f, 0.2f, 0, 0xFFFFFFFFu, 1, 0},
                                      {-0.1f, 0, 0, 0xFFFFFFFFu, 0, 1},
                                      {0.1f, 0, 0, 0xFFFFFFFFu, 1, 1}};
    arrowVb_ = device.CreateVertexBuffer(96, 0, kFvfBillboardVertex, kPoolDefault);
    FillVertexBuffer(*arrowVb_, 0, 96, 0, arrow);
  }

  int ActiveCamera() const override { return 1; }
  Matrix4 ViewMatrix() const override { return LookAtMatrix(EyePosition(), {0, 0, 0.5f}, {0, 1, 0}); }
  Matrix4 ProjectionMatrix() const override {
    // aspect is height over width and is passed through unchanged.
    return PerspectiveMatrix(std::numbers::pi_v<float> / 4, aspect, 0.01f, 10);
  }
  Vector3 EyePosition() const override { return {0, 1.2f, -2.6f}; }

  void DrawTable() override {
    Material white{{1, 1, 1, 0}, {1, 1, 1, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, 10};
    device_.SetTransform(Transform::World, IdentityMatrix());
    device_.SetVertexShader(kFvfVertex);
    device_.SetTexture(0, clothTexture_.get());
    device_.SetMaterial(white);
    device_.SetStreamSource(0, clothVb_.get(), 32);
    device_.SetIndices(clothIb_.get(), 0);
    device_.DrawIndexedPrimitive(Primitive::TriangleList, 0, clothVertices_, 0, clothTriangles_);
  }

  void DrawBalls() override {
    const Material ball{{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 0}, 10};
    // The u wrap is applied only while the balls are drawn; the end of this method clears it so
    // that later draws are not wrapped.
    device_.SetRenderState(RenderState::Wrap0, wrap ? kWrapU : 0);
    device_.SetVertexShader(kFvfVertex);
    device_.SetMaterial(ball);
    device_.SetTexture(0, ballTexture_.get());
    for (int i = 0; i < 16; ++i) {
      device_.SetTransform(Transform::World, TranslationMatrix(Centre(i).x, Centre(i).y, Centre(i).z));
      ball_->DrawSubset(0);
    }
    // The shadows are drawn unlit, without specular and blended, with no texture, so only the
    // fan's vertex colours show.
    device_.SetVertexShader(kFvfShadowVertex);
    device_.SetRenderState(RenderState::SpecularEnable, 0);
    device_.SetRenderState(RenderState::Lighting, 0);
    device_.SetRenderState(RenderState::AlphaBlendEnable, 1);
    device_.SetStreamSource(0, shadowVb_.get(), 16);
    device_.SetTexture(0, nullptr);
    // The same flattening matrix serves all 16 shadows, so it is built once, outside the loop.
    const Matrix4 flatten = ShadowMatrix({1, -3, 1, 0}, {0, -1, 0, 0.005f});
    for (int i = 0; i < 16; ++i) {
      device_.SetTransform(Transform::World,
                           MultiplyMatrices(TranslationMatrix(Centre(i).x, Centre(i).y, Centre(i).z), flatten));
      // 35 fan triangles use all 37 vertices.
      device_.DrawPrimitive(Primitive::TriangleFan, 0, 35);
    }
    // These calls restore the lit, opaque, unwrapped state that the stickers, the arrow and the
    // next frame expect.
    device_.SetRenderState(RenderState::Lighting, 1);
    device_.SetRenderState(RenderState::SpecularEnable, 1);
    device_.SetRenderState(RenderState::AlphaBlendEnable, 0);
    device_.SetRenderState(RenderState::Wrap0, 0);
  }

  // Only these two stickers report visible, so two stickers are drawn each frame.
  bool StickerVisible(Sticker sticker) const override {
    return sticker == Sticker::Player1 || sticker == Sticker::Foul;
  }
  void DrawSticker(Sticker sticker, Sprite& sprite) override {
    const SourceRect source{0, 0, 200, 60};
    // The sticker's enum value picks its screen row, 60 pixels apart at x 230; the 200 x 60 source
    // is centred on (100, 30).
    const float row = static_cast<float>(sticker);
    sprite.Draw(*stickerTexture_, &source, {1, 1}, {100, 30}, 0, {230.0f, 60.0f * row}, 0xFFFFFFFFu);
  }

  Vector3 ArrowPosition() const override { return {0.8f, 0.1f, 1.8f}; }
  // This builds a billboard basis. d points from the arrow to the eye, x is perpendicular to d and
  // up, and y completes the frame. Written as matrix rows with the position as translation, they
  // turn the quad to face the eye.
  void DrawArrow(const Vector3& eye, const Vector3& up) override {
    const Vector3 position = ArrowPosition();
    Vector3 d = Subtract(eye, position);
    Vector3 x = Normalize(Cross(d, up));
    d = Normalize(d);
    const Vector3 y = Cross(x, d);
    Matrix4 world = IdentityMatrix();
    const Vector3 rows[4] = {x, y, d, position};
    for (int r = 0; r < 4; ++r) {
      world.m[r][0] = rows[r].x;
      world.m[r][1] = rows[r].y;
      world.m[r][2] = rows[r].z;
    }
    // While the arrow is drawn its alpha comes from the texture; afterwards the alpha argument
    // goes back to the diffuse colour and the other states are restored.
    device_.SetRenderState(RenderState::AlphaBlendEnable, 1);
    device_.SetRenderState(RenderState::Lighting, 0);
    device_.SetTextureStageState(0, StageState::AlphaArg1, kTaTexture);
    device_.SetVertexShader(kFvfBillboardVertex);
    device_.SetStreamSource(0, arrowVb_.get(), 24);
    device_.SetTexture(0, stickerTexture_.get());
    device_.SetTransform(Transform::World, world);
    device_.DrawPrimitive(Primitive::TriangleStrip, 0, 2);
    device_.SetTextureStageState(0, StageState::AlphaArg1, kTaDiffuse);
    device_.SetRenderState(RenderState::Lighting, 1);
    device_.SetRenderState(RenderState::AlphaBlendEnable, 0);
  }

 private:
  // Five columns 0.3 apart from x -0.6, and rows 0.4 apart from z -1. For example i = 7 gives (0,
  // 0.05, -0.6) and i = 15 gives (-0.6, 0.05, 0.2).
  static Vector3 Centre(int i) { return {-0.6f + 0.3f * (i % 5), 0.05f, -1.0f + 0.4f * (i / 5)}; }

  Device& device_;
 public:
  // Both fields are public so the benchmarks can set them: the wrap toggle and the aspect for
  // other buffer sizes.
  bool wrap = true;
  float aspect = 424.0f / 765.0f;  // height / width of the viewport
 private:
  std::unique_ptr<VertexBuffer> clothVb_, shadowVb_, arrowVb_;
  std::unique_ptr<IndexBuffer> clothIb_;
  std::uint32_t clothVertices_ = 0, clothTriangles_ = 0;
  std::unique_ptr<Texture> clothTexture_, ballTexture_, stickerTexture_;
  std::unique_ptr<Mesh> ball_;
};

// The offscreen context is created before the device so the device has a GL context. The present
// handler calls Finish, so every timed frame includes waiting for the renderer.
void BM_RenderFrame(benchmark::State& state) {
  OffscreenContext context;
  std::unique_ptr<GlDevice> device = InitDevice(kViewWidth, kViewHeight);
  GlDevice& gl = *device;
  gl.SetPresentHandler([&gl] { gl.Finish(); });
  device->SetViewport(Viewport{0, 0, kViewWidth - 1, kViewHeight, 0.0f, 1.0f});
  InitLights(*device);
  Sprite sprite(*device);
  BenchScene scene(*device);
  scene.wrap = state.range(0) != 0;
  RenderFrame(device.get(), &sprite, scene);  // first frame uploads the buffers
  for (auto _ : state) RenderFrame(device.get(), &sprite, scene);
  state.SetLabel(context.Renderer());
}
// Argument: 1 draws the balls with the wrap of u (as the game does), 0 without,
// to show what the wrap stage costs.
BENCHMARK(BM_RenderFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// The sharp view's frame: the back buffer at the view's size of a window of
// 1600 x 1000 (1600 x 817), with the samples of its antialiasing (0: none,
// 4: the game's) resolved at Present, and the start size for comparison.
void BM_RenderSharpFrame(benchmark::State& state) {
  // The arguments are width, height and the number of samples for the antialiased back buffer.
  const auto width = static_cast<std::uint32_t>(state.range(0));
  const auto height = static_cast<std::uint32_t>(state.range(1));
  OffscreenContext context;
  std::unique_ptr<GlDevice> device = InitDevice(kViewWidth, kViewHeight);
  GlDevice& gl = *device;
  // The device is created at the start-up size and then resized, with the requested samples,
  // before any scene resources exist.
  gl.Resize(width, height, static_cast<std::uint32_t>(state.range(2)));
  gl.SetPresentHandler([&gl] { gl.Finish(); });
  device->SetViewport(Viewport{0, 0, width - 1, height, 0.0f, 1.0f});
  InitLights(*device);
  Sprite sprite(*device);
  BenchScene scene(*device);
  // The aspect follows the viewport's width, which is one pixel narrower than the buffer; for 1600
  // x 817 it is 817 / 1599.
  scene.aspect = static_cast<float>(height) / static_cast<float>(width - 1);
  RenderFrame(device.get(), &sprite, scene);
  for (auto _ : state) RenderFrame(device.get(), &sprite, scene);
  state.SetLabel(context.Renderer() + ", " + std::to_string(gl.Samples()) + " samples");
}
// Each case is run with and without samples, at the start-up size and at the larger view.
BENCHMARK(BM_RenderSharpFrame)
    ->Args({kViewWidth, kViewHeight, 0})
    ->Args({kViewWidth, kViewHeight, 4})
    ->Args({1600, 817, 0})
    ->Args({1600, 817, 4})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();

}  // namespace
}  // namespace vellicor
