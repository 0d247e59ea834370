// The rules of a game of pool as data. A rule set judges one shot: the match
// as it stood before the shot and what the balls did (the table world's
// outcome) go in; the verdict comes out: whether the shot was a foul and
// why, the groups, who plays next and how (with the cue ball in hand, after
// choosing a colour, after naming the eight's pocket) and the winner. It
// knows nothing of screens: the game turns a verdict into its states, the
// computer weighs it, a tool prints it.
//
// EightBallRules is this game's rule set; another game (nine-ball, say) is
// another Rules behind the same two calls.
#pragma once

#include <array>
#include <cstdint>

#include "physics/table_world.h"

namespace vellicor {

// Why the rules called a shot a foul: the first rule it broke, in the order
// the rules look (the cue ball, the first contact, the eight's pocket, then
// the balls that dropped in ball order).
enum class FoulReason : std::int32_t {
  None = 0,
  CueBallPocketed = 1,     // the cue ball dropped
  NothingHit = 2,          // a player with a group struck no ball at all
  WrongBallFirst = 3,      // the first ball struck was not of the shooter's group
                           // (for a player on the eight: not the eight)
  EightBallEarly = 4,      // the eight dropped while the table was still open
  OtherGroupPocketed = 5,  // a ball not of the shooter's group dropped
  EightInWrongPocket = 6,  // the eight dropped into another pocket than the named one
};

// "cue_ball_pocketed", "nothing_hit", ...; "none" for None.
const char* FoulReasonName(FoulReason reason);

// What the rules track between shots.
struct MatchState {
  std::int16_t CurrentPlayer = 1;  // 1 or 2: the player whose shot it is
  // Each player's group: None while the table is open; Eight once cleared.
  std::array<BallGroup, 2> Groups{BallGroup::None, BallGroup::None};
  // The option: the eight must fall into the pocket named for it.
  bool NameEightBallPocket = false;
  std::int16_t NamedPocket = 0;  // 1..6, 0 when none is named
};

// The verdict on one shot.
struct Verdict {
  bool Foul = false;
  FoulReason Reason = FoulReason::None;
  // Each player's group after the shot (an open table's groups are given
  // even on a foul; a player who has cleared his group is on the eight).
  std::array<BallGroup, 2> Groups{BallGroup::None, BallGroup::None};
  std::int16_t NextPlayer = 1;  // 1 or 2: who plays next
  std::int16_t Winner = 0;      // 1 or 2 when the shot ended the match, else 0
  bool BallInHand = false;      // the next player first places the cue ball
  bool ChooseColour = false;    // the shooter chooses his colour, then plays on
  bool NamePocket = false;      // the next player names the eight's pocket first
};

// Where a player stands once he has put the cue ball in hand down.
struct BallInHandStart {
  BallGroup Group = BallGroup::None;  // his group, Eight if it is cleared
  bool NamePocket = false;            // he names the eight's pocket first
};

class Rules {
 public:
  virtual ~Rules() = default;
  // The verdict on the shot played from match; shot is the table world's
  // outcome, read at rest before the pocketed balls are taken off.
  virtual Verdict Judge(const MatchState& match, const ShotOutcome& shot) const = 0;
  // The current player has put the cue ball in hand down on this table: a
  // foul gave him the table without the move on to the eight that a clean
  // shot makes, so it is made here.
  virtual BallInHandStart AfterBallInHand(const MatchState& match, const BallSnapshot& balls) const = 0;
};

// Eight-ball as this game plays it: on an open table the colour potted gives
// the groups (both colours: the shooter chooses); a player with a group must
// strike it first and pot only it; the cue ball dropped is a foul; any foul
// gives the other player the cue ball in hand, unless the eight dropped or
// the shooter was on it, which loses the match; potting plays on; a cleared
// group moves on to the eight, and the eight potted cleanly wins.
class EightBallRules final : public Rules {
 public:
  Verdict Judge(const MatchState& match, const ShotOutcome& shot) const override;
  BallInHandStart AfterBallInHand(const MatchState& match, const BallSnapshot& balls) const override;
};

}  // namespace vellicor
