// Banks (spin only): a ball the shooter is on, off one cushion into a
// pocket, found by playing the line out.
#include "ai/shot_planner.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "ai/aim_geometry.h"

namespace vellicor {

using namespace planning;

namespace {

// Bank shots (spin only): the shifts of the pocket's mirror image tried
// along the rail, how far from a pocket the ball may meet the rail, the
// thinnest cut (60 degrees: a bank needs a firm, exact hit) and the shots a
// decision may play out looking for one.
constexpr std::array<float, 5> kBankShifts = {0.0f, 0.05f, -0.05f, 0.1f, -0.1f};
constexpr float kBankRailMargin = 0.15f;
constexpr float kBankCosCut = 0.5f;
constexpr int kBankSimulations = 120;

}  // namespace

void ShotPlanner::AddBankCandidates(const BallSnapshot& balls, const ShotMatch& match,
                                   std::vector<Candidate>& out) {
  const Vector3 cue = PositionOf(balls[0]);
  const Reach reach = ReachFrom(radius_, maxX_, maxZ_);
  const float contact = reach.Contact;
  // The lines the centre of a ball bounces on.
  const float lineX = maxX_ - radius_, lineZ = maxZ_ - radius_;
  const int budget = simulations_ + kBankSimulations;
  const ShotConstraints constraints = ConstraintsOf(balls, match);
  for (int t : constraints.OnBalls()) {
    const Vector3 tp = PositionOf(balls[t]);
    for (int p = 1; p <= kPocketCount; ++p) {
      if (!constraints.PocketCounts(p)) continue;
      const Vector3& centre = pockets_[p - 1];
      for (int rail = 0; rail < 4; ++rail) {
        const bool side = rail < 2;  // a long rail, x = +-lineX
        const float line = (rail % 2 == 0 ? 1.0f : -1.0f) * (side ? lineX : lineZ);
        // A pocket in the rail itself takes no bank off it.
        if ((side ? centre.x : centre.z) * line > 0) continue;
        // Each shift moves the pocket's mirror image along the rail: the
        // cushion's restitution and friction send the ball off steeper than
        // it came, so the mirror's line is only where the search starts.
        for (float shift : kBankShifts) {
          if (simulations_ >= budget) return;
          Vector3 image = centre;
          if (side) {
            image.x = 2 * line - centre.x;
            image.z += shift;
          } else {
            image.z = 2 * line - centre.z;
            image.x += shift;
          }
          const float across = side ? image.x - tp.x : image.z - tp.z;
          if (std::abs(across) < 1e-4f) continue;
          const float s = (line - (side ? tp.x : tp.z)) / across;
          if (s <= 0 || s >= 1) continue;
          const Vector3 bounce{tp.x + (image.x - tp.x) * s, 0, tp.z + (image.z - tp.z) * s};
          // Clear of the pockets' jaws on the way in.
          const float along = side ? bounce.z : bounce.x;
          const float end = side ? lineZ : lineX;
          if (std::abs(along) > end - kBankRailMargin || (side && std::abs(along) < kBankRailMargin)) continue;
          const Vector3 out2{centre.x - bounce.x, 0, centre.z - bounce.z};
          if (PocketFactor(p, centre, FlatUnit(out2)) <= 0) continue;
          const Vector3 u = FlatUnit({image.x - tp.x, 0, image.z - tp.z});
          const Vector3 ghost{tp.x - u.x * contact, tp.y, tp.z - u.z * contact};
          if (std::abs(ghost.x) > reach.GhostX || std::abs(ghost.z) > reach.GhostZ) continue;
          const Vector3 toGhost{ghost.x - cue.x, 0, ghost.z - cue.z};
          const float d1 = Flat(toGhost);
          if (d1 < 1e-4f) continue;
          const Vector3 dir = FlatUnit(toGhost);
          const float cosCut = dir.x * u.x + dir.z * u.z;
          if (cosCut < kBankCosCut) continue;
          if (!PathClear(balls, cue, ghost, 0, t, contact) || !PathClear(balls, tp, bounce, t, 0, contact) ||
              !PathClear(balls, bounce, centre, t, 0, contact)) {
            continue;
          }
          // The cushion takes some of the speed: the ball must go further.
          const float d2 = Flat({bounce.x - tp.x, 0, bounce.z - tp.z}) + Flat(out2);
          const float least = MinPowerWithSpin(d1, 1.3f * d2, cosCut);
          if (least > kMaxShotPower) continue;
          const float angle = AngleOf(dir);
          // Softest first; the first that pots and the next stronger one
          // (another place for the cue ball) are kept.
          int kept = 0;
          for (float power : {least + 0.5f, least * 1.4f + 1.2f, least * 1.8f + 2.0f, kMaxShotPower}) {
            power = std::clamp(power, kMinShotPower, kMaxShotPower);
            const Outcome result = Play(balls, angle, power);
            if (result.Facts.Pocket[t] != p) {
              if (kept > 0) break;
              continue;
            }
            Candidate c;
            c.Shot.Angle = angle;
            c.Shot.Power = power;
            c.Shot.Target = t;
            c.Shot.Pocket = p;
            c.Score = Judge(match, result);
            c.Shot.ExpectsPot = c.Score >= kPlaysOn;
            out.push_back(c);
            if (++kept == 2 || power >= kMaxShotPower) break;
          }
          if (kept > 0) break;
        }
      }
    }
  }
}

}  // namespace vellicor
