// The state handlers driven with scripted input: transitions, what each
// state shows, NewGame from inside each kind of handler, the launch, the
// mouse in each state, pacing and the failure path.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "testing/headless.h"
#include "window/frame_loop.h"
#include "core/error.h"

namespace vellicor {
namespace {

// Puts the game into the position a handler starts from: the match as it is
// with the change applied.
template <class Change>
void Arrange(Game& game, Change change) {
  // Copies the current match, lets the change edit the copy, then writes it back with SetMatch.
  // Fields the change leaves alone keep their values, so a test can set Foul or Groups on top of
  // whatever NewGame produced.
  GameMatch match = game.Match();
  change(match);
  game.SetMatch(match);
}

// Moves the game straight into a handler's state without playing the turns that would lead there.
// Everything else in the match stays as it was.
void SetState(Game& game, GameState state) {
  Arrange(game, [state](GameMatch& m) { m.State = state; });
}

class GameFlow : public ::testing::Test {
 protected:
  // Every test starts from a fresh rack in StartTurn, with the cue ball at (0, 0.05, -1), as
  // NewGameShowsTheBreak checks.
  void SetUp() override { game.NewGame(); }
  bool Visible(Sticker sticker) const { return game.Sticker(sticker).Visible; }
  // Counts the visible stickers across kAllStickers. A test can then check both that the expected
  // stickers show and that no others do (exactly 2 after NewGame).
  int VisibleCount() const {
    int n = 0;
    for (const Sticker sticker : kAllStickers) n += Visible(sticker) ? 1 : 0;
    return n;
  }
  // Both helpers pass zero movement deltas. They act as a press or a hover at one view point
  // rather than a drag, which the aiming tests produce by passing nonzero last arguments.
  void Click(float x, float y) { game.HandleViewMouse(MouseButton::Left, x, y, 0, 0); }
  void MoveMouse(float x, float y) { game.HandleViewMouse(MouseButton::None, x, y, 0, 0); }
  // Projects a table point to view coordinates with ScreenOf and clicks there, so tests can aim at
  // world positions such as a spot near a pocket rather than at pixels.
  void ClickWorld(const Vector3& p) {
    float x, y;
    ScreenOf(game, p, x, y);
    Click(x, y);
  }

