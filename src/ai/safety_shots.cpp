// Safeties and kicks, when no pot keeps the table: full hits on the balls
// the shooter is on, kicks off one rail at them and a coarse sweep.
#include "ai/shot_planner.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "ai/aim_geometry.h"

namespace vellicor {

using namespace planning;

void ShotPlanner::AddSafetyCandidates(const BallSnapshot& balls, const ShotMatch& match,
                                      std::vector<Candidate>& out) {
  const Vector3 cue = PositionOf(balls[0]);
  auto add = [&](float angle, float power) {
    // The time budget of a decision, counted in shots played out.
    if (simulations_ >= settings_.SimulationBudget) return;
    Candidate c;
    c.Shot.Angle = angle;
    c.Shot.Power = std::clamp(power, kMinShotPower, kMaxShotPower);
    c.Score = Evaluate(balls, match, angle, c.Shot.Power);
    out.push_back(c);
  };
  const std::vector<int> targets = ConstraintsOf(balls, match).OnBalls();
  // Full hits on each legal ball it can see.
  for (int t : targets) {
    const Vector3 tp = PositionOf(balls[t]);
    if (!PathClear(balls, cue, tp, 0, t, 2 * radius_)) continue;
    const float angle = AngleOf({tp.x - cue.x, 0, tp.z - cue.z});
    add(angle, 1.5f);
    if (settings_.Kicks) add(angle, 3.0f);
  }
  // Off one rail: aim at the legal ball's mirror image behind the rail line
  // the cue ball's centre bounces on.
  if (settings_.Kicks) {
    const float lineX = maxX_ - radius_, lineZ = maxZ_ - radius_;
    for (int t : targets) {
      const Vector3 tp = PositionOf(balls[t]);
      const std::array<Vector3, 4> images = {{{2 * lineX - tp.x, 0, tp.z},
                                              {-2 * lineX - tp.x, 0, tp.z},
                                              {tp.x, 0, 2 * lineZ - tp.z},
                                              {tp.x, 0, -2 * lineZ - tp.z}}};
      for (const Vector3& image : images) {
        const float angle = AngleOf({image.x - cue.x, 0, image.z - cue.z});
        add(angle, 2.5f);
        add(angle, 4.5f);
      }
    }
  }
  for (int k = 0; k < settings_.SweepDirections; ++k) {
    const float angle = 2 * kPi * static_cast<float>(k) / static_cast<float>(settings_.SweepDirections);
    add(angle, 2.0f);
    if (settings_.Kicks) add(angle, 4.0f);
  }
}

}  // namespace vellicor
