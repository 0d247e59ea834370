// BallSetView: the balls as they are drawn. The shared sphere with its
// picture coordinates, the fifteen number pictures, the material and the
// shadow disc, and the drawing of every visible ball with its shadow.
//
// The view knows nothing of the physics: the game's scene hands it each
// ball's matrix and whether it is drawn, as plain values, on every frame.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "core/math.h"
#include "platform/device.h"
#include "platform/mesh.h"

namespace vellicor {

// The pictures the view loads: balls 1..15 have one, ball 0 (the cue ball)
// shows the material's plain white.
inline constexpr int kDrawnBallCount = 16;

// What the view reads of one ball on a frame.
struct BallPose {
  // Orientation in the upper 3x3 part, centre in the translation row.
  Matrix4 Matrix{};
  // Still on the table, or captured and still sinking.
  bool Drawn = false;
};

class BallSetView {
 public:
  // The sphere of this radius (table units) with its picture coordinates,
  // the number pictures from appPath ("Ball Numbers/BallN.bmp"), the
  // material and the shadow disc. lightVector: the scene light's direction,
  // w = 0. Throws GameError(kErrorBalls, "Unable to create Balls") on any
  // failure. The device must outlive the view.
  void Create(Device& device, const std::string& appPath, const Vector4& lightVector, float radius);

  // Every ball drawn (balls[i] is ball i), then their shadows; restores the
  // base state. Does nothing before Create.
  void Draw(std::span<const BallPose> balls);

  std::unique_ptr<Mesh> BallMesh;  // layout Vertex
  Material BallMaterial{};
  // Ball n's number picture; none for the cue ball.
  std::array<std::unique_ptr<Texture>, kDrawnBallCount> BallTextures{};
  std::unique_ptr<VertexBuffer> ShadowBuffer;  // the shadow disc, a fan
  std::int32_t ShadowVertexCount = 0;
  std::uint32_t ShadowStride = 0;  // bytes per shadow vertex
  Plane ShadowPlane{};             // y = 0.005
  Vector4 LightVector{};           // the scene light's direction, w = 0

 private:
  Device* device_ = nullptr;
};

}  // namespace vellicor
