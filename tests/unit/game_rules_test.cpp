// The rules, row by row: each case sets the shot's outcome on the ball set
// and the collision controller directly and runs the game's EvaluateShot, and
// then the rules' pure verdict on the same outcome.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "testing/headless.h"

namespace vellicor {
namespace {

constexpr BallGroup R = BallGroup::Red, Y = BallGroup::Yellow, E = BallGroup::Eight,
                    N = BallGroup::None;

struct RuleCase {
  const char* name;
  // Before the shot.
  int current;
  BallGroup group1, group2;
  std::vector<int> alreadyOff;  // balls committed off the table by earlier shots
  bool nameEightPocket;
  int namedPocket;
  // The shot.
  BallGroup firstContact;
  std::vector<std::pair<int, int>> pocketed;  // ball, pocket
  // The verdict.
  bool foul;
  GameState state;
  int nextPlayer;
  BallGroup after1, after2;
  int winner;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const RuleCase& c, std::ostream* out) { *out << c.name; }

const std::vector<int> kAllRedsButFifteen{1, 3, 7, 9, 10, 14};

const RuleCase kCases[] = {
    {"break pots two reds", 1, N, N, {}, false, 0, R, {{1, 1}, {3, 2}},
     false, GameState::StartTurn, 1, R, Y, 0},
    {"break pots one yellow", 1, N, N, {}, false, 0, R, {{2, 5}},
     false, GameState::StartTurn, 1, Y, R, 0},
    {"break pots red and yellow", 1, N, N, {}, false, 0, R, {{1, 1}, {2, 2}},
     false, GameState::ChooseColour, 1, N, N, 0},
    {"break pots the eight alone", 1, N, N, {}, false, 0, R, {{8, 3}},
     true, GameState::GameOver, 2, N, N, 2},
    {"break pots a red and the eight", 1, N, N, {}, false, 0, R, {{1, 1}, {8, 3}},
     true, GameState::GameOver, 2, R, Y, 2},
    {"open table, nothing struck", 1, N, N, {}, false, 0, N, {},
     false, GameState::StartTurn, 2, N, N, 0},
    {"group player strikes nothing", 1, R, Y, {}, false, 0, N, {},
     true, GameState::StartBallInHand, 2, R, Y, 0},
    {"red player strikes a yellow first and pots a red", 1, R, Y, {}, false, 0, Y, {{1, 4}},
     true, GameState::StartBallInHand, 2, R, Y, 0},
    {"yellow player pots a red and a yellow", 2, R, Y, {}, false, 0, Y, {{1, 4}, {2, 6}},
     true, GameState::StartBallInHand, 1, R, Y, 0},
    {"clean shot, nothing potted", 2, R, Y, {}, false, 0, Y, {},
     false, GameState::StartTurn, 1, R, Y, 0},
    {"red player pots the last red", 1, R, Y, kAllRedsButFifteen, false, 0, R, {{15, 2}},
     false, GameState::StartTurn, 1, E, Y, 0},
    {"last red with the pocket to be named", 1, R, Y, kAllRedsButFifteen, true, 0, R, {{15, 2}},
     false, GameState::StartNominatePocket, 1, E, Y, 0},
    {"player on the eight strikes a red first", 1, E, Y, kAllRedsButFifteen, false, 0, R, {},
     true, GameState::GameOver, 2, E, Y, 2},
    {"player on the eight pots the cue ball", 1, E, Y, kAllRedsButFifteen, false, 0, E, {{0, 6}},
     true, GameState::GameOver, 2, E, Y, 2},
    {"player on the eight pots it cleanly", 1, E, Y, kAllRedsButFifteen, false, 0, E, {{8, 6}},
     false, GameState::GameOver, 1, E, Y, 1},
    {"player on the eight misses it", 1, E, Y, kAllRedsButFifteen, false, 0, E, {},
     false, GameState::StartTurn, 2, E, Y, 0},
    {"the other player on the eight, pocket to be named", 2, E, Y, kAllRedsButFifteen, true, 0,
     Y, {}, false, GameState::StartNominatePocket, 1, E, Y, 0},
    {"eight in the named pocket", 1, E, Y, kAllRedsButFifteen, true, 4, E, {{8, 4}},
     false, GameState::GameOver, 1, E, Y, 1},
    {"eight in another pocket than the named one", 1, E, Y, kAllRedsButFifteen, true, 4, E,
     {{8, 5}}, true, GameState::GameOver, 2, E, Y, 2},
    {"open table pots the cue ball and two yellows", 1, N, N, {}, false, 0, Y,
     {{0, 1}, {2, 1}, {4, 3}}, true, GameState::StartBallInHand, 2, Y, R, 0},
    {"open table pots only the cue ball", 1, N, N, {}, false, 0, N, {{0, 2}},
     true, GameState::StartBallInHand, 2, N, N, 0},
};

class Rules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(Rules, Verdict) {
  const RuleCase& c = GetParam();
  HeadlessGame h;
  Game& game = h.game;
  game.NewGame();
  for (int ball : c.alreadyOff) h.balls.SetPocket(ball, 1);
  h.balls.CommitPocketedBalls();
  MatchState before = game.Match();
  before.CurrentPlayer = static_cast<std::int16_t>(c.current);
  before.Groups = {c.group1, c.group2};
  before.NameEightBallPocket = c.nameEightPocket;
  before.NamedPocket = static_cast<std::int16_t>(c.namedPocket);
  game.SetMatch(before);
  game.Arrow().Visible = c.namedPocket != 0;
  h.collisions.FirstContactGroup = static_cast<std::int32_t>(c.firstContact);
  for (auto [ball, pocket] : c.pocketed) h.balls.SetPocket(ball, static_cast<std::int16_t>(pocket));

