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

GameMatch Game::Match() const {
  GameMatch match;
  match.State = state_;
  match.CurrentPlayer = currentPlayer_;
  match.Groups = {Player(1).Group, Player(2).Group};
  match.Winner = winner_;
  match.Foul = foul_;
  match.NameEightBallPocket = nameEightBallPocket_;
  match.NamedPocket = namedPocket_;
  match.Type = gameType_;
  match.Fouls = fouls_;
  match.BreakShot = breakShot_;
  match.PushOutState = pushOut_;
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
  gameType_ = match.Type;
  rules_ = &RulesFor(gameType_);
  fouls_ = match.Fouls;
  breakShot_ = match.BreakShot;
  pushOut_ = match.PushOutState;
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
  breakShot_ = false;
  if (gameType_ == GameType::NineBall) {
    fouls_ = lastVerdict_.Fouls;
    pushOut_ = lastVerdict_.PushOutState;
    if (lastVerdict_.SpottedNine) world_->SpotBall(9);
  }
}

// The window's push-out key and buttons speak only for a player at it.
void Game::AnswerPushOut(bool shoot) {
  if (CurrentSource().TakesWindowInput()) Submit(PushOutAnswerIntent{shoot});
}

void Game::DeclarePushOut() {
  // A second press takes the declaration back before the shot.
  if (CurrentSource().TakesWindowInput()) Submit(PushOutIntent{pushOut_ != PushOut::Declared});
}

bool Game::ApplyPushOut(bool declared) {
  if (state_ != GameState::Aiming || gameType_ != GameType::NineBall) return false;
  if (pushOut_ != PushOut::Allowed && pushOut_ != PushOut::Declared) return false;
  pushOut_ = declared ? PushOut::Declared : PushOut::Allowed;
  ShowSticker(Sticker::PushOut, declared);
  SetPlayerLabel(20, PlayerCaption());
  return true;
}

bool Game::ApplyPushOutAnswer(bool shoot) {
  if (state_ != GameState::AnswerPushOut) return false;
  pushOut_ = PushOut::None;
  if (!shoot) currentPlayer_ = static_cast<std::int16_t>(OtherPlayer());
  state_ = GameState::StartTurn;
  return true;
}

}  // namespace vellicor
