// PoolBillboard: a textured square that always faces the camera; the game's
// one instance is the arrow over the pocket named for the eight-ball.
//
// This header holds the state half the game drives (Visible, Position). The
// picture half (the square's vertex buffer, its texture, CreateBillboard and
// DrawBillboard) lives in its own source file and needs the device.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/math.h"
#include "platform/device.h"

namespace vellicor {

class PoolBillboard {
 public:
  // The anchor, the middle of the square's bottom edge, in table units.
  Vector3 Position{};
  // Drawn only when true; false after creation.
  bool Visible = false;

  // ---- The picture half (pool_billboard_drawing.cpp) ----
  // The square, height x width table units, its bottom edge centred on the
  // anchor, and its picture from file. Throws GameError(kErrorBillboard,
  // "Unable to create a billboard") on any failure. The device must outlive
  // the billboard.
  void CreateBillboard(const std::string& file, float height, float width, Device& device);
  // Turns the square's face to eye, its picture's up towards upReference
  // (which must not lie along the line to the eye), and draws it; restores
  // the base state. Makes no call while hidden or before creation.
  void DrawBillboard(const Vector3& eye, const Vector3& upReference);

  Matrix4 World{};  // built by each draw
  std::unique_ptr<vellicor::VertexBuffer> VertexBuffer;
  std::unique_ptr<vellicor::Texture> Texture;
  std::uint32_t Stride = 0;  // bytes per vertex

 private:
  Device* device_ = nullptr;
};

}  // namespace vellicor
