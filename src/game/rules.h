// The game's states and how the rules' verdict on a shot (rules/rules.h)
// becomes the next one.
#pragma once

#include <array>
#include <cstdint>

#include "rules/rules.h"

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
  // Nine-ball: after a push-out the opponent chooses to shoot from where the
  // balls lie or to pass the shot back.
  AnswerPushOut = 11,
  // The last shot played again, or a saved match watched: nothing is
  // judged or recorded, and the match in play is put back afterwards.
  Replay = 12,
};

// The state's name as the simulator prints it ("StartTurn", ...).
const char* GameStateName(GameState state);

// The match as the game holds it: the rules' match state, the state the
// game is in, the winner and whether the last shot was a foul (the next state
// shows the foul sticker). What the tools and the tests arrange a position with.
struct GameMatch {
  GameState State = GameState::StartTurn;
  std::int16_t CurrentPlayer = 1;  // 1 or 2
  std::array<BallGroup, 2> Groups{BallGroup::None, BallGroup::None};
  std::int16_t Winner = 0;         // 0 while the match goes on
  bool Foul = false;
  bool NameEightBallPocket = false;
  PocketNumber NamedPocket{};      // none until one is named
  // Nine-ball: the game played, each player's fouls in a row, whether the
  // next shot is the break and where the push-out stands.
  GameType Type = GameType::EightBall;
  std::array<std::int16_t, 2> Fouls{0, 0};
  bool BreakShot = false;
  PushOut PushOutState = PushOut::None;
};

// The state a verdict leads to: the end of the match, the cue ball in hand
// for the other player, the shooter's choice of colour, naming the eight's
// pocket, the answer to a push-out, or simply the next turn.
GameState StateAfter(const Verdict& verdict);

// The rules' part of a match, and a match made of it and the game's own part
// (its state, winner and foul): what the record's hash and the network's
// table carry.
MatchState RulesStateOf(const GameMatch& match);
GameMatch GameMatchOf(const MatchState& rules, GameState state, std::int16_t winner, bool foul);

}  // namespace vellicor
