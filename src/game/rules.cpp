// The rules of this eight-ball game, applied once the balls are at rest.
#include "game/rules.h"

#include "game/game.h"

namespace vellicor {

namespace {

int Other(int player) { return 3 - player; }

// Whether the group has no ball left once the shot's pocketed balls are off.
bool GroupClearedAfter(const ShotOutcome& shot, BallGroup group) {
  for (std::int32_t i = 1; i < kBallCount; ++i) {
    if (i != 8 && shot.Group[i] == group && shot.OnTable[i] && shot.Pocket[i] <= 0) return false;
  }
  return true;
}

}  // namespace

MatchState JudgeOutcome(const MatchState& before, const ShotOutcome& shot) {
  MatchState match = before;
  bool eightPocketed = false;
  BallGroup openColour = BallGroup::None;
  bool pottedAny = false;
  bool mixed = false;

  match.Foul = false;
  BallGroup& shooter = match.Groups[match.CurrentPlayer - 1];
  if (shot.Pocket[0] > 0) match.Foul = true;
  // With a group, the first ball struck must be of it (the eight for a player
  // on the eight; striking nothing is a foul). An open table may strike any.
  if (shooter != BallGroup::None && !match.Foul && shot.FirstContact != shooter) {
    match.Foul = true;
  }

  if (shot.Pocket[8] > 0) {
    eightPocketed = true;
    if (match.NameEightBallPocket && shot.Pocket[8] != match.NamedPocket) match.Foul = true;
  }

  for (std::int32_t i = 1; i < kBallCount; ++i) {
    if (shot.Pocket[i] <= 0) continue;
    pottedAny = true;
    const BallGroup g = shot.Group[i];
    if (shooter == BallGroup::None) {
      if (g == BallGroup::Eight) {
        match.Foul = true;
        break;
      }
      if ((openColour == BallGroup::Red || openColour == BallGroup::Yellow) && g != openColour) {
        mixed = true;
      } else {
        openColour = g;
      }
    }
    if (shooter != BallGroup::None && g != shooter) match.Foul = true;
  }

  // Groups are given even on a foul.
  if (!mixed && openColour != BallGroup::None) {
    shooter = openColour;
    match.Groups[Other(match.CurrentPlayer) - 1] =
        static_cast<BallGroup>(-static_cast<std::int32_t>(openColour));
  }

  if (match.Foul) {
    if (eightPocketed || shooter == BallGroup::Eight) {
      match.Winner = static_cast<std::int16_t>(Other(match.CurrentPlayer));
      match.State = GameState::GameOver;
    } else {
      match.State = GameState::StartBallInHand;
    }
    match.CurrentPlayer = static_cast<std::int16_t>(Other(match.CurrentPlayer));
    return match;  // Foul stays set: the next handler shows the foul sticker.
  }

  if (!pottedAny) match.CurrentPlayer = static_cast<std::int16_t>(Other(match.CurrentPlayer));

  BallGroup& player = match.Groups[match.CurrentPlayer - 1];
  if (player != BallGroup::None && GroupClearedAfter(shot, player)) player = BallGroup::Eight;

  if (player != BallGroup::Eight) {
    match.State = mixed ? GameState::ChooseColour : GameState::StartTurn;
  } else if (eightPocketed) {
    match.Winner = match.CurrentPlayer;
    match.State = GameState::GameOver;
  } else {
    match.State = match.NameEightBallPocket ? GameState::StartNominatePocket : GameState::StartTurn;
  }
  return match;
}

bool Game::GroupCleared(BallGroup group) const {
  for (std::int32_t i = 1; i < ballCount_; ++i) {
    if (i != 8 && balls_->GetGroup(i) == group && balls_->IsOnTable(i)) return false;
  }
  return true;
}

MatchState Game::Match() const {
  MatchState match;
  match.State = state_;
  match.CurrentPlayer = currentPlayer_;
  match.Groups = {Player(1).Group, Player(2).Group};
  match.Winner = winner_;
  match.Foul = foul_;
  match.NameEightBallPocket = nameEightBallPocket_;
  match.NamedPocket = namedPocket_;
  return match;
}

void Game::SetMatch(const MatchState& match) {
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
  const MatchState after = JudgeOutcome(Match(), shot);
  state_ = after.State;
  currentPlayer_ = after.CurrentPlayer;
  PlayerRecordOf(1).Group = after.Groups[0];
  PlayerRecordOf(2).Group = after.Groups[1];
  winner_ = after.Winner;
  foul_ = after.Foul;
}

}  // namespace vellicor
