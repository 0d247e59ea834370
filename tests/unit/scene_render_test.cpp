// Frames of the real table (and the game's generated pictures) rendered
// offscreen and checked by pixels.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/gl_device.h"
#include "platform/image_file.h"
#include "platform/offscreen.h"
#include "physics/pool_balls.h"
#include "table/pool_table.h"
#include "view/ball_set_view.h"
#include "view/device_setup.h"

namespace vellicor {
namespace {

constexpr std::uint32_t kWidth = 766, kHeight = 424;
constexpr float kPi = 3.14159265358979323846f;

int Red(std::uint32_t p) { return (p >> 16) & 0xFF; }
int Green(std::uint32_t p) { return (p >> 8) & 0xFF; }
int Blue(std::uint32_t p) { return p & 0xFF; }
int Brightness(std::uint32_t p) { return Red(p) + Green(p) + Blue(p); }

class SceneRender : public ::testing::Test {
 protected:
  void SetUp() override {
    context_ = std::make_unique<OffscreenContext>();
    device_ = InitDevice(kWidth, kHeight);
    device_->SetViewport(Viewport{0, 0, kWidth - 1, kHeight, 0, 1});
    light_ = InitLights(*device_);
    table_.CreateTable(2, 4, *device_, VELLICOR_BIN_DIR, LightVector(light_));
    balls_.CreatePhysicalBalls();
    ballView_.Create(*device_, VELLICOR_BIN_DIR, LightVector(light_), balls_.Radius);
    balls_.SetRandomSource([] { return 0.0; });
    balls_.RackBalls();
    for (BallRecord& ball : balls_.BallRecords) ball.SinkCounter = static_cast<std::int16_t>(balls_.SinkTicks + 1);
    // The top camera as the game creates it: straight down, +x up the screen.
    UseCamera({0, 3, 0}, {0, 0, 0}, {1, 0, 0});
  }

  void UseCamera(const Vector3& eye, const Vector3& target, const Vector3& up) {
    view_ = LookAtMatrix(eye, target, up);
    projection_ = PerspectiveMatrix(kPi / 4, static_cast<float>(kHeight) / (kWidth - 1), 0.01f, 10);
  }

  void Render() {
    device_->SetTransform(Transform::View, view_);
    device_->SetTransform(Transform::Projection, projection_);
    device_->Clear(kClearTarget | kClearZBuffer, 0, 1, 0);
    device_->BeginScene();
    table_.DrawTable();
    std::array<BallPose, kBallCount> poses;
    for (int i = 0; i < kBallCount; ++i) poses[i] = {balls_.BallRecords[i].Matrix, balls_.IsBallDrawn(i)};
    ballView_.Draw(poses);
    device_->EndScene();
    pixels_ = static_cast<GlDevice&>(*device_).ReadPixels();
  }

  // Puts a resting ball on the table.
  void Place(int ball, float x, float z) {
    balls_.BallRecords[ball].SinkCounter = 0;
    balls_.SetPosition(ball, {x, balls_.Radius, z});
  }

  // The pixel a world point lands on.
  std::uint32_t PixelAt(const Vector3& p) const { return pixels_[PixelIndex(p)]; }

  // Mean red, green and blue over the square of +-half pixels around a point.
  std::array<int, 3> MeanAround(const Vector3& p, int half) const {
    const std::size_t centre = PixelIndex(p);
    const int cx = static_cast<int>(centre % kWidth), cy = static_cast<int>(centre / kWidth);
    long sum[3] = {};
    int n = 0;
    for (int y = cy - half; y <= cy + half; ++y)
      for (int x = cx - half; x <= cx + half; ++x, ++n) {
        const std::uint32_t q = pixels_[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)];
        sum[0] += Red(q);
        sum[1] += Green(q);
        sum[2] += Blue(q);
      }
    return {static_cast<int>(sum[0] / n), static_cast<int>(sum[1] / n), static_cast<int>(sum[2] / n)};
  }

