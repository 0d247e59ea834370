// Pixel tests of the OpenGL device on an offscreen context (Mesa's software
// renderer here). With identity view and projection, world x and y are the
// clip square -1..1 and z the depth 0..1, so a quad lands on known pixels.
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/buffer_copy.h"
#include "core/error.h"
#include "platform/gl_device.h"
#include "platform/offscreen.h"
#include "platform/sprite.h"
#include "view/device_setup.h"

namespace vellicor {
namespace {

constexpr std::uint32_t kSize = 64;

int Red(std::uint32_t p) { return (p >> 16) & 0xFF; }
int Green(std::uint32_t p) { return (p >> 8) & 0xFF; }
int Blue(std::uint32_t p) { return p & 0xFF; }

class GlDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // No skipping: a machine where this fails cannot run the game either.
    context_ = std::make_unique<OffscreenContext>();
    device_ = InitDevice(kSize, kSize);
    light_ = InitLights(*device_);
    device_->SetViewport(Viewport{0, 0, kSize, kSize, 0.0f, 1.0f});
    device_->SetTransform(Transform::View, IdentityMatrix());
    device_->SetTransform(Transform::Projection, IdentityMatrix());
    device_->SetTransform(Transform::World, IdentityMatrix());
    device_->Clear(kClearTarget | kClearZBuffer, 0xFF000000u, 1.0f, 0);
  }

  GlDevice& Gl() { return static_cast<GlDevice&>(*device_); }
  std::uint32_t Pixel(int x, int y) { return Gl().ReadPixels()[static_cast<std::size_t>(y) * kSize + x]; }

  // Draws vertices of any layout as a triangle list.
  template <typename V>
  void DrawList(const std::vector<V>& vertices, std::uint32_t fvf) {
    auto& vb = buffers_.emplace_back(
        device_->CreateVertexBuffer(static_cast<std::uint32_t>(vertices.size() * sizeof(V)), 0, fvf, kPoolDefault));
    FillVertexBuffer(*vb, 0, vb->Length(), 0, vertices.data());
    device_->SetVertexShader(fvf);
    device_->SetStreamSource(0, vb.get(), sizeof(V));
    device_->DrawPrimitive(Primitive::TriangleList, 0, static_cast<std::uint32_t>(vertices.size() / 3));
  }

  // A rectangle from (x0, y0) to (x1, y1) at depth z, clockwise on screen.
  static std::vector<Vertex> Rect(float x0, float y0, float x1, float y1, float z, Vector3 n, float u0 = 0,
                                  float u1 = 1) {
    const Vertex bl{x0, y0, z, n.x, n.y, n.z, u0, 1}, tl{x0, y1, z, n.x, n.y, n.z, u0, 0};
    const Vertex br{x1, y0, z, n.x, n.y, n.z, u1, 1}, tr{x1, y1, z, n.x, n.y, n.z, u1, 0};
    return {bl, tl, br, br, tl, tr};
  }
  static std::vector<ShadowVertex> ColourRect(float x0, float y0, float x1, float y1, float z, PackedColour c) {
    return {{x0, y0, z, c}, {x0, y1, z, c}, {x1, y0, z, c}, {x1, y0, z, c}, {x0, y1, z, c}, {x1, y1, z, c}};
  }

  std::unique_ptr<OffscreenContext> context_;
  std::unique_ptr<Device> device_;
  std::vector<std::unique_ptr<VertexBuffer>> buffers_;
  Light light_;
};

// 8-bit channels: the renderer's rounding of a float colour moves it by at
// most one step, and interpolating identical vertex values adds nothing.
constexpr int kByteTolerance = 1;

