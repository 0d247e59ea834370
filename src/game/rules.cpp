// The rules of this eight-ball game, applied once the balls are at rest.
#include "game/game.h"

namespace vellicor {

bool Game::GroupCleared(BallGroup group) const {
  for (std::int32_t i = 1; i < BallCount; ++i) {
    if (i != 8 && Balls->GetGroup(i) == group && Balls->IsOnTable(i)) return false;
  }
  return true;
}

void Game::EvaluateShot() {
  bool eightPocketed = false;
  BallGroup openColour = BallGroup::None;
  bool pottedAny = false;
  bool mixed = false;

  Foul = false;
  // The arrow marks a named pocket only until the next shot ends.
  if (Arrow.Visible) Arrow.Visible = false;

  PlayerRecord& shooter = Player(CurrentPlayer);
  if (Balls->GetPocket(0) > 0) Foul = true;
  // With a group, the first ball struck must be of it (the eight for a player
  // on the eight; striking nothing is a foul). An open table may strike any.
  if (shooter.Group != BallGroup::None && !Foul &&
      static_cast<BallGroup>(Collisions->GetFirstContactGroup()) != shooter.Group) {
    Foul = true;
  }
  Collisions->ClearFirstContact();

  if (Balls->GetPocket(8) > 0) {
    eightPocketed = true;
    if (NameEightBallPocket && Balls->GetPocket(8) != NamedPocket) Foul = true;
  }

  for (std::int32_t i = 1; i < BallCount; ++i) {
    if (Balls->GetPocket(i) <= 0) continue;
    pottedAny = true;
    const BallGroup g = Balls->GetGroup(i);
    if (shooter.Group == BallGroup::None) {
      if (g == BallGroup::Eight) {
        Foul = true;
        break;
      }
      if ((openColour == BallGroup::Red || openColour == BallGroup::Yellow) && g != openColour) {
        mixed = true;
      } else {
        openColour = g;
      }
    }
    if (shooter.Group != BallGroup::None && g != shooter.Group) Foul = true;
  }

  // Groups are given even on a foul.
  if (!mixed && openColour != BallGroup::None) {
    shooter.Group = openColour;
    Player(OtherPlayer()).Group =
        static_cast<BallGroup>(-static_cast<std::int32_t>(openColour));
  }

  Balls->CommitPocketedBalls();

  if (Foul) {
    if (eightPocketed || shooter.Group == BallGroup::Eight) {
      Winner = static_cast<std::int16_t>(OtherPlayer());
      State = GameState::GameOver;
    } else {
      State = GameState::StartBallInHand;
    }
    CurrentPlayer = static_cast<std::int16_t>(OtherPlayer());
    return;  // Foul stays set: the next handler shows the foul sticker.
  }

  if (!pottedAny) CurrentPlayer = static_cast<std::int16_t>(OtherPlayer());

  PlayerRecord& player = Player(CurrentPlayer);
  if (player.Group != BallGroup::None && GroupCleared(player.Group)) {
    player.Group = BallGroup::Eight;
  }

  if (player.Group != BallGroup::Eight) {
    State = mixed ? GameState::ChooseColour : GameState::StartTurn;
  } else if (eightPocketed) {
    Winner = CurrentPlayer;
    State = GameState::GameOver;
  } else {
    State = NameEightBallPocket ? GameState::StartNominatePocket : GameState::StartTurn;
  }
}

}  // namespace vellicor
