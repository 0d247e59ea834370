// The sharp view draws the game at the view's own size: the device, the
// viewport, the cameras' proportion and the stickers follow the size, and
// the pointer still lands where the player points. Rendered offscreen with
// the game's own start-up and pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "testing/offscreen_game.h"
#include "window/form_layout.h"

namespace vellicor {
namespace {

constexpr int kStartWidth = 766, kStartHeight = 424;

struct Box {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // inclusive edges
  bool Empty() const { return right < left; }
  double CentreX() const { return (left + right + 1) / 2.0; }
  double CentreY() const { return (top + bottom + 1) / 2.0; }
};

// The pixels where two pictures of width columns differ.
Box Difference(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, int width) {
  Box box;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] == b[i]) continue;
    const int x = static_cast<int>(i % width), y = static_cast<int>(i / width);
    box.left = std::min(box.left, x);
    box.right = std::max(box.right, x);
    box.top = std::min(box.top, y);
    box.bottom = std::max(box.bottom, y);
  }
  return box;
}

// A point of the world in pixels of the viewport (origin top left).
struct Pixel {
  double x = 0, y = 0;
};
Pixel Project(const Vector3& p, const Matrix4& view, const Matrix4& projection, const Viewport& viewport) {
  const Matrix4 m = MultiplyMatrices(view, projection);
  double clip[4];
  for (int c = 0; c < 4; ++c) clip[c] = p.x * m.m[0][c] + p.y * m.m[1][c] + p.z * m.m[2][c] + m.m[3][c];
  return {viewport.X + (clip[0] / clip[3] + 1) / 2 * viewport.Width,
          viewport.Y + (1 - clip[1] / clip[3]) / 2 * viewport.Height};
}

class SharpView : public ::testing::Test {
 protected:
  SharpView() : frame_(kStartWidth, kStartHeight, VELLICOR_BIN_DIR) {
    frame_.objects.World.Balls().SetRandomSource([] { return 0.5; });
    game().NewGame();
  }

  Game& game() { return frame_.game; }
  GlDevice& device() { return frame_.Device(); }

  // What the game's window does when the view's size changes in the sharp view.
  void Resize(int width, int height, int samples) {
    device().Resize(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                    static_cast<std::uint32_t>(samples));
    game().ResizeView(width, height);
    device().SetViewport(game().ViewRect());
  }
  std::vector<std::uint32_t> Render() {
    frame_.scene.ForgetLastFrame();
    frame_.scene.RenderFrame();
    return device().ReadPixels();
  }

  OffscreenGame frame_;
};

// Views of the sizes a window of 1600 x 1000 and others give, narrower and
// wider than the start's proportion.
const std::pair<int, int> kSizes[] = {{1600, 817}, {1000, 560}, {1280, 900}, {900, 424}};

// Back at the start size without samples, the picture is the stretched
// view's own, to the byte: the resize keeps nothing of the sizes between.
TEST_F(SharpView, AtTheStartSizeWithoutSamplesItIsTheStretchedPicture) {
  game().SelectCamera(1);
  game().Camera(1).LookAt({0, 0.33f, -1.5f}, {0, 0.125f, -1}, {0, 1, 0});
  game().Sticker(Sticker::Player1).Visible = true;
  game().Sticker(Sticker::Breaks).Visible = true;
  game().Arrow().Visible = true;
  game().Arrow().Position = {1, 0.1f, 2};
  const auto stretched = Render();
  Resize(1600, 817, 4);
  const auto sharp = Render();
  EXPECT_EQ(sharp.size(), 1600u * 817u);
  Resize(kStartWidth, kStartHeight, 0);
  EXPECT_EQ(device().Samples(), 0u);
  EXPECT_TRUE(Render() == stretched) << "the start size after a resize differs from the start-up picture";
}

