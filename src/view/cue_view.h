// CueView: the modern look's cue stick. A turned stick made by code (tip,
// ferrule, maple shaft, dark butt), drawn lit in the table's frame along the
// line of the shot; where it stands is the caller's (CuePose).
#pragma once

#include <cstdint>
#include <memory>

#include "core/math.h"
#include "platform/device.h"

namespace vellicor {

// Where the cue stands for a shot, in table units: the cue ball's centre,
// the shot's direction on the cloth (unit, y = 0), the hit point on the ball
// in ball radii (side to the right, height up), how far the tip stands back
// from the ball and the cue's elevation (radians, butt up).
struct CueStance {
  Vector3 CueBall{};
  Vector3 Direction{0, 0, 1};
  float Side = 0, Height = 0;
  float BallRadius = 0.05f;
  float TipGap = 0;
  float Elevation = 0;
};

// The matrix from the cue's own frame (tip at the origin, the stick along
// +z towards the butt) to the table's: the tip on the ball's surface at the
// hit point, moved back along the cue by the gap.
Matrix4 CuePose(const CueStance& stance);

// How far the tip stands back from the ball for a strength (table units per
// second, kMinShotPower to kMaxShotPower): a finger's width at the weakest,
// 0.13 (about 7 cm) at the strongest, so that the close play camera still
// sees the tip.
float CueDrawBack(float power);

class CueView {
 public:
  // The stick's length in table units (a 147 cm cue at the balls' scale).
  static constexpr float kLength = 2.55f;

  // Builds the stick's buffer. Throws GameError(kErrorBalls) when the device
  // cannot make it. The device must outlive the view.
  void Create(Device& device);
  // The stick at pose (CuePose), lit; restores the states it changes. Does
  // nothing before Create.
  void Draw(const Matrix4& pose);

 private:
  Device* device_ = nullptr;
  std::unique_ptr<VertexBuffer> buffer_;
  // Each part's first vertex and triangles, in the buffer's order.
  struct Part {
    std::uint32_t first = 0, triangles = 0;
    Material material{};
  };
  Part parts_[4];
};

}  // namespace vellicor
