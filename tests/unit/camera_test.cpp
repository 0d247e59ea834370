#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "view/pool_camera.h"

namespace vellicor {
namespace {

// Single-precision matrix products and inverses of poses within a few units
// of the origin agree to a few ulps of 1; 1e-5 leaves room for ten products.
constexpr float kPoseTolerance = 1e-5f;

Vector3 Forward(const PoolCamera& camera) {
  const Matrix4& w = camera.WorldMatrix();
  return {w.m[2][0], w.m[2][1], w.m[2][2]};
}

float Tilt(const PoolCamera& camera) { return std::acos(Forward(camera).y); }

void ExpectNear(const Vector3& a, const Vector3& b, float tolerance = kPoseTolerance) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    play.CreateCamera({0, 0.5f, -2}, {0, 0.1f, -1}, {0, 1, 0}, 10, 0.01f, 424.0f / 765.0f);
    top.CreateCamera({0, 3, 0}, {0, 0, 0}, {1, 0, 0}, 10, 0.01f, 424.0f / 765.0f);
  }
  PoolCamera play;
  PoolCamera top;
};

TEST_F(CameraTest, CreationSetsPoseAndProjection) {
  ExpectNear(play.Position(), {0, 0.5f, -2});
  // World and View are inverses of each other.
  const Matrix4 product = MultiplyMatrices(play.WorldMatrix(), play.ViewMatrix());
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(product.m[r][c], r == c ? 1.0f : 0.0f, kPoseTolerance);
  }
  const float yScale = 1.0f / std::tan(std::numbers::pi_v<float> / 8);
  const Matrix4& p = play.ProjectionMatrix();
  EXPECT_FLOAT_EQ(p.m[1][1], yScale);
  EXPECT_FLOAT_EQ(p.m[0][0], yScale * (424.0f / 765.0f));
  EXPECT_FLOAT_EQ(p.m[2][2], 10.0f / 9.99f);
  EXPECT_FLOAT_EQ(p.m[2][3], 1.0f);
  EXPECT_FLOAT_EQ(p.m[3][2], -0.01f * 10.0f / 9.99f);
  EXPECT_EQ(p.m[3][3], 0.0f);
  // The top camera looks straight down with +x up the screen.
  ExpectNear(Forward(top), {0, -1, 0});
  const Matrix4& w = top.WorldMatrix();
  ExpectNear({w.m[1][0], w.m[1][1], w.m[1][2]}, {1, 0, 0});
}

TEST_F(CameraTest, FlightShowsStartFirstAndNeverReachesGoal) {
  const Vector3 start = play.Position();
  const Vector3 goal{1, 1, 1};
  play.MoveTo(goal, {0, 0, 0}, {0, 1, 0}, 100);
  play.UpdateCamera();
  ExpectNear(play.Position(), start);
  for (int i = 1; i < 100; ++i) play.UpdateCamera();
  EXPECT_FALSE(play.Flying);
  // Last factor: sin(0.99 * pi / 2)^2 = 0.99975.
  const float f = 0.99975326f;
  ExpectNear(play.Position(), Add(start, Scale(Subtract(goal, start), f)));
  const Vector3 last = play.Position();
  play.UpdateCamera();  // free motion with no impulse keeps the last pose
  ExpectNear(play.Position(), last);
}

TEST_F(CameraTest, OneFrameFlightStaysAtStart) {
  const Vector3 start = play.Position();
  play.MoveTo({1, 1, 1}, {0, 0, 0}, {0, 1, 0}, 1);
  play.UpdateCamera();
  EXPECT_FALSE(play.Flying);
  ExpectNear(play.Position(), start);
}

TEST_F(CameraTest, ImpulsesDuringFlightAreIgnoredForGood) {
  play.MoveTo({0, 1, -1}, {0, 0, 0}, {0, 1, 0}, 3);
  play.Orbit({0, 0, 0}, 0.1f, 0.2f);
  play.Push({1, 0, 0});
  EXPECT_EQ(play.PitchRate, 0.0f);
  EXPECT_EQ(play.YawRate, 0.0f);
  EXPECT_EQ(play.Velocity, Vector3{});
  for (int i = 0; i < 3; ++i) play.UpdateCamera();
  const Vector3 landed = play.Position();
  play.UpdateCamera();
  ExpectNear(play.Position(), landed);
}

TEST_F(CameraTest, MoveToEmptiesTheFreeMotion) {
  play.Orbit({0, 0, 0}, 0.1f, 0.1f);
  play.Push({1, 0, 1});
  play.MoveTo({0, 1, -1}, {0, 0, 0}, {0, 1, 0}, 10);
  EXPECT_EQ(play.PitchRate, 0.0f);
  EXPECT_EQ(play.YawRate, 0.0f);
  EXPECT_EQ(play.Velocity, Vector3{});
  EXPECT_TRUE(play.Flying);
}

