// A frame whose inputs have not changed is presented again instead of drawn
// again: the picture must be the one a fresh draw gives, and every kind of
// change must still be drawn.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/image_file.h"
#include "testing/offscreen_game.h"
#include "testing/recording_device.h"
#include "view/render_frame.h"

namespace vellicor {
namespace {

constexpr int kWidth = 766, kHeight = 424;

class FrameReuse : public ::testing::Test {
 protected:
  FrameReuse() : frame_(kWidth, kHeight, VELLICOR_BIN_DIR) {
    frame_.objects.World.Balls().SetRandomSource([] { return 0.5; });
    frame_.Device().SetPresentHandler([this] { ++presents_; });
    Reset();
  }

  // The racked table seen from behind the cue ball, stickers 1 and 6 shown.
  void Reset() {
    game().NewGame();
    game().SelectCamera(1);
    game().Camera(1).LookAt({0, 0.33f, -1.5f}, {0, 0.125f, -1}, {0, 1, 0});
    game().SetViewSize(kWidth, kHeight);
    game().Sticker(Sticker::Breaks).Hovered = false;
    frame_.clock.SetSecondsSinceMidnight(100);
  }

  Game& game() { return frame_.game; }
  long long Drawn() const { return frame_.scene.Memory().DrawnFrames(); }
  long long Reused() const { return frame_.scene.Memory().ReusedFrames(); }
  std::vector<std::uint32_t> Render() {
    frame_.scene.RenderFrame();
    return frame_.Device().ReadPixels();
  }