TEST_F(GlDeviceTest, LitQuadFollowsTheLightingFormulaWithAndWithoutTexture) {
  Material material;
  material.Diffuse = {0.8f, 0.6f, 0.4f, 1.0f};
  material.Ambient = {0.5f, 0.25f, 1.0f, 1.0f};
  device_->SetMaterial(material);
  device_->SetRenderState(RenderState::SpecularEnable, 0);
  const Vector3 n{0, 0, -1};  // towards the eye at the origin
  const Vector3 l = Scale(Normalize(light_.Direction), -1.0f);
  const float nl = Dot(n, l);
  const float ambient = 100.0f / 255.0f;
  const float expected[3] = {material.Ambient.x * ambient + material.Diffuse.x * nl,
                             material.Ambient.y * ambient + material.Diffuse.y * nl,
                             material.Ambient.z * ambient + material.Diffuse.z * nl};
  DrawList(Rect(-1, -1, 0, 1, 0.5f, n), kFvfVertex);

  // Right half: the same through a texture of one texel (stage 0 modulates).
  const std::uint32_t texel = 0xFF80FF40u;
  auto texture = device_->CreateTexture(1, 1, &texel);
  device_->SetTexture(0, texture.get());
  DrawList(Rect(0, -1, 1, 1, 0.5f, n), kFvfVertex);
  device_->SetTexture(0, nullptr);

  const std::uint32_t plain = Pixel(16, 32), textured = Pixel(48, 32);
  EXPECT_NEAR(Red(plain), expected[0] * 255, kByteTolerance);
  EXPECT_NEAR(Green(plain), expected[1] * 255, kByteTolerance);
  EXPECT_NEAR(Blue(plain), expected[2] * 255, kByteTolerance);
  // Two roundings (texel and product) each worth up to a step.
  EXPECT_NEAR(Red(textured), expected[0] * 128, 2);
  EXPECT_NEAR(Green(textured), expected[1] * 255, 2);
  EXPECT_NEAR(Blue(textured), expected[2] * 64, 2);
}

TEST_F(GlDeviceTest, SpecularIsAddedOnlyWhenEnabled) {
  Material material;
  material.Diffuse = {0.2f, 0.2f, 0.2f, 1.0f};
  material.Specular = {1, 1, 1, 1};
  material.Power = 4;
  device_->SetMaterial(material);
  // The normal that faces the half vector at the quad's centre, so that the
  // highlight there is strong and its exact value checks the formula.
  const Vector3 l = Scale(Normalize(light_.Direction), -1.0f);
  const Vector3 centre{0, 0, 0.5f};
  const Vector3 toEye = Normalize(Scale(centre, -1.0f));
  const Vector3 n = Normalize(Add(l, Normalize(Add(l, toEye))));
  auto specularAt = [&](Vector3 p) {
    const Vector3 h = Normalize(Add(l, Normalize(Scale(p, -1.0f))));
    return std::pow(std::max(Dot(n, h), 0.0f), material.Power);
  };
  // The centre pixel lies on the diagonal from (-r, -r) to (r, r): halfway
  // between those two vertices' colours.
  const float r = 0.25f;
  const float specular = 0.5f * (specularAt({-r, -r, 0.5f}) + specularAt({r, r, 0.5f}));
  const float diffuse = 0.2f * std::max(Dot(n, l), 0.0f);  // no ambient in this material

  device_->SetRenderState(RenderState::SpecularEnable, 0);
  DrawList(Rect(-r, -r, r, r, 0.5f, n), kFvfVertex);
  const std::uint32_t off = Pixel(32, 32);
  device_->SetRenderState(RenderState::SpecularEnable, 1);
  DrawList(Rect(-r, -r, r, r, 0.4f, n), kFvfVertex);
  const std::uint32_t on = Pixel(32, 32);

  EXPECT_NEAR(Red(off), diffuse * 255, kByteTolerance);
  // Per-vertex specular interpolated across the pixel: the centre pixel sits
  // half a pixel off the exact centre, worth about one step here.
  EXPECT_NEAR(Red(on) - Red(off), specular * 255, 3);
  EXPECT_GT(Red(on) - Red(off), 100);
}

