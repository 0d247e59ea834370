// The computer player: its choice on hand-made tables whose right answer is
// known, and whole matches of a scripted person against it through the real
// loop, the states, the rules and the physics.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

#include "ai/computer_player.h"
#include "ai/shot_planner.h"
#include "testing/headless.h"
#include "window/form_handlers.h"

namespace vellicor {
namespace {

// The levels by name (the match tool's --a and --b, the network's hello),
// each steadier and searching deeper than the one below; the master's hand
// within the Olympiad's 0.125 degree of direction.
TEST(ComputerLevels, NamesReadBackAndEachLevelIsSteadierAndSearchesDeeper) {
  const ComputerLevel levels[] = {ComputerLevel::Low, ComputerLevel::Middle, ComputerLevel::High,
                                  ComputerLevel::Master};
  for (ComputerLevel level : levels) EXPECT_EQ(ParseComputerLevel(ComputerLevelName(level)), level);
  EXPECT_EQ(ParseComputerLevel("grandmaster"), ComputerLevel::None);
  EXPECT_EQ(ParseComputerLevel(nullptr), ComputerLevel::None);
  for (int i = 1; i < 4; ++i) {
    const LevelSettings below = SettingsOf(levels[i - 1]), level = SettingsOf(levels[i]);
    EXPECT_LT(level.DirectionNoise, below.DirectionNoise) << ComputerLevelName(levels[i]);
    EXPECT_LT(level.PowerNoise, below.PowerNoise) << ComputerLevelName(levels[i]);
    EXPECT_GE(level.AheadDepth, below.AheadDepth) << ComputerLevelName(levels[i]);
    EXPECT_GE(level.BreakCopies, below.BreakCopies) << ComputerLevelName(levels[i]);
  }
  EXPECT_LE(SettingsOf(ComputerLevel::Master).DirectionNoise, 0.125f * std::numbers::pi_v<float> / 180);
  EXPECT_GT(SettingsOf(ComputerLevel::Master).AheadDepth, SettingsOf(ComputerLevel::High).AheadDepth);
}

// A table with only the listed balls on it (the rest off the table), as
// the planner receives it from the game.
BallSnapshot TableWith(const std::vector<std::pair<int, Vector3>>& placed) {
  PoolBalls balls;
  balls.CreatePhysicalBalls();
  balls.SetRandomSource([] { return 0.5; });
  balls.RackBalls();
  for (auto& record : balls.BallRecords) record.SinkCounter = 21;
  for (const auto& [ball, p] : placed) {
    balls.BallRecords[ball].SinkCounter = 0;
    balls.SetPosition(ball, {p.x, 0.05f, p.z});
  }
  return balls.BallRecords;
}

// Plays a planned shot on the game's physics and judges it.
ShotJudgement PlayOut(const BallSnapshot& start, const ShotMatch& match, const PlannedShot& shot,
                      std::array<std::int16_t, kBallCount>* pockets = nullptr) {
  TableWorld world;
  world.SetUp(start);
  world.Strike({std::sin(shot.Angle) * shot.Power, 0, std::cos(shot.Angle) * shot.Power});
  EXPECT_TRUE(world.RunToRest(100000).AtRest);
  const ShotOutcome outcome = world.Outcome();
  ShotFacts facts;
  facts.Pocket = outcome.Pocket;
  facts.FirstContact = static_cast<std::int32_t>(outcome.FirstContact);
  world.FinishShot();
  for (int i = 0; i < kBallCount; ++i) facts.OnTable[i] = world.Balls().IsOnTable(i);
  if (pockets != nullptr) *pockets = facts.Pocket;
  return JudgeForShooter(EightBallRules(), match, facts);
}

TEST(ShotPlanner, ChoosesTheRightShotOnKnownTables) {
  // Reds: 1 3 7 9 10 14 15; yellows: 2 4 5 6 11 12 13.
  struct Case {
    const char* name;
    std::vector<std::pair<int, Vector3>> balls;
    BallGroup group;
    int wantTarget;   // -1: any
    int wantPocket;   // 0: any
    bool mustPot;
    bool eightStays;  // the eight must not drop
  };
  const Vector3 corner1{0.8f, 0, -1.8f};
  const Vector3 back = Normalize({-1, 0, 1});
  const Vector3 nearPocket = Add(corner1, Scale(back, 0.35f));
  const Vector3 cueBehind = Add(nearPocket, Scale(back, 0.4f));
  const std::vector<Case> cases = {
      // A red straight in front of corner pocket 1, the cue ball behind it.
      {"straight pot", {{0, cueBehind}, {3, nearPocket}, {9, {-0.5f, 0, 1.2f}}, {4, {0.4f, 0, 1.0f}},
        {8, {0, 0, 0.8f}}}, BallGroup::Red, 3, 1, true, true},
      // The only yellow hides behind a wall of reds: no straight line to
      // it, so the legal shot is off a rail.
      {"kick", {{0, {0, 0, -0.5f}}, {1, {-0.2f, 0, 0}}, {3, {-0.1f, 0, 0}}, {7, {0, 0, 0}},
        {9, {0.1f, 0, 0}}, {10, {0.2f, 0, 0}}, {14, {-0.55f, 0, -1.5f}}, {15, {0.55f, 0, 1.5f}},
        {5, {0, 0, 0.45f}}, {8, {0.5f, 0, 1.2f}}}, BallGroup::Yellow, -1, 0, false, true},
      // Open table: the eight sits in the jaws of a pocket and is worth
      // nothing but a loss; a red further off is the shot.
      {"eight left alone", {{0, cueBehind}, {8, nearPocket}, {10, {-0.3f, 0, 0.9f}}, {2, {0.3f, 0, 1.2f}}},
       BallGroup::None, -1, 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BallSnapshot table = TableWith(c.balls);
    ShotMatch match;
    match.Own = c.group;
    match.Other = Opposite(c.group);
    ShotPlanner planner(ComputerLevel::High, 3);
    const PlannedShot shot = planner.ChooseShot(table, match, false);
    if (c.wantTarget >= 0) { EXPECT_EQ(shot.Target, c.wantTarget); }
    if (c.wantPocket > 0) { EXPECT_EQ(shot.Pocket, c.wantPocket); }
    if (c.mustPot) { EXPECT_TRUE(shot.ExpectsPot); }
    EXPECT_NE(shot.Target, 8);
    std::array<std::int16_t, kBallCount> pockets{};
    const ShotJudgement judged = PlayOut(table, match, shot, &pockets);
    EXPECT_FALSE(judged.Foul);
    if (c.mustPot) { EXPECT_EQ(judged.Result, ShotResult::ShooterPlaysOn); }
    if (c.eightStays) { EXPECT_EQ(pockets[8], 0); }
  }
}

// Nine-ball's lowest ball is the only target with either physics, the 8
// too (an ordinary ball there, but the eight of eight-ball's groups).
TEST(ShotPlanner, PotsNineBallsLowestBallWithEitherPhysics) {
  const Vector3 corner1{0.8f, 0, -1.8f};
  const Vector3 back = Normalize({-1, 0, 1});
  const Vector3 nearPocket = Add(corner1, Scale(back, 0.35f));
  const Vector3 cueBehind = Add(nearPocket, Scale(back, 0.4f));
  const BallSnapshot table = TableWith({{0, cueBehind}, {8, nearPocket}, {9, {-0.5f, 0, 1.2f}}});
  ShotMatch match;
  match.NineBall = true;
  for (PhysicsModel model : {PhysicsModel::FixedTick, PhysicsModel::Real}) {
    SCOPED_TRACE(static_cast<int>(model));
    ShotPlanner planner(ComputerLevel::High, 3);
    planner.SetPhysicsModel(model);
    const PlannedShot shot = planner.ChooseShot(table, match, false);
    EXPECT_EQ(shot.Target, 8);
    EXPECT_EQ(shot.Pocket, 1);
    EXPECT_TRUE(shot.ExpectsPot);
  }
}

// With spin the cushions stop a pot line that the pocket's angle alone
// allows: a ball sent along the end rail meets the nose before the mouth.
// A straight pot between the jaws stays a line, and the high level pots it
// without the rolling cue ball following the target in. With no line at
// all it finds a bank off a rail.
TEST(ShotPlanner, RealPotLinesClearTheNoses) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, Vector3>> balls;
    bool classicProspect, realProspect;  // a pot line to count for the red
    bool realPots;                       // the high level pots it on Real
    int pocket;                          // into this pocket
  };
  const Vector3 corner1{0.8f, 0, -1.8f};
  const Vector3 back = Normalize({-1, 0, 1});
  const Vector3 nearPocket = Add(corner1, Scale(back, 0.3f));
  const std::vector<Case> cases = {
      {"along the end rail", {{0, {0, 0, 1.3f}}, {3, {0.2f, 0, 1.65f}}, {8, {-0.5f, 0, -1.0f}}}, true, false, false, 0},
      {"straight in, cue ball rolling", {{0, Add(nearPocket, Scale(back, 0.9f))}, {3, nearPocket}, {8, {-0.5f, 0, 1.0f}}},
       true, true, true, 1},
      // No line on Real (the classic pocket's angle still counts one): off
      // the near long rail, across into the far middle pocket.
      {"a bank across the table",
       {{0, {-0.378f, 0, 1.0f}},
        {3, {0.552f, 0, 0.762f}},
        {8, {0.341f, 0, -1.167f}},
        {9, {0.507f, 0, -0.856f}},
        {10, {0.151f, 0, -1.585f}},
        {11, {-0.178f, 0, -1.26f}},
        {12, {0.239f, 0, 1.272f}}},
       true, false, true, 5},
  };
  ShotMatch match;
  match.Own = BallGroup::Red;
  match.Other = BallGroup::Yellow;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BallSnapshot table = TableWith(c.balls);
    ShotPlanner classic(ComputerLevel::High, 3);
    EXPECT_EQ(classic.ProspectFor(table, BallGroup::Red).Best > 0, c.classicProspect);
    ShotPlanner planner(ComputerLevel::High, 3);
    planner.SetPhysicsModel(PhysicsModel::Real);
    EXPECT_EQ(planner.ProspectFor(table, BallGroup::Red).Best > 0, c.realProspect);
    const PlannedShot shot = planner.ChooseShot(table, match, false);
    EXPECT_EQ(shot.ExpectsPot, c.realPots);
    if (!c.realPots) continue;
    TableWorld world(PhysicsModel::Real);
    world.SetUp(table);
    world.Strike({std::sin(shot.Angle) * shot.Power, 0, std::cos(shot.Angle) * shot.Power}, shot.Side, shot.Height);
    ASSERT_TRUE(world.RunToRest(100000).AtRest);
    const ShotOutcome outcome = world.Outcome();
    EXPECT_EQ(outcome.Pocket[3], c.pocket);
    EXPECT_EQ(outcome.Pocket[0], 0) << "the cue ball followed it in";
  }
}

