// The break: with the classic physics a sweep of directions and strengths
// around the apex; with spin the cue ball's line past the apex, its hit
// point and its strength, each judged over noisy copies of itself.
#include "ai/shot_planner.h"

#include <cmath>
#include <vector>

#include "ai/aim_geometry.h"

namespace vellicor {

using namespace planning;

void ShotPlanner::AddBreakCandidates(const BallSnapshot& balls, const ShotMatch& match,
                                     std::vector<Candidate>& out) {
  const Vector3 cue = PositionOf(balls[0]);
  int apex = -1;
  float nearest = 1e9f;
  for (int i = 1; i < kBallCount; ++i) {
    if (!OnTable(balls[i])) continue;
    const Vector3 p = PositionOf(balls[i]);
    const float d = Flat({p.x - cue.x, 0, p.z - cue.z});
    if (d < nearest) {
      nearest = d;
      apex = i;
    }
  }
  if (apex < 0) return;
  const Vector3 a = PositionOf(balls[apex]);
  const float base = AngleOf({a.x - cue.x, 0, a.z - cue.z});
  if (Spin()) {
    AddRealBreakCandidates(balls, match, base, Flat({a.x - cue.x, 0, a.z - cue.z}), out);
    return;
  }
  const bool wide = settings_.Strengths > 2;
  for (float degrees : {0.0f, 0.4f, -0.4f, 1.0f, -1.0f, 2.0f, -2.0f, 3.5f, -3.5f}) {
    if (!wide && std::abs(degrees) > 1.5f) continue;
    for (float power : {kMaxShotPower, 6.0f, 5.0f, 4.0f}) {
      if (!wide && power < 6) continue;
      Candidate c;
      c.Shot.Angle = base + degrees * kPi / 180;
      c.Shot.Power = power;
      c.Shot.Break = true;
      c.Score = Evaluate(balls, match, c.Shot.Angle, power);
      out.push_back(c);
    }
  }
}

void ShotPlanner::AddRealBreakCandidates(const BallSnapshot& balls, const ShotMatch& match, float base,
                                         float reachToApex, std::vector<Candidate>& out) {
  // A break is chaos: a hair of aim, or the rack's tiny gaps, send the
  // balls elsewhere, so one noiseless play says little of a line. Each candidate is judged by the
  // mean of a few copies played with the break's noise (SetRobustNoise), and
  // the best of them by many more in PickRobust, enough to see a scratch
  // or an early eight of a few in a hundred.
  //
  // Lines: the cue ball's lateral distance from the apex's centre where it
  // passes it, either side. A full hit on the tight rack leaves some 13
  // pairs within two and a half diameters and seldom pots; passing the apex
  // at a ball's width and a little more (its side grazed, a second-row ball
  // met about half full) leaves 4 to 8 and pots 0.4 to 1 ball a rack, with
  // a scratch or an early eight in a few racks of 50, which the copies
  // weigh (docs/real-physics.md). Hit points from follow to strong draw, and
  // the top strength or a little less.
  // Nine-ball's break must strike the 1, the apex, first: its lines stay
  // within a ball's width of the apex's centre, from full to thick.
  const bool wide = settings_.Strengths > 2;
  std::vector<float> offsets =
      wide ? std::vector<float>{0.1f, -0.1f, 0.12f, -0.12f, 0.15f, -0.15f} : std::vector<float>{0.12f, -0.12f};
  if (match.NineBall) {
    offsets = wide ? std::vector<float>{0, 0.02f, -0.02f, 0.05f, -0.05f} : std::vector<float>{0, 0.03f, -0.03f};
  }
  const std::vector<float> heights = wide ? std::vector<float>{0, -0.3f, -0.45f} : std::vector<float>{0, -0.3f};
  const std::vector<float> powers = wide ? std::vector<float>{kMaxShotPower, 7.0f} : std::vector<float>{kMaxShotPower};
  for (float offset : offsets) {
    for (float height : heights) {
      for (float power : powers) {
        Candidate c;
        c.Shot.Angle = base + std::atan(offset / reachToApex);
        c.Shot.Power = power;
        c.Shot.Height = height;
        c.Shot.Break = true;
        double sum = 0;
        for (int n = 0; n < settings_.BreakScreenCopies; ++n) sum += PlayNoisy(balls, match, c);
        c.Score = sum / settings_.BreakScreenCopies;
        c.Samples = settings_.BreakScreenCopies;
        out.push_back(c);
      }
    }
  }
}

}  // namespace vellicor
