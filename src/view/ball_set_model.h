// The device-free pieces of the balls' drawing: how a number picture is laid
// on the sphere and the disc that serves as every ball's shadow.
#pragma once

#include <array>

#include "core/math.h"

namespace vellicor {

inline constexpr int kBallShadowVertexCount = 37;  // the centre and 36 rim points
inline constexpr int kBallShadowTriangles = 35;    // the last rim point closes the fan

// Texture coordinates of a point on a ball of the given radius (table units)
// centred on the origin: the picture is projected along z onto both halves,
// unmirrored from either end, its top edge at the top of the ball. v runs
// from 0 at the bottom to -1 at the top.
void BallTextureCoordinates(const Vector3& position, float radius, float& u, float& v);

struct BallShadowPoint {
  Vector3 Position;
  PackedColour Colour = 0;
};

// A fan around the origin in the plane y = 0: a darker centre fading to the
// rim, of the given radius (table units).
std::array<BallShadowPoint, kBallShadowVertexCount> BuildBallShadowDisc(float radius);

}  // namespace vellicor