TEST(ShotPlanner, PutsTheCueBallInHandWhereAPotIsEasy) {
  const BallSnapshot table = TableWith({{0, {0.8f, 0, -1.8f}}, {3, {0.5f, 0, -1.3f}}, {8, {-0.4f, 0, 1.0f}}});
  ShotMatch match;
  match.Own = BallGroup::Red;
  match.Other = BallGroup::Yellow;
  ShotPlanner planner(ComputerLevel::Middle, 1);
  const Vector3 spot = planner.PlaceCueBall(table, match);
  EXPECT_TRUE(planner.FreeSpot(table, spot));
  BallSnapshot placed = table;
  placed[0].Matrix.m[3][0] = spot.x;
  placed[0].Matrix.m[3][2] = spot.z;
  EXPECT_GT(planner.ProspectFor(placed, BallGroup::Red).Best, 0.4);
}

// A person against the computer: the person's turns are scripted, the
// computer's need nothing.
struct PersonAgainstComputer {
  explicit PersonAgainstComputer(bool thinkInline) : h(0.37), thinkInline_(thinkInline) {
    Game& game = h.game;
    game.SetOpponent(Opponent::ComputerHigh);
    game.SetComputerSeed(42);
    game.SetComputerThinksInline(thinkInline);
    game.OnIntent = [this](int player, const ShotIntent& intent) {
      const ComputerSource* computer = h.game.Computer(player);
      if (computer == nullptr) return;  // the person's
      EXPECT_EQ(player, 2);
      const ComputerDecision& d = computer->LastDecision();
      if (KindOf(intent) == IntentKind::Placement) {
        EXPECT_EQ(std::get<PlacementIntent>(intent).Spot.x, d.CueSpot.x);
        EXPECT_GT(d.CueSpot.x, -0.69f);
        EXPECT_LT(d.CueSpot.x, 0.69f);
        EXPECT_GT(d.CueSpot.z, -1.69f);
        EXPECT_LT(d.CueSpot.z, 1.69f);
        ++placements;
        return;
      }
      if (KindOf(intent) != IntentKind::Strike) return;
      const Vector3 v = h.balls.GetVelocity(0);
      EXPECT_EQ(v.y, 0.0f);
      const float speed = Length(v);
      // The launch's own rounding of the direction, nothing more.
      EXPECT_GE(speed, kMinShotPower * 0.9999f);
      EXPECT_LE(speed, kMaxShotPower * 1.0001f);
      shots.push_back(d.Shot.Angle);
      shots.push_back(d.Shot.Power);
    };
    h.window.OnEveryPump([this](GameControl& control) { OnPump(control); });
    h.window.SetPumpLimit(3'000'000);
  }

