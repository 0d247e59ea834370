// Looking several pots ahead (the high and master levels, every game and
// physics): each of the best pots is also worth the run it leaves, found by
// a narrowing search over the next pots, each played out with the game's
// physics and judged by the rules, and weighed by how likely the level's
// hand is to make it.
#include "ai/shot_planner.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ai/aim_geometry.h"

namespace vellicor {

using namespace planning;

namespace {

// The weight of the run after a pot (0..1) against the 100 a pot is worth.
constexpr double kAheadWeight = 60;
// How a run's value falls with each pot further ahead: a run that goes on
// is worth more than the position at its end, the nearer pots most.
constexpr double kLeafShare = 0.5;

// Lines and strengths tried at each depth of the search (the first next
// pot, the one after it, ...): wide near, narrow far.
struct Breadth {
  int Lines, Strengths;
};
constexpr Breadth kBreadth[] = {{4, 2}, {2, 1}, {2, 1}};

}  // namespace

double ShotPlanner::PotChance(const PotLine& line) const {
  // A direction error e of the cue ball moves the contact sideways by
  // d1 e and turns the target by d1 e / (2 R cos cut); at the pocket it is
  // off by d2 times that. It drops while that stays within what the pocket
  // takes at this angle.
  const double sigma = std::max<double>(settings_.DirectionNoise, 1e-5);
  const double take = pocketRadius_ * 0.6 * std::sqrt(std::max(line.PocketFactor, 0.0));
  const double limit = take * 2 * radius_ * line.CosCut /
                       std::max(1e-4, static_cast<double>(line.CueTravel) * line.TargetTravel);
  return std::erf(limit / (sigma * std::numbers::sqrt2));
}

ShotMatch ShotPlanner::MatchAfterPot(const ShotMatch& match, const ShotJudgement& j) const {
  ShotMatch next = match;
  next.BreakShot = false;
  next.NameEightBallPocket = false;
  next.NamedPocket = PocketNumber();
  if (match.NineBall) {
    next.OwnFouls = 0;
    next.PushOutState = PushOut::None;
  } else {
    next.Own = j.Own;
    next.Other = j.Other;
  }
  return next;
}

double ShotPlanner::RunValue(const BallSnapshot& balls, const ShotMatch& match, int depth, int level) {
  if (!OnTable(balls[0])) return 0;
  const Vector3 cue = PositionOf(balls[0]);
  const ShotConstraints constraints = ConstraintsOf(balls, match);
  struct NextPot {
    PotLine line;
    int target, pocket;
  };
  std::vector<NextPot> nexts;
  for (int t : constraints.OnBalls()) {
    for (int p = 1; p <= kPocketCount; ++p) {
      if (!constraints.PocketCounts(p)) continue;
      PotLine line;
      if (Spin()) {
        Vector3 aim{};
        if (!SpinLine(balls, cue, t, p, aim, line)) continue;
      } else {
        const Vector3& centre = pockets_[p - 1];
        line = LineFor(ReachFrom(radius_, maxX_, maxZ_), balls, cue, t, p, centre, centre);
        if (!line.Ok || line.MinPower > kMaxShotPower) continue;
      }
      nexts.push_back({line, t, p});
    }
  }
  if (nexts.empty()) return 0;
  std::stable_sort(nexts.begin(), nexts.end(),
                   [](const NextPot& a, const NextPot& b) { return a.line.Ease > b.line.Ease; });
  const Breadth breadth = kBreadth[std::min<int>(level, std::size(kBreadth) - 1)];
  if (nexts.size() > static_cast<std::size_t>(breadth.Lines)) nexts.resize(breadth.Lines);
  const Rules& rules = match.NineBall ? static_cast<const Rules&>(nineRules_) : rules_;
  double best = 0;
  for (const NextPot& n : nexts) {
    const double chance = PotChance(n.line);
    if (chance <= best) continue;  // cannot beat the best even as the last pot
    const std::array<float, 6> powers = PowersFor(n.line);
    for (int k = 0; k < breadth.Strengths; ++k) {
      const Outcome out = Play(balls, AngleOf(n.line.Direction), powers[k]);
      if (out.Facts.Pocket[n.target] != n.pocket) continue;
      const ShotJudgement j = JudgeForShooter(rules, match, out.Facts);
      double value = 0;
      if (j.Result == ShotResult::ShooterWins) {
        value = chance;
      } else if (j.Result == ShotResult::ShooterPlaysOn || j.Result == ShotResult::ShooterChoosesColour) {
        const ShotMatch next = MatchAfterPot(match, j);
        double after = 0;
        if (depth > 1) {
          after = RunValue(out.Rest, next, depth - 1, level + 1);
        } else {
          const Prospect p = ProspectOf(out.Rest, next, true);
          after = 0.7 * p.Best + 0.3 * std::min(p.Good, 3) / 3.0;
        }
        value = chance * (kLeafShare + (1 - kLeafShare) * after);
      }
      best = std::max(best, value);
    }
  }
  return best;
}

void ShotPlanner::LookAhead(const BallSnapshot& balls, const ShotMatch& match, std::vector<Candidate>& candidates) {
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.Score > b.Score; });
  const Rules& rules = match.NineBall ? static_cast<const Rules&>(nineRules_) : rules_;
  int looked = 0;
  for (Candidate& c : candidates) {
    if (looked == settings_.AheadCandidates) break;
    if (!c.Shot.ExpectsPot) continue;
    ++looked;
    const Outcome first = Play(balls, c.Shot.Angle, c.Shot.Power, c.Shot.Side, c.Shot.Height);
    const ShotJudgement j = JudgeForShooter(rules, match, first.Facts);
    if (j.Result != ShotResult::ShooterPlaysOn && j.Result != ShotResult::ShooterChoosesColour) continue;
    ShotMatch next = MatchAfterPot(match, j);
    // On an open table the pot chooses the shooter's group.
    if (!match.NineBall && next.Own != BallGroup::Red && next.Own != BallGroup::Yellow &&
        next.Own != BallGroup::Eight) {
      const BallGroup own = balls[c.Shot.Target].Group;
      if (own != BallGroup::Red && own != BallGroup::Yellow) continue;
      next.Own = own;
      next.Other = own == BallGroup::Red ? BallGroup::Yellow : BallGroup::Red;
    }
    c.Ahead = kAheadWeight * RunValue(first.Rest, next, settings_.AheadDepth, 0);
    c.Score += c.Ahead;
  }
}

}  // namespace vellicor