// Each sticker keeps the place and size relative to the view that it has at
// the start size; the arrow stands on its anchor, its height a constant
// part of the view's (the vertical field of view stays).
TEST_F(SharpView, StickersAndArrowKeepTheirPlaceRelativeToTheView) {
  game().SelectCamera(1);
  game().Camera(1).LookAt({0, 1.2f, -2.6f}, {0, 0, 0.8f}, {0, 1, 0});
  const Vector3 anchor{game().Pockets()[2].x, 0.1f, game().Pockets()[2].z};
  game().Arrow().Position = anchor;

  struct Measured {
    std::vector<Box> stickers;
    Box arrow;
    Pixel anchor;
  };
  const Sticker shown[] = {Sticker::Player2, Sticker::FreeBall, Sticker::ChooseColour, Sticker::Red, Sticker::Yellow};
  auto measure = [&]() {
    Measured m;
    const int width = static_cast<int>(device().BackBufferWidth());
    const auto plain = Render();
    for (const Sticker sticker : shown) {
      game().Sticker(sticker).Visible = true;
      m.stickers.push_back(Difference(plain, Render(), width));
      game().Sticker(sticker).Visible = false;
    }
    game().Arrow().Visible = true;
    m.arrow = Difference(plain, Render(), width);
    game().Arrow().Visible = false;
    const PoolCamera& camera = game().Camera(1);
    m.anchor = Project(anchor, camera.ViewMatrix(), camera.ProjectionMatrix(), game().ViewRect());
    return m;
  };
  const Measured start = measure();
  const auto startPlaces = StickerPlaces(kStartWidth - 1, kStartHeight);
  const double startWidth = kStartWidth - 1, startHeight = kStartHeight;
  for (const auto& [width, height] : kSizes) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    Resize(width, height, 0);
    const Measured now = measure();
    const double sx = (width - 1) / startWidth, sy = height / startHeight;
    for (std::size_t i = 0; i < start.stickers.size(); ++i) {
      SCOPED_TRACE("sticker " + std::to_string(static_cast<int>(shown[i])));
      const Box& a = start.stickers[i];
      const Box& b = now.stickers[i];
      ASSERT_FALSE(a.Empty() || b.Empty());
      EXPECT_NEAR(b.left, a.left * sx, 2);
      EXPECT_NEAR(b.right + 1, (a.right + 1) * sx, 2);
      EXPECT_NEAR(b.top, a.top * sy, 2);
      EXPECT_NEAR(b.bottom + 1, (a.bottom + 1) * sy, 2);
      // The pointer finds it where it is drawn, and not past its picture.
      ScreenSticker& sticker = game().Sticker(shown[i]);
      const StickerPlace& place = startPlaces[shown[i]];
      EXPECT_TRUE(sticker.HitTest(static_cast<float>(b.CentreX()), static_cast<float>(b.CentreY())));
      EXPECT_FALSE(sticker.HitTest(static_cast<float>((place.X + place.Width) * sx + 2),
                                   static_cast<float>(b.CentreY())));
      sticker.Hovered = false;
    }
    ASSERT_FALSE(now.arrow.Empty());
    // Relative to its anchor, the arrow scales with the view's height.
    const double k = height / startHeight;
    EXPECT_NEAR(now.arrow.CentreX() - now.anchor.x, (start.arrow.CentreX() - start.anchor.x) * k, 2);
    EXPECT_NEAR(now.arrow.bottom + 1 - now.anchor.y, (start.arrow.bottom + 1 - start.anchor.y) * k, 2);
    // Its size, within a pixel or two of rounding at either edge.
    EXPECT_NEAR(now.arrow.bottom - now.arrow.top, (start.arrow.bottom - start.arrow.top) * k, 3);
    EXPECT_NEAR(now.arrow.right - now.arrow.left, (start.arrow.right - start.arrow.left) * k, 3);
  }
}

