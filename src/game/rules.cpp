// The rules' verdict on a shot, applied once the balls are at rest.
#include "game/rules.h"

#include "game/game.h"
#include "game/verdict_note.h"

namespace vellicor {

GameState StateAfter(const Verdict& verdict) {
  if (verdict.Winner != 0) return GameState::GameOver;
  if (verdict.BallInHand) return GameState::StartBallInHand;
  if (verdict.ChooseColour) return GameState::ChooseColour;
  if (verdict.NamePocket) return GameState::StartNominatePocket;
  return GameState::StartTurn;
}

MatchState Game::RulesMatch() const {
  MatchState match;
  match.CurrentPlayer = currentPlayer_;
  match.Groups = {Player(1).Group, Player(2).Group};
  match.NameEightBallPocket = nameEightBallPocket_;
  match.NamedPocket = namedPocket_;
  return match;
}

GameMatch Game::Match() const {
  GameMatch match;
  match.State = state_;
  match.CurrentPlayer = currentPlayer_;
  match.Groups = {Player(1).Group, Player(2).Group};
  match.Winner = winner_;
  match.Foul = foul_;
  match.NameEightBallPocket = nameEightBallPocket_;
  match.NamedPocket = namedPocket_;
  return match;
}

void Game::SetMatch(const GameMatch& match) {
  state_ = match.State;
  currentPlayer_ = match.CurrentPlayer;
  PlayerRecordOf(1).Group = match.Groups[0];
  PlayerRecordOf(2).Group = match.Groups[1];
  winner_ = match.Winner;
  foul_ = match.Foul;
  nameEightBallPocket_ = match.NameEightBallPocket;
  namedPocket_ = match.NamedPocket;
  abortLoop_ = false;
}

void Game::EvaluateShot() {
  // The arrow marks a named pocket only until the next shot ends.
  if (arrow_.Visible) arrow_.Visible = false;
  const ShotOutcome shot = world_->Outcome();
  world_->FinishShot();
  const MatchState before = RulesMatch();
  lastVerdict_ = rules_->Judge(before, shot);
  // The balls that dropped go to the shooter's tray, the cue ball aside.
  for (int i = 1; i < kBallCount; ++i) {
    if (shot.Pocket[i] > 0) notes_.pocketed[currentPlayer_ - 1].push_back(i);
  }
  if (lastVerdict_.Winner != 0) ++notes_.gamesWon[lastVerdict_.Winner - 1];
  const VerdictNote note = ExplainVerdict(before, shot, lastVerdict_);
  notes_.reasonChinese = note.chinese;
  notes_.reasonEnglish = note.english;
  window_.ShowPanelNotes(notes_);
  state_ = StateAfter(lastVerdict_);
  currentPlayer_ = lastVerdict_.NextPlayer;
  PlayerRecordOf(1).Group = lastVerdict_.Groups[0];
  PlayerRecordOf(2).Group = lastVerdict_.Groups[1];
  if (lastVerdict_.Winner != 0) winner_ = lastVerdict_.Winner;
  // Foul stays set: the next handler shows the foul sticker.
  foul_ = lastVerdict_.Foul;
}

}  // namespace vellicor
