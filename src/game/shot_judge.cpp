#include "game/shot_judge.h"

namespace vellicor {

namespace {
// Ball groups are fixed by number: the reds, the yellows, the eight.
BallGroup GroupOfBall(int i) {
  switch (i) {
    case 0: return BallGroup::Cue;
    case 8: return BallGroup::Eight;
    case 1: case 3: case 7: case 9: case 10: case 14: case 15: return BallGroup::Red;
    default: return BallGroup::Yellow;
  }
}
BallGroup Opposite(BallGroup g) { return static_cast<BallGroup>(-static_cast<std::int32_t>(g)); }
}  // namespace

bool GroupClearedIn(const std::array<bool, kBallCount>& onTable, BallGroup group) {
  for (int i = 1; i < kBallCount; ++i) {
    if (i != 8 && GroupOfBall(i) == group && onTable[i]) return false;
  }
  return true;
}

ShotJudgement JudgeShotFacts(const ShotMatch& match, const ShotFacts& facts) {
  ShotJudgement j;
  j.Own = match.Own;
  j.Other = match.Other;
  bool foul = facts.Pocket[0] > 0;
  if (match.Own != BallGroup::None && !foul &&
      static_cast<BallGroup>(facts.FirstContact) != match.Own) {
    foul = true;
  }
  bool eightPocketed = false;
  if (facts.Pocket[8] > 0) {
    eightPocketed = true;
    if (match.NameEightBallPocket && facts.Pocket[8] != match.NamedPocket) foul = true;
  }
  bool pottedAny = false, mixed = false;
  BallGroup openColour = BallGroup::None;
  for (int i = 1; i < kBallCount; ++i) {
    if (facts.Pocket[i] <= 0) continue;
    pottedAny = true;
    const BallGroup g = GroupOfBall(i);
    if (match.Own == BallGroup::None) {
      if (g == BallGroup::Eight) {
        foul = true;
        break;
      }
      if ((openColour == BallGroup::Red || openColour == BallGroup::Yellow) && g != openColour) {
        mixed = true;
      } else {
        openColour = g;
      }
    }
    if (match.Own != BallGroup::None && g != match.Own) foul = true;
  }
  if (!mixed && openColour != BallGroup::None) {
    j.Own = openColour;
    j.Other = Opposite(openColour);
  }
  j.Foul = foul;
  if (foul) {
    j.Result = eightPocketed || j.Own == BallGroup::Eight ? ShotResult::ShooterLoses
                                                           : ShotResult::BallInHandForOther;
    return j;
  }
  if (!pottedAny) {
    if (j.Other != BallGroup::None && j.Other != BallGroup::Eight &&
        GroupClearedIn(facts.OnTable, j.Other)) {
      j.Other = BallGroup::Eight;
    }
    j.Result = ShotResult::TurnPasses;
    return j;
  }
  if (j.Own != BallGroup::None && j.Own != BallGroup::Eight && GroupClearedIn(facts.OnTable, j.Own)) {
    j.Own = BallGroup::Eight;
  }
  if (j.Own == BallGroup::Eight && eightPocketed) {
    j.Result = ShotResult::ShooterWins;
  } else {
    j.Result = mixed ? ShotResult::ShooterChoosesColour : ShotResult::ShooterPlaysOn;
  }
  return j;
}

}  // namespace vellicor
