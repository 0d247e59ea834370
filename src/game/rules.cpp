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

ShotOutcome ReadShotOutcome(const PoolBalls& balls, const PoolCollisionController& collisions) {
  ShotOutcome shot;
  shot.FirstContact = static_cast<BallGroup>(collisions.GetFirstContactGroup());
  for (std::int32_t i = 0; i < kBallCount; ++i) {
    shot.Pocket[i] = balls.GetPocket(i);
    shot.Group[i] = balls.GetGroup(i);
    shot.OnTable[i] = balls.IsOnTable(i);
  }
  return shot;
}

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
  for (std::int32_t i = 1; i < BallCount; ++i) {
    if (i != 8 && Balls->GetGroup(i) == group && Balls->IsOnTable(i)) return false;
  }
  return true;
}

void Game::EvaluateShot() {
  // The arrow marks a named pocket only until the next shot ends.
  if (Arrow.Visible) Arrow.Visible = false;
  const ShotOutcome shot = ReadShotOutcome(*Balls, *Collisions);
  Collisions->ClearFirstContact();
  Balls->CommitPocketedBalls();
  MatchState match;
  match.State = State;
  match.CurrentPlayer = CurrentPlayer;
  match.Groups = {Player(1).Group, Player(2).Group};
  match.Winner = Winner;
  match.Foul = Foul;
  match.NameEightBallPocket = NameEightBallPocket;
  match.NamedPocket = NamedPocket;
  match = JudgeOutcome(match, shot);
  State = match.State;
  CurrentPlayer = match.CurrentPlayer;
  Player(1).Group = match.Groups[0];
  Player(2).Group = match.Groups[1];
  Winner = match.Winner;
  Foul = match.Foul;
}

}  // namespace vellicor
