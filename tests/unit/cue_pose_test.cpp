// Where the modern look's cue stands: its tip on the cue ball's surface at
// the hit point, drawn back along the line of the shot by the strength, its
// butt behind the ball (and up by the elevation).
#include <gtest/gtest.h>

#include <cmath>

#include "core/shot_power.h"
#include "view/cue_view.h"

namespace vellicor {
namespace {

Vector3 Transformed(const Vector3& p, const Matrix4& m) {
  Vector3 out{};
  const float in[4] = {p.x, p.y, p.z, 1};
  float c[3] = {};
  for (int col = 0; col < 3; ++col)
    for (int row = 0; row < 4; ++row) c[col] += in[row] * m.m[row][col];
  out = {c[0], c[1], c[2]};
  return out;
}

TEST(CuePose, TheTipMeetsTheHitPointAndTheStickLiesBehindTheBall) {
  const Vector3 ball = {0.2f, 0.05f, -1};
  const struct {
    const char* what;
    Vector3 direction;  // of the shot
    float side, height, gap, elevation;
    Vector3 tip;        // where the tip stands
  } cases[] = {
      {"centre, along +z", {0, 0, 1}, 0, 0, 0, 0, {0.2f, 0.05f, -1.05f}},
      {"centre, drawn back", {0, 0, 1}, 0, 0, 0.1f, 0, {0.2f, 0.05f, -1.15f}},
      {"along +x", {2, 0, 0}, 0, 0, 0, 0, {0.15f, 0.05f, -1}},
      // Right of a shot along +z is +x (the table's frame is left-handed).
      {"side", {0, 0, 1}, 0.6f, 0, 0, 0, {0.2f + 0.03f, 0.05f, -1 - 0.04f}},
      {"draw (below the centre)", {0, 0, 1}, 0, -0.6f, 0, 0, {0.2f, 0.05f - 0.03f, -1 - 0.04f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CueStance stance;
    stance.CueBall = ball;
    stance.Direction = c.direction;
    stance.Side = c.side;
    stance.Height = c.height;
    stance.BallRadius = 0.05f;
    stance.TipGap = c.gap;
    stance.Elevation = c.elevation;
    const Matrix4 pose = CuePose(stance);
    const Vector3 tip = Transformed({0, 0, 0}, pose);
    EXPECT_NEAR(tip.x, c.tip.x, 1e-5f);
    EXPECT_NEAR(tip.y, c.tip.y, 1e-5f);
    EXPECT_NEAR(tip.z, c.tip.z, 1e-5f);
    // The butt lies behind along the line, level.
    const Vector3 butt = Transformed({0, 0, CueView::kLength}, pose);
    const Vector3 back = Normalize(Subtract(butt, tip));
    const Vector3 forward = Normalize(c.direction);
    EXPECT_NEAR(Dot(back, forward), -1, 1e-5f);
  }
  // Raised, the butt rises by the elevation's sine.
  CueStance raised;
  raised.CueBall = ball;
  raised.Elevation = 0.2f;
  const Matrix4 pose = CuePose(raised);
  const Vector3 rise = Subtract(Transformed({0, 0, 1}, pose), Transformed({0, 0, 0}, pose));
  EXPECT_NEAR(rise.y, std::sin(0.2f), 1e-5f);
}

TEST(CuePose, TheCueDrawsBackWithTheStrength) {
  EXPECT_LT(CueDrawBack(kMinShotPower), CueDrawBack((kMinShotPower + kMaxShotPower) / 2));
  EXPECT_LT(CueDrawBack((kMinShotPower + kMaxShotPower) / 2), CueDrawBack(kMaxShotPower));
  EXPECT_EQ(CueDrawBack(100), CueDrawBack(kMaxShotPower));
  EXPECT_GT(CueDrawBack(kMinShotPower), 0);
}

}  // namespace
}  // namespace vellicor
