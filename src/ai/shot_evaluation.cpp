// The one evaluation every candidate kind is scored by: the rules' verdict
// on the shot played out, seen from the shooter, plus the position it
// leaves (the prospects of the next shot) or minus what it leaves the
// opponent; and what the rules ask of a shot (ConstraintsOf).
#include "ai/shot_planner.h"

#include <algorithm>
#include <cmath>

#include "ai/aim_geometry.h"

namespace vellicor {

using namespace planning;

namespace {

// Values of a judged shot, for the shooter.
constexpr double kWin = 1000;
constexpr double kLoss = -1000;
constexpr double kBallInHandForOther = -90;
constexpr double kPositionWeight = 60;  // times the position value 0..1
constexpr double kDangerWeight = 60;    // times the opponent's best ease 0..1
// Nine-ball runs one ball after another: the next ball's line weighs more.
constexpr double kNinePositionWeight = 90;
// With spin, an eight-ball break that pots is also worth the spread it
// leaves: this much off per pair of object balls closer than
// kClusterDistance. The rack's rows hand a full hit's energy along its two
// edges to the back corners and leave the middle together (some 45 such
// pairs of 105); a run-out needs the balls apart.
constexpr double kClusterWeight = 1.0;
// A foul on the break with spin: the break is played once a rack and its
// foul hands the opponent the whole open table, so its risk weighs more
// than a foul in play.
constexpr double kBreakFoulFactor = 4;
constexpr float kClusterDistance = 0.25f;  // two and a half diameters

// Ball groups are fixed by number: the reds, the yellows, the eight.
BallGroup GroupOfBall(int i) {
  switch (i) {
    case 0: return BallGroup::Cue;
    case 8: return BallGroup::Eight;
    case 1: case 3: case 7: case 9: case 10: case 14: case 15: return BallGroup::Red;
    default: return BallGroup::Yellow;
  }
}

// Pairs of object balls on the table closer than kClusterDistance.
int ClusterPairs(const BallSnapshot& balls) {
  int pairs = 0;
  for (int i = 1; i < kBallCount; ++i) {
    if (!OnTable(balls[i])) continue;
    const Vector3 a = PositionOf(balls[i]);
    for (int j = i + 1; j < kBallCount; ++j) {
      if (!OnTable(balls[j])) continue;
      const Vector3 b = PositionOf(balls[j]);
      if (Flat({a.x - b.x, 0, a.z - b.z}) < kClusterDistance) ++pairs;
    }
  }
  return pairs;
}

}  // namespace

MatchState ShooterMatch(const ShotMatch& match) {
  // The shooter is player 1 of the rules' match.
  MatchState before;
  before.CurrentPlayer = 1;
  before.Groups = {match.Own, match.Other};
  before.NameEightBallPocket = match.NameEightBallPocket;
  before.NamedPocket = match.NamedPocket;
  if (match.NineBall) {
    before.Fouls = {static_cast<std::int16_t>(match.OwnFouls), static_cast<std::int16_t>(match.OtherFouls)};
    before.Break = match.BreakShot;
    before.PushOutState = match.PushOutState;
  }
  return before;
}

ShotJudgement JudgeForShooter(const Rules& rules, const ShotMatch& match, const ShotFacts& facts) {
  const MatchState before = ShooterMatch(match);
  ShotOutcome shot;
  shot.FirstContact = static_cast<BallGroup>(facts.FirstContact);
  for (int i = 0; i < kBallCount; ++i) {
    shot.Pocket[i] = facts.Pocket[i];
    shot.Group[i] = GroupOfBall(i);
    // A ball that dropped counts as on the table until it is taken off.
    shot.OnTable[i] = facts.OnTable[i] || facts.Pocket[i] > 0;
  }
  if (match.NineBall) {
    shot.FirstBall = static_cast<std::int16_t>(facts.FirstBall);
    shot.CushionAfterContact = facts.CushionAfterContact;
  }
  const Verdict verdict = rules.Judge(before, shot);
  ShotJudgement j;
  j.Foul = verdict.Foul;
  j.Own = verdict.Groups[0];
  j.Other = verdict.Groups[1];
  if (verdict.Winner != 0) {
    j.Result = verdict.Winner == 1 ? ShotResult::ShooterWins : ShotResult::ShooterLoses;
  } else if (verdict.BallInHand) {
    j.Result = ShotResult::BallInHandForOther;
  } else if (verdict.ChooseColour) {
    j.Result = ShotResult::ShooterChoosesColour;
  } else {
    j.Result = verdict.NextPlayer == 1 ? ShotResult::ShooterPlaysOn : ShotResult::TurnPasses;
  }
  return j;
}

bool ShotPlanner::ClearOfCushions(const Vector3& from, const Vector3& aim, int pocket) const {
  // The ball drops once its centre is within the pocket's radius: the path
  // counts up to there.
  const Vector3& centre = pockets_[pocket - 1];
  const Vector3 u = FlatUnit({aim.x - from.x, 0, aim.z - from.z});
  const float along = (centre.x - from.x) * u.x + (centre.z - from.z) * u.z;
  const float offLine2 = std::max(0.0f, Flat({centre.x - from.x, 0, centre.z - from.z}) *
                                                Flat({centre.x - from.x, 0, centre.z - from.z}) -
                                            along * along);
  const float inside2 = pocketRadius_ * pocketRadius_ - offLine2;
  if (inside2 <= 0) return false;  // the path never reaches the capture
  const float reach = along - std::sqrt(inside2);
  if (reach <= 0) return true;
  const Vector3 end{from.x + u.x * reach, 0, from.z + u.z * reach};
  for (const auto& segment : cushionSegments_) {
    const Vector3& c = segment[0];
    const Vector3& d = segment[1];
    if (SegmentsCross(from, end, c, d)) return false;
    const float gap = std::min({SegmentDistance(from, end, c), SegmentDistance(from, end, d),
                                SegmentDistance(c, d, from), SegmentDistance(c, d, end)});
    if (gap < radius_) return false;
  }
  return true;
}

bool ShotPlanner::ClearAim(const Vector3& from, int pocket, Vector3& aim) const {
  const Vector3& centre = pockets_[pocket - 1];
  if (ClearOfCushions(from, centre, pocket)) {
    aim = centre;
    return true;
  }
  const Vector3 u = FlatUnit({centre.x - from.x, 0, centre.z - from.z});
  for (float offset : kMouthOffsets) {
    const Vector3 shifted{centre.x - u.z * offset, 0, centre.z + u.x * offset};
    if (ClearOfCushions(from, shifted, pocket)) {
      aim = shifted;
      return true;
    }
  }
  return false;
}

ShotConstraints ShotPlanner::ConstraintsOf(const BallSnapshot& balls, const ShotMatch& match) const {
  const Rules& rules = match.NineBall ? static_cast<const Rules&>(nineRules_) : rules_;
  return rules.ConstraintsFor(ShooterMatch(match), balls);
}

std::vector<int> ShotPlanner::GroupTargets(const BallSnapshot& balls, BallGroup group) const {
  ShotMatch match;
  match.Own = group;
  return ConstraintsOf(balls, match).OnBalls();
}

ShotPlanner::Prospect ShotPlanner::ProspectFor(const BallSnapshot& balls, BallGroup group) const {
  return ProspectAmong(balls, GroupTargets(balls, group));
}

ShotPlanner::Prospect ShotPlanner::NineBallProspect(const BallSnapshot& balls) const {
  ShotMatch match;
  match.NineBall = true;
  return ProspectAmong(balls, ConstraintsOf(balls, match).OnBalls());
}

ShotPlanner::Prospect ShotPlanner::ProspectAmong(const BallSnapshot& balls, const std::vector<int>& targets) const {
  Prospect prospect;
  if (!OnTable(balls[0])) return prospect;
  const Vector3 cue = PositionOf(balls[0]);
  for (int t : targets) {
    for (int p = 1; p <= kPocketCount; ++p) {
      const Vector3& centre = pockets_[p - 1];
      PotLine line = LineFor(ReachFrom(radius_, maxX_, maxZ_), balls, cue, t, p, centre, centre);
      if (Spin() && line.Ok) {
        // The cushions' noses and jaws stop what the exact contacts see
        // and the pocket's angle alone does not.
        Vector3 aim{};
        if (!ClearAim(PositionOf(balls[t]), p, aim)) continue;
        if (aim.x != centre.x || aim.z != centre.z) line = LineFor(ReachFrom(radius_, maxX_, maxZ_), balls, cue, t, p, aim, centre);
      }
      if (!line.Ok || (Spin() ? line.MinPowerWithSpin : line.MinPower) > kMaxShotPower) continue;
      prospect.Best = std::max(prospect.Best, line.Ease);
      if (line.Ease >= kGoodEase) ++prospect.Good;
    }
  }
  return prospect;
}

ShotPlanner::Prospect ShotPlanner::ProspectOf(const BallSnapshot& balls, const ShotMatch& match, bool own) const {
  if (match.NineBall) return NineBallProspect(balls);
  return ProspectFor(balls, own ? match.Own : match.Other);
}

double ShotPlanner::Judge(const ShotMatch& match, const Outcome& outcome) const {
  const ShotJudgement j = JudgeForShooter(match.NineBall ? static_cast<const Rules&>(nineRules_) : rules_,
                                          match, outcome.Facts);
  if (match.NineBall) {
    auto position = [&] {
      const Prospect p = NineBallProspect(outcome.Rest);
      return 0.7 * p.Best + 0.3 * std::min(p.Good, 3) / 3.0;
    };
    switch (j.Result) {
      case ShotResult::ShooterWins: return kWin;
      case ShotResult::ShooterLoses: return kLoss;
      // The opponent's ball in hand anywhere is worth more to him than in
      // eight-ball: he can place it for the lowest ball, and the next foul
      // may be this player's third.
      case ShotResult::BallInHandForOther:
        return kBallInHandForOther * (match.OwnFouls >= 1 ? 2 : 1) *
               (match.BreakShot && Spin() ? kBreakFoulFactor : 1);
      case ShotResult::ShooterPlaysOn:
        return kPlaysOn + (settings_.PlaysPosition ? kNinePositionWeight * position() : 0);
      default:
        return settings_.PlaysPosition ? -kDangerWeight * NineBallProspect(outcome.Rest).Best : 0;
    }
  }
  auto position = [&](BallGroup g) {
    const Prospect p = ProspectFor(outcome.Rest, g);
    return 0.7 * p.Best + 0.3 * std::min(p.Good, 3) / 3.0;
  };
  // Only the breaker who plays on gains by the spread; a dry break's spread
  // is the opponent's, which the danger below already counts.
  const double cluster = judgingSpread_ ? kClusterWeight * ClusterPairs(outcome.Rest) : 0;
  switch (j.Result) {
    case ShotResult::ShooterWins: return kWin;
    case ShotResult::ShooterLoses: return kLoss;
    case ShotResult::BallInHandForOther: return kBallInHandForOther * (judgingSpread_ ? kBreakFoulFactor : 1);
    case ShotResult::ShooterChoosesColour:
      return kPlaysOn - cluster +
             (settings_.PlaysPosition
                  ? kPositionWeight * std::max(position(BallGroup::Red), position(BallGroup::Yellow))
                  : 0);
    case ShotResult::ShooterPlaysOn:
      return kPlaysOn - cluster + (settings_.PlaysPosition ? kPositionWeight * position(j.Own) : 0);
    case ShotResult::TurnPasses:
      return settings_.PlaysPosition ? -kDangerWeight * ProspectFor(outcome.Rest, j.Other).Best : 0;
  }
  return 0;
}

double ShotPlanner::Evaluate(const BallSnapshot& balls, const ShotMatch& match, float angle,
                             float power, float side, float height) {
  return Judge(match, Play(balls, angle, power, side, height));
}

}  // namespace vellicor
