// The rules, row by row: each case sets the shot's outcome on the ball set
// and the collision controller directly and runs the game's EvaluateShot, and
// then the rules' pure verdict on the same outcome.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "game/verdict_note.h"
#include "testing/headless.h"
#include "window/label_text.h"

namespace vellicor {
namespace {

// One-letter aliases for the four ball groups keep each row of the case tables short; N is the
// group of a player on an open table, before the groups are settled.
constexpr BallGroup R = BallGroup::Red, Y = BallGroup::Yellow, E = BallGroup::Eight,
                    N = BallGroup::None;

// One rule case, read positionally in kCases: the match before the shot, what the shot did, and
// the verdict and panel text expected from both the full game path and the pure rules.
struct RuleCase {
  const char* name;
  // Before the shot.
  int current;
  // Groups of players 1 and 2 before the shot; N on both means the table is still open.
  BallGroup group1, group2;
  // Each is pocketed into pocket 1 and committed before the shot, so it counts as already gone
  // rather than as dropped by this shot.
  std::vector<int> alreadyOff;  // balls committed off the table by earlier shots
  bool nameEightPocket;
  // 0 means no pocket has been named; the test shows the pocket arrow only when this is non-zero.
  int namedPocket;
  // The shot.
  BallGroup firstContact;
  // Ball 0 is the cue ball: it is left out of the expected tray but still checked as off the table
  // afterwards.
  std::vector<std::pair<int, int>> pocketed;  // ball, pocket
  // The verdict.
  bool foul;
  // Compared directly with the game's state and, in PureVerdict, with StateAfter of the rules'
  // verdict.
  GameState state;
  // The player to shoot next, 1 or 2.
  int nextPlayer;
  // Players' groups after the verdict; a player whose group has been cleared shows E.
  BallGroup after1, after2;
  // 0 when the game goes on, otherwise the winning player.
  int winner;
  // Defaults to None for rows that end in no foul.
  FoulReason reason = FoulReason::None;
  // What the panel says of it, in Chinese and English.
  const char* chinese = "";
  // Where the verdict gives two lines, the expected text joins them with a newline, foul first, as
  // in the eight-ball rows.
  const char* english = "";
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const RuleCase& c, std::ostream* out) { *out << c.name; }

// Every red but 15, as the constraints test's "reds left" case shows by leaving only ball 15 on;
// committing these makes 15 the last red.
const std::vector<int> kAllRedsButFifteen{1, 3, 7, 9, 10, 14};

// Rows with the same outcome may differ in reason; for example a red and the eight potted gives
// OtherGroupPocketed, while the break with the same balls gives EightBallEarly.
const RuleCase kCases[] = {
    {"break pots two reds", 1, N, N, {}, false, 0, R, {{1, 1}, {3, 2}},
     false, GameState::StartTurn, 1, R, Y, 0},
    {"break pots one yellow", 1, N, N, {}, false, 0, R, {{2, 5}},
     false, GameState::StartTurn, 1, Y, R, 0},
    {"break pots red and yellow", 1, N, N, {}, false, 0, R, {{1, 1}, {2, 2}},
     false, GameState::ChooseColour, 1, N, N, 0},
    {"break pots the eight alone", 1, N, N, {}, false, 0, R, {{8, 3}},
     true, GameState::GameOver, 2, N, N, 2, FoulReason::EightBallEarly,
     "黑八提前落袋，本局告负", "The eight-ball was pocketed early: the game is lost"},
    {"break pots a red and the eight", 1, N, N, {}, false, 0, R, {{1, 1}, {8, 3}},
     true, GameState::GameOver, 2, R, Y, 2, FoulReason::EightBallEarly,
     "黑八提前落袋，本局告负", "The eight-ball was pocketed early: the game is lost"},
    {"open table, nothing struck", 1, N, N, {}, false, 0, N, {},
     false, GameState::StartTurn, 2, N, N, 0},
    {"group player strikes nothing", 1, R, Y, {}, false, 0, N, {},
     true, GameState::StartBallInHand, 2, R, Y, 0, FoulReason::NothingHit,
     "犯规：没有击中任何球", "Foul: no ball was hit"},
    {"red player strikes a yellow first and pots a red", 1, R, Y, {}, false, 0, Y, {{1, 4}},
     true, GameState::StartBallInHand, 2, R, Y, 0, FoulReason::WrongBallFirst,
     "犯规：先击中对方的球", "Foul: a ball of the other group was hit first"},
    {"yellow player pots a red and a yellow", 2, R, Y, {}, false, 0, Y, {{1, 4}, {2, 6}},
     true, GameState::StartBallInHand, 1, R, Y, 0, FoulReason::OtherGroupPocketed,
     "犯规：对方的球落袋", "Foul: a ball of the other group was pocketed"},
    {"clean shot, nothing potted", 2, R, Y, {}, false, 0, Y, {},
     false, GameState::StartTurn, 1, R, Y, 0},
    {"red player pots the last red", 1, R, Y, kAllRedsButFifteen, false, 0, R, {{15, 2}},
     false, GameState::StartTurn, 1, E, Y, 0},
    {"last red with the pocket to be named", 1, R, Y, kAllRedsButFifteen, true, 0, R, {{15, 2}},
     false, GameState::StartNominatePocket, 1, E, Y, 0},
    {"player on the eight strikes a red first", 1, E, Y, kAllRedsButFifteen, false, 0, R, {},
     true, GameState::GameOver, 2, E, Y, 2, FoulReason::WrongBallFirst,
     "犯规：没有先击中黑八\n打黑八时犯规，本局告负", "Foul: the eight-ball was not hit first\nA foul on the eight-ball loses the game"},
    {"player on the eight pots the cue ball", 1, E, Y, kAllRedsButFifteen, false, 0, E, {{0, 6}},
     true, GameState::GameOver, 2, E, Y, 2, FoulReason::CueBallPocketed,
     "犯规：母球落袋\n打黑八时犯规，本局告负", "Foul: the cue ball was pocketed\nA foul on the eight-ball loses the game"},
    {"player on the eight pots it cleanly", 1, E, Y, kAllRedsButFifteen, false, 0, E, {{8, 6}},
     false, GameState::GameOver, 1, E, Y, 1, FoulReason::None, "黑八落袋，本局获胜", "The eight-ball was pocketed: the game is won"},
    {"player on the eight misses it", 1, E, Y, kAllRedsButFifteen, false, 0, E, {},
     false, GameState::StartTurn, 2, E, Y, 0},
    {"the other player on the eight, pocket to be named", 2, E, Y, kAllRedsButFifteen, true, 0,
     Y, {}, false, GameState::StartNominatePocket, 1, E, Y, 0},
    {"eight in the named pocket", 1, E, Y, kAllRedsButFifteen, true, 4, E, {{8, 4}},
     false, GameState::GameOver, 1, E, Y, 1, FoulReason::None, "黑八落袋，本局获胜", "The eight-ball was pocketed: the game is won"},
    {"eight in another pocket than the named one", 1, E, Y, kAllRedsButFifteen, true, 4, E,
     {{8, 5}}, true, GameState::GameOver, 2, E, Y, 2, FoulReason::EightInWrongPocket,
     "犯规：黑八没有落入指定的袋\n打黑八时犯规，本局告负", "Foul: the eight-ball missed the named pocket\nA foul on the eight-ball loses the game"},
    {"open table pots the cue ball and two yellows", 1, N, N, {}, false, 0, Y,
     {{0, 1}, {2, 1}, {4, 3}}, true, GameState::StartBallInHand, 2, Y, R, 0, FoulReason::CueBallPocketed,
     "犯规：母球落袋", "Foul: the cue ball was pocketed"},
    {"open table pots only the cue ball", 1, N, N, {}, false, 0, N, {{0, 2}},
     true, GameState::StartBallInHand, 2, N, N, 0, FoulReason::CueBallPocketed,
     "犯规：母球落袋", "Foul: the cue ball was pocketed"},
    {"red player strikes the eight first", 1, R, Y, {}, false, 0, E, {},
     true, GameState::StartBallInHand, 2, R, Y, 0, FoulReason::WrongBallFirst,
     "犯规：先击中黑八", "Foul: the eight-ball was hit first"},
    {"red player pots a red and the eight", 1, R, Y, {}, false, 0, R, {{1, 1}, {8, 2}},
     true, GameState::GameOver, 2, R, Y, 2, FoulReason::OtherGroupPocketed, "黑八提前落袋，本局告负", "The eight-ball was pocketed early: the game is lost"},
    {"red player pots a yellow and the eight", 1, R, Y, {}, false, 0, R, {{2, 1}, {8, 2}},
     true, GameState::GameOver, 2, R, Y, 2, FoulReason::OtherGroupPocketed,
     "犯规：对方的球落袋\n黑八提前落袋，本局告负", "Foul: a ball of the other group was pocketed\nThe eight-ball was pocketed early: the game is lost"},
    {"red player pots the cue ball and the eight", 1, R, Y, {}, false, 0, R, {{0, 1}, {8, 2}},
     true, GameState::GameOver, 2, R, Y, 2, FoulReason::CueBallPocketed,
     "犯规：母球落袋\n黑八提前落袋，本局告负", "Foul: the cue ball was pocketed\nThe eight-ball was pocketed early: the game is lost"},
    {"the last red and the eight in one shot", 1, R, Y, kAllRedsButFifteen, false, 0, R,
     {{15, 2}, {8, 3}}, true, GameState::GameOver, 2, R, Y, 2, FoulReason::OtherGroupPocketed,
     "黑八提前落袋，本局告负", "The eight-ball was pocketed early: the game is lost"},
    {"player on the eight pots a yellow", 1, E, Y, kAllRedsButFifteen, false, 0, E, {{2, 1}},
     true, GameState::GameOver, 2, E, Y, 2, FoulReason::OtherGroupPocketed,
     "犯规：对方的球落袋\n打黑八时犯规，本局告负", "Foul: a ball of the other group was pocketed\nA foul on the eight-ball loses the game"},
};

// Parameterised fixture; each row of kCases runs through Verdict and PureVerdict.
class Rules : public ::testing::TestWithParam<RuleCase> {};

// Drives the full game path: the match and the shot's outcome are written into the headless game,
// EvaluateShot runs, and its state, panel notes and ball set are checked.
TEST_P(Rules, Verdict) {
  const RuleCase& c = GetParam();
  HeadlessGame h;
  Game& game = h.game;
  // A fresh game comes first, so the committed balls and the shot's pockets apply to a new rack.
  game.NewGame();
  for (int ball : c.alreadyOff) h.balls.SetPocket(ball, 1);
  // The commit must precede the shot's own SetPocket calls; otherwise the earlier balls would be
  // judged as dropped by this shot.
  h.balls.CommitPocketedBalls();
  // The match is copied, edited and written back whole through SetMatch.
  GameMatch before = game.Match();
  before.CurrentPlayer = static_cast<std::int16_t>(c.current);
  before.Groups = {c.group1, c.group2};
  before.NameEightBallPocket = c.nameEightPocket;
  before.NamedPocket = PocketNumber::Of(c.namedPocket);
  game.SetMatch(before);
  game.Arrow().Visible = c.namedPocket != 0;
  // The first contact is injected as the group's integer value, just as the collision controller
  // would record it.
  h.collisions.FirstContactGroup = static_cast<std::int32_t>(c.firstContact);
  for (auto [ball, pocket] : c.pocketed) h.balls.SetPocket(ball, static_cast<std::int16_t>(pocket));

  game.EvaluateShot();

  EXPECT_EQ(game.Foul(), c.foul);
  EXPECT_EQ(game.State(), c.state) << GameStateName(game.State());
  EXPECT_EQ(game.CurrentPlayer(), c.nextPlayer);
  EXPECT_EQ(game.Player(1).Group, c.after1);
  EXPECT_EQ(game.Player(2).Group, c.after2);
  EXPECT_EQ(game.Winner(), c.winner);
  EXPECT_EQ(game.LastVerdict().Reason, c.reason) << FoulReasonName(game.LastVerdict().Reason);
  // Hidden after every shot, whether or not a pocket was named.
  EXPECT_FALSE(game.Arrow().Visible);
  // EvaluateShot leaves the first-contact record at 0; PureVerdict expects the opposite, an
  // untouched record.
  EXPECT_EQ(h.collisions.GetFirstContactGroup(), 0);
  // The panel says why, in both languages; the balls that dropped (the cue
  // ball aside) are in the shooter's tray; a game won is counted.
  EXPECT_EQ(VerdictText(h.window.notes.reason, Language::Chinese), c.chinese);
  EXPECT_EQ(VerdictText(h.window.notes.reason, Language::English), c.english);
  // Expected tray: every ball dropped on this shot except the cue ball, sorted; e.g. the
  // open-table row with {0, 2, 4} expects {2, 4}.
  std::vector<int> tray;
  for (auto [ball, pocket] : c.pocketed) {
    if (ball != 0) tray.push_back(ball);
  }
  std::sort(tray.begin(), tray.end());
  EXPECT_EQ(h.window.notes.pocketed[c.current - 1], tray);
  EXPECT_TRUE(h.window.notes.pocketed[2 - c.current].empty());
  EXPECT_EQ(h.window.notes.gamesWon[0] + h.window.notes.gamesWon[1], c.winner != 0 ? 1 : 0);
  if (c.winner != 0) {
    EXPECT_EQ(h.window.notes.gamesWon[c.winner - 1], 1);
  }
  // Every ball that dropped is off the table for good, the cue ball included.
  for (auto [ball, pocket] : c.pocketed) {
    // After EvaluateShot each dropped ball is off the table and its pocket record is cleared back
    // to 0.
    EXPECT_FALSE(h.balls.IsOnTable(ball)) << ball;
    EXPECT_EQ(h.balls.GetPocket(ball), 0) << ball;
  }
}

// The same verdicts from the eight-ball rule set alone, as a computer player
// or a tool judges shots it plays out: the rules' match state and the shot's
// outcome in, the verdict out (with the reason of a foul), and the ball set
// left as it was.
TEST_P(Rules, PureVerdict) {
  // Same setup as Verdict, but the match state is built fresh instead of taken from the game, and
  // nothing is written back.
  const RuleCase& c = GetParam();
  HeadlessGame h;
  h.game.NewGame();
  for (int ball : c.alreadyOff) h.balls.SetPocket(ball, 1);
  h.balls.CommitPocketedBalls();
  h.collisions.FirstContactGroup = static_cast<std::int32_t>(c.firstContact);
  for (auto [ball, pocket] : c.pocketed) h.balls.SetPocket(ball, static_cast<std::int16_t>(pocket));
  MatchState before;
  before.CurrentPlayer = static_cast<std::int16_t>(c.current);
  before.Groups = {c.group1, c.group2};
  before.NameEightBallPocket = c.nameEightPocket;
  before.NamedPocket = PocketNumber::Of(c.namedPocket);

  // Judge takes the match before the shot and the shot's outcome and returns the verdict, with no
  // access to the game.
  const Verdict verdict = EightBallRules().Judge(before, h.world.Outcome());

  EXPECT_EQ(verdict.Foul, c.foul);
  EXPECT_EQ(verdict.Reason, c.reason) << FoulReasonName(verdict.Reason);
  // StateAfter maps the verdict to the game state the full path enters, so both tests can share
  // c.state.
  EXPECT_EQ(StateAfter(verdict), c.state) << GameStateName(StateAfter(verdict));
  EXPECT_EQ(verdict.NextPlayer, c.nextPlayer);
  EXPECT_EQ(verdict.Groups[0], c.after1);
  EXPECT_EQ(verdict.Groups[1], c.after2);
  EXPECT_EQ(verdict.Winner, c.winner);
  // Judging leaves the collision record and every pocket as they were, unlike EvaluateShot.
  EXPECT_EQ(h.collisions.GetFirstContactGroup(), static_cast<std::int32_t>(c.firstContact));
  for (auto [ball, pocket] : c.pocketed) EXPECT_EQ(h.balls.GetPocket(ball), pocket) << ball;
}

// Runs every row of kCases through both parameterised tests.
INSTANTIATE_TEST_SUITE_P(EveryCase, Rules, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RuleCase>& param) {
                           std::string name;
                           // gtest names must be alphanumeric, so everything else is dropped:
                           // "break pots two reds" becomes "breakpotstworeds". Rows whose names
                           // differ only in spaces or punctuation would collide.
                           for (const char* c = param.param.name; *c; ++c) {
                             // The cast to unsigned char keeps isalnum's argument in range for any
                             // byte.
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           }
                           return name;
                         });

// Nine-ball's verdicts in words: its own fouls, three in a row, the nine.
TEST(VerdictNote, NineBallReasons) {
  // One nine-ball verdict built by hand and the English text expected for it.
  struct Case {
    FoulReason reason;
    bool threeFouls;
    int winner;
    const char* english;
  };
  const Case cases[] = {
      {FoulReason::NoContact, false, 0, "Foul: no ball was hit"},
      {FoulReason::WrongBallFirst, false, 0, "Foul: the lowest ball was not hit first"},
      {FoulReason::NoRail, false, 0, "Foul: no ball reached a cushion"},
      {FoulReason::WeakBreak, false, 0, "Foul: too few balls reached a cushion on the break"},
      {FoulReason::CueBallPocketed, true, 2, "Foul: the cue ball was pocketed\nThree fouls in a row lose the game"},
      {FoulReason::None, false, 1, "The nine-ball was pocketed: the game is won"},
      {FoulReason::None, false, 0, ""},
  };
  // Only the type is set; NineBall selects nine-ball wording, such as "the lowest ball" for
  // WrongBallFirst.
  MatchState match;
  match.Type = GameType::NineBall;
  for (const Case& c : cases) {
    Verdict verdict;
    // Foul follows from the reason, so the last two rows are fouls only in name: None with a
    // winner gives the win line, None without one gives no text.
    verdict.Foul = c.reason != FoulReason::None;
    verdict.Reason = c.reason;
    verdict.ThreeFouls = c.threeFouls;
    verdict.Winner = static_cast<std::int16_t>(c.winner);
    // An empty outcome suffices; the text here comes from the match type and the verdict.
    const std::vector<VerdictLine> note = ExplainVerdict(match, ShotOutcome{}, verdict);
    EXPECT_EQ(VerdictText(note, Language::English), c.english) << FoulReasonName(c.reason);
  }
}

// A foul's reason stays for the turn it explains and goes with the next
// strike; the tray stays for the match.
TEST(PanelNotes, ReasonLastsUntilTheNextStrike) {
  HeadlessGame h;
  Game& game = h.game;
  game.NewGame();
  // Cue ball into pocket 2 and ball 3 into pocket 1 on player 1's shot: a cue-ball foul with one
  // ball for the tray.
  h.balls.SetPocket(0, 2);
  h.balls.SetPocket(3, 1);
  game.EvaluateShot();
  EXPECT_EQ(h.window.notes.reason, std::vector{VerdictLine::CueBallPocketed});
  // Player 1's tray is index 0.
  EXPECT_EQ(h.window.notes.pocketed[0], std::vector<int>{3});
  GameMatch match = game.Match();
  // Forced to Aiming through SetMatch so LaunchCueBall is accepted without playing out the
  // ball-in-hand turn.
  match.State = GameState::Aiming;
  game.SetMatch(match);
  // The evaluated shot left the cue ball off the table, so it is put back before the launch.
  h.balls.ReturnCueBall();
  game.LaunchCueBall(2);
  ASSERT_EQ(game.State(), GameState::Rolling);
  // The launch clears the foul reason while player 1's tray keeps ball 3.
  EXPECT_TRUE(h.window.notes.reason.empty());
  EXPECT_EQ(h.window.notes.pocketed[0], std::vector<int>{3});
}

// The cue ball in hand is down: a foul skipped the move on to the eight, so
// the rules make it now for the player about to shoot.
TEST(EightBallRules, AfterBallInHand) {
  // Player 2's group before ball in hand, which balls are gone, and the group and pocket naming
  // the rules should give.
  struct Case {
    const char* name;
    BallGroup group;
    std::vector<int> off;  // balls already off the table
    bool nameEightPocket;
    BallGroup after;
    bool namePocket;
  };
  const std::vector<int> allReds{1, 3, 7, 9, 10, 14, 15};
  const Case cases[] = {
      {"open table", N, {}, true, N, false},
      {"reds left", R, kAllRedsButFifteen, true, R, false},
      {"reds cleared", R, allReds, false, E, false},
      {"reds cleared, pocket to be named", R, allReds, true, E, true},
      {"already on the eight, pocket to be named", E, allReds, true, E, true},
  };
  // Each case scopes its failures by name and builds its own table.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TableWorld world;
    // A fixed random source makes Rack lay out the same table every case.
    world.Balls().SetRandomSource([] { return 0.5; });
    world.Rack();
    for (int ball : c.off) world.Balls().SetPocket(ball, 1);
    world.FinishShot();
    MatchState match;
    // Player 2 is about to shoot; player 1's group Y is not what these cases vary.
    match.CurrentPlayer = 2;
    match.Groups = {Y, c.group};
    match.NameEightBallPocket = c.nameEightPocket;
    // The move to the eight happens only when all seven reds are gone; naming is asked only once
    // on the eight with NameEightBallPocket set. "reds cleared" without it gives E and no naming.
    const BallInHandStart start = EightBallRules().AfterBallInHand(match, world.Snapshot());
    EXPECT_EQ(start.Group, c.after);
    EXPECT_EQ(start.NamePocket, c.namePocket);
  }
}

