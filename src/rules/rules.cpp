#include "rules/rules.h"

namespace vellicor {

namespace {

std::int16_t Other(std::int16_t player) { return static_cast<std::int16_t>(3 - player); }

// On the table between shots: not captured, and not dropped in a shot
// still to be finished.
bool RestsOnTable(const BallRecord& ball) { return ball.SinkCounter == 0 && ball.Pocket == 0; }

// Whether the group has no ball left once the shot's pocketed balls are off.
// A ball off the table is a foul in either game; the object balls are
// spotted.
bool LeftTheTable(const ShotOutcome& shot, Verdict& verdict) {
  bool any = false;
  for (std::int32_t i = 0; i < kBallCount; ++i) {
    if (!shot.LeftTable[i]) continue;
    any = true;
    if (i != 0) verdict.Spotted[i] = true;
  }
  return any;
}

bool GroupClearedAfter(const ShotOutcome& shot, BallGroup group) {
  for (std::int32_t i = 1; i < kBallCount; ++i) {
    // A ball that flew off the table comes back on the spot.
    if (i != 8 && shot.Group[i] == group && (shot.OnTable[i] || shot.LeftTable[i]) && shot.Pocket[i] <= 0) {
      return false;
    }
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
    case FoulReason::NoContact: return "no_contact";
    case FoulReason::NoRail: return "no_rail";
    case FoulReason::WeakBreak: return "weak_break";
    case FoulReason::BallLeftTable: return "ball_left_table";
  }
  return "none";
}

const char* PushOutName(PushOut pushOut) {
  switch (pushOut) {
    case PushOut::None: return "none";
    case PushOut::Allowed: return "allowed";
    case PushOut::Declared: return "declared";
    case PushOut::Choose: return "choose";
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
  if (LeftTheTable(shot, verdict)) foul(FoulReason::BallLeftTable);
  // With a group, the first ball struck must be of it (the eight for a player
  // on the eight; striking nothing is a foul). An open table may strike any.
  if (shooter != BallGroup::None && !verdict.Foul && shot.FirstContact != shooter) {
    foul(shot.FirstContact == BallGroup::None ? FoulReason::NothingHit : FoulReason::WrongBallFirst);
  }

  if (shot.Pocket[8] > 0) {
    eightPocketed = true;
    if (match.NameEightBallPocket && shot.Pocket[8] != match.NamedPocket.Number()) foul(FoulReason::EightInWrongPocket);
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
  const ShotConstraints constraints = ConstraintsFor(match, balls, true);
  BallInHandStart start;
  start.Group = constraints.Group;
  start.NamePocket = constraints.NamePocket;
  return start;
}

ShotConstraints EightBallRules::ConstraintsFor(const MatchState& match, const BallSnapshot& balls,
                                               bool cueBallInHand) const {
  ShotConstraints constraints;
  const BallGroup own = match.Groups[match.CurrentPlayer - 1];
  BallGroup group = own;
  // A cleared colour moves the player on to the eight, a clean shot's
  // verdict or not.
  if (group != BallGroup::None && group != BallGroup::Eight) {
    bool left = false;
    for (std::int32_t i = 1; i < kBallCount; ++i) {
      left = left || (i != 8 && RestsOnTable(balls[i]) && balls[i].Group == group);
    }
    if (!left) group = BallGroup::Eight;
  }
  constraints.Group = group;
  for (std::int32_t i = 1; i < kBallCount; ++i) {
    const BallGroup g = balls[i].Group;
    const bool on = group == BallGroup::None ? g == BallGroup::Red || g == BallGroup::Yellow : g == group;
    constraints.On[i] = on && RestsOnTable(balls[i]);
  }
  constraints.Placement = cueBallInHand ? CueBallPlacement::Anywhere : CueBallPlacement::Nowhere;
  constraints.NamePocket = group == BallGroup::Eight && match.NameEightBallPocket;
  // The pocket, once named, binds the player the match has on the eight.
  if (own == BallGroup::Eight && match.NameEightBallPocket && match.NamedPocket.IsPocket())
    constraints.CalledPocket = match.NamedPocket;
  return constraints;
}

Verdict NineBallRules::Judge(const MatchState& match, const ShotOutcome& shot) const {
  Verdict verdict;
  verdict.Groups = match.Groups;
  verdict.Fouls = match.Fouls;
  const std::int16_t shooter = match.CurrentPlayer;
  const std::int16_t other = Other(shooter);
  const bool pushOut = match.PushOutState == PushOut::Declared;
  auto foul = [&verdict](FoulReason reason) {
    if (verdict.Foul) return;
    verdict.Foul = true;
    verdict.Reason = reason;
  };

  // The lowest ball as the shot found the table: a ball potted in this shot
  // was still there when it began.
  int lowest = 0;
  bool potted = false;
  int railBalls = 0;  // object balls that reached a cushion
  bool rail = shot.CushionAfterContact[0];
  for (std::int32_t i = 1; i < kBallCount; ++i) {
    const bool there = shot.OnTable[i] || shot.Pocket[i] > 0 || shot.LeftTable[i];
    if (there && lowest == 0) lowest = i;
    if (shot.Pocket[i] > 0) potted = true;
    if (shot.CushionAfterContact[i]) {
      ++railBalls;
      rail = true;
    }
  }
  const bool ninePotted = shot.Pocket[9] > 0;

  if (shot.Pocket[0] > 0) foul(FoulReason::CueBallPocketed);
  if (LeftTheTable(shot, verdict)) foul(FoulReason::BallLeftTable);
  // A push-out need strike nothing and reach no cushion.
  if (!pushOut) {
    if (shot.FirstBall == 0) {
      foul(FoulReason::NoContact);
    } else if (shot.FirstBall != lowest) {
      foul(FoulReason::WrongBallFirst);
    }
    if (match.Break) {
      if (!potted && railBalls < 4) foul(FoulReason::WeakBreak);
    } else if (!potted && !rail) {
      foul(FoulReason::NoRail);
    }
  }

  if (verdict.Foul) {
    verdict.SpottedNine = ninePotted;
    verdict.Fouls[shooter - 1] = static_cast<std::int16_t>(match.Fouls[shooter - 1] + 1);
    verdict.NextPlayer = other;
    if (verdict.Fouls[shooter - 1] >= 3) {
      verdict.ThreeFouls = true;
      verdict.Winner = other;
    } else {
      verdict.BallInHand = true;
    }
    return verdict;
  }

  verdict.Fouls[shooter - 1] = 0;
  if (pushOut) {
    // The 9 does not count on a push-out; the opponent chooses who plays on.
    verdict.SpottedNine = ninePotted;
    verdict.NextPlayer = other;
    verdict.PushOutState = PushOut::Choose;
    return verdict;
  }
  if (ninePotted) {
    verdict.Winner = shooter;
    verdict.NextPlayer = shooter;
    return verdict;
  }
  verdict.NextPlayer = potted ? shooter : other;
  // Whoever plays the shot after a legal break may push out.
  if (match.Break) verdict.PushOutState = PushOut::Allowed;
  return verdict;
}

BallInHandStart NineBallRules::AfterBallInHand(const MatchState&, const BallSnapshot&) const {
  return {};
}

ShotConstraints NineBallRules::ConstraintsFor(const MatchState&, const BallSnapshot& balls,
                                              bool cueBallInHand) const {
  ShotConstraints constraints;
  for (std::int32_t i = 1; i < kBallCount; ++i) {
    if (RestsOnTable(balls[i])) {
      constraints.On[i] = true;
      break;
    }
  }
  constraints.Placement = cueBallInHand ? CueBallPlacement::Anywhere : CueBallPlacement::Nowhere;
  return constraints;
}

int NineBallRules::LowestBall(const BallSnapshot& balls) {
  for (std::int32_t i = 1; i < kBallCount; ++i) {
    if (balls[i].SinkCounter == 0 || balls[i].Pocket > 0) return i;
  }
  return 0;
}

std::vector<int> ShotConstraints::OnBalls() const {
  std::vector<int> balls;
  for (int i = 1; i < kBallCount; ++i) {
    if (On[i]) balls.push_back(i);
  }
  return balls;
}

const Rules& RulesFor(GameType type) {
  static const EightBallRules eight;
  static const NineBallRules nine;
  return type == GameType::NineBall ? static_cast<const Rules&>(nine) : eight;
}

}  // namespace vellicor
