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
  // The number whose picture the ball wears; 0: its own index's.
  int Picture = 0;
};

// The pictures the balls wear: the game's own red and yellow set, or the
// standard set (solids 1 to 7 in their colours, the black 8, stripes 9 to 15).
enum class BallPictures { Classic, Standard };

class BallSetView {
 public:
  // The sphere of this radius (table units) with its picture coordinates,
  // the number pictures from appPath ("Ball Numbers/BallN.bmp"), the
  // material and the shadow disc. lightVector: the scene light's direction,
  // w = 0. Throws GameError(kErrorBalls, "Unable to create Balls") on any
  // failure. The device must outlive the view.
  void Create(Device& device, const std::string& appPath, const Vector4& lightVector, float radius);

  // Every ball drawn (balls[i] is ball i), then their shadows; restores the
  // base state. Does nothing before Create. The standard pictures are read
  // the first time they are drawn ("Ball Numbers/Standard/BallN.bmp"), so
  // that a run in the classic set never makes them; a picture that cannot be
  // read throws as Create does.
  // shadows false leaves the shadows to the caller.
  void Draw(std::span<const BallPose> balls, BallPictures pictures = BallPictures::Classic, bool shadows = true);

  // A see-through white ball at centre: where the cue ball would touch the
  // ball it is aimed at. Restores the base state.
  void DrawGhost(const Vector3& centre);

  std::unique_ptr<Mesh> BallMesh;  // layout Vertex
  Material BallMaterial{};
  // Ball n's number picture; none for the cue ball.
  std::array<std::unique_ptr<Texture>, kDrawnBallCount> BallTextures{};
  // The standard set's pictures, once drawn.
  std::array<std::unique_ptr<Texture>, kDrawnBallCount> StandardTextures{};
  std::unique_ptr<VertexBuffer> ShadowBuffer;  // the shadow disc, a fan
  std::int32_t ShadowVertexCount = 0;
  std::uint32_t ShadowStride = 0;  // bytes per shadow vertex
  Plane ShadowPlane{};             // y = 0.005
  Vector4 LightVector{};           // the scene light's direction, w = 0

 private:
  void LoadStandardPictures();
  Device* device_ = nullptr;
  std::string appPath_;
};

}  // namespace vellicor
