#include "game/verdict_note.h"

namespace vellicor {
namespace {

using Note = std::vector<VerdictLine>;

// Nine-ball: the lowest ball first, a cushion after the contact, a break
// that drives four balls to the cushions; three fouls in a row lose, the
// nine potted cleanly wins.
Note ExplainNineBall(const Verdict& verdict) {
  Note note;
  switch (verdict.Reason) {
    case FoulReason::CueBallPocketed: note.push_back(VerdictLine::CueBallPocketed); break;
    case FoulReason::NothingHit:
    case FoulReason::NoContact: note.push_back(VerdictLine::NothingHit); break;
    case FoulReason::WrongBallFirst: note.push_back(VerdictLine::LowestNotFirst); break;
    case FoulReason::NoRail: note.push_back(VerdictLine::NoRail); break;
    case FoulReason::WeakBreak: note.push_back(VerdictLine::WeakBreak); break;
    case FoulReason::BallLeftTable: note.push_back(VerdictLine::BallLeftTable); break;
    default: break;
  }
  if (verdict.ThreeFouls) {
    note.push_back(VerdictLine::ThreeFouls);
  } else if (verdict.Winner != 0 && !verdict.Foul) {
    note.push_back(VerdictLine::NineWins);
  }
  return note;
}

}  // namespace

std::vector<VerdictLine> ExplainVerdict(const MatchState& match, const ShotOutcome& shot, const Verdict& verdict) {
  if (match.Type == GameType::NineBall) return ExplainNineBall(verdict);
  Note note;
  const BallGroup shooter = match.Groups[match.CurrentPlayer - 1];
  const bool onEight = shooter == BallGroup::Eight;
  const bool eightDropped = shot.Pocket[8] > 0;
  // The eight down before its time: the game is lost whatever else happened.
  const bool eightEarly = verdict.Foul && eightDropped && !onEight;

  switch (verdict.Reason) {
    case FoulReason::None: break;
    case FoulReason::CueBallPocketed: note.push_back(VerdictLine::CueBallPocketed); break;
    case FoulReason::NothingHit: note.push_back(VerdictLine::NothingHit); break;
    case FoulReason::WrongBallFirst:
      note.push_back(onEight ? VerdictLine::EightNotFirst
                        : shot.FirstContact == BallGroup::Eight ? VerdictLine::EightFirst : VerdictLine::OtherGroupFirst);
      break;
    case FoulReason::EightBallEarly: break;  // the end of the game says it
    case FoulReason::OtherGroupPocketed: {
      // The eight counts as a ball of another group for a player with a
      // colour; when it alone was, the end of the game says so.
      bool otherColour = false;
      for (int i = 1; i < kBallCount; ++i) {
        if (i != 8 && shot.Pocket[i] > 0 && shot.Group[i] != shooter) otherColour = true;
      }
      if (otherColour || !eightEarly) note.push_back(VerdictLine::OtherGroupPocketed);
      break;
    }
    case FoulReason::EightInWrongPocket: note.push_back(VerdictLine::EightWrongPocket); break;
    case FoulReason::BallLeftTable: note.push_back(VerdictLine::BallLeftTable); break;
    default: break;  // nine-ball's own reasons
  }

  if (verdict.Winner != 0) {
    if (!verdict.Foul) {
      note.push_back(VerdictLine::EightWins);
    } else if (eightEarly) {
      note.push_back(VerdictLine::EightEarlyLoses);
    } else {
      note.push_back(VerdictLine::FoulOnEightLoses);
    }
  }
  return note;
}

}  // namespace vellicor