// What a shot must respect, asked before it: the balls the shooter is on,
// the pockets that count for the eight, where the cue ball may go down.
TEST(Rules, ConstraintsForTheComingShot) {
  // One coming shot: game type, the shooter's group and match flags, and the constraints expected:
  // balls on, group played, pocket naming and which pockets count.
  struct Case {
    const char* name;
    GameType type;
    BallGroup group;
    std::vector<int> off;  // balls already off the table
    bool nameEightPocket;
    int namedPocket;
    bool inHand;
    std::vector<int> on;
    BallGroup playing;
    bool namePocket;
    int calledPocket;  // 0: every pocket counts
  };
  const std::vector<int> allReds{1, 3, 7, 9, 10, 14, 15};
  const Case cases[] = {
      {"open table: every colour, not the eight", GameType::EightBall, N, {2, 3}, false, 0, false,
       {1, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15}, N, false, 0},
      {"reds left, only those on the table", GameType::EightBall, R, kAllRedsButFifteen, true, 0, true, {15}, R,
       false, 0},
      {"reds cleared: the eight", GameType::EightBall, R, allReds, false, 0, false, {8}, E, false, 0},
      {"on the eight, pocket to be named", GameType::EightBall, E, allReds, true, 0, false, {8}, E, true, 0},
      {"on the eight, pocket named", GameType::EightBall, E, allReds, true, 4, false, {8}, E, true, 4},
      {"nine-ball: the lowest ball alone", GameType::NineBall, N, {1, 2, 4}, false, 0, true, {3}, N, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TableWorld world;
    world.Balls().SetRandomSource([] { return 0.5; });
    world.Rack();
    for (int ball : c.off) world.Balls().SetPocket(ball, 1);
    world.FinishShot();
    MatchState match;
    // Player 2 shoots; player 1 is given the Opposite of the shooter's group.
    match.CurrentPlayer = 2;
    match.Groups = {Opposite(c.group), c.group};
    match.NameEightBallPocket = c.nameEightPocket;
    // Set only when a pocket is named, otherwise the match's default is kept.
    if (c.namedPocket != 0) match.NamedPocket = PocketNumber::Of(c.namedPocket);
    match.Type = c.type;
    // RulesFor picks the rule set for the game type and ConstraintsFor reads the match and the
    // table snapshot.
    const ShotConstraints constraints = RulesFor(c.type).ConstraintsFor(match, world.Snapshot(), c.inHand);
    // On an open table with 2 and 3 off, every ball still on but the cue ball and the eight; in
    // nine-ball with 1, 2 and 4 off, only 3, the lowest left.
    EXPECT_EQ(constraints.OnBalls(), c.on);
    EXPECT_EQ(constraints.Group, c.playing);
    EXPECT_EQ(constraints.NamePocket, c.namePocket);
    // Ball in hand allows the cue ball Anywhere; otherwise Nowhere.
    EXPECT_EQ(constraints.Placement, c.inHand ? CueBallPlacement::Anywhere : CueBallPlacement::Nowhere);
    // Pockets are numbered 1 to kPocketCount; with pocket 4 named only pocket 4 counts, and with
    // none named every pocket does.
    for (int p = 1; p <= kPocketCount; ++p) {
      EXPECT_EQ(constraints.PocketCounts(p), c.calledPocket == 0 || p == c.calledPocket) << "pocket " << p;
    }
  }
}

}  // namespace
}  // namespace vellicor
