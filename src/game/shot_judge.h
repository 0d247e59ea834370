// The rules' verdict on one shot, seen from the shooter: the computer player
// judges every shot it imagines with the game's own pure verdict
// (JudgeOutcome), on copies of the table, without touching the game. This
// only puts the match and the facts the planner reads into the verdict's
// terms and says what the result means for the shooter.
#pragma once

#include <array>
#include <cstdint>

#include "physics/pool_balls.h"

namespace vellicor {

// The match before a shot, seen from the shooter.
struct ShotMatch {
  BallGroup Own = BallGroup::None;    // the shooter's group
  BallGroup Other = BallGroup::None;  // the opponent's group
  bool NameEightBallPocket = false;
  int NamedPocket = 0;  // 1..6, or 0
};

// What the balls did in one shot, read once they are at rest.
struct ShotFacts {
  std::array<std::int16_t, kBallCount> Pocket{};  // 1..6: dropped there in this shot
  std::int32_t FirstContact = 0;                  // group the cue ball struck first, 0 none
  // On the table once the dropped balls are taken off (the cue ball counts
  // as off when it dropped).
  std::array<bool, kBallCount> OnTable{};
};

enum class ShotResult {
  ShooterWins,           // the eight dropped legally
  ShooterLoses,          // a foul with the eight down or the shooter on it
  BallInHandForOther,    // any other foul
  ShooterChoosesColour,  // open table, both colours dropped
  ShooterPlaysOn,        // a ball of his dropped
  TurnPasses,            // nothing dropped, no foul
};

struct ShotJudgement {
  bool Foul = false;
  ShotResult Result = ShotResult::TurnPasses;
  // Groups after the shot; the player to shoot next is moved on to the
  // eight when his group is cleared, as the rules do.
  BallGroup Own = BallGroup::None;
  BallGroup Other = BallGroup::None;
};

ShotJudgement JudgeShotFacts(const ShotMatch& match, const ShotFacts& facts);

}  // namespace vellicor
