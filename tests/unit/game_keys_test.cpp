// The game's side of the aiming keys and of fast-forward: the exact turn of
// the aim and when it applies, the label on the computer's turn, and rolling
// four ticks a frame ending every stored scenario exactly as one tick a frame
// does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>

#include "scenario.h"
#include "testing/headless.h"

namespace vellicor {
namespace {

void SetState(Game& game, GameState state) {
  GameMatch match = game.Match();
  match.State = state;
  game.SetMatch(match);
}

// The launch direction's angle in the table plane.
float AimAngle(const Game& game, const PoolBalls& balls) {
  const Vector3 cue = balls.GetPosition(0);
  const Vector3 eye = game.Camera(1).Position();
  return std::atan2(cue.x - eye.x, cue.z - eye.z);
}

TEST(AimingKeys, TurnTheAimExactlyAndOnlyWhileThePersonAimsWithThePlayCamera) {
  HeadlessGame h;
  Game& game = h.game;
  game.NewGame();
  SetState(game, GameState::Aiming);
  game.SelectCamera(1);
  game.Camera(1).LookAt({0.3f, 0.33f, -1.4f}, {0, 0.125f, -1}, {0, 1, 0});
  ASSERT_TRUE(game.PersonAiming());
  const Vector3 right = {game.Camera(1).World.m[0][0], 0, game.Camera(1).World.m[0][2]};
  const float before = AimAngle(game, h.balls);
  const float eyeHeight = game.Camera(1).Position().y;
  const float distance = std::hypot(game.Camera(1).Position().x - h.balls.GetPosition(0).x,
                                    game.Camera(1).Position().z - h.balls.GetPosition(0).z);

  const float half = 0.5f * 3.14159265f / 180;
  game.TurnAim(half);
  EXPECT_NEAR(std::remainder(AimAngle(game, h.balls) - before, 6.2831853f), -half, 1e-5);
  // Positive turns to the left: the new line leans against the old right.
  const Vector3 cue = h.balls.GetPosition(0);
  const Vector3 eye = game.Camera(1).Position();
  EXPECT_LT((cue.x - eye.x) * right.x + (cue.z - eye.z) * right.z, 0.0f);
  // Around the cue ball: height and distance stay.
  EXPECT_NEAR(eye.y, eyeHeight, 1e-6);
  EXPECT_NEAR(std::hypot(eye.x - cue.x, eye.z - cue.z), distance, 1e-5);
  game.TurnAim(-half / 10);
  EXPECT_NEAR(std::remainder(AimAngle(game, h.balls) - before, 6.2831853f), -0.9f * half, 1e-5);

  // Nothing with the top camera shown, while rolling, or on the computer's turn.
  const float now = AimAngle(game, h.balls);
  game.SelectCamera(2);
  game.TurnAim(half);
  game.SelectCamera(1);
  SetState(game, GameState::Rolling);
  EXPECT_FALSE(game.PersonAiming());
  game.TurnAim(half);
  EXPECT_EQ(AimAngle(game, h.balls), now);

  game.SetOpponent(Opponent::ComputerLow);
  game.NewGame();
  GameMatch match = game.Match();
  match.State = GameState::Aiming;
  match.CurrentPlayer = 2;
  game.SetMatch(match);
  game.SelectCamera(1);
  EXPECT_FALSE(game.PersonAiming());
  const float computers = AimAngle(game, h.balls);
  game.TurnAim(half);
  EXPECT_EQ(AimAngle(game, h.balls), computers);
}

// The label under the view speaks to the person only on the person's turns:
// the instructions of ball in hand and of naming the pocket are not shown
// while the computer carries the ball or names the pocket.
TEST(ComputerTurn, ShowsNoInstructionForThePerson) {
  struct Case {
    int player;
    GameState state;
    const char* caption;  // the start of the label
  };
  const Case cases[] = {
      {1, GameState::StartBallInHand, "Move the cue-ball with your mouse"},
      {2, GameState::StartBallInHand, "玩家 2 (电脑)\r\n"},
      {1, GameState::StartNominatePocket, "Left-click on the pocket"},
      {2, GameState::StartNominatePocket, "玩家 2 (电脑)\r\n"},
  };
  for (const Case& c : cases) {
    HeadlessGame h;
    Game& game = h.game;
    game.SetOpponent(Opponent::ComputerLow);
    game.NewGame();
    GameMatch match = game.Match();
    match.State = c.state;
    match.CurrentPlayer = static_cast<std::int16_t>(c.player);
    game.SetMatch(match);
    EXPECT_EQ(game.ComputerPlays(), c.player == 2);
    RunHandler(h, c.state);
    EXPECT_EQ(h.window.labelCaption.rfind(c.caption, 0), 0u) << h.window.labelCaption;
    EXPECT_EQ(h.window.labelFontSize, c.player == 2 ? 20 : 12);
  }
}

// What a shot played out through the game's rolling state left behind.
struct Rolled {
  std::array<BallRecord, kBallCount> Records{};
  GameMatch Match;
  std::uint64_t Frames = 0;
  // The sounds of each frame: for each kind, its strengths.
  std::vector<std::map<SoundEffect, std::vector<float>>> FrameSounds;
};

Rolled Roll(const Scenario& scenario, bool fast) {
  HeadlessGame h(scenario.Rack.value_or(0.5));
  h.game.NewGame();
  GameMatch match = h.game.Match();
  match.State = GameState::Rolling;
  match.CurrentPlayer = static_cast<std::int16_t>(scenario.Players.Current);
  match.Groups = {static_cast<BallGroup>(scenario.Players.Groups[0]),
                  static_cast<BallGroup>(scenario.Players.Groups[1])};
  match.NameEightBallPocket = scenario.Players.NameEightPocket;
  match.NamedPocket = PocketNumber::Of(scenario.Players.NamedPocket);
  h.game.SetMatch(match);
  ApplyScenario(scenario, h.balls);
  h.game.SetFastForward(fast);
  Rolled rolled;
  std::size_t heard = 0;
  h.renderer.onFrame = [&] {
    auto& sounds = rolled.FrameSounds.emplace_back();
    for (; heard < h.sound.played.size(); ++heard) {
      sounds[h.sound.played[heard].effect].push_back(h.sound.played[heard].strength);
    }
  };
  RunHandler(h, GameState::Rolling);
  rolled.Records = h.balls.BallRecords;
  rolled.Match = h.game.Match();
  rolled.Frames = h.renderer.frames;
  return rolled;
}

TEST(FastForward, EveryStoredScenarioEndsAsWithoutItInAQuarterOfTheFrames) {
  int scenarios = 0;
  for (const auto& entry : std::filesystem::directory_iterator(VELLICOR_SIM_DIR)) {
    if (entry.path().extension() != ".json") continue;
    ++scenarios;
    SCOPED_TRACE(entry.path().filename().string());
    const Scenario scenario = LoadScenario(entry.path().string());
    const Rolled normal = Roll(scenario, false);
    const Rolled fast = Roll(scenario, true);
    for (int i = 0; i < kBallCount; ++i) {
      const BallRecord& a = normal.Records[i];
      const BallRecord& b = fast.Records[i];
      EXPECT_EQ(std::memcmp(&a.Matrix, &b.Matrix, sizeof a.Matrix), 0) << "ball " << i;
      EXPECT_EQ(a.Velocity, b.Velocity) << "ball " << i;
      EXPECT_EQ(a.AngularVelocity, b.AngularVelocity) << "ball " << i;
      EXPECT_EQ(a.Pocket, b.Pocket) << "ball " << i;
      EXPECT_EQ(a.SinkCounter, b.SinkCounter) << "ball " << i;
    }
    EXPECT_EQ(normal.Match.State, fast.Match.State);
    EXPECT_EQ(normal.Match.CurrentPlayer, fast.Match.CurrentPlayer);
    EXPECT_EQ(normal.Match.Groups, fast.Match.Groups);
    EXPECT_EQ(normal.Match.Foul, fast.Match.Foul);
    EXPECT_EQ(normal.Match.Winner, fast.Match.Winner);
    // One frame per tick without it; with it, four ticks a frame.
    EXPECT_EQ(fast.Frames, (normal.Frames + 3) / 4);
    // Each fast frame sounds every kind its four ticks sounded, once, as
    // loud as the loudest of them.
    ASSERT_EQ(fast.FrameSounds.size(), fast.Frames);
    for (std::size_t f = 0; f < fast.Frames; ++f) {
      std::map<SoundEffect, std::vector<float>> loudest;
      for (std::size_t t = 4 * f; t < std::min<std::size_t>(4 * f + 4, normal.Frames); ++t) {
        for (const auto& [effect, strengths] : normal.FrameSounds[t]) {
          ASSERT_EQ(strengths.size(), 1u);
          auto& kept = loudest[effect];
          if (kept.empty()) kept.push_back(strengths[0]);
          kept[0] = std::max(kept[0], strengths[0]);
        }
      }
      EXPECT_EQ(fast.FrameSounds[f], loudest) << "frame " << f;
    }
  }
  EXPECT_GE(scenarios, 10);
}

}  // namespace
}  // namespace vellicor

