// ModernLook: what the modern look adds around the game's table and balls.
// A room (floor, walls, ceiling, the lamp over the table), the lamp's pool of
// light on the cloth, the rails' diamond sights, the cloth and wood the table
// wears, the balls' gloss (the lamp and the room seen in them) and their soft
// shadows under the lamp.
//
// Every picture is made here by code when the look is first drawn, and what
// does not move is baked into them (the lamp's light on the floor, the walls
// and the cloth), so that a frame draws textures rather than lighting.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/math.h"
#include "platform/device.h"
#include "view/ball_set_view.h"

namespace vellicor {

// The table's measures the look is laid out by (table units, the cloth at
// y = 0, the centre at the origin).
struct ModernLayout {
  float MinX = -1, MaxX = 1, MinZ = -2, MaxZ = 2;
  float RailHeight = 0.1f;  // the rail top above the cloth
  float RailWidth = 0.2f;   // outer edge to the pocket-centre line
  float FloorY = -1;        // where the table's foot stands
  float BallRadius = 0.05f;
};

// The room's size round the table: every camera the game allows stands
// inside it (the play camera within 3 of the cue ball, the top camera at 3
// over the cloth looks through the ceiling, whose inside alone is drawn).
inline constexpr float kRoomHalfWidth = 5, kRoomHalfLength = 6, kRoomCeiling = 2.4f;

class ModernLook {
 public:
  // Makes the pictures and buffers. Throws GameError(kErrorTable) when the
  // device cannot make them. The device must outlive the look.
  void Create(Device& device, const ModernLayout& layout);
  bool Created() const { return device_ != nullptr; }

  // The colour behind everything (what a frame is cleared to): the room's
  // shadow, should anything ever show past the walls.
  static PackedColour Background();

  // The room, drawn before the table.
  void DrawRoom();
  // Over the table as drawn: the lamp's pool on the cloth and the sights.
  void DrawTableLight();
  // The cloth's and the rails' pictures, for the table's drawing.
  Texture* Cloth() const { return cloth_.get(); }
  Texture* Wood() const { return wood_.get(); }

  // Soft shadows under the lamp, drawn before the balls.
  void DrawShadows(std::span<const BallPose> balls);
  // The gloss over the balls drawn: the room and the lamp as the camera
  // (view matrix) sees them mirrored on each ball.
  void DrawGloss(std::span<const BallPose> balls, const Matrix4& view);
  // A short line on the cloth from the object ball along where it would go.
  void DrawObjectLine(const Vector3& from, const Vector3& direction);

 private:
  struct Range {
    std::uint32_t first = 0, triangles = 0;
    Texture* texture = nullptr;
  };
  void DrawRanges(VertexBuffer& buffer, std::span<const Range> ranges);

  Device* device_ = nullptr;
  ModernLayout layout_;
  std::unique_ptr<Texture> floor_, wall_, cloth_, wood_, clothLight_, shadow_, gloss_;
  std::unique_ptr<VertexBuffer> room_, tableLight_, quad_, sphere_, line_;
  std::vector<Range> roomRanges_, lightRanges_;
  // The gloss sphere in its own frame; its picture coordinates follow the
  // camera and are written again when the view turns.
  std::vector<Vector3> sphereNormals_;
  std::vector<BillboardVertex> sphereVertices_;
  Matrix4 glossView_{};
  bool glossViewKnown_ = false;
};

}  // namespace vellicor