TEST_F(CameraTest, YawImpulseDecaysToOneOverPointThreeTimesItsStep) {
  const Vector3 pivot{0, 0.05f, -1};
  const Vector3 before = Subtract(play.Position(), pivot);
  const float yaw = 0.03f;
  play.Orbit(pivot, 0, yaw);
  play.UpdateCamera();
  EXPECT_FLOAT_EQ(play.YawRate, yaw / 0.025f * 0.7f);
  for (int i = 0; i < 200; ++i) play.UpdateCamera();
  const Vector3 after = Subtract(play.Position(), pivot);
  // The eye turned about the pivot's vertical: same height, same distance.
  EXPECT_NEAR(after.y, before.y, kPoseTolerance);
  const float turned = std::atan2(before.z * after.x - before.x * after.z,
                                  before.x * after.x + before.z * after.z);
  // 0.7^200 is far below float resolution: the sum is the geometric limit;
  // 1e-4 rad covers 200 rounded matrix products.
  EXPECT_NEAR(std::fabs(turned), yaw / 0.3f, 1e-4f);
}

TEST_F(CameraTest, PitchBandDropsStepsThatLeaveIt) {
  const float tilt = Tilt(play);  // about 1.95 rad: 22 degrees below the horizontal
  struct Case {
    float pitch;
    bool applied;
  };
  // Band: 1.6208 < tilt + step < 2.6416.
  const Case cases[] = {{-0.4f, false}, {-0.3f, true}, {0.6f, true}, {0.8f, false}};
  for (const Case& c : cases) {
    play = PoolCamera{};
    SetUp();
    play.Orbit(play.Position(), c.pitch, 0);
    play.UpdateCamera();
    if (c.applied) {
      EXPECT_NEAR(Tilt(play), tilt + c.pitch, 1e-4f) << c.pitch;  // acos near 2 rad: ~1e-5 per ulp
      EXPECT_NE(play.PitchRate, 0.0f) << c.pitch;
    } else {
      EXPECT_NEAR(Tilt(play), tilt, 1e-4f) << c.pitch;
      EXPECT_EQ(play.PitchRate, 0.0f) << c.pitch;
    }
  }
}

TEST_F(CameraTest, TopCameraNeverTiltsButYawsAndMoves) {
  top.Orbit({0, 0, 0}, 0.3f, 0.2f);
  top.Push({0.01f, 0, 0});
  top.UpdateCamera();
  EXPECT_EQ(top.PitchRate, 0.0f);
  ExpectNear(Forward(top), {0, -1, 0});
  const Matrix4& w = top.WorldMatrix();
  // Yawed by 0.2 rad about the vertical through the table's centre.
  EXPECT_NEAR(std::atan2(w.m[1][2], w.m[1][0]), -0.2f, 1e-5f);
  EXPECT_NEAR(top.Position().x, 0.01f, 1e-6f);
}

TEST_F(CameraTest, HeightFloorCancelsTheWholeMove) {
  play.LookAt({0, 0.12f, -2}, {0, 0.05f, -1}, {0, 1, 0});
  const Vector3 before = play.Position();
  play.Push({0.1f, -0.1f, 0});  // velocity (4, -4, 0): one frame would reach 0.02
  play.UpdateCamera();
  EXPECT_EQ(play.Velocity, Vector3{});
  ExpectNear(play.Position(), before);

  play.Push({0.01f, -0.01f, 0});  // one frame reaches 0.11: allowed
  play.UpdateCamera();
  ExpectNear(play.Position(), {0.01f, 0.11f, -2});
}

TEST_F(CameraTest, PushTravelsOneOverPointThreeOfItsFirstStep) {
  play.Push({0.01f, 0, 0});  // first step 40 * 0.01 * 0.025 = 0.01
  play.UpdateCamera();
  ExpectNear(play.Position(), {0.01f, 0.5f, -2});
  for (int i = 0; i < 200; ++i) play.UpdateCamera();
  EXPECT_NEAR(play.Position().x, 0.01f / 0.3f, 1e-5f);
}

TEST_F(CameraTest, StopMotionAndStopRotation) {
  play.Push({1, 2, 3});
  play.StopMotion(true, false, true);
  EXPECT_EQ(play.Velocity, (Vector3{0, 80, 0}));
  play.Orbit({0, 0, 0}, 0.1f, 0.1f);
  play.StopRotation();
  EXPECT_EQ(play.PitchRate, 0.0f);
  EXPECT_EQ(play.YawRate, 0.0f);
}

}  // namespace
}  // namespace vellicor
