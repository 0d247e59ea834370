#include "game/verdict_note.h"

#include <iterator>

namespace vellicor {
namespace {

enum Line {
  kCueBallPocketed,
  kNothingHit,
  kOtherGroupFirst,
  kEightFirst,
  kEightNotFirst,
  kOtherGroupPocketed,
  kEightWrongPocket,
  kEightEarlyLoses,
  kFoulOnEightLoses,
  kEightWins,
  kLowestNotFirst,
  kNoRail,
  kWeakBreak,
  kThreeFouls,
  kNineWins,
  kBallLeftTable,
};

// In Line's order.
const VerdictNote kLines[] = {
    {"犯规：母球落袋", "Foul: the cue ball was pocketed"},
    {"犯规：没有击中任何球", "Foul: no ball was hit"},
    {"犯规：先击中对方的球", "Foul: a ball of the other group was hit first"},
    {"犯规：先击中黑八", "Foul: the eight-ball was hit first"},
    {"犯规：没有先击中黑八", "Foul: the eight-ball was not hit first"},
    {"犯规：对方的球落袋", "Foul: a ball of the other group was pocketed"},
    {"犯规：黑八没有落入指定的袋", "Foul: the eight-ball missed the named pocket"},
    {"黑八提前落袋，本局告负", "The eight-ball was pocketed early: the game is lost"},
    {"打黑八时犯规，本局告负", "A foul on the eight-ball loses the game"},
    {"黑八落袋，本局获胜", "The eight-ball was pocketed: the game is won"},
    {"犯规：没有先击中最小号的球", "Foul: the lowest ball was not hit first"},
    {"犯规：击球后没有球碰到库边", "Foul: no ball reached a cushion"},
    {"犯规：开球太弱", "Foul: too few balls reached a cushion on the break"},
    {"连续三次犯规，本局告负", "Three fouls in a row lose the game"},
    {"九号球落袋，本局获胜", "The nine-ball was pocketed: the game is won"},
    {"犯规：球飞出台面", "Foul: a ball left the table"},
};

void Add(VerdictNote& note, Line line) {
  if (!note.Empty()) {
    note.chinese += '\n';
    note.english += '\n';
  }
  note.chinese += kLines[line].chinese;
  note.english += kLines[line].english;
}

// Nine-ball: the lowest ball first, a cushion after the contact, a break
// that drives four balls to the cushions; three fouls in a row lose, the
// nine potted cleanly wins.
VerdictNote ExplainNineBall(const Verdict& verdict) {
  VerdictNote note;
  switch (verdict.Reason) {
    case FoulReason::CueBallPocketed: Add(note, kCueBallPocketed); break;
    case FoulReason::NothingHit:
    case FoulReason::NoContact: Add(note, kNothingHit); break;
    case FoulReason::WrongBallFirst: Add(note, kLowestNotFirst); break;
    case FoulReason::NoRail: Add(note, kNoRail); break;
    case FoulReason::WeakBreak: Add(note, kWeakBreak); break;
    case FoulReason::BallLeftTable: Add(note, kBallLeftTable); break;
    default: break;
  }
  if (verdict.ThreeFouls) {
    Add(note, kThreeFouls);
  } else if (verdict.Winner != 0 && !verdict.Foul) {
    Add(note, kNineWins);
  }
  return note;
}

}  // namespace

VerdictNote ExplainVerdict(const MatchState& match, const ShotOutcome& shot, const Verdict& verdict) {
  if (match.Type == GameType::NineBall) return ExplainNineBall(verdict);
  VerdictNote note;
  const BallGroup shooter = match.Groups[match.CurrentPlayer - 1];
  const bool onEight = shooter == BallGroup::Eight;
  const bool eightDropped = shot.Pocket[8] > 0;
  // The eight down before its time: the game is lost whatever else happened.
  const bool eightEarly = verdict.Foul && eightDropped && !onEight;

  switch (verdict.Reason) {
    case FoulReason::None: break;
    case FoulReason::CueBallPocketed: Add(note, kCueBallPocketed); break;
    case FoulReason::NothingHit: Add(note, kNothingHit); break;
    case FoulReason::WrongBallFirst:
      Add(note, onEight ? kEightNotFirst
                        : shot.FirstContact == BallGroup::Eight ? kEightFirst : kOtherGroupFirst);
      break;
    case FoulReason::EightBallEarly: break;  // the end of the game says it
    case FoulReason::OtherGroupPocketed: {
      // The eight counts as a ball of another group for a player with a
      // colour; when it alone was, the end of the game says so.
      bool otherColour = false;
      for (int i = 1; i < kBallCount; ++i) {
        if (i != 8 && shot.Pocket[i] > 0 && shot.Group[i] != shooter) otherColour = true;
      }
      if (otherColour || !eightEarly) Add(note, kOtherGroupPocketed);
      break;
    }
    case FoulReason::EightInWrongPocket: Add(note, kEightWrongPocket); break;
    case FoulReason::BallLeftTable: Add(note, kBallLeftTable); break;
    default: break;  // nine-ball's own reasons
  }

  if (verdict.Winner != 0) {
    if (!verdict.Foul) {
      Add(note, kEightWins);
    } else if (eightEarly) {
      Add(note, kEightEarlyLoses);
    } else {
      Add(note, kFoulOnEightLoses);
    }
  }
  return note;
}

std::vector<VerdictNote> VerdictNoteLines() { return {std::begin(kLines), std::end(kLines)}; }

}  // namespace vellicor
