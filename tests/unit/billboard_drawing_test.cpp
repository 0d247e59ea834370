/*
 * Tests PoolBillboard, a textured square that stands on an anchor point and turns to face the eye.
 * CreateBillboard loads the picture and fills a four-vertex buffer on a RecordingDevice.
 * DrawBillboard then draws only when the billboard is created and Visible, rebuilding World from
 * the eye each time. The tests check the buffer layout, that failures map to one error, the exact
 * call sequence, and the geometry of World for several eye positions.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "picture_files.h"
#include "core/error.h"
#include "testing/recording_device.h"
#include "view/pool_billboard.h"

namespace vellicor {
namespace {

namespace fs = std::filesystem;

class BillboardDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps parallel test runs from sharing one folder.
    folder_ = fs::path(::testing::TempDir()) / ("vellicor-arrow-" + std::to_string(::getpid()));
    // A 4 by 4 picture with every pixel the same value, enough for loading to succeed.
    testing_pictures::WriteDds(folder_ / "Arrow.dds", 4, 4, [](int, int) { return 0x80FF0000u; });
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string Arrow() const { return (folder_ / "Arrow.dds").string(); }

  fs::path folder_;
  RecordingDevice device_;
};

// Treats p as a row vector with w = 1, so row 3 of m holds the translation.
Vector3 Transform(const Vector3& p, const Matrix4& m) {
  return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
          p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
          p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2]};
}

TEST_F(BillboardDrawing, CreatesAHiddenSquareOnItsAnchor) {
  PoolBillboard arrow;
  arrow.CreateBillboard(Arrow(), 0.2f, 0.2f, device_);
  EXPECT_FALSE(arrow.Visible);
  // 24 bytes per vertex times the four corners gives the 96-byte buffer.
  EXPECT_EQ(arrow.Stride, 24u);
  ASSERT_TRUE(arrow.VertexBuffer);
  EXPECT_EQ(arrow.VertexBuffer->Length(), 96u);
  EXPECT_EQ(arrow.VertexBuffer->Fvf(), kFvfBillboardVertex);
  BillboardVertex v[4];
  arrow.VertexBuffer->Read(0, sizeof v, v);
  // Top-left, top-right, bottom-left, bottom-right. The square is 0.2 wide and centred on x, its
  // bottom edge is at y = 0 on the anchor, and tv runs from 0 at the top to 1 at the bottom.
  const float expected[4][4] = {{-0.1f, 0.2f, 0, 0}, {0.1f, 0.2f, 1, 0}, {-0.1f, 0, 0, 1}, {0.1f, 0, 1, 1}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(v[i].x, expected[i][0]);
    EXPECT_EQ(v[i].y, expected[i][1]);
    EXPECT_EQ(v[i].z, 0);
    EXPECT_EQ(v[i].tu, expected[i][2]);
    EXPECT_EQ(v[i].tv, expected[i][3]);
    EXPECT_EQ(v[i].diffuse, 0xFFFFFFFFu);
  }
  ASSERT_TRUE(arrow.Texture);
}

TEST_F(BillboardDrawing, FailuresBecomeTheBillboardsError) {
  // -1 is paired with a missing picture and 0 with the real one. Either path must raise the
  // billboard's own code and description.
  for (int budget : {-1, 0}) {
    SCOPED_TRACE(budget);
    RecordingDevice device;
    device.SetBufferBudget(budget);
    PoolBillboard arrow;
    try {
      arrow.CreateBillboard(budget < 0 ? (folder_ / "Missing.dds").string() : Arrow(), 0.2f, 0.2f, device);
      FAIL() << "no error";
    } catch (const GameError& error) {
      EXPECT_EQ(error.Code(), kErrorBillboard);
      EXPECT_STREQ(error.Description(), "Unable to create a billboard");
    }
  }
}

TEST_F(BillboardDrawing, HiddenOrUncreatedMakesNoCall) {
  PoolBillboard uncreated;
  uncreated.Visible = true;
  // An uncreated billboard has no device, so Draw must return without touching anything even when
  // Visible.
  uncreated.DrawBillboard({0, 1, 0}, {0, 1, 0});

  PoolBillboard arrow;
  arrow.CreateBillboard(Arrow(), 0.2f, 0.2f, device_);
  device_.ClearCalls();
  // CreateBillboard leaves Visible false, so drawing makes no call at all.
  arrow.DrawBillboard({1, 2, 3}, {0, 1, 0});
  EXPECT_TRUE(device_.Calls().empty());
}

TEST_F(BillboardDrawing, DrawsFacingTheEyeAndRestoresTheBaseState) {
  PoolBillboard arrow;
  arrow.CreateBillboard(Arrow(), 0.2f, 0.2f, device_);
  arrow.Position = {0.8f, 0.1f, 1.8f};
  arrow.Visible = true;
  device_.ClearCalls();
  arrow.DrawBillboard({0, 1.5f, -1}, {0, 1, 0});
  const std::vector<std::string> expected = {
      "SetRenderState(27, 1)",
      "SetRenderState(137, 0)",
      "SetTextureStageState(0, 4, 2)",
      "SetTextureStageState(0, 5, 2)",
      "SetVertexShader(322)",
      "SetStreamSource(0, " + std::to_string(arrow.VertexBuffer->Id()) + ", 24)",
      "SetTexture(0, " + std::to_string(arrow.Texture->Id()) + ")",
      "SetTransform(256)",
      "DrawPrimitive(5, 0, 2)",
      "SetTextureStageState(0, 4, 2)",
      "SetTextureStageState(0, 5, 0)",
      "SetRenderState(137, 1)",
      "SetRenderState(27, 0)",
  };
  // The two render states changed at the start are set back in reverse order at the end.
  EXPECT_EQ(device_.CallTexts(), expected);

  // Wherever the eye goes, the face looks at it and the bottom edge stays
  // centred on the anchor.
  for (const Vector3& eye : {Vector3{0, 1.5f, -1}, Vector3{3, 0.5f, 1.8f}, Vector3{0.8f, 1, 4}}) {
    arrow.DrawBillboard(eye, {0, 1, 0});
    const Matrix4& w = arrow.World;
    // The local +z axis mapped through World, minus the anchor, is the direction the face points.
    const Vector3 face = Normalize(Subtract(Transform({0, 0, 1}, w), arrow.Position));
    // Unit vectors built from a handful of single-precision operations.
    EXPECT_NEAR(Dot(face, Normalize(Subtract(eye, arrow.Position))), 1, 1e-5f);
    const Vector3 bottomMiddle = Transform({0, 0, 0}, w);
    // The local origin maps exactly onto row 3 of World, so this comparison needs no tolerance.
    EXPECT_EQ(bottomMiddle, arrow.Position);
    // Upright: the picture's up has no part across the view and leans up.
    EXPECT_GT(Transform({0, 0.2f, 0}, w).y, arrow.Position.y);
  }
}

}  // namespace
}  // namespace vellicor
