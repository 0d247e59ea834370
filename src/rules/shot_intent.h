// ShotIntent: what a player decides on his turn, whoever he is. The person
// at the window, the computer and, later, a remote player or a replay all
// hand the game the same values; the game checks that the decision fits the
// moment and carries it out the same way whichever source it came from.
//
// A decision is one of a few kinds, each a plain value. Another game adds
// its own kinds (nine-ball's push-out and the answer to it, say) as further
// alternatives of the variant and matching entries of IntentKind, in the
// same order.
//
// Units: table units, table units per second, ball radii.
#pragma once

#include <cstdint>
#include <variant>

#include "core/math.h"
#include "physics/pool_balls.h"
#include "table/pocket_number.h"

namespace vellicor {

// Where the cue's tip meets the cue ball, in ball radii from the centre of
// the ball as the shooter faces it: Side to the right, Height upwards.
// 0, 0 strikes the centre.
struct CueHitPoint {
  float Side = 0;
  float Height = 0;
};

// A shot: the cue ball sent along Direction (horizontal, unit length) at
// Power (the launch speed), struck at Hit.
struct StrikeIntent {
  Vector3 Direction{};
  float Power = 0;
  CueHitPoint Hit{};
};

// The cue ball in hand put down at Spot (its centre, resting on the cloth).
struct PlacementIntent {
  Vector3 Spot{};
};

// The shooter's group chosen after both colours dropped on an open table:
// Red or Yellow.
struct ColourIntent {
  BallGroup Colour = BallGroup::None;
};

// The pocket named for the eight-ball (no pocket is no decision: the game
// refuses it).
struct PocketIntent {
  PocketNumber Pocket{};
};

// Nine-ball: the coming shot declared a push-out (Declared), or the
// declaration taken back before the shot (not Declared).
struct PushOutIntent {
  bool Declared = true;
};

// Nine-ball, after the opponent's push-out: shoot from where the balls lie
// (Shoot), or pass the shot back to him.
struct PushOutAnswerIntent {
  bool Shoot = true;
};

using ShotIntent = std::variant<StrikeIntent, PlacementIntent, ColourIntent, PocketIntent, PushOutIntent,
                                PushOutAnswerIntent>;

// The kinds of decision, in the order of ShotIntent's alternatives: what the
// game asks a player for.
enum class IntentKind : std::int32_t {
  Strike = 0,
  Placement = 1,
  Colour = 2,
  Pocket = 3,
  PushOut = 4,
  PushOutAnswer = 5,
};

inline IntentKind KindOf(const ShotIntent& intent) { return static_cast<IntentKind>(intent.index()); }

// A kind of decision in words, for the one line that says a record or a
// peer offered the wrong one ("a strike where the game waits for a ...").
constexpr const char* IntentKindName(IntentKind kind) {
  switch (kind) {
    case IntentKind::Strike: return "strike";
    case IntentKind::Placement: return "placement";
    case IntentKind::Colour: return "colour";
    case IntentKind::Pocket: return "pocket";
    case IntentKind::PushOut: return "push-out";
    case IntentKind::PushOutAnswer: return "push-out answer";
  }
  return "decision";
}

}  // namespace vellicor