  std::size_t PixelIndex(const Vector3& p) const {
    const Matrix4 m = MultiplyMatrices(view_, projection_);
    float c[4] = {};
    const float in[4] = {p.x, p.y, p.z, 1};
    for (int col = 0; col < 4; ++col)
      for (int row = 0; row < 4; ++row) c[col] += in[row] * m.m[row][col];
    const float vw = kWidth - 1;
    const int x = static_cast<int>((c[0] / c[3] + 1) / 2 * vw);
    const int y = static_cast<int>((1 - c[1] / c[3]) / 2 * kHeight);
    return static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x);
  }

  std::unique_ptr<OffscreenContext> context_;
  std::unique_ptr<Device> device_;
  Light light_;
  PoolTable table_;
  PoolBalls balls_;
  BallSetView ballView_;
  Matrix4 view_, projection_;
  std::vector<std::uint32_t> pixels_;
};

TEST_F(SceneRender, TopViewShowsSixDarkHolesAndTheCloth) {
  Render();
  for (int p = 0; p < kPocketCount; ++p) {
    SCOPED_TRACE(testing::Message() << "pocket " << p + 1);
    // Black under lighting, but blended with the picture's soft edge.
    EXPECT_LT(Brightness(PixelAt(table_.TablePockets[p])), 60);
  }
  // The cloth at the centre is the cloth picture's colour: fully lit white
  // material times the picture. Compare with the picture's mean colour.
  const Image cloth = LoadImageFile(std::string(VELLICOR_BIN_DIR) + "/TableTop.bmp");
  long sum[3] = {};
  for (std::uint32_t p : cloth.Pixels) {
    sum[0] += Red(p);
    sum[1] += Green(p);
    sum[2] += Blue(p);
  }
  const long n = static_cast<long>(cloth.Pixels.size());
  const std::uint32_t centre = PixelAt({0, 0, 0});
  // Filtering averages the tiled picture; its grain stays within a few tens of levels.
  EXPECT_NEAR(Red(centre), sum[0] / n, 30);
  EXPECT_NEAR(Green(centre), sum[1] / n, 30);
  EXPECT_NEAR(Blue(centre), sum[2] / n, 30);
  // Between a hole and the centre the cloth is not dark.
  EXPECT_GT(Brightness(PixelAt({0.4f, 0, 0.9f})), 90);
}

TEST_F(SceneRender, BallsShowTheirColoursAndCastShadowsAlongTheLight) {
  // Straight under the eye the ball hides nothing of its own shadow's side.
  const Vector3 shadowed = {0.04f, 0, 0.04f};     // 0.035 from the shadow's centre
  const Vector3 besideX = {-0.04f, 0, 0.04f};     // 0.06 from it: lit
  const Vector3 besideZ = {0.04f, 0, -0.04f};
  Render();
  const int bare[3] = {Brightness(PixelAt(shadowed)), Brightness(PixelAt(besideX)), Brightness(PixelAt(besideZ))};

  Place(0, 0, 0);
  Place(1, 0.4f, -1);   // red
  Place(2, -0.4f, 1);   // yellow
  Render();
  // The disc darkens the cloth by 30 to 60 %; the other sides keep their light.
  EXPECT_LT(Brightness(PixelAt(shadowed)), bare[0] * 8 / 10);
  EXPECT_NEAR(Brightness(PixelAt(besideX)), bare[1], bare[1] / 10);
  EXPECT_NEAR(Brightness(PixelAt(besideZ)), bare[2], bare[2] / 10);

  // The cue ball is white: lit white material with no picture.
  const std::uint32_t cue = PixelAt({0, 0.1f, 0});
  EXPECT_GT(Red(cue), 180);
  EXPECT_GT(Green(cue), 180);
  EXPECT_GT(Blue(cue), 180);
  // Over the whole visible top (about 9 pixels of radius here) the numbered
  // balls show their picture's colour around the highlight and the number.
  const auto red = MeanAround({0.4f, 0.1f, -1}, 4);
  EXPECT_GT(red[0], red[1] + 50);
  EXPECT_GT(red[0], red[2] + 50);
  const auto yellow = MeanAround({-0.4f, 0.1f, 1}, 4);
  EXPECT_GT(yellow[0], yellow[2] + 50);
  EXPECT_GT(yellow[1], yellow[2] + 50);
}

}  // namespace
}  // namespace vellicor