  void OnPump(GameControl& control) {
    Game& game = h.game;
    if (game.State() == GameState::WaitNewGame) {
      control.RequestExit();
      return;
    }
    if (game.Player(game.CurrentPlayer()).Kind != PlayerKind::Person) {
      // The headless clock never waits: give the computer's worker real
      // time while the frames go on without it.
      if (!thinkInline_ && game.State() != GameState::Rolling) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
      return;
    }
    if (game.State() == GameState::Aiming) {
      // The person always plays the same weak shot, as the approach aims it.
      ++personShots;
      control.LaunchCueBall(1.5f);
    } else if (game.State() == GameState::BallInHand) {
      // Tries places over the table until one is free.
      const Vector3 p{0.1f * static_cast<float>(tries % 11) - 0.5f, 0.05f,
                      0.2f * static_cast<float>(tries / 11 % 15) - 1.4f};
      ++tries;
      float x = 0, y = 0;
      ScreenOf(game, p, x, y);
      control.HandleViewMouse(MouseButton::None, x, y, 0, 0);
      control.HandleViewMouse(MouseButton::Left, x, y, 0, 0);
    } else if (game.State() == GameState::ChooseColour) {
      const StickerPlace red = StickerPlaces(game.ViewWidth(), game.ViewHeight())[Sticker::Red];
      control.HandleViewMouse(MouseButton::Left, red.X + red.Width / 2, red.Y + red.Height / 2, 0, 0);
    }
  }

