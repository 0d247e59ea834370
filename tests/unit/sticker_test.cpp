/*
 * Tests ScreenSticker without a device: placement sets the source rectangle and a rotation centre
 * at half its size, a hit test counts all four edges and records hovering, and a hovered sticker
 * pulses between two colours by wall-clock time. PoolBillboard is checked only for its starting
 * state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "view/pool_billboard.h"
#include "view/screen_sticker.h"

namespace vellicor {
namespace {

TEST(ScreenSticker, PlaceSetsRectangleAndCentre) {
  ScreenSticker sticker;
  // A 305x84 box has its rotation centre at half of each side: 152.5, 42.
  sticker.PlaceSticker(230, 170, 305, 84, 0xFFFFFFFFu);
  EXPECT_EQ(sticker.SourceRect.right, 305);
  EXPECT_EQ(sticker.SourceRect.bottom, 84);
  EXPECT_EQ(sticker.RotationCentre.x, 152.5f);
  EXPECT_EQ(sticker.RotationCentre.y, 42.0f);
  EXPECT_EQ(sticker.Scaling.x, 1.0f);
  EXPECT_FALSE(sticker.Visible);
  EXPECT_FALSE(sticker.Hovered);
}

TEST(ScreenSticker, HitTestIncludesAllFourEdges) {
  ScreenSticker sticker;
  // The box spans x 100.5 to 177.5 and y 50 to 83, both ends inclusive.
  sticker.PlaceSticker(100.5f, 50, 77, 33, 0xFFFFFFFFu);
  struct Case {
    float x, y;
    bool inside;
  };
  // The first three sit on corners or inside; each miss is a tenth past one edge.
  const Case cases[] = {
      {100.5f, 50, true},   {177.5f, 83, true},    {140, 60, true},
      {100.4f, 60, false},  {177.6f, 60, false},   {140, 49.9f, false},
      {140, 83.1f, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sticker.HitTest(c.x, c.y), c.inside) << c.x << ", " << c.y;
    // Hovered follows the last HitTest, so a miss clears it again.
    EXPECT_EQ(sticker.Hovered, c.inside);
  }
  // Hidden stickers answer by their rectangle all the same.
  sticker.Visible = false;
  EXPECT_TRUE(sticker.HitTest(140, 60));
}

TEST(ScreenSticker, PulseColourFollowsTheWallClock) {
  ScreenSticker sticker;
  sticker.PlaceSticker(0, 0, 10, 10, 0xFF123456u);
  sticker.SetPulse({1, 1, 1, 1}, {1, 1, 1, 0}, 10);
  EXPECT_EQ(sticker.PickDrawColour(0), 0xFF123456u);  // not hovered: base colour
  sticker.HitTest(5, 5);
  // With the third argument 10 as the rate, t = pi/20 gives sin(pi/2) = 1; colour B {1, 1, 1, 0}
  // packs to 0x00FFFFFF with alpha as the top byte.
  const double quarter = std::numbers::pi / 20;  // sin(10 s) = 1: colour B
  EXPECT_EQ(sticker.PickDrawColour(quarter), 0x00FFFFFFu);
  // 3 * pi/20 * 10 = 3pi/2, where sin is -1.
  EXPECT_EQ(sticker.PickDrawColour(3 * quarter), 0xFFFFFFFFu);  // sin = -1: colour A
  // PickDrawColour also stores what it picks in DrawColour.
  EXPECT_EQ(sticker.DrawColour, 0xFFFFFFFFu);

  ScreenSticker unset;
  unset.PlaceSticker(0, 0, 10, 10, 0xFFFFFFFFu);
  unset.HitTest(1, 1);
  // Both pulse colours default to zero, so a hovered sticker without a pulse draws as 0.
  EXPECT_EQ(unset.PickDrawColour(quarter), 0u);  // no pulse set: invisible
}

TEST(PoolBillboard, StartsHiddenAtTheOrigin) {
  PoolBillboard arrow;
  EXPECT_FALSE(arrow.Visible);
  EXPECT_EQ(arrow.Position, Vector3{});
}

}  // namespace
}  // namespace vellicor
