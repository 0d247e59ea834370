// The frame tool end to end: its example scenes against reference frames,
// and its refusal of bad input.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vellicor {
namespace {

namespace fs = std::filesystem;

const std::string kTool = std::string(VELLICOR_BIN_DIR) + "/vellicor-shot";
const fs::path kTests = VELLICOR_TESTS_DIR;

struct Picture {
  std::uint32_t width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
};

Picture ReadPng(const fs::path& path) {
  Picture picture;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
  image.format = PNG_FORMAT_RGB;
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) return {};
  picture.width = image.width;
  picture.height = image.height;
  return picture;
}

class ShotTool : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(::testing::TempDir()) / ("vellicor-shot-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Exit status of the tool; its standard error goes to errors_. shellPrefix
  // runs first in the same shell (limits for the tool).
  int Run(const fs::path& scenario, const fs::path& out, const std::string& tool = kTool,
          const std::string& shellPrefix = "") {
    const fs::path errors = folder_ / "stderr.txt";
    const std::string command = shellPrefix + "'" + tool + "' '" + scenario.string() + "' '" + out.string() +
                                "' 2>'" + errors.string() + "'";
    const int status = std::system(command.c_str());
    std::ifstream in(errors);
    errors_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path folder_;
  std::string errors_;
};

TEST_F(ShotTool, ExampleScenesMatchTheirReferenceFrames) {
  const struct {
    const char* scene;
    const char* reference;
  } cases[] = {{"break", "break_play_camera"},
               {"ball_in_hand", "ball_in_hand_top_camera"},
               // Nine-ball wears the standard set in both looks.
               {"nine_rack", "nine_rack"},
               // The modern look: the room and the lamp, the cue drawn back at
               // half strength with the ghost ball on the rack, a cut's ghost
               // ball and the object ball's line, nine-ball's rack.
               {"modern_break", "modern_break"},
               {"modern_top", "modern_top"},
               {"modern_cue_half", "modern_cue_half"},
               {"modern_ghost", "modern_ghost"},
               {"modern_nine_rack", "modern_nine_rack"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene);
    const fs::path out = folder_ / (std::string(c.scene) + ".png");
    ASSERT_EQ(Run(kTests / "scenes" / (std::string(c.scene) + ".json"), out), 0) << errors_;
    const Picture frame = ReadPng(out);
    const Picture reference = ReadPng(kTests / "reference" / (std::string(c.reference) + ".png"));
    ASSERT_EQ(frame.width, reference.width);
    ASSERT_EQ(frame.height, reference.height);
    ASSERT_FALSE(frame.rgb.empty());
    // Another renderer may round, filter and rasterise edges differently:
    // allow small differences everywhere and large ones on a few edge pixels,
    // but a missing or moved object changes thousands of pixels by far more.
    long total = 0, far = 0;
    for (std::size_t i = 0; i < frame.rgb.size(); ++i) {
      const int d = std::abs(frame.rgb[i] - reference.rgb[i]);
      total += d;
      if (d > 48) ++far;
    }
    EXPECT_LT(static_cast<double>(total) / static_cast<double>(frame.rgb.size()), 2.0);
    EXPECT_LT(static_cast<double>(far) / static_cast<double>(frame.rgb.size()), 0.005);
  }
  // The third scene at least renders.
  EXPECT_EQ(Run(kTests / "scenes" / "named_pocket.json", folder_ / "named.png"), 0) << errors_;
}

// The modern look's room leaves nothing of the view to the background it is
// cleared to, wherever the play camera may stand: low at the rail, far in a
// corner, over the foot of the table, looking up at the lamp, and the top
// camera over the ceiling.
TEST_F(ShotTool, TheModernRoomLeavesNoBackground) {
  const struct {
    const char* where;
    const char* camera;
  } cases[] = {
      {"behind the cue ball", R"("active": 1, "eye": [0, 0.5, -2], "target": [0, 0.1, -1])"},
      {"low at the side rail", R"("active": 1, "eye": [1.1, 0.15, 0.4], "target": [0, 0.05, 0])"},
      {"far in a corner", R"("active": 1, "eye": [3.5, 1.6, 4.2], "target": [0, 0, 0])"},
      {"over the foot, looking back", R"("active": 1, "eye": [0.4, 0.9, 2.8], "target": [0, 0.05, -1])"},
      {"looking up at the lamp", R"("active": 1, "eye": [0.8, 0.3, -1.5], "target": [0, 1.6, 0.2])"},
      {"high over a corner pocket", R"("active": 1, "eye": [1.6, 2.7, -3.2], "target": [0.8, 0, -1.8])"},
      {"the top camera", R"("active": 2, "eye": [0, 3, 0], "target": [0, 0, 0], "up": [1, 0, 0])"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    const std::string camera(c.camera);
    const fs::path scene = folder_ / "room.json";
    std::ofstream(scene) << R"({"rack": 0.5, "style": "modern", "camera": {)" << camera
                         << (camera.find("up") == std::string::npos ? R"(, "up": [0, 1, 0]})" : "}") << "}";
    const fs::path out = folder_ / "room.png";
    ASSERT_EQ(Run(scene, out), 0) << errors_;
    const Picture frame = ReadPng(out);
    ASSERT_FALSE(frame.rgb.empty());
    // The background, exactly: the room's shadow colour (22, 17, 14).
    long background = 0;
    for (std::size_t i = 0; i + 2 < frame.rgb.size(); i += 3) {
      if (frame.rgb[i] == 22 && frame.rgb[i + 1] == 17 && frame.rgb[i + 2] == 14) ++background;
    }
    EXPECT_EQ(background, 0);
  }
}

TEST_F(ShotTool, BadInputIsRefusedWithOneLineAndNoPicture) {
  const std::string cases[] = {
      "{\"rack\": 0.5",                                 // invalid JSON
      "{\"stickers\": [11]}",                           // no such sticker
      "{\"stickers\": 3}",
      "{\"view\": [0, 424]}",
      "{\"view\": [766]}",
      "{\"simulate_ticks\": -1}",
      "{\"camera\": {\"eye\": [0, 3, 0], \"target\": [0, 0, 0], \"up\": [0, 1, 0]}}",  // up along the view
      "{\"camera\": {\"active\": 3, \"eye\": [0, 3, 0], \"target\": [0, 0, 0], \"up\": [1, 0, 0]}}",
      "{\"camera\": {\"eye\": [0, 3, 0]}}",
      "{\"arrow\": {\"position\": [0, \"a\", 0]}}",
      "{\"arrow\": {}}",
      "{\"balls\": [{\"ball\": 16}]}",                  // the shared scenario checks
      "{\"colour\": 1}",
      "{\"style\": \"fancy\"}",                        // the looks
      "{\"style\": 1}",
      "{\"cue\": {\"power\": 100}}",                   // beyond the indicator
      "{\"cue\": {\"power\": 2, \"elevation\": 1}}",
      "{\"cue\": 2}",
      // Keys whose bytes would break the line or cut it short.
      "{\"camera\": {\"ey\\u000ae\": [0, 3, 0]}}",
      "{\"cal\\u000aty\": 1}",
      "{\"balls\": [{\"ball\": 1, \"sp\\u0000in\": 1}]}",
      // Nesting deep enough to overflow the stack of any recursive reader.
      "{\"camera\": " + std::string(100000, '{') + std::string(100000, '}') + "}",
      "{\"view\": " + std::string(1000000, '[') + std::string(1000000, ']') + "}",
      // A ball off the table, at an absurd speed.
      "{\"balls\": [{\"ball\": 0, \"position\": [3.4e38, 0.05, 0], \"velocity\": [3.4e38, 0, 0]}]}",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text.substr(0, 80));
    const fs::path scenario = folder_ / "bad.json";
    std::ofstream(scenario) << text;
    const fs::path out = folder_ / "bad.png";
    EXPECT_EQ(Run(scenario, out), 2);
    EXPECT_FALSE(fs::exists(out));
    ASSERT_FALSE(errors_.empty());
    EXPECT_EQ(errors_.find('\n'), errors_.size() - 1) << errors_;
  }
  EXPECT_EQ(Run(folder_ / "no-such-scene.json", folder_ / "none.png"), 2);
  EXPECT_FALSE(fs::exists(folder_ / "none.png"));
  // Inputs that are not a scenario file: each says why on one line.
  fs::create_directories(folder_ / "folder.json");
  const struct {
    fs::path scenario;
    const char* reason;
  } inputs[] = {{folder_ / "folder.json", "folder.json: is a directory"},
                {"/dev/zero", "/dev/zero: is not a regular file"},
                {"/dev/null", "/dev/null: is not a regular file"},
                {folder_ / "fifo.json", "fifo.json: is not a regular file"}};
  ASSERT_EQ(mkfifo((folder_ / "fifo.json").c_str(), 0600), 0);
  for (const auto& input : inputs) {
    SCOPED_TRACE(input.scenario);
    EXPECT_EQ(Run(input.scenario, folder_ / "none.png"), 2);
    EXPECT_FALSE(fs::exists(folder_ / "none.png"));
    EXPECT_EQ(errors_.find('\n'), errors_.size() - 1) << errors_;
    EXPECT_NE(errors_.find(input.reason), std::string::npos) << errors_;
  }
}

// Paths come from outside: a line feed or an escape sequence in one is
// quoted escaped, never printed raw.
TEST_F(ShotTool, PathsArePrintedEscaped) {
  const fs::path scene = kTests / "scenes" / "break.json";
  const fs::path rawFolder = folder_ / "no\n\033[31mred";
  const struct {
    fs::path scenario, out;
    int status;
    const char* escaped;
  } cases[] = {{rawFolder / "scene.json", folder_ / "frame.png", 2, "no\\n\\x1b[31mred/scene.json"},
               {scene, rawFolder / "frame.png", 1, "no\\n\\x1b[31mred/frame.png"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.escaped);
    EXPECT_EQ(Run(c.scenario, c.out), c.status);
    EXPECT_EQ(errors_.find('\n'), errors_.size() - 1) << errors_;
    EXPECT_EQ(errors_.find('\033'), std::string::npos) << errors_;
    EXPECT_NE(errors_.find(c.escaped), std::string::npos) << errors_;
  }
}

// A picture missing beside the tool: the one line names the creation step
// and the file behind it, as the game's own log does.
TEST_F(ShotTool, MissingPictureIsNamedOnOneLine) {
  const struct {
    const char* file;
    const char* step;
  } cases[] = {{"Ball Numbers/Ball3.bmp", "Unable to create Balls: "},
               {"Arrow.dds", "Unable to create a billboard: "}};
  const fs::path bin = VELLICOR_BIN_DIR;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const fs::path copy = folder_ / "bin";
    fs::remove_all(copy);
    fs::create_directories(copy);
    for (const auto& entry : fs::directory_iterator(bin)) {
      const fs::path name = entry.path().filename();
      if (entry.is_directory() || name == "vellicor-shot" || name.extension() == ".bmp" ||
          name.extension() == ".dds" || name.extension() == ".wav") {
        fs::copy(entry.path(), copy / name, fs::copy_options::recursive);
      }
    }
    fs::remove(copy / c.file);
    const fs::path out = folder_ / "frame.png";
    EXPECT_EQ(Run(kTests / "scenes" / "break.json", out, (copy / "vellicor-shot").string()), 1);
    EXPECT_FALSE(fs::exists(out));
    EXPECT_EQ(errors_.find('\n'), errors_.size() - 1) << errors_;
    EXPECT_NE(errors_.find(std::string(c.step) + (copy / c.file).string()), std::string::npos) << errors_;
  }
}

