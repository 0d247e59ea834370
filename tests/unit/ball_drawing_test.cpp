/*
 * Tests that BallSetView loads one picture per numbered ball from a temporary folder, builds the
 * sphere, material and shadow disc, and fails as a whole when anything is missing. It then draws
 * through a RecordingDevice and checks the calls it makes. Each fixture writes its own pictures in
 * SetUp and deletes them in TearDown. PosesOf turns a PoolBalls rack into the poses Draw takes, so
 * a scene can be built with the physics and then drawn.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "picture_files.h"
#include "physics/pool_balls.h"
#include "view/ball_set_view.h"
#include "core/error.h"
#include "testing/recording_device.h"

namespace vellicor {
namespace {

namespace fs = std::filesystem;

// The shadow rays run along this vector. A centre at height 0.05 projected down to 0.005 drops
// 0.045, which carries x and z each 0.045 / 3 = 0.015, the offset the drawing test expects.
const Vector4 kGameLight = {1, -3, 1, 0};

class BallDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps parallel test processes from sharing or deleting each other's folder.
    folder_ = fs::path(::testing::TempDir()) / ("vellicor-balls-" + std::to_string(::getpid()));
    // Writes Ball1.bmp up to the last numbered ball, each in its own colour. Index 0 gets no file
    // because the cue ball has no picture.
    for (int n = 1; n < kBallCount; ++n)
      testing_pictures::WriteBmp(folder_ / "Ball Numbers" / ("Ball" + std::to_string(n) + ".bmp"), 4, 4,
                                 0x100000u * static_cast<std::uint32_t>(n));
  }
  // Removes the folder with everything in it, including a moved.bmp left by a failed rename test.
  void TearDown() override { fs::remove_all(folder_); }

  // causePart: what the error must name underneath its fixed description.
  void ExpectCreationFails(RecordingDevice& device, const std::string& causePart = "") {
    // The view is local, so whatever it created before throwing is released before the next case.
    BallSetView view;
    try {
      view.Create(device, folder_.string(), kGameLight, 0.05f);
      FAIL() << "no error";
    } catch (const GameError& error) {
      EXPECT_EQ(error.Code(), kErrorBalls);
      EXPECT_STREQ(error.Description(), "Unable to create Balls");
      // find("") returns 0, so the default causePart accepts any cause and only the code and
      // description are checked.
      EXPECT_NE(error.Cause().find(causePart), std::string::npos) << error.Cause();
    }
  }

  fs::path folder_;
  RecordingDevice device_;
};

// The poses of a ball set as the game's scene hands them to the view.
std::array<BallPose, kBallCount> PosesOf(const PoolBalls& balls) {
  std::array<BallPose, kBallCount> poses;
  // Ball i's matrix goes with whether the physics still draws it, in index order, as Draw expects.
  for (int i = 0; i < kBallCount; ++i) poses[i] = {balls.BallRecords[i].Matrix, balls.IsBallDrawn(i)};
  return poses;
}

TEST_F(BallDrawing, CreatesTheSphereTexturesMaterialAndShadow) {
  BallSetView balls;
  balls.Create(device_, folder_.string(), kGameLight, 0.05f);
  ASSERT_TRUE(balls.BallMesh);
  EXPECT_EQ(balls.BallMesh->GetFVF(), kFvfVertex);
  // 36 slices and 12 stacks: two poles and eleven rings of 36.
  EXPECT_EQ(balls.BallMesh->GetNumVertices(), 2u + 36u * 11u);
  EXPECT_EQ(balls.BallTextures[0], nullptr);
  for (int n = 1; n < kBallCount; ++n) EXPECT_NE(balls.BallTextures[n], nullptr) << n;
  EXPECT_EQ(balls.BallMaterial.Diffuse, MakeVector4(1, 1, 1, 1));
  EXPECT_EQ(balls.BallMaterial.Ambient, MakeVector4(1, 1, 1, 1));
  EXPECT_EQ(balls.BallMaterial.Specular, MakeVector4(1, 1, 1, 1));
  EXPECT_EQ(balls.BallMaterial.Emissive, MakeVector4(0, 0, 0, 0));
  EXPECT_EQ(balls.BallMaterial.Power, 10);
  ASSERT_TRUE(balls.ShadowBuffer);
  // 37 vertices of 16 bytes each: a centre and 36 rim points, the last of which closes the fan on
  // the first.
  EXPECT_EQ(balls.ShadowBuffer->Length(), 37u * 16u);
  EXPECT_EQ(balls.ShadowBuffer->Fvf(), kFvfShadowVertex);
  EXPECT_EQ(balls.ShadowVertexCount, 37);
  EXPECT_EQ(balls.ShadowStride, 16u);
  // Points on this plane satisfy -y + 0.005 = 0, so shadows lie at height 0.005, just above y = 0.
  EXPECT_EQ(balls.ShadowPlane, (Plane{0, -1, 0, 0.005f}));
  EXPECT_EQ(balls.LightVector, kGameLight);

  // The picture coordinates were written back into the sphere: the poles
  // show the picture's centre.
  std::vector<Vertex> vertices(balls.BallMesh->GetNumVertices());
  balls.BallMesh->GetVertexBuffer().Read(0, static_cast<std::uint32_t>(vertices.size() * sizeof(Vertex)),
                                         vertices.data());
  int poles = 0;
  for (const Vertex& v : vertices) {
    // The sphere's poles lie on its z axis, so only they have both x and y at zero.
    if (v.x == 0 && v.y == 0) {
      ++poles;
      EXPECT_NEAR(v.tu, 0.5f, 1e-6f);  // one division of values near 0.05
      EXPECT_NEAR(v.tv, -0.5f, 1e-6f);
    }
    // Every vertex maps into one picture: u in [0, 1] and v in [-1, 0].
    EXPECT_GE(v.tu, 0);
    EXPECT_LE(v.tu, 1);
    EXPECT_LE(v.tv, 0);
    EXPECT_GE(v.tv, -1);
  }
  EXPECT_EQ(poles, 2);
}

TEST_F(BallDrawing, FailsAsAWholeWhenAPictureOrABufferIsMissing) {
  for (int n : {1, 7, 15}) {
    SCOPED_TRACE(n);
    const fs::path picture = folder_ / "Ball Numbers" / ("Ball" + std::to_string(n) + ".bmp");
    // Moves one picture aside and puts it back after the check, so each pass lacks exactly one
    // file.
    fs::rename(picture, folder_ / "moved.bmp");
    RecordingDevice device;
    ExpectCreationFails(device, "Ball" + std::to_string(n) + ".bmp");
    fs::rename(folder_ / "moved.bmp", picture);
  }
  // The sphere, its clone (two buffers each) and the shadow disc.
  for (int budget : {0, 2, 4}) {
    SCOPED_TRACE(testing::Message() << "budget " << budget);
    RecordingDevice device;
    // Each budget uses a fresh device, so the buffers made by an earlier pass do not count against
    // it.
    device.SetBufferBudget(budget);
    ExpectCreationFails(device);
  }
}

TEST_F(BallDrawing, DrawsNothingWithoutADevice) {
  // A ball set made for the physics alone and a view never created, beside
  // a device that records.
  PoolBalls balls;
  balls.CreatePhysicalBalls();
  BallSetView view;
  device_.ClearCalls();
  view.Draw(PosesOf(balls));
  // The streamed text is built only when the expectation fails, so front() is never read on an
  // empty list.
  EXPECT_TRUE(device_.Calls().empty()) << device_.Calls().size() << " calls, the first "
                                       << device_.Calls().front().name;
}

TEST_F(BallDrawing, DrawsVisibleBallsThenTheirShadowsAndRestores) {
  BallSetView view;
  view.Create(device_, folder_.string(), kGameLight, 0.05f);
  PoolBalls balls;
  balls.CreatePhysicalBalls();
  // A fixed random source makes the rack, and so the order of textures below, the same on every
  // run.
  balls.SetRandomSource([] { return 0.5; });
  balls.RackBalls();
  // Ball 3 is still sinking (drawn), ball 5 has gone (not drawn).
  balls.BallRecords[3].SinkCounter = balls.SinkTicks;
  balls.BallRecords[5].SinkCounter = static_cast<std::int16_t>(balls.SinkTicks + 1);
  balls.SetPosition(0, {0.2f, 0.05f, -0.5f});
  device_.SetRenderState(RenderState::Wrap0, 0);
  device_.SetRenderState(RenderState::Lighting, 1);
  device_.SetRenderState(RenderState::SpecularEnable, 1);
  device_.SetRenderState(RenderState::AlphaBlendEnable, 1);  // whatever it was before
  device_.ClearCalls();
  view.Draw(PosesOf(balls));

  const std::vector<std::string> texts = device_.CallTexts();
  const std::vector<std::string> opening = {"SetRenderState(128, 1)", "SetRenderState(27, 0)", "SetVertexShader(274)",
                                            "SetMaterial()", "SetTransform(256)", "SetTexture(0, 0)"};
  ASSERT_GT(texts.size(), opening.size());
  // The first six calls set up the ball pass, in this order.
  EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + opening.size()), opening);
  const std::vector<std::string> closing = {"SetRenderState(137, 1)", "SetRenderState(29, 1)",
                                            "SetRenderState(27, 0)", "SetRenderState(128, 0)"};
  // The last four calls put the render states back after the shadows.
  EXPECT_EQ(std::vector<std::string>(texts.end() - 4, texts.end()), closing);

  int balls_drawn = 0, shadows = 0;
  std::vector<Matrix4> shadowWorlds;
  std::vector<std::uint32_t> textures;
  for (std::size_t i = 0; i < device_.Calls().size(); ++i) {
    const DeviceCall& call = device_.Calls()[i];
    if (call.name == "DrawIndexedPrimitive") ++balls_drawn;
    // Collects the picture bound for each ball, but only during the ball pass: before the first
    // shadow and before the last ball.
    if (call.name == "SetTexture" && shadows == 0 && balls_drawn < 15) textures.push_back(call.args[1]);
    if (call.name == "DrawPrimitive") {
      ++shadows;
      // 35 primitives from the disc's 37 vertices, two fewer than the fan holds.
      EXPECT_EQ(call.Text(), "DrawPrimitive(6, 0, 35)");
      // The call just before each shadow draw sets that shadow's world matrix.
      shadowWorlds.push_back(device_.Calls()[i - 1].matrix);
    }
  }
  EXPECT_EQ(balls_drawn, 15);
  EXPECT_EQ(shadows, 15);
  // Ball i's own picture, none for the cue ball, and ball 5 skipped.
  ASSERT_GE(textures.size(), 6u);
  EXPECT_EQ(textures[0], 0u);
  EXPECT_EQ(textures[3], view.BallTextures[3]->Id());
  // Ball 5 is skipped, so the sixth texture bound belongs to ball 6.
  EXPECT_EQ(textures[5], view.BallTextures[6]->Id());
  // The cue ball's shadow centre lands 0.015 towards +x and +z, at 0.005.
  const Matrix4& m = shadowWorlds[0];
  // Products of values below 1 in single precision.
  EXPECT_NEAR(m.m[3][0] / m.m[3][3], 0.2f + 0.015f, 1e-6f);
  // The shadow matrix is projective, so the position is divided by its w component before it is
  // compared.
  EXPECT_NEAR(m.m[3][1] / m.m[3][3], 0.005f, 1e-6f);
  EXPECT_NEAR(m.m[3][2] / m.m[3][3], -0.5f + 0.015f, 1e-6f);

  EXPECT_EQ(device_.GetRenderState(RenderState::Wrap0), 0u);
  EXPECT_EQ(device_.GetRenderState(RenderState::Lighting), 1u);
  EXPECT_EQ(device_.GetRenderState(RenderState::SpecularEnable), 1u);
  // Set to 1 before Draw but 0 now: Draw restores a fixed value, not the earlier one. The other
  // three happen to match what was set.
  EXPECT_EQ(device_.GetRenderState(RenderState::AlphaBlendEnable), 0u);
}

}  // namespace
}  // namespace vellicor
