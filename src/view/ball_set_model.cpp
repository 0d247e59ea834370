/*
 * Computes, without a device, the picture coordinates of ball vertices and the shadow disc every
 * ball shares.
 */
#include "view/ball_set_model.h"

#include <cmath>

namespace vellicor {

void BallTextureCoordinates(const Vector3& position, float radius, float& u, float& v) {
  // Points with z = 0 get u = 0.5; at x = radius, u is 0 on the +z half and 1 on the -z half.
  const float side = position.z > 0 ? 1.0f : (position.z < 0 ? -1.0f : 0.0f);
  u = (radius - side * position.x) / (2 * radius);
  v = -((position.y + radius) / (2 * radius));
}

std::array<BallShadowPoint, kBallShadowVertexCount> BuildBallShadowDisc(float radius) {
  constexpr float kPi = 3.14159265358979323846f;
  std::array<BallShadowPoint, kBallShadowVertexCount> disc{};
  disc[0] = {{0, 0, 0}, PackColour(0, 0, 0, 0.6f)};
  // 36 rim points over 35 steps: the last, at 2π, repeats the first and closes the fan.
  const double step = static_cast<double>(2 * kPi) / (kBallShadowVertexCount - 2);
  const PackedColour rim = PackColour(0, 0, 0, 0.3f);
  for (int i = 0; i < kBallShadowVertexCount - 1; ++i) {
    const double angle = i * step;
    disc[i + 1] = {{static_cast<float>(radius * std::sin(angle)), 0, static_cast<float>(radius * std::cos(angle))},
                   rim};
  }
  return disc;
}

}  // namespace vellicor
