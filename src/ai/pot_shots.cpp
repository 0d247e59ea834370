// Direct pots: for each ball the shooter is on and each pocket that counts,
// the ghost-ball line at a few strengths; with spin the line turned against
// its throw and played with draw, follow and side where the plain stroke pots.
#include "ai/shot_planner.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ai/aim_geometry.h"

namespace vellicor {

using namespace planning;

namespace {

// A target leaving this close to its line (radians, about 0.03 degree)
// needs no more turn against the throw.
constexpr float kThrowTolerance = 0.0005f;

struct TipOffset {
  float Side, Height;
};
// The hit points tried besides the centre for a pot that works: draw and
// follow, and from the high level up running side both ways, the strongest draw
// and follow a cue allows and draw with side both ways (more places for the
// cue ball: the runs on Real end where no pot is left from it).
std::vector<TipOffset> TipOffsetsFor(ComputerLevel level) {
  std::vector<TipOffset> tips = {{0, -0.4f}, {0, 0.3f}};
  if (level >= ComputerLevel::High) {
    tips.push_back({0.3f, 0});
    tips.push_back({-0.3f, 0});
    tips.push_back({0, -0.45f});
    tips.push_back({0, 0.42f});
    tips.push_back({0.3f, -0.3f});
    tips.push_back({-0.3f, -0.3f});
  }
  return tips;
}

}  // namespace

void ShotPlanner::AddPotCandidates(const BallSnapshot& balls, const ShotMatch& match,
                                   std::vector<Candidate>& out) {
  const Vector3 cue = PositionOf(balls[0]);
  const ShotConstraints constraints = ConstraintsOf(balls, match);
  for (int t : constraints.OnBalls()) {
    for (int p = 1; p <= kPocketCount; ++p) {
      if (!constraints.PocketCounts(p)) continue;
      const Vector3& centre = pockets_[p - 1];
      PotLine line = LineFor(ReachFrom(radius_, maxX_, maxZ_), balls, cue, t, p, centre, centre);
      if (!line.Ok || line.MinPower > kMaxShotPower) continue;
      const std::array<float, 6> powers = PowersFor(line);
      const int strengths = settings_.Strengths + (match.NineBall && settings_.PlaysPosition ? 2 : 0);
      // The first strength shows whether the line pots; when it does not,
      // aim across the pocket's mouth instead of at its centre.
      Outcome first = Play(balls, AngleOf(line.Direction), powers[0]);
      if (first.Facts.Pocket[t] != p && settings_.RefineMouth) {
        const Vector3 t0 = PositionOf(balls[t]);
        const Vector3 u = FlatUnit({centre.x - t0.x, 0, centre.z - t0.z});
        for (float offset : {0.025f, -0.025f, 0.045f, -0.045f}) {
          const Vector3 aim{centre.x - u.z * offset, 0, centre.z + u.x * offset};
          const PotLine shifted = LineFor(ReachFrom(radius_, maxX_, maxZ_), balls, cue, t, p, aim, centre);
          if (!shifted.Ok || shifted.MinPower > kMaxShotPower) continue;
          Outcome again = Play(balls, AngleOf(shifted.Direction), powers[0]);
          if (again.Facts.Pocket[t] == p) {
            line = shifted;
            first = again;
            break;
          }
        }
      }
      const float angle = AngleOf(line.Direction);
      for (int k = 0; k < strengths; ++k) {
        Candidate c;
        c.Shot.Angle = angle;
        c.Shot.Power = powers[k];
        c.Shot.Target = t;
        c.Shot.Pocket = p;
        const Outcome result = k == 0 ? first : Play(balls, angle, powers[k]);
        c.Score = Judge(match, result);
        c.Shot.ExpectsPot = result.Facts.Pocket[t] > 0 && c.Score >= kPlaysOn;
        out.push_back(c);
      }
    }
  }
}

bool ShotPlanner::Departure(const BallSnapshot& balls, float angle, float power, float side, float height,
                            int target, Vector3& direction) {
  world_.SetUp(balls);
  const float speed = world_.LaunchSpeed(power);
  world_.Strike({std::sin(angle) * speed, 0, std::cos(angle) * speed}, side, height);
  for (int step = 0; step < kMaxTicks && world_.Moving(); ++step) {
    world_.Step();
    const Vector3 v = world_.Balls().BallRecords[target].Velocity;
    if (v.x * v.x + v.z * v.z > 1e-8f) {
      direction = FlatUnit(v);
      return true;
    }
  }
  return false;
}

bool ShotPlanner::ThrownLine(const BallSnapshot& balls, int target, int pocket, const Vector3& aim, float power,
                             float side, float height, Vector3& direction) {
  const Vector3 cue = PositionOf(balls[0]);
  const Vector3& centre = pockets_[pocket - 1];
  const Reach reach = ReachFrom(radius_, maxX_, maxZ_);
  PotLine line = LineFor(reach, balls, cue, target, pocket, aim, centre);
  const Vector3 t = PositionOf(balls[target]);
  const float wanted = AngleOf({aim.x - t.x, 0, aim.z - t.z});
  const float reachOfAim = Flat({aim.x - t.x, 0, aim.z - t.z});
  float aimAngle = wanted;
  // The friction at the contact throws the target off the line of centres
  // (the cut, the speed and the spin all count): aim the ghost ball where
  // the throw takes the target onto the line. The throw hardly changes
  // over so small a turn, so two rounds bring it within a hair.
  for (int round = 0; round < 2 && line.Ok; ++round) {
    Vector3 departure{};
    if (!Departure(balls, AngleOf(line.Direction), power, side, height, target, departure)) break;
    const float error = std::remainder(AngleOf(departure) - wanted, 2 * kPi);
    if (std::abs(error) < kThrowTolerance) break;
    aimAngle -= error;
    const Vector3 turned{t.x + std::sin(aimAngle) * reachOfAim, 0, t.z + std::cos(aimAngle) * reachOfAim};
    line = LineFor(reach, balls, cue, target, pocket, turned, centre);
  }
  direction = line.Direction;
  return line.Ok;
}

bool ShotPlanner::SpinLine(const BallSnapshot& balls, const Vector3& cue, int target, int pocket, Vector3& aim,
                           PotLine& line) const {
  // Aimed where the target's path clears the noses and the jaws.
  if (!ClearAim(PositionOf(balls[target]), pocket, aim)) return false;
  line = LineFor(ReachFrom(radius_, maxX_, maxZ_), balls, cue, target, pocket, aim, pockets_[pocket - 1]);
  line.MinPower = line.MinPowerWithSpin;
  return line.Ok && line.MinPower <= kMaxShotPower;
}

void ShotPlanner::AddSpinPotCandidates(const BallSnapshot& balls, const ShotMatch& match,
                                       std::vector<Candidate>& out) {
  const Vector3 cue = PositionOf(balls[0]);
  std::vector<TipOffset> tips = {{0, 0}};
  if (settings_.PlaysPosition) {
    for (const TipOffset& tip : TipOffsetsFor(level_)) tips.push_back(tip);
  }
  const ShotConstraints constraints = ConstraintsOf(balls, match);
  for (int t : constraints.OnBalls()) {
    for (int p = 1; p <= kPocketCount; ++p) {
      if (!constraints.PocketCounts(p)) continue;
      const Vector3& centre = pockets_[p - 1];
      Vector3 aim{};
      PotLine plain;
      if (!SpinLine(balls, cue, t, p, aim, plain)) continue;
      const std::array<float, 6> powers = PowersFor(plain);
      for (int k = 0; k < settings_.Strengths; ++k) {
        bool centrePots = false;
        for (const TipOffset& tip : tips) {
          const bool centred = tip.Side == 0 && tip.Height == 0;
          // Spin only where the plain stroke pots: the same pot, another
          // place for the cue ball.
          if (!centred && !centrePots) break;
          Vector3 direction{};
          if (!ThrownLine(balls, t, p, aim, powers[k], tip.Side, tip.Height, direction)) continue;
          Outcome result = Play(balls, AngleOf(direction), powers[k], tip.Side, tip.Height);
          // The softest plain stroke shows whether the line pots; when it
          // does not, aim across the pocket's mouth instead of at its centre.
          if (k == 0 && centred && result.Facts.Pocket[t] != p && settings_.RefineMouth) {
            const Vector3 t0 = PositionOf(balls[t]);
            const Vector3 u = FlatUnit({centre.x - t0.x, 0, centre.z - t0.z});
            for (float offset : {0.025f, -0.025f, 0.045f, -0.045f}) {
              const Vector3 shifted{centre.x - u.z * offset, 0, centre.z + u.x * offset};
              Vector3 across{};
              if (!ThrownLine(balls, t, p, shifted, powers[k], 0, 0, across)) continue;
              Outcome again = Play(balls, AngleOf(across), powers[k]);
              if (again.Facts.Pocket[t] == p) {
                aim = shifted;
                direction = across;
                result = again;
                break;
              }
            }
          }
          Candidate c;
          c.Shot.Angle = AngleOf(direction);
          c.Shot.Power = powers[k];
          c.Shot.Side = tip.Side;
          c.Shot.Height = tip.Height;
          c.Shot.Target = t;
          c.Shot.Pocket = p;
          c.Score = Judge(match, result);
          c.Shot.ExpectsPot = result.Facts.Pocket[t] > 0 && c.Score >= kPlaysOn;
          // The line pots even when the plain stroke's cue ball follows the
          // target in (a rolling cue ball does on a straight pot): draw or
          // another hit point may keep it out.
          if (centred) centrePots = result.Facts.Pocket[t] == p;
          if (centred || c.Shot.ExpectsPot) out.push_back(c);
        }
      }
    }
  }
}

}  // namespace vellicor
