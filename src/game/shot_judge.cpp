#include "game/shot_judge.h"

#include "game/rules.h"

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
}  // namespace

ShotJudgement JudgeShotFacts(const ShotMatch& match, const ShotFacts& facts) {
  // The game's own verdict, with the shooter as player 1.
  MatchState before;
  before.State = GameState::Rolling;
  before.CurrentPlayer = 1;
  before.Groups = {match.Own, match.Other};
  before.NameEightBallPocket = match.NameEightBallPocket;
  before.NamedPocket = static_cast<std::int16_t>(match.NamedPocket);
  ShotOutcome shot;
  shot.FirstContact = static_cast<BallGroup>(facts.FirstContact);
  for (int i = 0; i < kBallCount; ++i) {
    shot.Pocket[i] = facts.Pocket[i];
    shot.Group[i] = GroupOfBall(i);
    // A ball that dropped counts as on the table until it is taken off.
    shot.OnTable[i] = facts.OnTable[i] || facts.Pocket[i] > 0;
  }
  const MatchState after = JudgeOutcome(before, shot);
  ShotJudgement j;
  j.Foul = after.Foul;
  j.Own = after.Groups[0];
  j.Other = after.Groups[1];
  if (after.State == GameState::GameOver) {
    j.Result = after.Winner == 1 ? ShotResult::ShooterWins : ShotResult::ShooterLoses;
  } else if (after.State == GameState::StartBallInHand) {
    j.Result = ShotResult::BallInHandForOther;
  } else if (after.State == GameState::ChooseColour) {
    j.Result = ShotResult::ShooterChoosesColour;
  } else {
    j.Result = after.CurrentPlayer == 1 ? ShotResult::ShooterPlaysOn : ShotResult::TurnPasses;
  }
  return j;
}

}  // namespace vellicor
