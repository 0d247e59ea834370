#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "window/font_choice.h"
#include "window/form_handlers.h"
#include "window/form_layout.h"
#include "window/panel_notes.h"
#include "window/power_indicator.h"
#include "window/power_picture.h"

namespace vellicor {
namespace {

using ::testing::InSequence;
using ::testing::Return;
using ::testing::StrictMock;

float ExpectedPower(double indicatorX) { return static_cast<float>((indicatorX + 1) / 210 * 7); }

TEST(PowerIndicator, StartsInTheMiddle) {
  PowerIndicator indicator;
  EXPECT_EQ(indicator.IndicatorX(), 114);
  EXPECT_EQ(indicator.Power(), ExpectedPower(114));
}

TEST(PowerIndicator, LeftButtonPlacesAndClampsTheDiamond) {
  struct Case {
    float x;
    float indicatorX;
  };
  const Case cases[] = {{0, 9}, {-50, 9}, {124, 114}, {239, 219}, {1000, 219}, {60.5f, 50.5f}};
  for (const Case& c : cases) {
    PowerIndicator indicator;
    EXPECT_TRUE(indicator.HandleMouse(1, c.x));
    EXPECT_EQ(indicator.IndicatorX(), c.indicatorX) << "x " << c.x;
    EXPECT_EQ(indicator.Power(), ExpectedPower(c.indicatorX)) << "x " << c.x;
  }
  PowerIndicator ends;
  ends.HandleMouse(1, 0);
  EXPECT_FLOAT_EQ(ends.Power(), 1.0f / 3);
  ends.HandleMouse(1, 1000);
  EXPECT_FLOAT_EQ(ends.Power(), 22.0f / 3);
}

TEST(PowerIndicator, OtherButtonsChangeNothing) {
  for (int button : {0, 2, 3, 4, 5}) {
    PowerIndicator indicator;
    EXPECT_FALSE(indicator.HandleMouse(button, 0));
    EXPECT_EQ(indicator.IndicatorX(), 114);
  }
}

// A 4 x 2 background, a 2 x 2 diamond whose left column is inside its mask.
TEST(PowerPicture, MaskOrThenDiamondAndGivesTheVisibleDiamond) {
  Picture range(1, 1);
  range.At(0, 0)[0] = 200;  // dark red
  Picture mask(2, 1), indicator(2, 1);
  for (int c = 0; c < 3; ++c) {
    mask.At(0, 0)[c] = 255;       // diamond
    mask.At(1, 0)[c] = 0;         // surround
    indicator.At(1, 0)[c] = 255;  // white surround
  }
  indicator.At(0, 0)[2] = 230;  // blue diamond
  const Picture box = ComposePowerBox(range, mask, indicator, 4, 2, {1, 0, 2, 2});
  for (int y = 0; y < 2; ++y) {
    EXPECT_EQ(box.At(0, y)[0], 200);  // outside the rectangle: background
    EXPECT_EQ(box.At(1, y)[0], 0);    // inside the mask: the diamond's colour
    EXPECT_EQ(box.At(1, y)[2], 230);
    EXPECT_EQ(box.At(2, y)[0], 200);  // white surround: background kept
    EXPECT_EQ(box.At(2, y)[2], 0);
    EXPECT_EQ(box.At(3, y)[0], 200);
  }
}

TEST(PowerPicture, RectanglesOutsideTheBoxAreClipped) {
  Picture range(1, 1), mask(1, 1), indicator(1, 1);
  const Picture box = ComposePowerBox(range, mask, indicator, 3, 3, {2, 2, 10, 10});
  EXPECT_EQ(box.width, 3);
  EXPECT_EQ(box.rgb.size(), 27u);
}

constexpr LabelSizes kLabels{127, 41, 253, 50};

TEST(FormLayout, LoadGivesTheStartUpViewOf766By424) {
  const FormLayout layout = LayoutAtLoad(766, 530, kLabels);
  const PixelRect view = ToPixels(layout.Picture1, 766, 530);
  EXPECT_EQ(view.width, 766);
  EXPECT_EQ(view.height, 424);
  EXPECT_EQ(layout.imgPanel.top, 600);
  EXPECT_EQ(layout.picPower.top, 620);
  EXPECT_EQ(layout.picPower.left, 20);
  EXPECT_EQ(layout.lblShoot.top, 640);
  EXPECT_FLOAT_EQ(layout.lblShoot.left, (1000 - 127 * 1000.0f / 766) / 2);
  EXPECT_FLOAT_EQ(layout.lblPlayer.left, 1000 - 253 * 1000.0f / 766 - 20);
  EXPECT_EQ(layout.lblPlayer.top, 620);
}

TEST(FormLayout, ResizePlacesThePanelAgain) {
  FormLayout layout = LayoutAtLoad(766, 530, kLabels);
  LayoutOnResize(layout, 1200, 900, kLabels);
  EXPECT_EQ(layout.imgPanel.top, 625);
  EXPECT_EQ(layout.imgPanel.width, 1000);
  EXPECT_EQ(layout.Picture1.height, 625);
  EXPECT_EQ(layout.picPower.top, 637);
  EXPECT_EQ(layout.lblShoot.top, 641);
  EXPECT_EQ(layout.lblPlayer.top, 641);
  // The labels keep their pixel size, so their extent in units shrinks.
  EXPECT_FLOAT_EQ(layout.lblShoot.left, (1000 - 127 * 1000.0f / 1200) / 2);
  EXPECT_FLOAT_EQ(layout.lblPlayer.left, 1000 - 253 * 1000.0f / 1200);
  const PixelRect view = ToPixels(layout.Picture1, 1200, 900);
  EXPECT_EQ(view.height, 750);
  const PixelRect panel = ToPixels(layout.imgPanel, 1200, 900);
  EXPECT_EQ(panel.top + panel.height, 930);  // 25 units below the client area
}

// The frame keeps the load's 766 x 424 pixels while the shown view is
// stretched (already at the start size, where the resize layout makes it 625
// units tall): a pointer must pick the frame pixel drawn under it.
TEST(FramePoint, PointerMapsToTheFramePixelDrawnUnderIt) {
  struct Case {
    int clientWidth, clientHeight;
  };
  for (const Case& c : {Case{766, 530}, Case{1200, 900}, Case{900, 560}}) {
    FormLayout layout = LayoutAtLoad(766, 530, kLabels);
    LayoutOnResize(layout, c.clientWidth, c.clientHeight, kLabels);
    const PixelRect view = ToPixels(layout.Picture1, c.clientWidth, c.clientHeight);
    SCOPED_TRACE(testing::Message() << c.clientWidth << " x " << c.clientHeight);
    const FramePoint corner = WindowToFrame(view.left, view.top, view, 766, 424);
    EXPECT_FLOAT_EQ(corner.x, 0);
    EXPECT_FLOAT_EQ(corner.y, 0);
    const FramePoint end = WindowToFrame(view.left + view.width, view.top + view.height, view, 766, 424);
    EXPECT_FLOAT_EQ(end.x, 766);
    EXPECT_FLOAT_EQ(end.y, 424);
    // A frame pixel drawn at window row r lies at row r * 424 / view height.
    const int row = view.top + view.height * 3 / 4;
    EXPECT_NEAR(WindowToFrame(view.left, row, view, 766, 424).y, 318, 1.0);
  }
}

// The sharp view's frame on a high-density screen has the view's size in the
// drawable's pixels; without a scale (or with sizes not known yet) it is the
// view's own rectangle.
TEST(ViewInDrawable, ScalesTheViewByTheDrawablesPixelsPerPoint) {
  struct Case {
    PixelRect view;
    int windowWidth, windowHeight, drawableWidth, drawableHeight;
    PixelRect expected;
  };
  const Case cases[] = {
      {{0, 0, 1600, 817}, 1600, 1000, 1600, 1000, {0, 0, 1600, 817}},
      {{0, 0, 766, 424}, 766, 580, 1532, 1160, {0, 0, 1532, 848}},
      // Edges rounded at 1.5: the view still reaches the drawable's edge.
      {{3, 1, 765, 425}, 768, 580, 1152, 870, {5, 2, 1147, 637}},
      {{0, 0, 800, 400}, 0, 0, 0, 0, {0, 0, 800, 400}},
      {{10, 10, 1, 0}, 100, 100, 200, 200, {20, 20, 2, 1}},
  };
  for (const Case& c : cases) {
    const PixelRect r = ViewInDrawable(c.view, c.windowWidth, c.windowHeight, c.drawableWidth, c.drawableHeight);
    SCOPED_TRACE(std::to_string(c.view.width) + " x " + std::to_string(c.view.height) + " in " +
                 std::to_string(c.drawableWidth) + " x " + std::to_string(c.drawableHeight));
    EXPECT_EQ(r.left, c.expected.left);
    EXPECT_EQ(r.top, c.expected.top);
    EXPECT_EQ(r.width, c.expected.width);
    EXPECT_EQ(r.height, c.expected.height);
  }
}

TEST(ViewMotion, BoundsIncludedAndDifferencesScaled) {
  struct Case {
    float x, y;
    bool inside;
  };
  const Case cases[] = {{0, 0, true},     {766, 424, true},  {766.5f, 10, false},
                        {-1, 10, false},  {10, 424.5f, false}, {10, -0.5f, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(MeasureViewMotion(0, 0, c.x, c.y, 766, 424).inside, c.inside) << c.x << "," << c.y;
  }
  const ViewMotion motion = MeasureViewMotion(100, 50, 176.6f, 10, 766, 424);
  EXPECT_EQ(motion.dx, static_cast<float>((176.6f - 100.0f) / 766.0 * 0.2));
  EXPECT_EQ(motion.dy, static_cast<float>(-40.0 / 424 * 0.2));
}

class MockGame : public GameControl {
 public:
  MOCK_METHOD(void, NewGame, (), (override));
  MOCK_METHOD(void, LaunchCueBall, (float), (override));
  MOCK_METHOD(void, HandleViewMouse, (MouseButton, float, float, float, float), (override));
  MOCK_METHOD(void, ToggleCamera, (), (override));
  MOCK_METHOD(void, RequestExit, (), (override));
  MOCK_METHOD(void, SetVolume, (float), (override));
  MOCK_METHOD(void, SetNameEightBallPocket, (bool), (override));
  MOCK_METHOD(void, SetToggleCameraAfterLaunch, (bool), (override));
  MOCK_METHOD(void, SetFastForward, (bool), (override));
  MOCK_METHOD(void, SetCameraFlights, (CameraFlights), (override));
  OpponentTurn OpponentDoing() const override { return OpponentTurn::None; }
  bool MatchInPlay() const override { return false; }
  // Every key and click over the view first ends a show the setting lets
  // it cut short: counted, not mocked, so that each test need not allow it.
  bool SkipShow() override {
    ++skips;
    return false;
  }
  int skips = 0;
  MOCK_METHOD(bool, PersonAiming, (), (const, override));
  MOCK_METHOD(void, TurnAim, (float), (override));
  MOCK_METHOD(bool, ComputerPlays, (), (const, override));
  MOCK_METHOD(void, SetOpponent, (Opponent), (override));
  MOCK_METHOD(void, SetPhysics, (PhysicsModel), (override));
  MOCK_METHOD(void, SetStyle, (ViewStyle), (override));
  MOCK_METHOD(void, SetAimPower, (float), (override));
  MOCK_METHOD(void, SetGhostBall, (bool), (override));
  MOCK_METHOD(bool, HitPointInUse, (), (const, override));
  MOCK_METHOD(CueHitPoint, AimHitPoint, (), (const, override));
  MOCK_METHOD(void, SetAimHitPoint, (const CueHitPoint&), (override));
  MOCK_METHOD(void, SetGameType, (GameType), (override));
  MOCK_METHOD(void, DeclarePushOut, (), (override));
  MOCK_METHOD(bool, PushOutOffered, (), (const, override));
  MOCK_METHOD(bool, PushOutDeclared, (), (const, override));
  MOCK_METHOD(void, AnswerPushOut, (bool), (override));
  MOCK_METHOD(bool, PushOutAnswerWanted, (), (const, override));
  // The records and the network have tests of their own with a recording
  // double; here they answer as a game with nothing to replay or open.
  bool ReplayAvailable() const override { return false; }
  void ReplayLastShot() override {}
  bool Replaying() const override { return false; }
  void EndReplay() override {}
  std::string MatchRecordText() const override { return {}; }
  std::string OpenMatch(const std::string&, bool) override { return "no match can be opened here"; }
  bool Watching() const override { return false; }
  void WatchStep(int) override {}
  void LeaveWatching() override {}
  void StartRemoteMatch(const RemoteMatch&) override {}
  void EndRemoteMatch() override {}
  bool AimView(Vector3&, Vector3&) const override { return false; }
  bool LocalPlayerDecides() const override { return false; }
  RestingTable TableAtRest() const override { return {}; }
  std::string AdoptTable(int, const RestingTable&, std::uint64_t) override { return {}; }
  void NoteResync(int, std::uint64_t) override {}
};

class FormHandlersTest : public ::testing::Test {
 protected:
  FormHandlersTest()
      : handlers([this] { ended = true; }, [this](const char* url) { opened.push_back(url); }) {
    EXPECT_CALL(game, SetVolume(-2000));
    EXPECT_CALL(game, SetToggleCameraAfterLaunch(true));
    handlers.Connect(game);
    ::testing::Mock::VerifyAndClearExpectations(&game);
  }
  StrictMock<MockGame> game;
  bool ended = false;
  std::vector<std::string> opened;
  FormHandlers handlers;
};

TEST_F(FormHandlersTest, LoadChecksBalancedVolumeAndTheCameraOption) {
  EXPECT_TRUE(handlers.Checked(MenuCommand::VolumeAverage));
  EXPECT_TRUE(handlers.Checked(MenuCommand::ToggleCamerasAfterLaunch));
  EXPECT_FALSE(handlers.Checked(MenuCommand::NameEightBallPocket));
}

TEST_F(FormHandlersTest, KeysAndTheThreeLaunchRoutesMakeTheSameCalls) {
  handlers.PowerMouse(1, 0);
  const float power = 1.0f / 3;
  // No push-out waits for an answer, so Space launches.
  EXPECT_CALL(game, PushOutAnswerWanted()).WillRepeatedly(::testing::Return(false));
  EXPECT_CALL(game, LaunchCueBall(power)).Times(3);
  EXPECT_CALL(game, ToggleCamera());
  EXPECT_CALL(game, NewGame());
  handlers.KeyDown(kKeySpace);
  handlers.ViewDoubleClick();
  handlers.ShootClick();
  handlers.KeyDown(kKeyTab);
  handlers.KeyDown(kKeyF2);
  handlers.KeyDown('A');  // other keys do nothing
}

TEST_F(FormHandlersTest, EscExitItemAndCloseAllAskTheGameToStopThenEnd) {
  for (int route = 0; route < 3; ++route) {
    ended = false;
    EXPECT_CALL(game, RequestExit());
    if (route == 0) handlers.KeyDown(kKeyEscape);
    if (route == 1) handlers.MenuClick(MenuCommand::GameExit);
    if (route == 2) handlers.Unload();
    EXPECT_TRUE(ended);
    ::testing::Mock::VerifyAndClearExpectations(&game);
  }
}

TEST_F(FormHandlersTest, VolumeItemsCheckOneAtATime) {
  const MenuCommand items[] = {MenuCommand::VolumeMute, MenuCommand::VolumeQuiet,
                               MenuCommand::VolumeAverage, MenuCommand::VolumeLoud};
  const float levels[] = {-4000, -3000, -2000, -1000};
  for (int i = 0; i < 4; ++i) {
    EXPECT_CALL(game, SetVolume(levels[i]));
    handlers.MenuClick(items[i]);
    for (int j = 0; j < 4; ++j) EXPECT_EQ(handlers.Checked(items[j]), i == j);
  }
}

TEST_F(FormHandlersTest, OpponentItemsCheckOneAtATimeAndTellTheGame) {
  const MenuCommand items[] = {MenuCommand::OpponentLow, MenuCommand::OpponentHigh, MenuCommand::OpponentMaster,
                               MenuCommand::OpponentMiddle, MenuCommand::OpponentPerson};
  const Opponent opponents[] = {Opponent::ComputerLow, Opponent::ComputerHigh, Opponent::ComputerMaster,
                                Opponent::ComputerMiddle, Opponent::Person};
  for (int i = 0; i < 5; ++i) {
    EXPECT_CALL(game, SetOpponent(opponents[i]));
    handlers.MenuClick(items[i]);
    ::testing::Mock::VerifyAndClearExpectations(&game);
    for (int j = 0; j < 5; ++j) EXPECT_EQ(handlers.Checked(items[j]), i == j);
  }
}

TEST_F(FormHandlersTest, HiddenOptionsFlipTheirMarks) {
  EXPECT_CALL(game, SetNameEightBallPocket(true));
  EXPECT_CALL(game, SetToggleCameraAfterLaunch(false));
  EXPECT_CALL(game, ToggleCamera());
  handlers.MenuClick(MenuCommand::NameEightBallPocket);
  handlers.MenuClick(MenuCommand::ToggleCamerasAfterLaunch);
  handlers.MenuClick(MenuCommand::ToggleCameras);
  EXPECT_TRUE(FormHandlers::Hidden(MenuCommand::ToggleCameras));
  EXPECT_FALSE(FormHandlers::Hidden(MenuCommand::VolumeLoud));
}

TEST_F(FormHandlersTest, HelpEntryShowsTheHelpWhoseLinkOpensTheBuildAddressOnly) {
  handlers.MenuClick(MenuCommand::WebLink);
  EXPECT_TRUE(handlers.HelpOpen());
  EXPECT_TRUE(opened.empty());
  handlers.MenuClick(MenuCommand::HelpPage);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], VELLICOR_WEB_ADDRESS);
}

TEST_F(FormHandlersTest, F1OpensTheHelpAndF1OrEscCloseItBeforeAnythingElse) {
  // While it shows, the game's keys wait: no launch, no new game, no exit.
  for (int closer : {kKeyF1, kKeyEscape}) {
    handlers.KeyDown(kKeyF1);
    EXPECT_TRUE(handlers.HelpOpen());
    handlers.KeyDown(kKeySpace);
    handlers.KeyDown(kKeyF2);
    handlers.KeyDown(closer);
    EXPECT_FALSE(handlers.HelpOpen());
    EXPECT_FALSE(ended);
  }
  handlers.MenuClick(MenuCommand::WebLink);
  handlers.CloseHelp();  // a click outside it
  EXPECT_FALSE(handlers.HelpOpen());
  EXPECT_CALL(game, RequestExit());
  handlers.KeyDown(kKeyEscape);  // with the help gone Esc quits again
  EXPECT_TRUE(ended);
}

TEST_F(FormHandlersTest, ArrowKeysTurnTheAimAndStepTheStrengthWhileThePersonAims) {
  constexpr float kDegree = 3.14159265358979f / 180;
  struct Case {
    int key;
    bool shift;
    float turn;  // radians given to TurnAim, 0 for none
    float step;  // change of the diamond's place, box units (slot 210 long)
  };
  const Case cases[] = {
      {kKeyLeft, false, 0.5f * kDegree, 0},   {kKeyRight, false, -0.5f * kDegree, 0},
      {kKeyLeft, true, 0.05f * kDegree, 0},   {kKeyRight, true, -0.05f * kDegree, 0},
      {kKeyUp, false, 0, 4.2f},               {kKeyDown, false, 0, -4.2f},
      {kKeyUp, true, 0, 1.05f},               {kKeyDown, true, 0, -1.05f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "key " << c.key << (c.shift ? " with Shift" : ""));
    EXPECT_CALL(game, PersonAiming()).WillRepeatedly(Return(true));
    if (c.turn != 0) EXPECT_CALL(game, TurnAim(::testing::FloatEq(c.turn)));
    const float x = handlers.Indicator().IndicatorX();
    handlers.KeyDown(c.key, c.shift);
    EXPECT_NEAR(handlers.Indicator().IndicatorX() - x, c.step, 1e-4);
    // The strength follows the diamond as after a drag: 7 per 210 units.
    EXPECT_NEAR(handlers.Power(), (handlers.Indicator().IndicatorX() + 1) / 210 * 7, 1e-5);
    ::testing::Mock::VerifyAndClearExpectations(&game);

    // Not the person's aim (the computer's turn, the balls rolling): nothing.
    EXPECT_CALL(game, PersonAiming()).WillRepeatedly(Return(false));
    const float power = handlers.Power();
    handlers.KeyDown(c.key, c.shift);
    EXPECT_EQ(handlers.Power(), power);
    ::testing::Mock::VerifyAndClearExpectations(&game);
  }
  // The steps stop where a drag stops: 1/3 and 22/3.
  EXPECT_CALL(game, PersonAiming()).WillRepeatedly(Return(true));
  for (int i = 0; i < 60; ++i) handlers.KeyDown(kKeyUp);
  EXPECT_EQ(handlers.Indicator().IndicatorX(), 219);
  EXPECT_FLOAT_EQ(handlers.Power(), 22.0f / 3);
  for (int i = 0; i < 240; ++i) handlers.KeyDown(kKeyDown, true);
  EXPECT_EQ(handlers.Indicator().IndicatorX(), 9);
  EXPECT_FLOAT_EQ(handlers.Power(), 1.0f / 3);
}

TEST_F(FormHandlersTest, PhysicsItemsCheckOneAtATimeAndTellTheGame) {
  EXPECT_TRUE(handlers.Checked(MenuCommand::PhysicsClassic));
  EXPECT_FALSE(handlers.Checked(MenuCommand::PhysicsReal));
  int changes = 0;
  handlers.SetWindowHooks(nullptr, [&] { ++changes; });
  EXPECT_CALL(game, SetPhysics(PhysicsModel::Real));
  handlers.MenuClick(MenuCommand::PhysicsReal);
  EXPECT_TRUE(handlers.Checked(MenuCommand::PhysicsReal));
  EXPECT_FALSE(handlers.Checked(MenuCommand::PhysicsClassic));
  EXPECT_EQ(handlers.CurrentSettings().physics, 1);
  EXPECT_CALL(game, SetPhysics(PhysicsModel::FixedTick));
  handlers.MenuClick(MenuCommand::PhysicsClassic);
  EXPECT_TRUE(handlers.Checked(MenuCommand::PhysicsClassic));
  EXPECT_EQ(changes, 2);
}

TEST_F(FormHandlersTest, StyleItemsCheckOneAtATimeAndTellTheGame) {
  EXPECT_TRUE(handlers.Checked(MenuCommand::StyleClassic));
  EXPECT_FALSE(handlers.Checked(MenuCommand::StyleModern));
  int changes = 0;
  handlers.SetWindowHooks(nullptr, [&] { ++changes; });
  EXPECT_CALL(game, SetStyle(ViewStyle::Modern));
  handlers.MenuClick(MenuCommand::StyleModern);
  EXPECT_TRUE(handlers.Checked(MenuCommand::StyleModern));
  EXPECT_FALSE(handlers.Checked(MenuCommand::StyleClassic));
  EXPECT_EQ(handlers.CurrentSettings().style, ViewStyle::Modern);
  EXPECT_CALL(game, SetStyle(ViewStyle::Classic));
  handlers.MenuClick(MenuCommand::StyleClassic);
  EXPECT_TRUE(handlers.Checked(MenuCommand::StyleClassic));
  EXPECT_EQ(changes, 2);
  EXPECT_STREQ(Localized(kCaptionStyle, Language::English), "St&yle");
  EXPECT_STREQ(Localized(kCaptionStyleModern, Language::English), "&Modern");
  // The ghost ball: on at the start, switched by its item.
  EXPECT_TRUE(handlers.Checked(MenuCommand::GhostBall));
  EXPECT_CALL(game, SetGhostBall(false));
  handlers.MenuClick(MenuCommand::GhostBall);
  EXPECT_FALSE(handlers.Checked(MenuCommand::GhostBall));
  EXPECT_FALSE(handlers.CurrentSettings().ghostBall);
  EXPECT_EQ(changes, 3);
}

TEST_F(FormHandlersTest, GameItemsCheckOneAtATimeAndTellTheGame) {
  EXPECT_TRUE(handlers.Checked(MenuCommand::GameEightBall));
  EXPECT_CALL(game, SetGameType(GameType::NineBall));
  handlers.MenuClick(MenuCommand::GameNineBall);
  EXPECT_TRUE(handlers.Checked(MenuCommand::GameNineBall));
  EXPECT_FALSE(handlers.Checked(MenuCommand::GameEightBall));
  EXPECT_EQ(handlers.CurrentSettings().game, 2);
  EXPECT_CALL(game, SetGameType(GameType::EightBall));
  handlers.MenuClick(MenuCommand::GameEightBall);
  EXPECT_TRUE(handlers.Checked(MenuCommand::GameEightBall));
}

// With spin, Ctrl and the arrows move the hit point by a twentieth of a
// radius and Ctrl+Home centres it; without, Ctrl changes nothing and the
// arrows aim as always.
TEST_F(FormHandlersTest, CtrlArrowsMoveTheHitPointOnlyInAGameWithSpin) {
  struct Case {
    int key;
    CueHitPoint expected;
  };
  const CueHitPoint from{0.1f, -0.2f};
  const Case cases[] = {
      {kKeyLeft, {0.05f, -0.2f}}, {kKeyRight, {0.15f, -0.2f}}, {kKeyUp, {0.1f, -0.15f}},
      {kKeyDown, {0.1f, -0.25f}}, {kKeyHome, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "key " << c.key);
    EXPECT_CALL(game, HitPointInUse()).WillRepeatedly(Return(true));
    EXPECT_CALL(game, AimHitPoint()).WillRepeatedly(Return(from));
    EXPECT_CALL(game, SetAimHitPoint(::testing::Truly([&](const CueHitPoint& p) {
      return std::abs(p.Side - c.expected.Side) < 1e-6f && std::abs(p.Height - c.expected.Height) < 1e-6f;
    })));
    const float power = handlers.Power();
    handlers.KeyDown(c.key, false, true);
    EXPECT_EQ(handlers.Power(), power);  // Ctrl+Up and Down leave the strength alone
    ::testing::Mock::VerifyAndClearExpectations(&game);
  }
  // The classic game: Ctrl+Left turns the aim as Left does.
  EXPECT_CALL(game, HitPointInUse()).WillRepeatedly(Return(false));
  EXPECT_CALL(game, PersonAiming()).WillRepeatedly(Return(true));
  EXPECT_CALL(game, TurnAim(::testing::FloatEq(0.5f * 3.14159265358979f / 180)));
  handlers.KeyDown(kKeyLeft, false, true);
  handlers.KeyDown(kKeyHome, false, true);  // Home alone means nothing
}

TEST_F(FormHandlersTest, HoldingFFastForwardsUntilReleasedOrTheKeyboardIsLost) {
  {
    InSequence order;
    EXPECT_CALL(game, SetFastForward(true)).Times(2);  // the key repeats while held
    EXPECT_CALL(game, SetFastForward(false));
    EXPECT_CALL(game, SetFastForward(true));
    EXPECT_CALL(game, SetFastForward(false));
  }
  handlers.KeyDown(kKeyF);
  handlers.KeyDown(kKeyF);
  handlers.KeyUp(kKeyF);
  handlers.KeyUp(kKeySpace);  // other keys' release does nothing
  handlers.KeyDown(kKeyF);
  handlers.KeysLost();
}

TEST_F(FormHandlersTest, TipsForThePersonHideWhileTheComputerPlays) {
  EXPECT_CALL(game, ComputerPlays()).WillOnce(Return(false)).WillOnce(Return(true));
  EXPECT_TRUE(handlers.PersonTipsShown());
  EXPECT_FALSE(handlers.PersonTipsShown());
}

TEST_F(FormHandlersTest, ShiftDragMovesAtATenthOfTheRate) {
  InSequence order;
  EXPECT_CALL(game, HandleViewMouse(MouseButton::Left, 100, 100, 0, 0));
  EXPECT_CALL(game, HandleViewMouse(MouseButton::Left, 176.6f, 100, static_cast<float>((176.6f - 100.0f) / 766.0 * 0.2) * 0.1f, 0));
  EXPECT_CALL(game, HandleViewMouse(MouseButton::Left, 176.6f, 142.4f, 0, static_cast<float>((142.4f - 100.0f) / 424.0 * 0.2) * 0.1f));
  handlers.ViewMouseDown(1, 100, 100);
  handlers.ViewMouseMove(1, 176.6f, 100, 766, 424, true);
  handlers.ViewMouseMove(1, 176.6f, 142.4f, 766, 424, true);
}

TEST_F(FormHandlersTest, ViewMouseDragForwardsAndSetsPointers) {
  handlers.SetMousePointers(Pointer::Arrow, Pointer::SizeAll, Pointer::SizeNS);
  EXPECT_EQ(handlers.ViewPointer(), Pointer::Arrow);
  {
    InSequence order;
    EXPECT_CALL(game, HandleViewMouse(MouseButton::Left, 100, 100, 0, 0));
    // Back inside after leaving: measured from the last position outside.
    EXPECT_CALL(game, HandleViewMouse(MouseButton::Left, 700, 100, static_cast<float>(-100.0f / 766 * 0.2),
                                      0));
    EXPECT_CALL(game, HandleViewMouse(MouseButton::Both, 710, 100, static_cast<float>(10.0f / 766 * 0.2), 0));
  }
  handlers.ViewMouseDown(1, 100, 100);
  EXPECT_EQ(handlers.ViewPointer(), Pointer::SizeAll);
  handlers.ViewMouseMove(1, 800, 100, 766, 424);  // outside: not forwarded
  EXPECT_EQ(handlers.LastMouseX(), 800);
  handlers.ViewMouseMove(1, 700, 100, 766, 424);
  handlers.SetMousePointers(Pointer::Arrow, Pointer::Cross, Pointer::SizeNS);
  handlers.ViewMouseMove(3, 710, 100, 766, 424);  // both buttons: pointer left as it is
  EXPECT_EQ(handlers.ViewPointer(), Pointer::Arrow);
  handlers.ViewMouseUp();
  EXPECT_EQ(handlers.ViewPointer(), Pointer::Arrow);
  // The press asked first to end a show; the moves did not.
  EXPECT_EQ(game.skips, 1);
}

TEST_F(FormHandlersTest, RightDragShowsItsPointerAndUpRestoresTheNormalOne) {
  handlers.SetMousePointers(Pointer::Arrow, Pointer::SizeAll, Pointer::SizeNS);
  EXPECT_CALL(game, HandleViewMouse(MouseButton::Right, 5, 6, 0, 0));
  handlers.ViewMouseDown(2, 5, 6);
  EXPECT_EQ(handlers.ViewPointer(), Pointer::SizeNS);
  handlers.ViewMouseUp();
  EXPECT_EQ(handlers.ViewPointer(), Pointer::Arrow);
}

TEST(FormHandlers, InputBeforeTheGameIsAttachedReachesNothingButTheUnloadWorks) {
  bool ended = false;
  FormHandlers handlers([&] { ended = true; }, nullptr);
  handlers.KeyDown(kKeySpace);
  handlers.ViewMouseDown(1, 1, 1);
  handlers.MenuClick(MenuCommand::GameNew);
  handlers.KeyDown(kKeyEscape);
  EXPECT_TRUE(ended);
}

TEST(MenuCaption, AccessKeysAreParsed) {
  struct Case {
    const char* caption;
    const char* display;
    char key;
    std::size_t offset;
  };
  const Case cases[] = {
      {"游戏(&G)", "游戏(G)", 'G', 7},
      {"新游戏(&N)              F2", "新游戏(N)              F2", 'N', 10},
      {"R&&D &web", "R&D web", 'W', 4},
      {"plain", "plain", 0, 0},
      {"end&", "end", 0, 0},
  };
  for (const Case& c : cases) {
    const MenuCaption parsed = ParseMenuCaption(c.caption);
    EXPECT_EQ(parsed.display, c.display);
    EXPECT_EQ(parsed.key, c.key) << c.caption;
    EXPECT_EQ(parsed.keyOffset, c.offset) << c.caption;
  }
}

TEST(FontChoice, OnlyTheFamilyAskedForCounts) {
  EXPECT_TRUE(IsFamilyMatch("Impact", {"impact"}, "TrueType"));
  EXPECT_TRUE(IsFamilyMatch("DejaVu Sans", {"DejaVu Sans", "DejaVu Sans Condensed"}, "TrueType"));
  EXPECT_FALSE(IsFamilyMatch("Impact", {"D050000L"}, "Type 1"));  // fontconfig's dingbat guess
  EXPECT_FALSE(IsFamilyMatch("Impact", {"Impact"}, "Type 1"));
  EXPECT_TRUE(IsFamilyMatch("Noto Sans CJK SC", {"Noto Sans CJK SC"}, "CFF"));
}

TEST(FontChoice, RasterSizeMakesTheEmTheSizeAskedFor) {
  // DejaVu Sans: ascent 1901, descent -483, 2048 units per em.
  EXPECT_FLOAT_EQ(RasterSizeForEm(32, 1901, -483, 2048), 32.0f * 2384 / 2048);
  EXPECT_FLOAT_EQ(RasterSizeForEm(12, 0, 0, 0), 12);
}

TEST(FontChoice, LoadFontMapsTheFileAndReadsItsMetrics) {
  const std::optional<FontFile> label = FindLabelFont();
  ASSERT_TRUE(label.has_value()) << "no label font installed";
  const LoadedFont font = LoadFont(*label);
  ASSERT_FALSE(font.Empty()) << label->path;
  EXPECT_EQ(font.size, std::filesystem::file_size(label->path));
  EXPECT_GT(font.unitsPerEm, 0);
  EXPECT_GT(font.ascent, 0);
  EXPECT_LT(font.descent, 0);
  // A copy shares the pages; the last one unmaps them.
  LoadedFont copy = font;
  EXPECT_EQ(copy.data.get(), font.data.get());
  // Whatever cannot be mapped is empty, never an error.
  for (const char* path : {"/nonexistent/font.ttf", "/tmp", "/dev/null"}) {
    EXPECT_TRUE(LoadFont(FontFile{path, 0, ""}).Empty()) << path;
  }
}

// The label sizes carry ASCII and the fixed texts' characters, nothing more.
TEST(LabelGlyphs, CoverAsciiAndTheFixedTextsOnly) {
  const std::pair<const char*, bool> cases[] = {
      {"Move the cue-ball with your mouse to desired position on the table and release the ball with a left click.",
       true},
      {"玩家 2 (电脑)\r\n选择黄色!", true},
      {"F2 开始新游戏, ESC 退出游戏.", true},
      {"caf\xc3\xa9", false},  // Latin-1 beyond ASCII: the menu font only
      {"玩家 1 赢了", false},     // a character no fixed text has
  };
  for (const auto& [text, covered] : cases) EXPECT_EQ(LabelFontsCover(text), covered) << text;
}

// Full screen, the language and the display are the window's own: they change their marks,
// reach the window, and count as the player's changes; the load's choices
// do not.
TEST_F(FormHandlersTest, FullScreenLanguageAndDisplayReachTheWindowAsThePlayersChanges) {
  std::vector<MenuCommand> toWindow;
  int changes = 0;
  handlers.SetWindowHooks([&](MenuCommand command) { toWindow.push_back(command); }, [&] { ++changes; });
  EXPECT_FALSE(handlers.Checked(MenuCommand::FullScreen));
  handlers.KeyDown(kKeyF11);
  EXPECT_TRUE(handlers.Checked(MenuCommand::FullScreen));
  handlers.MenuClick(MenuCommand::FullScreen);
  EXPECT_FALSE(handlers.Checked(MenuCommand::FullScreen));
  EXPECT_TRUE(handlers.Checked(MenuCommand::LanguageChinese));
  handlers.MenuClick(MenuCommand::LanguageEnglish);
  EXPECT_TRUE(handlers.Checked(MenuCommand::LanguageEnglish));
  EXPECT_FALSE(handlers.Checked(MenuCommand::LanguageChinese));
  handlers.MenuClick(MenuCommand::LanguageEnglish);  // no change: nothing to keep
  EXPECT_TRUE(handlers.Checked(MenuCommand::DisplayStretched));
  handlers.MenuClick(MenuCommand::DisplaySharp);
  EXPECT_TRUE(handlers.Checked(MenuCommand::DisplaySharp));
  EXPECT_FALSE(handlers.Checked(MenuCommand::DisplayStretched));
  EXPECT_EQ(handlers.CurrentSettings().display, DisplayMode::Sharp);
  EXPECT_EQ(toWindow, (std::vector<MenuCommand>{MenuCommand::FullScreen, MenuCommand::FullScreen,
                                                MenuCommand::LanguageEnglish, MenuCommand::LanguageEnglish,
                                                MenuCommand::DisplaySharp}));
  EXPECT_EQ(changes, 4);
  EXPECT_CALL(game, SetVolume(-1000));
  handlers.MenuClick(MenuCommand::VolumeLoud);
  EXPECT_EQ(changes, 5);
  EXPECT_EQ(handlers.CurrentSettings().volume, 3);
}

// The settings a run starts with check their items and reach the game at
// the load, and are not taken for changes.
TEST(FormHandlers, StartSettingsAreChosenAtTheLoad) {
  StrictMock<MockGame> game;
  FormHandlers handlers([] {}, [](const char*) {});
  int changes = 0;
  handlers.SetWindowHooks(nullptr, [&] { ++changes; });
  Settings start;
  start.volume = 0;
  start.opponent = 3;
  start.language = Language::English;
  start.physics = 1;
  start.camera = 2;
  handlers.UseSettings(start);
  EXPECT_CALL(game, SetVolume(-4000));
  EXPECT_CALL(game, SetCameraFlights(CameraFlights::Off));
  EXPECT_CALL(game, SetOpponent(Opponent::ComputerHigh));
  EXPECT_CALL(game, SetPhysics(PhysicsModel::Real));
  EXPECT_CALL(game, SetToggleCameraAfterLaunch(true));
  handlers.Connect(game);
  EXPECT_TRUE(handlers.Checked(MenuCommand::VolumeMute));
  EXPECT_TRUE(handlers.Checked(MenuCommand::OpponentHigh));
  EXPECT_TRUE(handlers.Checked(MenuCommand::LanguageEnglish));
  EXPECT_TRUE(handlers.Checked(MenuCommand::PhysicsReal));
  EXPECT_EQ(changes, 0);
}

// Every Chinese caption has an English form with the same access key, so
// the same Alt+letter works in both; other texts are their own.
TEST(Language, EveryCaptionHasAnEnglishFormWithItsKey) {
  const char* captions[] = {kCaptionGame,           kCaptionGameNew,       kCaptionGameExit,     kCaptionSettings,
                            kCaptionVolume,         kCaptionMute,          kCaptionQuiet,        kCaptionAverage,
                            kCaptionLoud,           kCaptionOpponent,      kCaptionOpponentPerson, kCaptionOpponentLow,
                            kCaptionOpponentMiddle, kCaptionOpponentHigh,  kShootCaption,        kCaptionFullScreen,
                            kCaptionLanguage,       kCaptionDisplay,       kCaptionStretched,    kCaptionSharp,
                            VELLICOR_WEB_CAPTION,   kCaptionPhysics,       kCaptionPhysicsClassic, kCaptionPhysicsReal,
                            kCaptionReplayLastShot, kCaptionSaveMatch,     kCaptionOpenMatch,    kCaptionCamera,
                            kCaptionCameraFull,     kCaptionCameraFast,    kCaptionCameraOff,    kCaptionOpponentMaster};
  for (const char* caption : captions) {
    const std::string english = Localized(caption, Language::English);
    EXPECT_EQ(Localized(caption, Language::Chinese), std::string(caption));
    EXPECT_NE(english, caption);
    EXPECT_EQ(ParseMenuCaption(english).key, ParseMenuCaption(caption).key) << english;
    for (unsigned c : CodePoints(english)) EXPECT_LT(c, 0x80u) << english;
  }
  EXPECT_STREQ(Localized(kCaptionEnglish, Language::Chinese), kCaptionEnglish);
  EXPECT_STREQ(Localized(kTipShoot, Language::English), kTipShoot);
}

TEST(Language, PlayerLabelsInBothLanguages) {
  const auto label = [](LabelLine line, int player, bool computer, BallGroup group) {
    PlayerLabel l;
    l.Line = line;
    l.Player = player;
    l.Computer = computer;
    l.Group = group;
    return l;
  };
  PlayerLabel watching = label(LabelLine::Watching, 1, false, BallGroup::None);
  watching.Shot = 3;
  watching.Shots = 12;
  PlayerLabel pushOut = label(LabelLine::Turn, 2, true, BallGroup::None);
  pushOut.Game = GameType::NineBall;
  pushOut.BallOn = 4;
  pushOut.Note = LabelNote::TwoFouls;
  PlayerLabel here = label(LabelLine::Turn, 1, false, BallGroup::Red);
  here.Seat = LabelSeat::Here;
  PlayerLabel opponent = label(LabelLine::Turn, 2, false, BallGroup::None);
  opponent.Seat = LabelSeat::Opponent;
  opponent.Game = GameType::NineBall;
  opponent.BallOn = 3;
  const struct {
    PlayerLabel label;
    const char* chinese;
    const char* english;
  } cases[] = {
      {label(LabelLine::Turn, 1, false, BallGroup::None), "玩家 1\r\n尚未选择颜色", "Player 1\r\nNo colour yet"},
      {label(LabelLine::Turn, 2, true, BallGroup::Red), "玩家 2 (电脑)\r\n选择红色!", "Player 2 (computer)\r\nRed chosen!"},
      {label(LabelLine::Turn, 1, false, BallGroup::Yellow), "玩家 1\r\n选择黄色!", "Player 1\r\nYellow chosen!"},
      {label(LabelLine::Turn, 1, false, BallGroup::Eight), "玩家 1\r\nEight-ball!", "Player 1\r\nEight-ball!"},
      {label(LabelLine::GameOverKeys, 1, false, BallGroup::None), "F2 开始新游戏, ESC 退出游戏.",
       "F2 starts a new game, ESC quits."},
      {label(LabelLine::PushOutAnswer, 2, false, BallGroup::None), "玩家 2 · 对手推杆\r\n打 (空格) / 让回 (P)",
       "Player 2 · the opponent pushed out\r\nShoot (Space) / pass back (P)"},
      {pushOut, "玩家 2 (电脑) · 4号球\r\n两次犯规!", "Player 2 (computer) · ball 4\r\nTwo fouls: a third loses!"},
      {label(LabelLine::Replay, 1, false, BallGroup::None), "回放上一杆\r\n任意键结束",
       "Replay of the last shot\r\nAny key ends it"},
      {watching, "观看比赛 · 第 3 / 12 杆\r\n左右键换杆 · Esc 离开",
       "Watching · shot 3 / 12\r\nLeft, Right: shots · Esc leaves"},
      {here, "你 · 玩家 1\r\n选择红色!", "You · Player 1\r\nRed chosen!"},
      {opponent, "对手 · 玩家 2 · 3号球\r\n", "Opponent · Player 2 · ball 3\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LabelText(c.label, Language::Chinese), c.chinese);
    EXPECT_EQ(LabelText(c.label, Language::English), c.english);
    EXPECT_TRUE(LabelFontsCover(c.chinese)) << c.chinese;
    EXPECT_TRUE(LabelFontsCover(c.english)) << c.english;
  }
  // The modern look names the red group the solids and the yellow the
  // stripes; the rest of the label is the same.
  const struct {
    BallGroup group;
    const char* chinese;
    const char* english;
  } modern[] = {
      {BallGroup::Red, "玩家 1\r\n选择全色!", "Player 1\r\nSolids chosen!"},
      {BallGroup::Yellow, "玩家 1\r\n选择花色!", "Player 1\r\nStripes chosen!"},
      {BallGroup::None, "玩家 1\r\n尚未选择颜色", "Player 1\r\nNo colour yet"},
  };
  for (const auto& c : modern) {
    const PlayerLabel turn = label(LabelLine::Turn, 1, false, c.group);
    EXPECT_EQ(LabelText(turn, Language::Chinese, ViewStyle::Modern), c.chinese);
    EXPECT_EQ(LabelText(turn, Language::English, ViewStyle::Modern), c.english);
    EXPECT_TRUE(LabelFontsCover(c.chinese)) << c.chinese;
  }
}

TEST(FontChoice, CodePointsOfUtf8) {
  EXPECT_EQ(CodePoints("A发"), (std::vector<unsigned>{0x41, 0x53D1}));
  EXPECT_EQ(CodePoints(std::string("\xff") + "B"), (std::vector<unsigned>{0x42}));
}

bool Overlap(const PixelRect& a, const PixelRect& b) {
  return a.width > 0 && a.height > 0 && b.width > 0 && b.height > 0 && a.left < b.left + b.width &&
         b.left < a.left + a.width && a.top < b.top + b.height && b.top < a.top + a.height;
}
bool Within(const PixelRect& inner, const PixelRect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top &&
         inner.left + inner.width <= outer.left + outer.width &&
         inner.top + inner.height <= outer.top + outer.height;
}

// The trays, the games won and the reason use the panel's free space only:
// at the start size and larger, under each of the label's texts (two lines
// at 20 points, the game-over line at 16 points wrapped, the ball-in-hand
// instruction at 12 points over four lines), they stay inside the visible
// panel, clear of the power box, the shoot label, the label's text and each
// other; the reason keeps room for two lines of 12 points (16 pixels each),
// each tray for a group and the eight.
TEST(PanelNotes, PlacesStayInThePanelsFreeSpace) {
  struct Case {
    int clientWidth, clientHeight;
    int captionHeight;  // pixels the player label's text takes
  };
  for (const Case& c : {Case{766, 530, 54}, Case{766, 530, 43}, Case{766, 530, 68},
                        Case{1200, 900, 54}, Case{1920, 1080, 68}}) {
    SCOPED_TRACE(testing::Message() << c.clientWidth << " x " << c.clientHeight << ", caption "
                                    << c.captionHeight);
    FormLayout layout = LayoutAtLoad(766, 530, kLabels);
    LayoutOnResize(layout, c.clientWidth, c.clientHeight, kLabels);
    PixelRect panel = ToPixels(layout.imgPanel, c.clientWidth, c.clientHeight);
    panel.height = c.clientHeight - panel.top;
    const PixelRect power = ToPixels(layout.picPower, c.clientWidth, c.clientHeight);
    PixelRect shoot = ToPixels(layout.lblShoot, c.clientWidth, c.clientHeight);
    shoot.width = kLabels.shootWidth;
    shoot.height = kLabels.shootHeight;
    PixelRect player = ToPixels(layout.lblPlayer, c.clientWidth, c.clientHeight);
    player.width = kLabels.playerWidth;
    player.height = c.captionHeight;

    const NotesPlaces places = PlaceNotes(panel, power, shoot, player, player.top + c.captionHeight);
    const PixelRect notes[] = {places.trays[0], places.trays[1], places.counter, places.reason};
    for (const PixelRect& note : notes) {
      EXPECT_TRUE(Within(note, panel));
      for (const PixelRect& control : {power, shoot, player}) EXPECT_FALSE(Overlap(note, control));
      for (const PixelRect& other : notes) {
        if (&other != &note) {
          EXPECT_FALSE(Overlap(note, other));
        }
      }
    }
    for (const PixelRect& tray : places.trays) EXPECT_GE(TrayCapacity(tray), 8);
    EXPECT_GE(places.counter.width, 56);
    EXPECT_GE(places.counter.height, 16);
    EXPECT_GE(places.reason.height, 32);
    EXPECT_GE(places.reason.width, 230);
  }
}

// With the cue ball of the hit point (a game with spin) and nine-ball's one
// or two buttons under the shoot label, at the start size (before and
// after a resize) and larger: nothing covers anything else, the cue ball
// keeps a usable size, each tray room for a group and the eight, the reason
// two lines beside the cue ball, or, beside the buttons, the line under
// the label's text that nine-ball's captions leave.
TEST(PanelNotes, HitPointAndButtonsKeepClearOfTheNotes) {
  struct Case {
    int clientWidth, clientHeight;
    bool resized;
    int captionHeight;
  };
  struct Shown {
    bool hitPoint;
    std::vector<int> buttons;  // the least width of each, for its caption at 16 points
  };
  for (const Case& c : {Case{766, 530, false, 54}, Case{766, 530, false, 43}, Case{766, 530, true, 54},
                        Case{766, 530, true, 43}, Case{1200, 900, true, 54}, Case{1600, 980, true, 54},
                        Case{1920, 1080, true, 43}}) {
    const Shown shownCases[] = {{true, {}},        {false, {50}},       {false, {92, 86}},
                                {true, {50}},      {true, {92, 86}},    {false, {40, 40}}};
    for (const Shown& shown : shownCases) {
      SCOPED_TRACE(testing::Message() << c.clientWidth << " x " << c.clientHeight << (c.resized ? " resized" : "")
                                      << ", caption " << c.captionHeight << ", hit point " << shown.hitPoint
                                      << ", buttons " << shown.buttons.size());
      FormLayout layout = LayoutAtLoad(766, 530, kLabels);
      if (c.resized) LayoutOnResize(layout, c.clientWidth, c.clientHeight, kLabels);
      PixelRect panel = ToPixels(layout.imgPanel, c.clientWidth, c.clientHeight);
      panel.height = std::min(panel.height, c.clientHeight - panel.top);
      const PixelRect power = ToPixels(layout.picPower, c.clientWidth, c.clientHeight);
      PixelRect shoot = ToPixels(layout.lblShoot, c.clientWidth, c.clientHeight);
      shoot.width = kLabels.shootWidth;
      shoot.height = kLabels.shootHeight;
      PixelRect player = ToPixels(layout.lblPlayer, c.clientWidth, c.clientHeight);
      player.width = kLabels.playerWidth;
      player.height = c.captionHeight;

      const PanelExtras extras = PlaceExtras(panel, power, shoot, shown.hitPoint, shown.buttons);
      const NotesPlaces places = PlaceNotes(panel, power, shoot, player, player.top + c.captionHeight, extras);
      std::vector<PixelRect> placed = {places.trays[0], places.trays[1], places.counter, places.reason};
      ASSERT_EQ(extras.buttons.size(), shown.buttons.size());
      for (std::size_t k = 0; k < extras.buttons.size(); ++k) {
        EXPECT_GE(extras.buttons[k].width, shown.buttons[k]);
        EXPECT_GE(extras.buttons[k].height, 20);
        EXPECT_FALSE(Overlap(extras.buttons[k], shoot));
        placed.push_back(extras.buttons[k]);
      }
      const HitPointCircle& ball = extras.hitPoint;
      if (shown.hitPoint) {
        EXPECT_GE(ball.radius, 18);
        // The box round the ball and its one-pixel rim; it may reach into
        // the shoot label's padding, never its word.
        const int left = static_cast<int>(std::floor(ball.x - ball.radius - 1));
        const int top = static_cast<int>(std::floor(ball.y - ball.radius - 1));
        const PixelRect box{left, top, static_cast<int>(std::ceil(ball.x + ball.radius + 1)) - left,
                            static_cast<int>(std::ceil(ball.y + ball.radius + 1)) - top};
        EXPECT_LE(ball.x + ball.radius, shoot.left + shoot.width / 2.0f - 42);
        placed.push_back(box);
      } else {
        EXPECT_EQ(ball.radius, 0);
      }
      for (const PixelRect& rect : placed) {
        EXPECT_TRUE(Within(rect, panel));
        EXPECT_FALSE(Overlap(rect, power));
        EXPECT_FALSE(Overlap(rect, player));
        for (const PixelRect& other : placed) {
          if (&other != &rect) {
            EXPECT_FALSE(Overlap(rect, other));
          }
        }
      }
      for (const PixelRect& tray : places.trays) EXPECT_GE(TrayCapacity(tray), 8);
      if (!shown.buttons.empty()) {
        EXPECT_GE(places.reason.height, 16);
        EXPECT_GE(places.reason.width, 230);
      } else {
        EXPECT_GE(places.reason.height, 32);
        EXPECT_GE(places.reason.width, 150);
      }
    }
  }
}

TEST(PanelNotes, TrayBallsInRowsUntilTheTrayIsFull) {
  const PixelRect tray{100, 50, 45, 45};  // three by three
  ASSERT_EQ(TrayCapacity(tray), 9);
  const std::pair<int, std::pair<int, int>> corners[] = {
      {0, {100, 50}}, {2, {100 + 2 * (kTrayBall + 1), 50}}, {3, {100, 50 + kTrayBall + 1}}};
  for (const auto& [index, corner] : corners) {
    const PixelRect ball = TrayBallRect(tray, index, 5);
    EXPECT_EQ(ball.left, corner.first) << index;
    EXPECT_EQ(ball.top, corner.second) << index;
    EXPECT_EQ(ball.width, kTrayBall);
  }
  // Fifteen balls (every ball a player can pot) close up but stay inside.
  for (int i = 0; i < 15; ++i) EXPECT_TRUE(Within(TrayBallRect(tray, i, 15), tray)) << i;
  EXPECT_GT(TrayBallRect(tray, 4, 15).left, TrayBallRect(tray, 3, 15).left);
}

// The ball's texture seen from its pole: the colour at the rim, the white
// number disc in the middle, averaged down to the tray's size.
TEST(PanelNotes, SmallBallPictureKeepsTheColourAndTheNumberDisc) {
  Picture texture(128, 128);
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 128; ++x) {
      const bool disc = (x - 64) * (x - 64) + (y - 64) * (y - 64) <= 32 * 32;
      std::uint8_t* p = texture.At(x, y);
      p[0] = disc ? 255 : 200;
      p[1] = disc ? 255 : 24;
      p[2] = disc ? 255 : 28;
    }
  }
  const Picture small = SmallBallPicture(texture, kTrayBall);
  ASSERT_EQ(small.width, kTrayBall);
  ASSERT_EQ(small.height, kTrayBall);
  const std::uint8_t* rim = small.At(1, kTrayBall / 2);
  EXPECT_EQ(rim[0], 200);
  EXPECT_EQ(rim[1], 24);
  const std::uint8_t* middle = small.At(kTrayBall / 2, kTrayBall / 2);
  EXPECT_EQ(middle[1], 255);
  // Between them the average of both.
  const std::uint8_t* edge = small.At(3, kTrayBall / 2);
  EXPECT_GT(edge[1], 24);
  EXPECT_LT(edge[1], 255);
}

TEST(PanelNotes, ReasonAndGamesWonInTheLanguageInUse) {
  PanelNotes notes;
  notes.reason = {VerdictLine::CueBallPocketed};
  EXPECT_EQ(ReasonText(notes, Language::Chinese), "犯规：母球落袋");
  EXPECT_EQ(ReasonText(notes, Language::English), "Foul: the cue ball was pocketed");
  EXPECT_TRUE(LabelFontsCover(ReasonText(notes, Language::Chinese)));
  // No game won yet: no counter, the panel as it always was.
  EXPECT_FALSE(CounterShown(notes));
  notes.gamesWon = {2, 1};
  EXPECT_TRUE(CounterShown(notes));
  EXPECT_EQ(GamesWonScore(notes), "2:1");
  EXPECT_STREQ(GamesWonCaption(Language::Chinese), "胜");
  EXPECT_STREQ(GamesWonCaption(Language::English), "Won");
  EXPECT_TRUE(LabelFontsCover(GamesWonCaption(Language::Chinese)));
}

}  // namespace
}  // namespace vellicor
