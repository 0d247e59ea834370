#include "rules/rules.h"

namespace vellicor {

namespace {

std::int16_t Other(std::int16_t player) { return static_cast<std::int16_t>(3 - player); }

// Whether the group has no ball left once the shot's pocketed balls are off.
bool GroupClearedAfter(const ShotOutcome& shot, BallGroup group) {
  for (std::int32_t i = 1; i < kBallCount; ++i) {
    if (i != 8 && shot.Group[i] == group && shot.OnTable[i] && shot.Pocket[i] <= 0) return false;
  }
  return true;
}

}  // namespace

const char* FoulReasonName(FoulReason reason) {
  switch (reason) {
    case FoulReason::None: return "none";
    case FoulReason::CueBallPocketed: return "cue_ball_pocketed";
    case FoulReason::NothingHit: return "nothing_hit";
    case FoulReason::WrongBallFirst: return "wrong_ball_first";
    case FoulReason::EightBallEarly: return "eight_ball_early";
    case FoulReason::OtherGroupPocketed: return "other_group_pocketed";
    case FoulReason::EightInWrongPocket: return "eight_in_wrong_pocket";
  }
  return "none";
}

Verdict EightBallRules::Judge(const MatchState& match, const ShotOutcome& shot) const {
  Verdict verdict;
  verdict.Groups = match.Groups;
  auto foul = [&verdict](FoulReason reason) {
    if (verdict.Foul) return;
    verdict.Foul = true;
    verdict.Reason = reason;
  };
  BallGroup& shooter = verdict.Groups[match.CurrentPlayer - 1];
  bool eightPocketed = false;
  BallGroup openColour = BallGroup::None;
  bool pottedAny = false;
  bool mixed = false;

  if (shot.Pocket[0] > 0) foul(FoulReason::CueBallPocketed);
  // With a group, the first ball struck must be of it (the eight for a player
  // on the eight; striking nothing is a foul). An open table may strike any.
  if (shooter != BallGroup::None && !verdict.Foul && shot.FirstContact != shooter) {
    foul(shot.FirstContact == BallGroup::None ? FoulReason::NothingHit : FoulReason::WrongBallFirst);
  }

  if (shot.Pocket[8] > 0) {
    eightPocketed = true;
    if (match.NameEightBallPocket && shot.Pocket[8] != match.NamedPocket) foul(FoulReason::EightInWrongPocket);
  }

  for (std::int32_t i = 1; i < kBallCount; ++i) {
    if (shot.Pocket[i] <= 0) continue;
    pottedAny = true;
    const BallGroup g = shot.Group[i];
    if (shooter == BallGroup::None) {
      if (g == BallGroup::Eight) {
        foul(FoulReason::EightBallEarly);
        break;
      }
      if ((openColour == BallGroup::Red || openColour == BallGroup::Yellow) && g != openColour) {
        mixed = true;
      } else {
        openColour = g;
      }
    }
    if (shooter != BallGroup::None && g != shooter) foul(FoulReason::OtherGroupPocketed);
  }

  // Groups are given even on a foul.
  if (!mixed && openColour != BallGroup::None) {
    shooter = openColour;
    verdict.Groups[Other(match.CurrentPlayer) - 1] = Opposite(openColour);
  }

  if (verdict.Foul) {
    if (eightPocketed || shooter == BallGroup::Eight) {
      verdict.Winner = Other(match.CurrentPlayer);
    } else {
      verdict.BallInHand = true;
    }
    verdict.NextPlayer = Other(match.CurrentPlayer);
    return verdict;
  }

  verdict.NextPlayer = pottedAny ? match.CurrentPlayer : Other(match.CurrentPlayer);
  BallGroup& next = verdict.Groups[verdict.NextPlayer - 1];
  if (next != BallGroup::None && GroupClearedAfter(shot, next)) next = BallGroup::Eight;

  if (next != BallGroup::Eight) {
    verdict.ChooseColour = mixed;
  } else if (eightPocketed) {
    verdict.Winner = verdict.NextPlayer;
  } else {
    verdict.NamePocket = match.NameEightBallPocket;
  }
  return verdict;
}

BallInHandStart EightBallRules::AfterBallInHand(const MatchState& match, const BallSnapshot& balls) const {
  BallInHandStart start;
  start.Group = match.Groups[match.CurrentPlayer - 1];
  if (start.Group == BallGroup::None) return start;
  for (std::int32_t i = 1; i < kBallCount; ++i) {
    if (i != 8 && balls[i].Group == start.Group && balls[i].SinkCounter == 0) return start;
  }
  start.Group = BallGroup::Eight;
  start.NamePocket = match.NameEightBallPocket;
  return start;
}

}  // namespace vellicor