// A picture that cannot be written whole (here a file-size limit, as a full
// disk would) leaves neither a truncated file nor a stray temporary one, and
// a picture already there stays as it was.
TEST_F(ShotTool, FailedWriteLeavesNoPartialPicture) {
  const fs::path out = folder_ / "frame.png";
  // 20 blocks of 512 or 1024 bytes: far below the frame's PNG. The limit
  // with its signal ignored by the shell, and with the signal left as it is
  // (the tool itself lets the write fail then).
  for (const std::string limit : {"ulimit -f 20; trap '' XFSZ; ", "ulimit -f 1; "}) {
    SCOPED_TRACE(limit);
    std::ofstream(out) << "earlier picture";
    EXPECT_EQ(Run(kTests / "scenes" / "break.json", out, kTool, limit), 1);
    EXPECT_EQ(errors_.find('\n'), errors_.size() - 1) << errors_;
    EXPECT_NE(errors_.find("PNG cannot be written (File too large)"), std::string::npos) << errors_;
    std::ifstream in(out);
    const std::string kept{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(kept, "earlier picture");
    for (const auto& entry : fs::directory_iterator(folder_)) {
      EXPECT_TRUE(entry.path().filename() == "frame.png" || entry.path().filename() == "stderr.txt")
          << entry.path();
    }
  }
}

}  // namespace
}  // namespace vellicor
