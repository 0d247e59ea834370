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
  if (verdict.PushOutState == PushOut::Choose) return GameState::AnswerPushOut;
  return GameState::StartTurn;
}

MatchState RulesStateOf(const GameMatch& match) {
  MatchState rules;
  rules.CurrentPlayer = match.CurrentPlayer;
  rules.Groups = match.Groups;
  rules.NameEightBallPocket = match.NameEightBallPocket;
  rules.NamedPocket = match.NamedPocket;
  rules.Type = match.Type;
  rules.Fouls = match.Fouls;
  rules.Break = match.BreakShot;
  rules.PushOutState = match.PushOutState;
  return rules;
}

GameMatch GameMatchOf(const MatchState& rules, GameState state, std::int16_t winner, bool foul) {
  GameMatch match;
  match.State = state;
  match.CurrentPlayer = rules.CurrentPlayer;
  match.Groups = rules.Groups;
  match.Winner = winner;
  match.Foul = foul;
  match.NameEightBallPocket = rules.NameEightBallPocket;
  match.NamedPocket = rules.NamedPocket;
  match.Type = rules.Type;
  match.Fouls = rules.Fouls;
  match.BreakShot = rules.Break;
  match.PushOutState = rules.PushOutState;
  return match;
}

MatchState Game::RulesMatch() const { return RulesStateOf(Match()); }

void Game::SetMatch(const GameMatch& match) {
  match_ = match;
  rules_ = &RulesFor(match_.Type);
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
    if (shot.Pocket[i] > 0) notes_.pocketed[match_.CurrentPlayer - 1].push_back(i);
  }
  if (lastVerdict_.Winner != 0) ++notes_.gamesWon[lastVerdict_.Winner - 1];
  notes_.reason = ExplainVerdict(before, shot, lastVerdict_);
  window_.ShowPanelNotes(notes_);
  match_.State = StateAfter(lastVerdict_);
  match_.CurrentPlayer = lastVerdict_.NextPlayer;
  match_.Groups[0] = lastVerdict_.Groups[0];
  match_.Groups[1] = lastVerdict_.Groups[1];
  if (lastVerdict_.Winner != 0) match_.Winner = lastVerdict_.Winner;
  // Foul stays set: the next handler shows the foul sticker.
  match_.Foul = lastVerdict_.Foul;
  match_.BreakShot = false;
  if (match_.Type == GameType::NineBall) {
    match_.Fouls = lastVerdict_.Fouls;
    match_.PushOutState = lastVerdict_.PushOutState;
    if (lastVerdict_.SpottedNine) world_->SpotBall(9);
  }
  // A ball that flew off the table comes back on the spot.
  for (int i = 1; i < kBallCount; ++i) {
    if (lastVerdict_.Spotted[i]) world_->SpotBall(i);
  }
}

// The window's push-out key and buttons speak only for a player at it.
void Game::AnswerPushOut(bool shoot) {
  if (CurrentSource().TakesWindowInput()) Submit(PushOutAnswerIntent{shoot});
}

void Game::DeclarePushOut() {
  // A second press takes the declaration back before the shot.
  if (CurrentSource().TakesWindowInput()) Submit(PushOutIntent{match_.PushOutState != PushOut::Declared});
}

bool Game::ApplyPushOut(bool declared) {
  if (match_.State != GameState::Aiming || match_.Type != GameType::NineBall) return false;
  if (match_.PushOutState != PushOut::Allowed && match_.PushOutState != PushOut::Declared) return false;
  match_.PushOutState = declared ? PushOut::Declared : PushOut::Allowed;
  ShowSticker(Sticker::PushOut, declared);
  SetPlayerLabel(TurnLabel());
  return true;
}

bool Game::ApplyPushOutAnswer(bool shoot) {
  if (match_.State != GameState::AnswerPushOut) return false;
  match_.PushOutState = PushOut::None;
  if (!shoot) match_.CurrentPlayer = static_cast<std::int16_t>(OtherPlayer());
  match_.State = GameState::StartTurn;
  return true;
}

}  // namespace vellicor
