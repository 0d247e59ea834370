// PoolBillboard: a textured square that always faces the camera; the game's
// one instance is the arrow over the pocket named for the eight-ball.
//
// This header holds the state half the game drives (Visible, Position). The
// picture half (the square's vertex buffer, its texture, CreateBillboard and
// DrawBillboard) lives in its own source file and needs the device.
#pragma once

#include "game/math.h"

namespace vellicor {

class PoolBillboard {
 public:
  // The anchor, the middle of the square's bottom edge, in table units.
  Vector3 Position{};
  // Drawn only when true; false after creation.
  bool Visible = false;
};

}  // namespace vellicor
