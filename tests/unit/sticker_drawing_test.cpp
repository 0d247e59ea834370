/*
 * Tests that ScreenSticker keeps its picture at the file's own size and draws through a Sprite,
 * and that a missing picture surfaces the loader's error naming the file. The fixture writes an
 * 8x4 solid-colour DDS into a per-process temporary folder and removes the folder afterwards.
 * Draws counts the recorded device calls whose names begin with "Draw".
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "picture_files.h"
#include "core/error.h"
#include "testing/recording_device.h"
#include "platform/sprite.h"
#include "view/screen_sticker.h"

namespace vellicor {
namespace {

namespace fs = std::filesystem;

class StickerDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps the folders of test processes running side by side apart.
    folder_ = fs::path(::testing::TempDir()) / ("vellicor-sticker-" + std::to_string(::getpid()));
    // Larger than the sticker's box: only its top-left part is shown.
    testing_pictures::WriteDds(folder_ / "Foul.dds", 8, 4, [](int, int) { return 0xFF00FF00u; });
  }
  void TearDown() override { fs::remove_all(folder_); }

  int Draws() const {
    int n = 0;
    // rfind(prefix, 0) == 0 is a starts-with test, so every call whose name begins with Draw
    // counts; the bool adds as 0 or 1.
    for (const DeviceCall& call : device_.Calls()) n += call.name.rfind("Draw", 0) == 0;
    return n;
  }

  fs::path folder_;
  RecordingDevice device_;
};

TEST_F(StickerDrawing, LoadsThePictureAsItIsAndDrawsInItsColour) {
  ScreenSticker sticker;
  // The box is 6x3 at (10, 20), so the source rectangle is cut to 6x3 while the texture stays 8x4.
  sticker.CreateSticker((folder_ / "Foul.dds").string(), Format::A8R8G8B8, 10, 20, 6, 3, 0xFFFFFFFFu, device_);
  ASSERT_TRUE(sticker.Texture);
  EXPECT_EQ(sticker.Texture->Width(), 8u);  // not rescaled to the box
  EXPECT_EQ(sticker.SourceRect.right, 6);
  EXPECT_EQ(sticker.SourceRect.bottom, 3);
  EXPECT_FALSE(sticker.Visible);

  Sprite sprite(device_);
  device_.ClearCalls();
  sprite.Begin();
  // Not hovered yet, so the base colour is drawn.
  sticker.DrawSticker(sprite, 1000.0);
  EXPECT_EQ(sticker.DrawColour, 0xFFFFFFFFu);
  // Hovered with no pulse set: both ends are transparent black.
  sticker.HitTest(10, 20);
  // Its top-left corner counts as inside, so the sticker is now hovered.
  sticker.DrawSticker(sprite, 1000.0);
  EXPECT_EQ(sticker.DrawColour, 0u);
  sprite.End();
  // Visible stays false, yet each DrawSticker call issued one draw.
  EXPECT_EQ(Draws(), 2);
}

TEST_F(StickerDrawing, AMissingPictureRaisesTheLoadersError) {
  ScreenSticker sticker;
  try {
    sticker.CreateSticker((folder_ / "Wins.dds").string(), Format::A8R8G8B8, 0, 0, 6, 3, 0xFFFFFFFFu, device_);
    FAIL() << "no error";
  } catch (const GameError& error) {
    // The description must carry the file name.
    EXPECT_NE(std::string(error.Description()).find("Wins.dds"), std::string::npos) << error.Description();
  }
}

}  // namespace
}  // namespace vellicor
