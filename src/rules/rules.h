// The rules of a game of pool as data. A rule set judges one shot: the match
// as it stood before the shot and what the balls did (the table world's
// outcome) go in; the verdict comes out: whether the shot was a foul and
// why, the groups, who plays next and how (with the cue ball in hand, after
// choosing a colour, after naming the eight's pocket) and the winner. It
// knows nothing of screens: the game turns a verdict into its states, the
// computer weighs it, a tool prints it.
//
// EightBallRules is the game's first rule set and its default; NineBallRules
// is the second, behind the same two calls.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "physics/table_world.h"
#include "table/pocket_number.h"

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
  // Nine-ball's own.
  NoContact = 7,           // the cue ball struck no ball
  NoRail = 8,              // after the contact nothing dropped and no ball reached a cushion
  WeakBreak = 9,           // the break potted nothing and drove fewer than four balls to a cushion
  // Both games: a ball flew off the table (a jump shot gone over a rail);
  // looked at after the cue ball pocketed.
  BallLeftTable = 10,
};

// The games the rules know.
enum class GameType : std::int32_t { EightBall = 1, NineBall = 2 };

// Nine-ball's push-out, as it stands before a shot (None, Allowed: this is the
// shot after a legal break, Declared: the shooter has declared this shot a
// push-out) and after it (None, Allowed, Choose: the opponent now chooses to
// shoot from where the balls lie or to pass the shot back).
enum class PushOut : std::int32_t { None = 0, Allowed = 1, Declared = 2, Choose = 3 };

// "none", "allowed", "declared", "choose".
const char* PushOutName(PushOut pushOut);

// "cue_ball_pocketed", "nothing_hit", ...; "none" for None.
const char* FoulReasonName(FoulReason reason);

// What the rules track between shots.
struct MatchState {
  std::int16_t CurrentPlayer = 1;  // 1 or 2: the player whose shot it is
  // Each player's group: None while the table is open; Eight once cleared.
  std::array<BallGroup, 2> Groups{BallGroup::None, BallGroup::None};
  // The option: the eight must fall into the pocket named for it.
  bool NameEightBallPocket = false;
  PocketNumber NamedPocket{};  // none until one is named
  // Nine-ball: each player's fouls in a row, whether this shot is the break
  // and where the push-out stands.
  std::array<std::int16_t, 2> Fouls{0, 0};
  bool Break = false;
  PushOut PushOutState = PushOut::None;
  // The game played (the rule sets do not read it; the players' sources do).
  GameType Type = GameType::EightBall;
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
  // Nine-ball: the 9 dropped on a foul or a push-out and goes back on the
  // front spot; each player's fouls in a row after the shot; the push-out
  // for the next shot; the shooter lost on his third foul in a row.
  bool SpottedNine = false;
  // Both games: the object balls that flew off the table in the shot go
  // back on the front spot (the cue ball goes in hand).
  std::array<bool, kBallCount> Spotted{};
  std::array<std::int16_t, 2> Fouls{0, 0};
  PushOut PushOutState = PushOut::None;
  bool ThreeFouls = false;
};

// Where the cue ball may be put down before a shot.
enum class CueBallPlacement : std::int32_t {
  Nowhere = 0,           // it stays where it lies
  Anywhere = 1,          // anywhere inside the bounds of play, clear of the balls
  BehindHeadString = 2,  // behind the head string only (no rule set here asks for it yet)
};

// What the rules ask of the coming shot, before it is played: the balls
// the shooter is on, where the cue ball may go down, the eight's pocket.
// The computer plans within them; the judge holds a shot to the same.
struct ShotConstraints {
  // The group the shooter plays: his colour, Eight once it is cleared, None
  // on an open table and in nine-ball.
  BallGroup Group = BallGroup::None;
  // Per ball: the shooter may strike it first and pot it (an open table:
  // every red and yellow; nine-ball: the lowest ball alone).
  std::array<bool, kBallCount> On{};
  CueBallPlacement Placement = CueBallPlacement::Nowhere;
  // The shooter on the eight names its pocket (the option is on).
  bool NamePocket = false;
  // The one pocket a pot of the eight counts in once it is named (none:
  // every pocket counts).
  PocketNumber CalledPocket{};

  // The balls the shooter is on, in ball order.
  std::vector<int> OnBalls() const;
  // Whether a pot of the shooter's ball into pocket (1..6) counts.
  bool PocketCounts(int pocket) const { return !CalledPocket.IsPocket() || pocket == CalledPocket.Number(); }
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
  // What the current player's coming shot must respect on this table (the
  // balls as they rest, before the shot); cueBallInHand: he puts the cue
  // ball down first.
  virtual ShotConstraints ConstraintsFor(const MatchState& match, const BallSnapshot& balls,
                                         bool cueBallInHand = false) const = 0;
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
  ShotConstraints ConstraintsFor(const MatchState& match, const BallSnapshot& balls,
                                 bool cueBallInHand = false) const override;
};

// Nine-ball, World Pool-Billiard Association standard rules. Every shot must
// strike the lowest-numbered ball first; after that a ball must drop or a
// ball (the cue ball too) reach a cushion. The break must pot a ball or drive
// four object balls to a cushion. The shot after a legal break may be
// declared a push-out, free of the lowest-ball and rail rules, after which
// the opponent chooses who plays on. Any foul gives the opponent the cue ball
// in hand anywhere; a legal pot plays on; the 9 potted legally (combinations
// and the break included) wins, and on a foul or a push-out it is spotted
// again. Three fouls in a row by one player lose the rack.
class NineBallRules final : public Rules {
 public:
  Verdict Judge(const MatchState& match, const ShotOutcome& shot) const override;
  BallInHandStart AfterBallInHand(const MatchState& match, const BallSnapshot& balls) const override;
  // The push-out, declared, frees the shot of the lowest ball; the
  // constraints still name it, the ball a player means to play.
  ShotConstraints ConstraintsFor(const MatchState& match, const BallSnapshot& balls,
                                 bool cueBallInHand = false) const override;
  // The lowest-numbered object ball on the table before the shot's pocketed
  // balls are taken off, 0 when none is.
  static int LowestBall(const BallSnapshot& balls);
};

// The game's rules for a game type.
const Rules& RulesFor(GameType type);

}  // namespace vellicor