  HeadlessGame h;
  bool thinkInline_;
  std::vector<float> shots;  // angle, power of each computer shot
  int placements = 0;
  int personShots = 0;
  int tries = 0;
};

TEST(ComputerMatch, PersonAgainstComputerReachesAWinnerAndReplaysExactly) {
  PersonAgainstComputer first(true);
  EXPECT_EQ(RunHeadless(first.h), 0);
  EXPECT_FALSE(first.h.window.HitPumpLimit());
  EXPECT_EQ(first.h.game.State(), GameState::WaitNewGame);
  EXPECT_NE(first.h.game.Winner(), 0);
  EXPECT_GT(first.personShots, 0);
  EXPECT_FALSE(first.shots.empty());
  bool labelled = false;
  for (const std::string& caption : first.h.window.captions) {
    labelled = labelled || caption.rfind("玩家 2 (电脑)", 0) == 0;
    EXPECT_TRUE(LabelFontsCover(caption)) << caption;
  }
  EXPECT_TRUE(labelled);

  // The same seed and rack, thinking on the worker thread this time: the
  // same match, shot for shot.
  PersonAgainstComputer second(false);
  EXPECT_EQ(RunHeadless(second.h), 0);
  EXPECT_EQ(second.shots, first.shots);

  EXPECT_EQ(second.h.game.Winner(), first.h.game.Winner());
  EXPECT_EQ(second.placements, first.placements);
  for (int i = 0; i < kBallCount; ++i) {
    EXPECT_EQ(second.h.balls.GetPosition(i), first.h.balls.GetPosition(i)) << i;
  }
}

}  // namespace
}  // namespace vellicor