  game.EvaluateShot();

  EXPECT_EQ(game.Foul(), c.foul);
  EXPECT_EQ(game.State(), c.state) << GameStateName(game.State());
  EXPECT_EQ(game.CurrentPlayer(), c.nextPlayer);
  EXPECT_EQ(game.Player(1).Group, c.after1);
  EXPECT_EQ(game.Player(2).Group, c.after2);
  EXPECT_EQ(game.Winner(), c.winner);
  EXPECT_FALSE(game.Arrow().Visible);
  EXPECT_EQ(h.collisions.GetFirstContactGroup(), 0);
  // Every ball that dropped is off the table for good, the cue ball included.
  for (auto [ball, pocket] : c.pocketed) {
    EXPECT_FALSE(h.balls.IsOnTable(ball)) << ball;
    EXPECT_EQ(h.balls.GetPocket(ball), 0) << ball;
  }
}

// The same verdicts from the rules alone, as a computer player or a tool
// judges shots it plays out: a match value and the shot's outcome in, the
// match after out, and the ball set left as it was.
TEST_P(Rules, PureVerdict) {
  const RuleCase& c = GetParam();
  HeadlessGame h;
  h.game.NewGame();
  for (int ball : c.alreadyOff) h.balls.SetPocket(ball, 1);
  h.balls.CommitPocketedBalls();
  h.collisions.FirstContactGroup = static_cast<std::int32_t>(c.firstContact);
  for (auto [ball, pocket] : c.pocketed) h.balls.SetPocket(ball, static_cast<std::int16_t>(pocket));
  MatchState before;
  before.State = GameState::Rolling;
  before.CurrentPlayer = static_cast<std::int16_t>(c.current);
  before.Groups = {c.group1, c.group2};
  before.NameEightBallPocket = c.nameEightPocket;
  before.NamedPocket = static_cast<std::int16_t>(c.namedPocket);

  const MatchState after = JudgeOutcome(before, h.world.Outcome());

  EXPECT_EQ(after.Foul, c.foul);
  EXPECT_EQ(after.State, c.state) << GameStateName(after.State);
  EXPECT_EQ(after.CurrentPlayer, c.nextPlayer);
  EXPECT_EQ(after.Groups[0], c.after1);
  EXPECT_EQ(after.Groups[1], c.after2);
  EXPECT_EQ(after.Winner, c.winner);
  EXPECT_EQ(after.NameEightBallPocket, c.nameEightPocket);
  EXPECT_EQ(after.NamedPocket, c.namedPocket);
  EXPECT_EQ(h.collisions.GetFirstContactGroup(), static_cast<std::int32_t>(c.firstContact));
  for (auto [ball, pocket] : c.pocketed) EXPECT_EQ(h.balls.GetPocket(ball), pocket) << ball;
}

INSTANTIATE_TEST_SUITE_P(EveryCase, Rules, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RuleCase>& param) {
                           std::string name;
                           for (const char* c = param.param.name; *c; ++c) {
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           }
                           return name;
                         });

}  // namespace
}  // namespace vellicor