namespace vellicor {
namespace {

bool Centred(const CueHitPoint& point) { return point.Side == 0 && point.Height == 0; }

TEST(HitPoint, IsKeptWithinTheReachOfACue) {
  struct Case {
    CueHitPoint in, out;
  };
  const float nan = std::nanf("");
  const Case cases[] = {
      {{0, 0}, {0, 0}},          {{0.3f, -0.4f}, {0.3f, -0.4f}},  // on the edge of the reach
      {{0.6f, 0.8f}, {0.3f, 0.4f}}, {{0, -2}, {0, -0.5f}},
      {{nan, 0.1f}, {0, 0}},     {{0.1f, INFINITY}, {0, 0}},
  };
  for (const Case& c : cases) {
    const CueHitPoint got = ClampHitPoint(c.in);
    EXPECT_NEAR(got.Side, c.out.Side, 1e-5) << c.in.Side << "," << c.in.Height;
    EXPECT_NEAR(got.Height, c.out.Height, 1e-5) << c.in.Side << "," << c.in.Height;
    EXPECT_TRUE(IsValidCueTip(got.Side, got.Height));
  }
}

// The physics chosen takes effect at the next new game; with spin the
// person's hit point goes into the strike and is the centre again after it;
// the classic game neither shows nor takes one.
TEST(HitPoint, AGameWithSpinStrikesWithItAndCentresItAfterTheShot) {
  HeadlessGame h;
  Game& game = h.game;
  game.NewGame();
  game.SetPhysics(PhysicsModel::Real);
  EXPECT_FALSE(game.HitPointInUse());  // not before the next new game
  EXPECT_EQ(h.world.Model(), PhysicsModel::FixedTick);
  game.NewGame();
  EXPECT_TRUE(game.HitPointInUse());
  EXPECT_EQ(h.world.Model(), PhysicsModel::Real);

  SetState(game, GameState::Rolling);
  game.SetAimHitPoint({0, -0.3f});  // not while the balls roll
  EXPECT_TRUE(Centred(game.AimHitPoint()));
  SetState(game, GameState::Aiming);
  game.SetAimHitPoint({0.6f, -0.8f});
  EXPECT_NEAR(game.AimHitPoint().Side, 0.3f, 1e-5);
  EXPECT_NEAR(game.AimHitPoint().Height, -0.4f, 1e-5);
  game.SetAimHitPoint({0, -0.4f});
  game.LaunchCueBall(3);
  EXPECT_EQ(game.State(), GameState::Rolling);
  EXPECT_TRUE(Centred(game.AimHitPoint()));
  // Draw: the cue ball slides with back spin of 5 v b / (2 R) about its
  // horizontal axis, against the roll.
  ASSERT_NE(h.world.Real(), nullptr);
  const RealBall& cue = h.world.Real()->Ball(0);
  EXPECT_EQ(cue.Motion, BallMotion::Sliding);
  const double spin = std::hypot(cue.AngularVelocity.x, cue.AngularVelocity.z);
  EXPECT_NEAR(spin, 5 * 3 * 0.4 / (2 * 0.05), 1e-3);
  const Vector3 v = h.balls.BallRecords[0].Velocity;
  const Vector3 rolling = Cross(v, {0, -1, 0});  // the spin of rolling, the game's convention
  EXPECT_LT(rolling.x * cue.AngularVelocity.x + rolling.z * cue.AngularVelocity.z, 0);

  game.SetPhysics(PhysicsModel::FixedTick);
  game.NewGame();
  EXPECT_FALSE(game.HitPointInUse());
  EXPECT_EQ(h.world.Model(), PhysicsModel::FixedTick);
  SetState(game, GameState::Aiming);
  game.SetAimHitPoint({0, -0.4f});
  EXPECT_TRUE(Centred(game.AimHitPoint()));
}

}  // namespace
}  // namespace vellicor