  HeadlessGame h;
  // Bound to h.game, so it depends on h being declared above it, because members are initialised
  // in declaration order.
  Game& game = h.game;
};

TEST_F(GameFlow, NewGameShowsTheBreak) {
  EXPECT_EQ(game.State(), GameState::StartTurn);
  EXPECT_TRUE(game.Running());
  EXPECT_TRUE(game.AbortLoop());
  EXPECT_TRUE(Visible(Sticker::Player1));
  EXPECT_TRUE(Visible(Sticker::Breaks));
  EXPECT_EQ(VisibleCount(), 2);
  EXPECT_EQ(h.window.labelFontSize, 20);
  EXPECT_EQ(h.window.labelCaption, "玩家 1\r\n尚未选择颜色");
  EXPECT_EQ(h.window.pointers, (ScriptedWindow::Pointers{Pointer::Arrow, Pointer::SizeAll, Pointer::SizeNS}));
  EXPECT_EQ(game.ActiveCamera(), 2);
  EXPECT_TRUE(game.CameraToggleEnabled());
  EXPECT_EQ(h.balls.GetPosition(0), (Vector3{0, 0.05f, -1}));
}

TEST_F(GameFlow, StartTurnFliesCameraOneDownToTheCueBall) {
  bool breaksShownDuringApproach = false;
  bool toggleDuringApproach = true;
  // onFrame runs at each rendered frame, so these flags sample what was shown during the approach.
  // breaksShown is overwritten each frame and ends holding the last frame. toggleDuringApproach
  // starts true and is ANDed, so it turns false if any frame had the toggle disabled.
  h.renderer.onFrame = [&] {
    breaksShownDuringApproach = Visible(Sticker::Breaks) && Visible(Sticker::Player1);
    toggleDuringApproach = toggleDuringApproach && game.CameraToggleEnabled();
  };
  const std::uint32_t start = h.clock.TickCount();
  RunHandler(h, GameState::StartTurn);
  EXPECT_EQ(game.State(), GameState::Aiming);
  // 101 frames of at least 25 ticks each, so at least 2525 ticks must pass.
  EXPECT_EQ(h.renderer.frames, 101u);
  EXPECT_GE(h.clock.TickCount() - start, 101u * 25u);
  EXPECT_TRUE(breaksShownDuringApproach);
  EXPECT_FALSE(toggleDuringApproach);
  EXPECT_EQ(VisibleCount(), 0);
  EXPECT_EQ(game.ActiveCamera(), 1);
  EXPECT_TRUE(game.CameraToggleEnabled());
  EXPECT_EQ(h.window.pointers, (ScriptedWindow::Pointers{Pointer::Arrow, Pointer::SizeAll, Pointer::SizeNS}));
  // 0.5 beyond the cue ball (0, 0.05, -1) seen from the centre, at height
  // 0.33; 0.99975 of the way after the flight, so within 1e-3 of it.
  const Vector3 eye = game.Camera(1).Position();
  EXPECT_NEAR(eye.x, 0, 1e-3);
  EXPECT_NEAR(eye.y, 0.33f, 1e-3);
  EXPECT_NEAR(eye.z, -1.5f, 1e-3);
}

TEST_F(GameFlow, TurnAfterFoulShowsFoulFirstAndEightBallSticker) {
  Arrange(game, [](GameMatch& m) {
    m.Foul = true;
    m.Groups[0] = BallGroup::Eight;
  });
  // A turn after a foul first shows the Foul sticker for 21 frames, then runs the 101-frame
  // approach: 21 + 101 = 122 frames in all.
  int foulFrames = 0;
  bool eightShown = false;
  h.renderer.onFrame = [&] {
    foulFrames += Visible(Sticker::Foul) ? 1 : 0;
    eightShown = eightShown || Visible(Sticker::EightBall);
  };
  RunHandler(h, GameState::StartTurn);
  EXPECT_EQ(foulFrames, 21);
  EXPECT_EQ(h.renderer.frames, 122u);
  EXPECT_FALSE(game.Foul());
  EXPECT_TRUE(eightShown);
  EXPECT_EQ(h.window.labelCaption, "玩家 1\r\nEight-ball!");
}

// Each block schedules NewGame a few pumps into one handler with window.At. It then checks that
// the handler returns with the match reset to StartTurn rather than finishing its own transition.
TEST_F(GameFlow, NewGameEndsEveryKindOfHandler) {
  // The approach of a turn (paced frames).
  h.balls.SetPosition(0, {0.3f, 0.05f, 0.2f});
  h.window.At(h.window.Pumps() + 10, [](GameControl& c) { c.NewGame(); });
  RunHandler(h, GameState::StartTurn);
  EXPECT_EQ(h.renderer.frames, 9u);
  EXPECT_EQ(game.State(), GameState::StartTurn);
  EXPECT_EQ(h.balls.GetPosition(0), (Vector3{0, 0.05f, -1}));  // racked again

  // A rolling shot: no evaluation, no change of turn.
  SetState(game, GameState::Rolling);
  // The cue ball is still moving when NewGame arrives. Player 1 staying current with no group
  // shows the shot was never evaluated.
  h.balls.SetCueVelocity({0, 0, 5});
  h.window.At(h.window.Pumps() + 3, [](GameControl& c) { c.NewGame(); });
  RunHandler(h, GameState::Rolling);
  EXPECT_EQ(game.State(), GameState::StartTurn);
  EXPECT_EQ(game.CurrentPlayer(), 1);
  EXPECT_EQ(game.Player(1).Group, BallGroup::None);
  EXPECT_EQ(h.balls.GetPosition(0), (Vector3{0, 0.05f, -1}));

  // The idle loop after a game.
  SetState(game, GameState::WaitNewGame);
  h.window.At(h.window.Pumps() + 5, [](GameControl& c) { c.NewGame(); });
  RunHandler(h, GameState::WaitNewGame);
  EXPECT_EQ(game.State(), GameState::StartTurn);

  // Placing the cue ball (an unpaced loop): its closing steps still run.
  Arrange(game, [](GameMatch& m) {
    m.Groups[0] = BallGroup::Red;
    m.State = GameState::BallInHand;
  });
  h.window.At(h.window.Pumps() + 4, [](GameControl& c) { c.NewGame(); });
  RunHandler(h, GameState::BallInHand);
  EXPECT_EQ(game.State(), GameState::StartTurn);
  EXPECT_EQ(game.Player(1).Group, BallGroup::None);

  // Choosing a colour.
  SetState(game, GameState::ChooseColour);
  h.window.At(h.window.Pumps() + 2, [](GameControl& c) { c.NewGame(); });
  RunHandler(h, GameState::ChooseColour);
  EXPECT_EQ(game.State(), GameState::StartTurn);
  EXPECT_FALSE(Visible(Sticker::Red));

  // Aiming.
  SetState(game, GameState::Aiming);
  h.window.At(h.window.Pumps() + 2, [](GameControl& c) { c.NewGame(); });
  RunHandler(h, GameState::Aiming);
  EXPECT_EQ(game.State(), GameState::StartTurn);
}

TEST_F(GameFlow, AimingDrawsTheGuideOnlyFromCameraOneAndLaunches) {
  RunHandler(h, GameState::StartTurn);
  const std::uint64_t pump = h.window.Pumps();
  h.window.At(pump + 2, [](GameControl& c) { c.ToggleCamera(); });  // to the top camera
  h.window.At(pump + 4, [](GameControl& c) { c.ToggleCamera(); });  // and back
  // The launch at pump 6 ends the handler in Rolling. Toggle-after-launch is on, so the active
  // camera becomes 2.
  h.window.At(pump + 6, [](GameControl& c) { c.LaunchCueBall(3); });
  RunHandler(h, GameState::Aiming);
  EXPECT_EQ(game.State(), GameState::Rolling);
  EXPECT_EQ(h.window.guideLines, 3u);  // pumps 1, 4 and 5 drew with camera 1
  EXPECT_EQ(game.ActiveCamera(), 2);     // the launch switched to the top camera
  EXPECT_EQ(h.window.pointers, (ScriptedWindow::Pointers{Pointer::Arrow, Pointer::SizeAll, Pointer::SizeAll}));
}

TEST_F(GameFlow, LaunchAimsAlongCameraOneWhicheverCameraIsActive) {
  SetState(game, GameState::Aiming);
  // The eye sits (0.3, 0.35, -0.4) from the cue ball. Only the horizontal part (-0.3, 0.4), of
  // length 0.5, sets the direction, which is why the velocity's y stays exactly 0.
  game.Camera(1).LookAt({0.3f, 0.4f, -1.4f}, {0, 0.05f, -1}, {0, 1, 0});
  game.SelectCamera(2);
  game.SetVolume(-1500);
  game.LaunchCueBall(22.0f / 3);
  EXPECT_EQ(game.State(), GameState::Rolling);
  EXPECT_TRUE(h.balls.IsAnyBallMoving());
  const Vector3 v = h.balls.GetVelocity(0);
  // Direction (-0.3, 0, 0.4) / 0.5 at full power 22/3: float rounding of a
  // few ulps of 7.3.
  EXPECT_NEAR(v.x, -0.6f * 22 / 3, 1e-5);
  EXPECT_EQ(v.y, 0.0f);
  EXPECT_NEAR(v.z, 0.8f * 22 / 3, 1e-5);
  ASSERT_EQ(h.sound.played.size(), 1u);
  EXPECT_EQ(h.sound.played[0].effect, SoundEffect::Cue);
  // The cue sound's strength is the launch power divided by 5: (22/3) / 5 = 22/15. The volume is
  // passed through unchanged.
  EXPECT_FLOAT_EQ(h.sound.played[0].strength, 22.0f / 15);
  EXPECT_EQ(h.sound.played[0].volume, -1500.0f);
  EXPECT_EQ(game.ActiveCamera(), 2);  // camera 2 was active: no toggle
}

// In Rolling a launch sets no velocity and plays no sound. It only toggles to camera 2, and only
// while toggle-after-launch is on, as the second half shows.
TEST_F(GameFlow, LaunchWhileRollingOnlyTogglesTheCamera) {
  SetState(game, GameState::Rolling);
  game.SelectCamera(1);
  game.LaunchCueBall(3);
  EXPECT_EQ(h.balls.GetVelocity(0), Vector3{});
  EXPECT_TRUE(h.sound.played.empty());
  EXPECT_EQ(game.ActiveCamera(), 2);
  game.SelectCamera(1);
  game.SetToggleCameraAfterLaunch(false);
  game.LaunchCueBall(3);
  EXPECT_EQ(game.ActiveCamera(), 1);
}

// NewGame leaves camera 2 active. With the toggle disabled, ToggleCamera leaves it there; once
// enabled, it alternates between 1 and 2.
TEST_F(GameFlow, ToggleCamera) {
  game.EnableCameraToggle(false);
  game.ToggleCamera();
  EXPECT_EQ(game.ActiveCamera(), 2);
  game.EnableCameraToggle(true);
  game.ToggleCamera();
  EXPECT_EQ(game.ActiveCamera(), 1);
  game.ToggleCamera();
  EXPECT_EQ(game.ActiveCamera(), 2);
}

TEST_F(GameFlow, AimingMouseOrbitsAndDolliesCameraOne) {
  SetState(game, GameState::Aiming);
  game.SelectCamera(2);
  game.HandleViewMouse(MouseButton::Left, 100, 100, 0.05f, 0.05f);
  EXPECT_EQ(game.Camera(1).YawRate, 0.0f);  // top camera active: nothing

  game.SelectCamera(1);
  game.HandleViewMouse(MouseButton::Left, 100, 100, 0, 0);  // a press: pivot on the cue ball, no turn
  EXPECT_EQ(game.Camera(1).Pivot, h.balls.GetPosition(0));
  EXPECT_EQ(game.Camera(1).YawRate, 0.0f);
  game.HandleViewMouse(MouseButton::Left, 100, 100, 0.01f, 0);
  // A horizontal drag of 0.01 gives a yaw rate of 0.01 · 2π / 0.025 ≈ 2.513.
  EXPECT_FLOAT_EQ(game.Camera(1).YawRate, 0.01f * 2 * 3.14159265f / 0.025f);

  // Dolly: 0.15 from the cue ball, moving closer stops the camera.
  game.Camera(1).LookAt({0, 0.05f, -1.15f}, {0, 0.05f, -1}, {0, 1, 0});
  game.Camera(1).Velocity = {1, 1, 1};
  // The right button dollies. A negative vertical delta moves toward the ball, which is refused at
  // 0.15 away by zeroing the camera's whole velocity.
  game.HandleViewMouse(MouseButton::Right, 100, 100, 0, -0.01f);
  EXPECT_EQ(game.Camera(1).Velocity, Vector3{});
  game.HandleViewMouse(MouseButton::Right, 100, 100, 0, 0.01f);  // moving away is allowed
  EXPECT_LT(game.Camera(1).Velocity.z, 0.0f);
}

TEST_F(GameFlow, BallInHandPlacementAndConfirmation) {
  SetState(game, GameState::BallInHand);
  game.SelectCamera(2);
  // The cue ball dropped into pocket 1: back at its centre, outside the area.
  const Vector3 pocket = game.Pockets()[0];
  // Placed at pocket 1's centre, the cue ball lies outside the placement area, so the click at
  // (10, 10) cannot confirm it and the state stays BallInHand.
  h.balls.SetPosition(0, {pocket.x, 0, pocket.z});
  Click(10, 10);
  EXPECT_EQ(game.State(), GameState::BallInHand);

  float x, y;
  ScreenOf(game, {0.2f, 0.05f, -0.5f}, x, y);
  // Hovering places the cue ball at the unprojected point on the table. Its height is set to
  // exactly 0.05 rather than unprojected, hence the exact check on y.
  MoveMouse(x, y);
  const Vector3 placed = h.balls.GetPosition(0);
  // Unprojection through two inverted matrices: a few 1e-6 of table units.
  EXPECT_NEAR(placed.x, 0.2f, 1e-4);
  EXPECT_EQ(placed.y, 0.05f);
  EXPECT_NEAR(placed.z, -0.5f, 1e-4);

  // Over the apex ball of the rack, or outside the area: the cue ball stays.
  ScreenOf(game, h.balls.GetPosition(15), x, y);
  MoveMouse(x, y);
  EXPECT_EQ(h.balls.GetPosition(0), placed);
  ScreenOf(game, {0.72f, 0.05f, 0}, x, y);
  MoveMouse(x, y);
  EXPECT_EQ(h.balls.GetPosition(0), placed);

  Click(0, 0);  // anywhere: the cue ball already lies inside
  EXPECT_EQ(game.State(), GameState::StartTurn);
}

TEST_F(GameFlow, BallInHandPutsPlayerOnTheEight) {
  // These seven balls are pocketed and committed before the handler runs. Confirming the ball in
  // hand then moves player 1 from Red to Eight, and play goes to StartTurn with camera 2.
  for (int ball : {1, 3, 7, 9, 10, 14, 15}) h.balls.SetPocket(ball, 2);
  h.balls.CommitPocketedBalls();
  Arrange(game, [](GameMatch& m) {
    m.Groups[0] = BallGroup::Red;
    m.State = GameState::BallInHand;
  });
  h.window.At(h.window.Pumps() + 3, [](GameControl& c) { c.HandleViewMouse(MouseButton::Left, 0, 0, 0, 0); });
  RunHandler(h, GameState::BallInHand);
  EXPECT_EQ(game.Player(1).Group, BallGroup::Eight);
  EXPECT_EQ(game.State(), GameState::StartTurn);
  EXPECT_EQ(game.ActiveCamera(), 2);

  // With pocket naming switched on, the same confirmation leads to StartNominatePocket instead of
  // StartTurn.
  game.SetNameEightBallPocket(true);
  SetState(game, GameState::BallInHand);
  h.window.At(h.window.Pumps() + 3, [](GameControl& c) { c.HandleViewMouse(MouseButton::Left, 0, 0, 0, 0); });
  RunHandler(h, GameState::BallInHand);
  EXPECT_EQ(game.State(), GameState::StartNominatePocket);
}

TEST_F(GameFlow, StartBallInHandShowsThenHandsOverToTheTopCamera) {
  // The loop is no longer cut short, as the shot's handler leaves it.
  Arrange(game, [](GameMatch& m) {
    m.Foul = true;
    m.CurrentPlayer = 2;
  });
  game.SelectCamera(1);
  RunHandler(h, GameState::StartBallInHand);
  // The foul shows for 21 frames, then the 101-frame hand-over from camera 1 follows: 122 frames.
  // It ends with camera 2 active and Foul cleared.
  EXPECT_EQ(h.renderer.frames, 21u + 101u);
  EXPECT_EQ(game.State(), GameState::BallInHand);
  EXPECT_EQ(game.ActiveCamera(), 2);
  EXPECT_FALSE(game.Foul());
  EXPECT_EQ(h.window.labelFontSize, 12);
  EXPECT_EQ(h.window.pointers, (ScriptedWindow::Pointers{Pointer::Cross, Pointer::Default, Pointer::Default}));

  h.renderer.frames = 0;
  RunHandler(h, GameState::StartBallInHand);  // camera 2 active, no foul: 31 frames
  EXPECT_EQ(h.renderer.frames, 31u);
}

TEST_F(GameFlow, NamingAPocket) {
  SetState(game, GameState::NominatePocket);
  game.SelectCamera(2);
  const Vector3 p3 = game.Pockets()[2];
  // 0.11 from pocket 3's centre towards the table's middle: no pocket there.
  const Vector3 off = Add(p3, Scale(Normalize({-p3.x, 0, -p3.z}), 0.11f));
  ClickWorld(off);
  EXPECT_EQ(game.State(), GameState::NominatePocket);
  EXPECT_FALSE(game.NamedPocket().IsPocket());
  game.HandleViewMouse(MouseButton::None, 0, 0, 0, 0);  // only the left button names
  const Vector3 near = Add(p3, Scale(Normalize({-p3.x, 0, -p3.z}), 0.09f));
  ClickWorld(near);
  EXPECT_EQ(game.State(), GameState::StartTurn);
  EXPECT_EQ(game.NamedPocket().Number(), 3);
  // Naming places the arrow over the pocket's centre at height 0.1.
  EXPECT_EQ(game.Arrow().Position, (Vector3{p3.x, 0.1f, p3.z}));

  RunHandler(h, GameState::NominatePocket);  // State already changed: closing steps only
  EXPECT_TRUE(game.Arrow().Visible);
  EXPECT_TRUE(game.CameraToggleEnabled());
}

TEST_F(GameFlow, ChoosingAColour) {
  Arrange(game, [](GameMatch& m) {
    m.CurrentPlayer = 2;
    m.State = GameState::ChooseColour;
  });
  const ScreenSticker& red = game.Sticker(Sticker::Red);
  // Adding 10 to the sticker's translation lands inside the red sticker. The click at (5, 5) hits
  // no sticker, so nothing is chosen.
  const float redX = red.Translation.x + 10, redY = red.Translation.y + 10;
  MoveMouse(redX, redY);
  EXPECT_TRUE(red.Hovered);
  EXPECT_FALSE(game.Sticker(Sticker::Yellow).Hovered);
  Click(5, 5);
  EXPECT_EQ(game.State(), GameState::ChooseColour);
  EXPECT_EQ(game.Player(2).Group, BallGroup::None);
  Click(redX, redY);
  EXPECT_EQ(game.State(), GameState::StartTurn);
  EXPECT_EQ(game.Player(2).Group, BallGroup::Red);
  // Player 2 taking Red hands player 1 the other colour, Yellow.
  EXPECT_EQ(game.Player(1).Group, BallGroup::Yellow);
}

TEST_F(GameFlow, ChooseColourHandlerShowsAndPulses) {
  SetState(game, GameState::ChooseColour);
  const ScreenSticker& yellow = game.Sticker(Sticker::Yellow);
  const float x = yellow.Translation.x + 1, y = yellow.Translation.y + 1;
  bool shown = false;
  h.renderer.onFrame = [&] { shown = Visible(Sticker::ChooseColour) && Visible(Sticker::Red); };
  // The click at pump 3 on the yellow sticker picks Yellow for player 1, the current player after
  // NewGame.
  h.window.At(h.window.Pumps() + 3, [x, y](GameControl& c) { c.HandleViewMouse(MouseButton::Left, x, y, 0, 0); });
  RunHandler(h, GameState::ChooseColour);
  EXPECT_TRUE(shown);
  // Hovering gives the sticker the pulse checked here: speed 10, fading to transparent white.
  EXPECT_EQ(yellow.PulseSpeed, 10.0f);
  EXPECT_EQ(yellow.PulseColourB, (Vector4{1, 1, 1, 0}));
  EXPECT_EQ(game.Player(1).Group, BallGroup::Yellow);
  EXPECT_FALSE(Visible(Sticker::ChooseColour));
  EXPECT_TRUE(Visible(Sticker::Player1));  // stays until the next turn hides it
}

TEST(ComputerColour, ChosenWithoutAskingThePerson) {
  HeadlessGame h;
  // Setting a computer level for player 2 with inline thinking makes the handler pick the group
  // itself. No frame shows the colour stickers, but a frame does show Player2's name.
  h.game.SetComputerLevel(2, ComputerLevel::Low);
  h.game.SetComputerThinksInline(true);
  h.game.NewGame();
  Arrange(h.game, [](GameMatch& m) {
    m.CurrentPlayer = 2;
    m.State = GameState::ChooseColour;
  });
  bool asked = false, named = false;
  h.renderer.onFrame = [&] {
    for (const Sticker sticker : {Sticker::ChooseColour, Sticker::Red, Sticker::Yellow}) {
      asked = asked || h.game.Sticker(sticker).Visible;
    }
    named = named || h.game.Sticker(Sticker::Player2).Visible;
  };
  RunHandler(h, GameState::ChooseColour);
  EXPECT_FALSE(asked);
  EXPECT_TRUE(named);
  EXPECT_NE(h.game.Player(2).Group, BallGroup::None);
  EXPECT_EQ(h.game.State(), GameState::StartTurn);
}

TEST_F(GameFlow, GameOverShowsWinnerAndIdles) {
  // The loop is no longer cut short, as the shot's handler leaves it.
  Arrange(game, [](GameMatch& m) {
    m.Foul = true;
    m.Winner = 2;
    m.State = GameState::GameOver;
  });
  game.SelectCamera(1);
  RunHandler(h, GameState::GameOver);
  // The foul shows for 21 frames, then a 101-frame flight follows. The game ends in WaitNewGame
  // with Foul hidden and the camera toggle off.
  EXPECT_EQ(h.renderer.frames, 21u + 101u);
  EXPECT_EQ(game.State(), GameState::WaitNewGame);
  EXPECT_TRUE(Visible(Sticker::Player2));
  EXPECT_TRUE(Visible(Sticker::Wins));
  EXPECT_FALSE(Visible(Sticker::Foul));
  EXPECT_EQ(h.window.labelFontSize, 16);
  EXPECT_EQ(h.window.labelCaption, "F2 开始新游戏, ESC 退出游戏.");
  EXPECT_FALSE(game.CameraToggleEnabled());
}

TEST(GamePacing, FramesLastAtLeast25MillisecondsAndSlowOnesAreNotPadded) {
  // Starting 256 ticks before the wrap, the 2525 ticks of 101 paced frames cross it.
  HeadlessGame h(0.5, 0xFFFFFF00u);  // the 32-bit count wraps during the approach
  h.game.NewGame();
  std::vector<std::uint32_t> starts;
  h.renderer.onFrame = [&] {
    starts.push_back(h.game.FrameTick());
    // The fifth frame takes 40 ticks, more than the 25-tick pace. The next frame starts at once,
    // leaving a gap of 40 rather than being padded further.
    if (starts.size() == 5) h.clock.Advance(40);  // a slow frame
  };
  RunHandler(h, GameState::StartTurn);
  ASSERT_EQ(starts.size(), 101u);
  for (std::size_t i = 1; i < starts.size(); ++i) {
    // The unsigned 32-bit subtraction keeps the gap right when the tick count has wrapped between
    // two frames.
    const std::uint32_t gap = starts[i] - starts[i - 1];
    if (i == 5) {
      EXPECT_EQ(gap, 40u);  // followed at once
    } else {
      EXPECT_EQ(gap, 25u) << i;
    }
  }
}

TEST(GamePacing, WaitUntilAcrossTheWrapSleepsThenPolls) {
  FakeClock clock(0xFFFFFFF0u);
  // The start is 16 ticks before the wrap, so the target 25 ticks later is tick 9 after it.
  WaitUntilTick(clock, 0xFFFFFFF0u + 25);  // 9 after the wrap
  EXPECT_EQ(clock.TickCount(), 9u);
  EXPECT_EQ(clock.SleepCalls(), 3u);  // one long sleep, then two short polls
  // Target 5 lies behind the current tick 9, so the call returns without sleeping.
  WaitUntilTick(clock, 5);            // already past: no wait at all
  EXPECT_EQ(clock.TickCount(), 9u);
}

TEST(GameFailure, OneErrorBoxThenShutdown) {
  HeadlessGame h;
  int released = 0;
  h.game.SetReleaseHook([&] { ++released; });
  // A GameError from the first callable makes RunGuarded return 1. It shows one box titled "
  // Error" with the description plus ". Bailing out..." and runs the release hook once. The later
  // Shutdown does not release again.
  const int status = h.game.RunGuarded(
      [] { throw GameError(kErrorDevice, "Unable to create device."); }, [] {}, [] {});
  EXPECT_EQ(status, 1);
  ASSERT_EQ(h.window.errorBoxes.size(), 1u);
  EXPECT_EQ(h.window.errorBoxes[0].first, " Error");
  EXPECT_EQ(h.window.errorBoxes[0].second, "Unable to create device.. Bailing out...");
  EXPECT_EQ(released, 1);
  h.game.Shutdown();
  EXPECT_EQ(released, 1);
}

TEST(GameFailure, TheCauseBehindAStepsDescriptionGoesOnlyToStandardError) {
  HeadlessGame h;
  testing::internal::CaptureStderr();
  h.game.RunGuarded(
      [] { throw GameError(kErrorBalls, "Unable to create Balls", "Ball Numbers/Ball9.bmp: file cannot be opened"); },
      [] {}, [] {});
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("Ball Numbers/Ball9.bmp: file cannot be opened"), std::string::npos) << log;
  ASSERT_EQ(h.window.errorBoxes.size(), 1u);
  EXPECT_EQ(h.window.errorBoxes[0].second, "Unable to create Balls. Bailing out...");
}

TEST(GameFailure, ErrorInsideAHandlerEndsTheRun) {
  HeadlessGame h;
  int released = 0;
  h.game.SetReleaseHook([&] { ++released; });
  // A std::runtime_error thrown while a frame renders takes the same path: its message goes into
  // the box, the status is 1 and the hook runs once.
  h.renderer.onFrame = [] { throw std::runtime_error("Device lost"); };
  const int status = RunHeadless(h);
  EXPECT_EQ(status, 1);
  ASSERT_EQ(h.window.errorBoxes.size(), 1u);
  EXPECT_EQ(h.window.errorBoxes[0].second, "Device lost. Bailing out...");
  EXPECT_EQ(released, 1);
}

TEST(GameExit, RequestExitEndsTheLoopWithoutAnotherHandler) {
  HeadlessGame h;
  // RequestExit at pump 50 ends the loop with status 0 after exactly 50 pumps, releasing once.
  h.window.At(50, [](GameControl& c) { c.RequestExit(); });
  int released = 0;
  h.game.SetReleaseHook([&] { ++released; });
  EXPECT_EQ(RunHeadless(h), 0);
  EXPECT_EQ(h.window.Pumps(), 50u);
  EXPECT_EQ(released, 1);
}

TEST(StickerPlaces, FollowTheViewSize) {
  // A 766-wide view gives ViewWidth 765, and the camera's Aspect is height over that width.
  HeadlessGame h;  // view 766 x 424: ViewWidth 765
  EXPECT_EQ(h.game.ViewWidth(), 765);
  EXPECT_EQ(h.game.ViewHeight(), 424);
  EXPECT_EQ(h.game.Sticker(Sticker::Player1).Translation.x, 230.0f);
  EXPECT_EQ(h.game.Sticker(Sticker::Player1).Translation.y, 170.0f);
  EXPECT_FLOAT_EQ(h.game.Camera(1).Aspect, 424.0f / 765.0f);
  const auto narrower = StickerPlaces(764, 424);
  // One pixel narrower moves Player1 half a pixel, from 230 to 229.5, since its place is centred
  // on the width like Yellow's formula below.
  EXPECT_EQ(narrower[Sticker::Player1].X, 229.5f);
  EXPECT_EQ(narrower[Sticker::Yellow].X, (764.0f - 131 + 200) / 2);
  EXPECT_EQ(narrower[Sticker::ChooseColour].Y, (424.0f - 43) / 2 + 60);
}

}  // namespace
}  // namespace vellicor