  OffscreenGame frame_;
  int presents_ = 0;
};

TEST_F(FrameReuse, AnUnchangedFrameIsPresentedAgainWithTheFreshPicture) {
  const auto first = Render();
  EXPECT_EQ(Drawn(), 1);
  const auto serial = frame_.Device().PictureSerial();
  const auto again = Render();
  EXPECT_EQ(Drawn(), 1);
  EXPECT_EQ(Reused(), 1);
  EXPECT_EQ(presents_, 2) << "a reused frame is still presented";
  EXPECT_EQ(frame_.Device().PictureSerial(), serial) << "nothing was drawn";
  // A fresh draw of the same inputs, after a different picture was drawn.
  game().SelectCamera(2);
  Render();
  game().SelectCamera(1);
  frame_.scene.ForgetLastFrame();
  const auto fresh = Render();
  EXPECT_EQ(Drawn(), 3);
  EXPECT_TRUE(again == fresh && first == fresh) << "the reused picture differs from a fresh one";
}

TEST_F(FrameReuse, EveryKindOfChangeIsDrawn) {
  struct Case {
    std::string name;
    std::function<void(Game&, FakeClock&)> change;
  };
  const std::vector<Case> cases = {
      {"camera turned", [](Game& g, FakeClock&) { g.Camera(1).LookAt({0.01f, 0.33f, -1.5f}, {0, 0.125f, -1}, {0, 1, 0}); }},
      {"camera swapped", [](Game& g, FakeClock&) { g.SelectCamera(2); }},
      {"ball moved", [](Game& g, FakeClock&) { g.Balls()->BallRecords[5].Matrix.m[3][0] += 0.01f; }},
      {"ball pocketed", [](Game& g, FakeClock&) { g.Balls()->BallRecords[3].SinkCounter = static_cast<std::int16_t>(g.Balls()->SinkTicks + 1); }},
      {"sticker shown", [](Game& g, FakeClock&) { g.Sticker(Sticker::Foul).Visible = true; }},
      {"sticker hidden", [](Game& g, FakeClock&) { g.Sticker(Sticker::Player1).Visible = false; }},
      {"hover pulse", [](Game& g, FakeClock& clock) {
         g.Sticker(Sticker::Breaks).SetPulse({1, 1, 1, 1}, {1, 1, 1, 0}, 10);
         g.Sticker(Sticker::Breaks).Hovered = true;
         clock.SetSecondsSinceMidnight(100.05);
       }},
      {"arrow shown", [](Game& g, FakeClock&) { g.Arrow().Visible = true; }},
      {"view resized", [](Game& g, FakeClock&) { g.SetViewSize(kWidth - 2, kHeight); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    Render();
    Render();
    const long long drawn = Drawn();
    c.change(game(), frame_.clock);
    Render();
    EXPECT_EQ(Drawn(), drawn + 1);
    Render();
    EXPECT_EQ(Drawn(), drawn + 1) << "the changed frame, unchanged again, is reused";
  }
}

TEST_F(FrameReuse, AHoveredStickerPulsesWithTheClockAndHiddenOnesDoNot) {
  game().Sticker(Sticker::Breaks).SetPulse({1, 1, 1, 1}, {1, 1, 1, 0}, 10);
  game().Sticker(Sticker::Breaks).Hovered = true;
  frame_.clock.SetSecondsSinceMidnight(100);
  Render();
  const long long drawn = Drawn();
  frame_.clock.SetSecondsSinceMidnight(100.1);
  const auto pulsed = Render();
  EXPECT_EQ(Drawn(), drawn + 1);
  // The picture is the one a fresh draw at that moment gives.
  frame_.scene.ForgetLastFrame();
  EXPECT_EQ(Render(), pulsed);
  // A hidden sticker is not drawn, so its pulse changes nothing.
  game().Sticker(Sticker::Breaks).Visible = false;
  Render();
  const long long hidden = Drawn();
  frame_.clock.SetSecondsSinceMidnight(100.2);
  Render();
  EXPECT_EQ(Drawn(), hidden);
}

// With samples on a refining device, a moving frame is drawn with one
// sample (the picture of a device without samples, to the byte), the first
// frame at rest again with all of them (the picture a multisampled device
// draws every time), and the ones after it are presented again.
TEST_F(FrameReuse, AtRestTheCoarsePictureIsRefinedOnceThenReused) {
  GlDevice& device = frame_.Device();
  const auto single = Render();
  device.Resize(kWidth, kHeight, 4);
  ASSERT_GT(device.Samples(), 0u);
  frame_.scene.ForgetLastFrame();
  const auto full = Render();
  ASSERT_FALSE(full == single) << "the samples change no pixel: nothing to refine";

  frame_.scene.RefineAtRest(&device);
  frame_.scene.ForgetLastFrame();
  const long long drawn = Drawn();
  EXPECT_TRUE(Render() == single) << "a moving frame is drawn coarse";
  EXPECT_TRUE(device.PictureCoarse());
  EXPECT_TRUE(Render() == full) << "the frame at rest is drawn in full";
  EXPECT_FALSE(device.PictureCoarse());
  EXPECT_EQ(frame_.scene.Memory().RefinedFrames(), 1);
  const auto serial = device.PictureSerial();
  EXPECT_TRUE(Render() == full);
  EXPECT_EQ(device.PictureSerial(), serial) << "a refined picture is presented again";
  EXPECT_EQ(Drawn(), drawn + 2);

  // The next change is drawn coarse again, and refined at rest.
  game().Camera(1).LookAt({0.01f, 0.33f, -1.5f}, {0, 0.125f, -1}, {0, 1, 0});
  Render();
  EXPECT_TRUE(device.PictureCoarse());
  Render();
  EXPECT_FALSE(device.PictureCoarse());
  EXPECT_EQ(Drawn(), drawn + 4);

  // Without samples there is nothing to refine: a frame at rest is reused.
  game().Camera(1).LookAt({0, 0.33f, -1.5f}, {0, 0.125f, -1}, {0, 1, 0});
  device.Resize(kWidth, kHeight, 0);
  frame_.scene.ForgetLastFrame();
  EXPECT_TRUE(Render() == single);
  Render();
  EXPECT_FALSE(device.PictureCoarse());
  EXPECT_EQ(Drawn(), drawn + 5);
}

// While the camera stands, coarse frames start from a backdrop, the cleared
// buffer with the table drawn: each must be the picture a frame drawn from
// the clear on gives, to the byte. The backdrop is drawn at the second frame
// of a standing camera, or ahead while a refined picture rests (which stays
// shown); a camera that moves, a resize and a view without samples (the
// stretched one) draw from the clear on.
TEST_F(FrameReuse, CoarseFramesOverTheBackdropAreTheFreshPicture) {
  GlDevice& device = frame_.Device();
  device.Resize(kWidth, kHeight, 4);
  frame_.scene.RefineAtRest(&device);
  frame_.scene.ForgetLastFrame();
  game().Arrow().Visible = true;
  game().Arrow().Position = {1, 0.1f, 2};
  Matrix4& cue = game().Balls()->BallRecords[0].Matrix;
  auto backdrops = [&] { return frame_.scene.Memory().BackdropFrames(); };
  // Moves the cue ball and draws the frame; expects it equal to the same
  // frame drawn from the clear on, outside the memory.
  auto roll = [&] {
    cue.m[3][0] += 0.01f;
    const auto picture = Render();
    EXPECT_EQ(device.PictureCoarse(), device.Samples() > 0);
    RenderFrame(&device, frame_.objects.Sprite.get(), frame_.scene);
    EXPECT_TRUE(device.ReadPixels() == picture) << "the picture differs from one drawn from the clear on";
  };
  const long long start = backdrops();
  roll();
  EXPECT_EQ(backdrops(), start);
  roll();  // the camera stood
  for (int i = 0; i < 3; ++i) roll();
  EXPECT_EQ(backdrops(), start + 4);

  game().Camera(1).LookAt({0.02f, 0.33f, -1.5f}, {0, 0.125f, -1}, {0, 1, 0});
  roll();
  EXPECT_EQ(backdrops(), start + 4) << "the camera moved";
  roll();
  EXPECT_EQ(backdrops(), start + 5);

  // At rest: refined, then shown again while the backdrop is drawn ahead.
  game().Camera(1).LookAt({0.03f, 0.33f, -1.5f}, {0, 0.125f, -1}, {0, 1, 0});
  roll();
  const auto refined = Render();
  EXPECT_FALSE(device.PictureCoarse());
  const auto serial = device.PictureSerial();
  EXPECT_TRUE(Render() == refined) << "drawing the backdrop changed the picture shown";
  EXPECT_EQ(device.PictureSerial(), serial);
  EXPECT_EQ(backdrops(), start + 5);
  roll();
  EXPECT_EQ(backdrops(), start + 6) << "the first moving frame after a rest starts from the backdrop";

  device.Resize(kWidth + 100, kHeight + 50, 4);
  game().ResizeView(kWidth + 100, kHeight + 50);
  device.SetViewport(game().ViewRect());
  roll();
  EXPECT_EQ(backdrops(), start + 6) << "the resize dropped the backdrop";
  roll();
  EXPECT_EQ(backdrops(), start + 7);

  device.Resize(kWidth, kHeight, 0);
  game().ResizeView(kWidth, kHeight);
  device.SetViewport(game().ViewRect());
  for (int i = 0; i < 3; ++i) roll();
  Render();
  roll();
  EXPECT_EQ(backdrops(), start + 7) << "the stretched view's frames are drawn from the clear on";
}

// A shot that switches to the top camera shows it from its first moving
// frame: the backdrop drawn while the aim rests is the top camera's, and that
// frame starts from it with the picture a frame from the clear on gives.
// Without the switch the backdrop stays the active camera's.
TEST_F(FrameReuse, AtRestTheBackdropIsOfTheCameraTheShotWillShow) {
  GlDevice& device = frame_.Device();
  device.Resize(kWidth, kHeight, 4);
  frame_.scene.RefineAtRest(&device);
  for (const bool toggles : {true, false}) {
    SCOPED_TRACE(toggles ? "the launch switches to the top camera" : "the launch keeps the camera");
    Reset();
    frame_.scene.ForgetLastFrame();
    GameMatch match = game().Match();
    match.State = GameState::Aiming;
    game().SetMatch(match);
    game().EnableCameraToggle(true);
    game().SetToggleCameraAfterLaunch(toggles);
    game().Camera(2).LookAt({0, 3, 0}, {0, 0, 0}, {1, 0, 0});
    EXPECT_EQ(game().CameraAfterLaunch(), toggles ? 2 : 1);
    Render();
    const auto refined = Render();
    const auto serial = device.PictureSerial();
    EXPECT_TRUE(Render() == refined) << "drawing the backdrop changed the picture shown";
    EXPECT_EQ(device.PictureSerial(), serial);

    const long long before = frame_.scene.Memory().BackdropFrames();
    // As the launch's frame does: the camera shown is updated before it is drawn.
    game().SelectCamera(2);
    game().Camera(2).UpdateCamera();
    game().Balls()->BallRecords[0].Matrix.m[3][0] += 0.01f;
    const auto first = Render();
    EXPECT_EQ(frame_.scene.Memory().BackdropFrames(), before + (toggles ? 1 : 0));
    RenderFrame(&device, frame_.objects.Sprite.get(), frame_.scene);
    EXPECT_TRUE(device.ReadPixels() == first) << "the picture differs from one drawn from the clear on";
  }
}

TEST(FrameInputs, CompareByBitsAndIgnoreWhatIsNotDrawn) {
  FrameInputs a;
  a.balls.resize(2);
  a.balls[1].visible = true;
  FrameInputs b = a;
  EXPECT_TRUE(SameFrameInputs(a, b));
  b.view.m[0][0] = -0.0f;  // equal as a float, but not the same bits
  EXPECT_FALSE(SameFrameInputs(a, b));
  b = a;
  b.balls[0].matrix.m[3][0] = 1;  // a ball that is not drawn
  b.arrowPosition.x = 1;          // a hidden arrow
  b.stickerColour[Sticker::FreeBall] = 0x12345678;  // a hidden sticker
  EXPECT_TRUE(SameFrameInputs(a, b));
  b.balls[1].matrix.m[3][0] = 1;
  EXPECT_FALSE(SameFrameInputs(a, b));
}

}  // namespace
}  // namespace vellicor