TEST_F(GlDeviceTest, DepthTestKeepsTheNearerSurfaceOnlyWhileEnabled) {
  device_->SetRenderState(RenderState::Lighting, 0);
  DrawList(ColourRect(-1, -1, 1, 1, 0.3f, 0xFFFF0000u), kFvfShadowVertex);
  DrawList(ColourRect(-1, -1, 1, 1, 0.7f, 0xFF00FF00u), kFvfShadowVertex);
  EXPECT_EQ(Pixel(32, 32) & 0xFFFFFF, 0xFF0000u);
  device_->SetRenderState(RenderState::ZEnable, kZbFalse);
  DrawList(ColourRect(-1, -1, 1, 1, 0.7f, 0xFF00FF00u), kFvfShadowVertex);
  EXPECT_EQ(Pixel(32, 32) & 0xFFFFFF, 0x00FF00u);
}

TEST_F(GlDeviceTest, CullModeRemovesTrianglesByTheirWindingOnScreen) {
  device_->SetRenderState(RenderState::Lighting, 0);
  const PackedColour white = 0xFFFFFFFFu;
  // Clockwise on screen: bottom-left, top-left, bottom-right.
  const std::vector<ShadowVertex> clockwise = {{-1, -1, 0.5f, white}, {-1, 1, 0.5f, white}, {1, -1, 0.5f, white}};
  const std::vector<ShadowVertex> counter = {clockwise[0], clockwise[2], clockwise[1]};
  struct Case {
    std::uint32_t cull;
    bool clockwiseDrawn, counterDrawn;
  } cases[] = {{kCullCcw, true, false}, {kCullCw, false, true}, {kCullNone, true, true}};
  for (const Case& c : cases) {
    device_->SetRenderState(RenderState::CullMode, c.cull);
    device_->Clear(kClearTarget | kClearZBuffer, 0, 1.0f, 0);
    DrawList(clockwise, kFvfShadowVertex);
    EXPECT_EQ(Pixel(8, 56) == 0xFFFFFFFFu, c.clockwiseDrawn) << "cull mode " << c.cull;
    device_->Clear(kClearTarget | kClearZBuffer, 0, 1.0f, 0);
    DrawList(counter, kFvfShadowVertex);
    EXPECT_EQ(Pixel(8, 56) == 0xFFFFFFFFu, c.counterDrawn) << "cull mode " << c.cull;
  }
}

TEST_F(GlDeviceTest, AlphaBlendMixesBySourceAlpha) {
  device_->SetRenderState(RenderState::Lighting, 0);
  DrawList(ColourRect(-1, -1, 1, 1, 0.5f, 0xFFFFFFFFu), kFvfShadowVertex);
  device_->SetRenderState(RenderState::AlphaBlendEnable, 1);
  // The ball shadow's centre: black at alpha 0.6 leaves 40 % of white.
  DrawList(ColourRect(-1, -1, 1, 1, 0.4f, PackColour(0, 0, 0, 0.6f)), kFvfShadowVertex);
  EXPECT_NEAR(Red(Pixel(32, 32)), 255 * (1 - 153 / 255.0), kByteTolerance);
  device_->SetRenderState(RenderState::AlphaBlendEnable, 0);
  DrawList(ColourRect(-1, -1, 1, 1, 0.3f, PackColour(0, 0, 0, 0.6f)), kFvfShadowVertex);
  EXPECT_EQ(Red(Pixel(32, 32)), 0);
}

