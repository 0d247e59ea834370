// The rules of this eight-ball game as a pure function: the match as it stood
// before a shot and what the shot did give the match after it. The game
// judges its own shots with it; anything that plays shots out of a match
// (the simulator, a computer player weighing its options) judges them the
// same way.
#pragma once

#include <array>
#include <cstdint>

#include "physics/table_world.h"

namespace vellicor {

enum class GameState : std::int32_t {
  Rolling = 1,
  StartTurn = 2,
  Aiming = 3,
  GameOver = 4,
  WaitNewGame = 5,
  StartBallInHand = 6,
  BallInHand = 7,
  StartNominatePocket = 8,
  NominatePocket = 9,
  ChooseColour = 10,
};

// The state's name as the simulator prints it ("StartTurn", ...).
const char* GameStateName(GameState state);

// What the rules track between shots.
struct MatchState {
  GameState State = GameState::StartTurn;
  std::int16_t CurrentPlayer = 1;  // 1 or 2
  // Each player's group: None while the table is open; Eight once cleared.
  std::array<BallGroup, 2> Groups{BallGroup::None, BallGroup::None};
  std::int16_t Winner = 0;         // 0 while the match goes on
  // The last shot was a foul (the next state shows the foul sticker).
  bool Foul = false;
  // The option: the eight must fall into the pocket named for it.
  bool NameEightBallPocket = false;
  std::int16_t NamedPocket = 0;    // 1..6, 0 when none is named
};

// The rules' verdict: fouls, groups, whose turn, the winner and the next
// state. Touches nothing else; NameEightBallPocket and NamedPocket pass
// through unchanged.
MatchState JudgeOutcome(const MatchState& before, const ShotOutcome& shot);

}  // namespace vellicor
