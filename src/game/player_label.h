// What the player label under the view says, as the game means it: the
// window words it from its table of the language in use
// (window/label_text.h), so the game never spells a caption.
#pragma once

#include <cstdint>

#include "rules/rules.h"

namespace vellicor {

enum class LabelLine : std::int16_t {
  Turn,            // whose turn: the player, his seat's kind, then his group (eight-ball) or the ball on (nine-ball)
  PlaceCueBall,    // the instruction to put the cue ball in hand down
  NamePocket,      // the instruction to name the eight's pocket
  GameOverKeys,    // F2 for a new game, Esc to quit
  PushOutAnswer,   // the player answering the opponent's push-out, and the two keys
  Replay,          // the last shot played again; any key ends it
  Watching,        // a saved match watched: the shot shown of the shots, and the keys
  WatchingShot,    // a saved match watched while one of its shots plays; any key ends it
};

// Nine-ball's second line under the turn.
enum class LabelNote : std::int16_t {
  None,
  PushOutDeclared,  // the coming shot is a push-out
  TwoFouls,         // a third foul in a row would lose
  PushOutAllowed,   // the person here may declare a push-out (P)
};

// One line of the panel's note on the last shot: the foul the rules called
// and, when the shot ended the game, how it was won or lost.
enum class VerdictLine : std::int16_t {
  CueBallPocketed,
  NothingHit,
  OtherGroupFirst,
  EightFirst,
  EightNotFirst,
  OtherGroupPocketed,
  EightWrongPocket,
  EightEarlyLoses,
  FoulOnEightLoses,
  EightWins,
  LowestNotFirst,
  NoRail,
  WeakBreak,
  ThreeFouls,
  NineWins,
  BallLeftTable,
};
constexpr int kVerdictLineCount = static_cast<int>(VerdictLine::BallLeftTable) + 1;

// In a network match, who sits where: the player at this window or the
// opponent at the other.
enum class LabelSeat : std::int16_t { None, Here, Opponent };

// What the opponent of a network match is deciding now, for the line that
// tells this window whose turn it is.
enum class OpponentTurn : std::int16_t { None, Aiming, PlacingCueBall, Choosing };

struct PlayerLabel {
  int FontSize = 20;  // points
  LabelLine Line = LabelLine::Turn;
  int Player = 1;         // 1 or 2
  bool Computer = false;  // the seat is the computer's
  GameType Game = GameType::EightBall;
  BallGroup Group = BallGroup::None;  // eight-ball: the player's group
  int BallOn = 0;                     // nine-ball: the lowest ball on the table, 0 for none
  LabelNote Note = LabelNote::None;
  int Shot = 0, Shots = 0;  // watching: the shot shown and the record's count
  LabelSeat Seat = LabelSeat::None;  // a network match: whose seat the player's is
  bool operator==(const PlayerLabel&) const = default;
};

}  // namespace vellicor