TEST_F(GlDeviceTest, WrapUTakesTheShortWayRoundTheSeam) {
  device_->SetRenderState(RenderState::Lighting, 0);
  device_->SetTextureStageState(0, StageState::MinFilter, kTexfPoint);
  device_->SetTextureStageState(0, StageState::MagFilter, kTexfPoint);
  // Four texels across: red, green, blue, white for u in quarters.
  const std::uint32_t texels[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
  auto texture = device_->CreateTexture(4, 1, texels);
  device_->SetTexture(0, texture.get());
  const auto quad = Rect(-1, -1, 1, 1, 0.5f, {0, 0, -1}, 0.8f, 0.2f);
  // Lighting off: Vertex has no colour, so the texel shows as it is.
  DrawList(quad, kFvfVertex);
  EXPECT_EQ(Pixel(16, 32), texels[2]);  // u 0.65
  EXPECT_EQ(Pixel(48, 32), texels[1]);  // u 0.35
  device_->SetRenderState(RenderState::Wrap0, kWrapU);
  device_->Clear(kClearTarget | kClearZBuffer, 0, 1.0f, 0);
  DrawList(quad, kFvfVertex);
  EXPECT_EQ(Pixel(16, 32), texels[3]);  // u 0.9
  EXPECT_EQ(Pixel(48, 32), texels[0]);  // u 1.1
}

TEST_F(GlDeviceTest, SpriteLaysTexelsOnExactPixelsAndMultipliesItsColour) {
  // Every texel distinct: red = 16 x, green = 16 y.
  std::vector<std::uint32_t> texels(8 * 8);
  for (std::uint32_t y = 0; y < 8; ++y)
    for (std::uint32_t x = 0; x < 8; ++x) texels[y * 8 + x] = 0xFF000000u | (16 * x) << 16 | (16 * y) << 8 | 0x80;
  auto texture = device_->CreateTexture(8, 8, texels.data());
  const std::uint32_t background = 0xFF000000u;
  Sprite sprite(*device_);
  const SourceRect source{1, 1, 5, 4};  // 4 x 3 texels
  sprite.Begin();
  sprite.Draw(*texture, &source, {1, 1}, {2, 1.5f}, 0, {10, 20}, 0xFFFFFFFFu);
  sprite.Draw(*texture, &source, {1, 1}, {2, 1.5f}, 0, {30, 40}, 0x80808080u);
  sprite.End();
  for (int y = 19; y <= 23; ++y) {
    for (int x = 9; x <= 14; ++x) {
      const bool inside = x >= 10 && x < 14 && y >= 20 && y < 23;
      const std::uint32_t want = inside ? texels[(y - 20 + 1) * 8 + (x - 10 + 1)] : background;
      EXPECT_EQ(Pixel(x, y), want) << x << ", " << y;
    }
  }
  // Colour 0x80 (about half) on each channel and alpha: half of half the texel
  // over black. Rounding of two products: two steps.
  const std::uint32_t t = texels[1 * 8 + 1];
  const double scale = (128 / 255.0) * (128 / 255.0);
  EXPECT_NEAR(Red(Pixel(30, 40)), Red(t) * scale, 2);
  EXPECT_NEAR(Blue(Pixel(30, 40)), Blue(t) * scale, 2);
  // The sprite put back the base state.
  EXPECT_EQ(device_->GetRenderState(RenderState::ZEnable), kZbTrue);
  EXPECT_EQ(device_->GetRenderState(RenderState::AlphaBlendEnable), 0u);
  EXPECT_EQ(device_->GetTextureStageState(0, StageState::MinFilter), kTexfLinear);
}

TEST_F(GlDeviceTest, ClearCoversTheViewportAndPresentCallsTheHandler) {
  int presents = 0;
  Gl().SetPresentHandler([&] { ++presents; });
  device_->SetViewport(Viewport{0, 0, kSize - 1, kSize, 0.0f, 1.0f});
  device_->Clear(kClearTarget, 0xFF336699u, 1.0f, 0);
  device_->Present();
  EXPECT_EQ(presents, 1);
  EXPECT_EQ(Pixel(0, 0), 0xFF336699u);
  EXPECT_EQ(Pixel(kSize - 2, kSize - 1), 0xFF336699u);
  EXPECT_EQ(Pixel(kSize - 1, 0), 0xFF000000u);  // outside the viewport
  EXPECT_NE(Gl().ColourTexture(), 0u);
}

// A clear of a viewport narrower than the target may be made over the whole
// target while the column beside it holds the clear's own values; anything
// drawn into that column must survive, however many clears follow.
TEST_F(GlDeviceTest, ColumnBesideTheViewportKeepsWhatWasDrawnThere) {
  const Viewport narrow{0, 0, kSize - 1, kSize, 0.0f, 1.0f};
  const std::uint32_t black = 0xFF000000u, grey = 0xFF808080u;
  device_->SetViewport(narrow);
  device_->Clear(kClearTarget | kClearZBuffer, black, 1.0f, 0);
  EXPECT_EQ(Pixel(kSize - 1, 5), black);
  device_->Clear(kClearTarget | kClearZBuffer, 0xFF336699u, 1.0f, 0);
  EXPECT_EQ(Pixel(kSize - 1, 5), black);
  EXPECT_EQ(Pixel(kSize - 2, 5), 0xFF336699u);

  // A sprite (screen pixels, whole target) reaching the last column.
  std::vector<std::uint32_t> texels(4 * 4, grey);
  auto texture = device_->CreateTexture(4, 4, texels.data());
  Sprite sprite(*device_);
  sprite.Begin();
  sprite.Draw(*texture, nullptr, {1, 1}, {0, 0}, 0, {kSize - 4.0f, 0}, 0xFFFFFFFFu);
  sprite.End();
  EXPECT_EQ(Pixel(kSize - 1, 2), grey);
  for (std::uint32_t colour : {black, black, 0xFF336699u, black}) {
    device_->Clear(kClearTarget | kClearZBuffer, colour, 1.0f, 0);
    EXPECT_EQ(Pixel(kSize - 1, 2), grey);
    EXPECT_EQ(Pixel(kSize - 1, 10), black);
    EXPECT_EQ(Pixel(kSize - 2, 2), colour);
  }
}

TEST_F(GlDeviceTest, DrawsPastTheEndOfABufferAreRefused) {
  device_->SetRenderState(RenderState::Lighting, 0);
  auto vb = device_->CreateVertexBuffer(3 * sizeof(ShadowVertex), 0, kFvfShadowVertex, kPoolDefault);
  device_->SetVertexShader(kFvfShadowVertex);
  device_->SetStreamSource(0, vb.get(), sizeof(ShadowVertex));
  EXPECT_NO_THROW(device_->DrawPrimitive(Primitive::TriangleList, 0, 1));
  EXPECT_THROW(device_->DrawPrimitive(Primitive::TriangleList, 1, 1), GameError);
  auto ib = device_->CreateIndexBuffer(6, 0, Format::Index16, kPoolDefault);
  const std::uint16_t indices[3] = {0, 1, 3};
  FillIndexBuffer(*ib, 0, 6, 0, indices);
  device_->SetIndices(ib.get(), 0);
  EXPECT_THROW(device_->DrawIndexedPrimitive(Primitive::TriangleList, 0, 3, 0, 1), GameError);
}

TEST_F(GlDeviceTest, FrameWritesAsAnRgbPng) {
  device_->Clear(kClearTarget, 0x00336699u, 1.0f, 0);  // alpha 0, as the game clears
  const std::string path = ::testing::TempDir() + "frame.png";
  WritePng(path, kSize, kSize, Gl().ReadPixels());
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
  EXPECT_EQ(image.width, kSize);
  EXPECT_EQ(image.height, kSize);
  image.format = PNG_FORMAT_RGBA;
  std::vector<png_byte> rgba(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr));
  // The picture is opaque whatever the back buffer's alpha.
  EXPECT_EQ(std::vector<png_byte>(rgba.begin(), rgba.begin() + 4), (std::vector<png_byte>{0x33, 0x66, 0x99, 0xFF}));
  EXPECT_THROW(WritePng(::testing::TempDir() + "no-such-dir/x.png", kSize, kSize, Gl().ReadPixels()), GameError);
  EXPECT_THROW(WritePng(path, kSize, kSize + 1, Gl().ReadPixels()), GameError);
}

}  // namespace
}  // namespace vellicor
