// The play camera keeps clear of the table and the balls: a table of eyes
// inside a rail, a cushion, the body, a ball and behind the rack.
#include <gtest/gtest.h>

#include <vector>

#include "table/camera_clearance.h"

namespace vellicor {
namespace {

constexpr float kRadius = 0.05f;

TableGeometry Table() {
  TableGeometry table;
  table.ComputeGeometry(kTableWidth, kTableLength);
  return table;
}

float Distance(const Vector3& a, const Vector3& b) { return Length(Subtract(a, b)); }

TEST(CameraClearance, EyesInsideTheTableRiseOutOfIt) {
  const TableGeometry table = Table();
  const float railTop = table.RailHeight + kCameraClearance;
  const struct {
    const char* where;
    Vector3 eye;
    float y;  // where it ends up
  } cases[] = {
      {"clear, high over the bed", {0.2f, 0.5f, -1.5f}, 0.5f},
      {"clear, low over the bed", {0.1f, 0.04f, 0.3f}, 0.04f},
      {"in the long rail", {0.95f, 0.05f, 0.4f}, railTop},
      {"in the end rail behind the cue ball", {0, 0.08f, -1.97f}, railTop},
      {"in a cushion's nose", {-0.78f, 0.03f, -1}, railTop},
      {"under the cloth", {0, -0.2f, 0}, kCameraClearance},
      {"beside the table, low", {1.3f, -0.2f, 0}, -0.2f},
  };
  for (const auto& c : cases) {
    const Vector3 clear = ClearEye(c.eye, table, {}, kRadius, nullptr);
    EXPECT_FLOAT_EQ(clear.y, c.y) << c.where;
    EXPECT_EQ(clear.x, c.eye.x) << c.where;
    EXPECT_EQ(clear.z, c.eye.z) << c.where;
  }
}

TEST(CameraClearance, AnEyeInsideABallRisesOverIt) {
  const std::vector<Vector3> balls = {{0.3f, kRadius, 0.5f}};
  const Vector3 clear = ClearEye({0.31f, 0.06f, 0.5f}, Table(), balls, kRadius, nullptr);
  EXPECT_GE(Distance(clear, balls[0]), kRadius + kCameraClearance - 1e-5f);
  EXPECT_EQ(clear.x, 0.31f);
}

// The cue ball at the head spot, the camera low behind the rack: the apex
// ball hides it. With room before the cue ball the eye moves in past the
// ball; without, it rises until it looks over it.
TEST(CameraClearance, BehindTheRackTheCueBallStaysInSight) {
  const TableGeometry table = Table();
  const Vector3 cue = {0, kRadius, -1};
  const std::vector<Vector3> balls = {cue, {0, kRadius, 0.9f}, {0.05f, kRadius, 1}, {-0.05f, kRadius, 1}};
  auto inSight = [&](const Vector3& eye) {
    const Vector3 d = Subtract(cue, eye);
    for (std::size_t i = 1; i < balls.size(); ++i) {
      const float t = Dot(Subtract(balls[i], eye), d) / Dot(d, d);
      if (t <= 0 || t >= 1) continue;
      if (Distance(Add(eye, Scale(d, t)), balls[i]) < kRadius) return false;
    }
    return true;
  };
  const Vector3 behind = {0, 0.06f, 1.5f};
  ASSERT_FALSE(inSight(behind));
  const Vector3 moved = ClearEye(behind, table, balls, kRadius, &cue);
  EXPECT_TRUE(inSight(moved));
  EXPECT_LT(moved.z, 0.9f - kRadius);  // in along the line, past the apex
  EXPECT_GE(Distance(moved, cue), 0.2f);

  // The same from just behind the apex ball with the cue ball close.
  const Vector3 nearCue = {0, kRadius, 0.6f};
  const std::vector<Vector3> close = {nearCue, {0, kRadius, 0.78f}};
  const Vector3 over = ClearEye({0, 0.06f, 1}, table, close, kRadius, &nearCue);
  EXPECT_GT(over.y, 0.06f);
  EXPECT_EQ(over.z, 1.0f);
  const Vector3 d = Subtract(nearCue, over);
  const float t = Dot(Subtract(close[1], over), d) / Dot(d, d);
  EXPECT_GE(Distance(Add(over, Scale(d, t)), close[1]), kRadius);
}

}  // namespace
}  // namespace vellicor