namespace vellicor {
namespace {

// The camera's flights: from a new game to the aiming view, the frames as
// the setting has them, and with Fast or Off a key during the approach
// ends it and then acts.
TEST(CameraFlights, TheApproachInItsFramesAndCutShortByAKey) {
  struct Case {
    CameraFlights flights;
    std::uint64_t frames;  // drawn before the aiming view
  };
  for (const Case& c : {Case{CameraFlights::Full, 101}, Case{CameraFlights::Fast, 26}, Case{CameraFlights::Off, 1}}) {
    HeadlessGame h;
    h.game.SetCameraFlights(c.flights);
    std::uint64_t atAiming = 0;
    h.window.OnEveryPump([&](GameControl& control) {
      if (h.game.State() != GameState::Aiming) return;
      atAiming = h.renderer.frames;
      control.RequestExit();
    });
    EXPECT_EQ(RunHeadless(h), 0);
    EXPECT_EQ(atAiming, c.frames) << static_cast<int>(c.flights);
  }

  for (CameraFlights flights : {CameraFlights::Full, CameraFlights::Fast}) {
    HeadlessGame h;
    h.game.SetCameraFlights(flights);
    bool pressed = false;
    std::vector<GameState> after;
    h.window.OnEveryPump([&](GameControl& control) {
      if (!pressed && h.game.State() == GameState::StartTurn && h.renderer.frames == 5) {
        pressed = true;
        // Space: the show ends first, then the key acts on the aiming view.
        EXPECT_EQ(control.SkipShow(), flights != CameraFlights::Full);
        control.LaunchCueBall(3);
        after.push_back(h.game.State());
        return;
      }
      if (pressed) {
        after.push_back(h.game.State());
        control.RequestExit();
      }
    });
    EXPECT_EQ(RunHeadless(h), 0);
    ASSERT_EQ(after.size(), 2u);
    if (flights == CameraFlights::Full) {
      // The key came during the approach and was let go, as always.
      EXPECT_EQ(after[0], GameState::StartTurn);
      EXPECT_EQ(after[1], GameState::StartTurn);
    } else {
      // The camera stands where the approach was going: beyond the cue ball
      // from the table's centre, at the approach's height.
      EXPECT_EQ(after[1], GameState::Rolling);
      EXPECT_FLOAT_EQ(h.game.Camera(1).Position().y, 0.33f);
    }
  }
}

}  // namespace
}  // namespace vellicor
