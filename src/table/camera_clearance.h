// Where the play camera may stand: never inside the table's rails, its
// cushions or its body, never inside a ball, and (while aiming) with the cue
// ball in sight past the other balls.
#pragma once

#include <span>

#include "core/math.h"
#include "table/table_geometry.h"

namespace vellicor {

// What the eye keeps between itself and the wood, the cloth and a ball's
// surface: more than the cameras' near plane (0.01), so nothing is cut open.
inline constexpr float kCameraClearance = 0.03f;

// The eye moved as little as the rules ask, or the eye itself when it stands
// clear. Over the table's outline and outside the cushions' noses it rises to
// the rail top and the clearance; over the bed, to the clearance over the
// cloth; inside a ball (balls: the centres of those on the table, radius
// theirs) it rises over it. When sight is given (the cue ball's centre while
// aiming), a ball in the way of the eye's line to it moves the eye in along
// that line past the ball, as long as that leaves the eye 0.2 from the cue
// ball; else the eye rises until it looks over the ball.
Vector3 ClearEye(const Vector3& eye, const TableGeometry& table, std::span<const Vector3> balls, float radius,
                 const Vector3* sight);

}  // namespace vellicor
