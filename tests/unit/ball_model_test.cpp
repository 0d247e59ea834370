#include <gtest/gtest.h>

#include <cmath>

#include "view/ball_set_model.h"

namespace vellicor {
namespace {

TEST(BallModel, TextureCoordinatesProjectThePictureAlongZ) {
  const float r = 0.05f;
  const struct {
    Vector3 position;
    float u, v;
  } cases[] = {
      {{0, 0, r}, 0.5f, -0.5f},   // poles: the picture's centre
      {{0, 0, -r}, 0.5f, -0.5f},
      {{r, 0, 0}, 0.5f, -0.5f},   // on the ring z = 0 u is always one half
      {{-r, 0, 0}, 0.5f, -0.5f},
      {{0, -r, 0}, 0.5f, 0},      // bottom
      {{0, r, 0}, 0.5f, -1},      // top
      // The +z half runs from u = 0 at x = r to 1 at x = -r, the -z half the
      // other way round, so neither end shows a mirror image.
      {{0.03f, 0, 0.04f}, 0.2f, -0.5f},
      {{0.03f, 0, -0.04f}, 0.8f, -0.5f},
  };
  for (const auto& c : cases) {
    float u = 0, v = 0;
    BallTextureCoordinates(c.position, r, u, v);
    // A handful of single-precision operations on values below 1.
    EXPECT_NEAR(u, c.u, 1e-6f) << c.position.x << ", " << c.position.y << ", " << c.position.z;
    EXPECT_NEAR(v, c.v, 1e-6f) << c.position.x << ", " << c.position.y << ", " << c.position.z;
  }
}

TEST(BallModel, ShadowDiscIsAClosedFanDarkestInTheMiddle) {
  const auto disc = BuildBallShadowDisc(0.05f);
  EXPECT_EQ(disc[0].Position, MakeVector3(0, 0, 0));
  EXPECT_EQ(disc[0].Colour, PackColour(0, 0, 0, 0.6f));
  for (int i = 1; i < kBallShadowVertexCount; ++i) {
    // Radius 0.05 from sine and cosine in double, stored as single.
    EXPECT_NEAR(Length(disc[i].Position), 0.05f, 1e-7f);
    EXPECT_EQ(disc[i].Position.y, 0);
    EXPECT_EQ(disc[i].Colour, PackColour(0, 0, 0, 0.3f));
  }
  // The first rim point lies on +z and the last one closes the fan on it.
  EXPECT_NEAR(disc[1].Position.z, 0.05f, 1e-7f);
  EXPECT_NEAR(disc[36].Position.x, disc[1].Position.x, 1e-7f);
  EXPECT_NEAR(disc[36].Position.z, disc[1].Position.z, 1e-7f);
  // Seen from above the fan runs clockwise (+z towards +x), i.e. it faces up.
  EXPECT_GT(Cross(Subtract(disc[1].Position, disc[0].Position), Subtract(disc[2].Position, disc[0].Position)).y, 0);
}

}  // namespace
}  // namespace vellicor