// The window turns the pointer into the frame's pixels; the game picks the
// table under it. At three window sizes (a high-density one among them) the
// cue ball in hand is drawn under the pointer.
TEST_F(SharpView, BallInHandLiesUnderThePointer) {
  struct WindowCase {
    int clientWidth, clientHeight;
    double scale;  // drawable pixels per window point
  };
  const WindowCase windows[] = {{766, 530, 1}, {1600, 980, 1}, {1000, 700, 2}};
  const double pointers[][2] = {{0.7, 0.5}, {0.8, 0.3}, {0.58, 0.7}};  // clear of the rack
  for (const WindowCase& w : windows) {
    FormLayout layout = LayoutAtLoad(w.clientWidth, w.clientHeight, LabelSizes{});
    LayoutOnResize(layout, w.clientWidth, w.clientHeight, LabelSizes{});
    const PixelRect view = ToPixels(layout.Picture1, w.clientWidth, w.clientHeight);
    // The frame the window asks of the device: the view in drawable pixels.
    const PixelRect pixels =
        ViewInDrawable(view, w.clientWidth, w.clientHeight, static_cast<int>(w.clientWidth * w.scale),
                       static_cast<int>(w.clientHeight * w.scale));
    const int frameWidth = pixels.width;
    const int frameHeight = pixels.height;
    Resize(frameWidth, frameHeight, 0);
    GameMatch match;
    match.State = GameState::BallInHand;
    game().SetMatch(match);
    game().SelectCamera(2);
    for (const Sticker sticker : kAllStickers) game().Sticker(sticker).Visible = false;
    for (const auto& fraction : pointers) {
      SCOPED_TRACE(std::to_string(w.clientWidth) + " x " + std::to_string(w.clientHeight) + " at " +
                   std::to_string(fraction[0]) + ", " + std::to_string(fraction[1]));
      const int x = view.left + static_cast<int>(fraction[0] * view.width);
      const int y = view.top + static_cast<int>(fraction[1] * view.height);
      const FramePoint at = WindowToFrame(x, y, view, frameWidth, frameHeight);
      const Vector3 before = game().Balls()->GetPosition(0);
      game().HandleViewMouse(MouseButton::None, at.x, at.y, 0, 0);
      const Vector3 after = game().Balls()->GetPosition(0);
      const Vector3 picked = game().PickTablePoint(at.x, at.y, 0.05f);
      ASSERT_TRUE(after.x != before.x || after.z != before.z)
          << "the ball was not carried to " << picked.x << ", " << picked.z << " from " << before.x << ", " << before.z;
      // The cue ball's pixels: those it lightens (its shadow darkens others),
      // against the same table with the ball elsewhere.
      const auto picture = Render();
      PoolBalls& balls = *game().Balls();
      balls.SetPosition(0, {0, 0.05f, -1.7f});
      const auto without = Render();
      balls.SetPosition(0, after);
      auto light = [](std::uint32_t c) { return ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF); };
      double sumX = 0, sumY = 0, count = 0;
      const int reach = static_cast<int>(30 * w.scale);
      for (int py = std::max(0, static_cast<int>(at.y) - reach);
           py < std::min(frameHeight, static_cast<int>(at.y) + reach); ++py) {
        for (int px = std::max(0, static_cast<int>(at.x) - reach);
             px < std::min(frameWidth, static_cast<int>(at.x) + reach); ++px) {
          const std::size_t i = static_cast<std::size_t>(py) * frameWidth + px;
          if (light(picture[i]) > light(without[i])) {
            sumX += px + 0.5;
            sumY += py + 0.5;
            ++count;
          }
        }
      }
      ASSERT_GT(count, 20) << "no cue ball near the pointer, at " << after.x << ", " << after.z << " frame " << at.x << ", " << at.y;
      // Back in window points.
      const double ballX = view.left + sumX / count * view.width / frameWidth;
      const double ballY = view.top + sumY / count * view.height / frameHeight;
      EXPECT_NEAR(ballX, x, 2);
      EXPECT_NEAR(ballY, y, 2);
    }
  }
}

}  // namespace
}  // namespace vellicor
