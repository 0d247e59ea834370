// The break: a sweep of directions and strengths around the apex, with
// spin the hits off its side and, in eight-ball, the splits of the second row.
#include "ai/shot_planner.h"

#include <cmath>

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
  if (!Spin() || !wide) return;
  // With spin the indicator's strongest launch is a soft break, and a full
  // hit on the apex seldom drops a ball. Coming in some five degrees off,
  // onto the apex's side and the second row, does about one rack in two (a
  // straight one about one in eight). A cue ball struck at the centre still
  // rolls a little when it arrives and follows into the pack; struck below
  // the centre it stops near where it met the rack, or comes back.
  for (float degrees :
       {0.0f, 0.4f, -0.4f, 1.0f, -1.0f, 2.0f, -2.0f, 3.5f, -3.5f, 4.5f, -4.5f, 5.0f, -5.0f, 5.5f, -5.5f}) {
    const bool off = std::abs(degrees) > 4;
    for (float height : {0.0f, -0.15f, -0.3f}) {
      if (height == 0 && !off) continue;  // tried above
      Candidate c;
      c.Shot.Angle = base + degrees * kPi / 180;
      c.Shot.Power = kMaxShotPower;
      c.Shot.Height = height;
      c.Shot.Break = true;
      c.Score = Evaluate(balls, match, c.Shot.Angle, c.Shot.Power, 0, height);
      out.push_back(c);
    }
  }
  if (match.NineBall) return;
  // A hit on the apex sends its energy along the rack's two edges and leaves
  // the middle together. Passing the apex at a ball's width or a little
  // more (its side just touched, or missed) and meeting a second-row ball
  // about half full splits it across the middle instead: over 50 racks the
  // pairs left within two and a half diameters fall from about 45 to about
  // 10. At one and a half widths the rack opens less but pots more. Measured
  // as the lateral distance from the apex's centre, so that it holds for
  // every distance of the rack.
  const float reachToApex = Flat({a.x - cue.x, 0, a.z - cue.z});
  for (float offset : {0.1f, 0.105f, 0.11f, 0.115f, 0.12f, 0.145f, 0.15f, 0.155f}) {
    for (float sideOfApex : {1.0f, -1.0f}) {
      for (float height : {0.3f, 0.0f, -0.3f}) {
        Candidate c;
        c.Shot.Angle = base + sideOfApex * std::atan(offset / reachToApex);
        c.Shot.Power = kMaxShotPower;
        c.Shot.Height = height;
        c.Shot.Break = true;
        c.Score = Evaluate(balls, match, c.Shot.Angle, c.Shot.Power, 0, height);
        out.push_back(c);
      }
    }
  }
}

}  // namespace vellicor
