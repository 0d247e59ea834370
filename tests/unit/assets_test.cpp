// The generated assets: each file opens, has the size and format the game
// relies on, looks the way its users expect (alpha where it must be, the
// mask matching the diamond, seamless tiles, sounds that start and end on
// silence), and two runs of the generator give the same bytes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t U16(const std::vector<std::uint8_t>& b, std::size_t at) {
  if (at + 2 > b.size()) throw std::runtime_error("truncated");
  return b[at] | (b[at + 1] << 8);
}

std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return U16(b, at) | (U16(b, at + 2) << 16);
}

struct Pixel {
  int r, g, b, a;
};

struct Picture {
  int width = 0, height = 0, bits = 0;
  std::vector<Pixel> pixels;  // row 0 at the top
  const Pixel& At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
  bool HasAlphaRange() const {
    bool clear = false, opaque = false;
    for (const Pixel& p : pixels) {
      clear = clear || p.a == 0;
      opaque = opaque || p.a == 255;
    }
    return clear && opaque;
  }
};

// A strict reader of the one bitmap layout the generator writes.
Picture ReadBmp(const fs::path& path) {
  const auto b = ReadBytes(path);
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') throw std::runtime_error("not a bitmap");
  Picture p;
  const std::uint32_t offset = U32(b, 10);
  EXPECT_EQ(U32(b, 14), 40u) << path;  // BITMAPINFOHEADER
  p.width = static_cast<int>(U32(b, 18));
  p.height = static_cast<int>(U32(b, 22));  // positive: bottom-up
  EXPECT_EQ(U16(b, 26), 1u);
  p.bits = static_cast<int>(U16(b, 28));
  EXPECT_EQ(U32(b, 30), 0u) << path;  // BI_RGB
  const int bytes = p.bits / 8;
  const std::size_t row = (static_cast<std::size_t>(p.width * bytes) + 3) & ~std::size_t{3};
  if (p.height <= 0 || (bytes != 3 && bytes != 4) || offset + row * p.height > b.size())
    throw std::runtime_error("bad bitmap " + path.string());
  EXPECT_EQ(U32(b, 2), b.size()) << path;
  for (int y = 0; y < p.height; ++y) {
    const std::size_t start = offset + row * static_cast<std::size_t>(p.height - 1 - y);
    for (int x = 0; x < p.width; ++x) {
      const std::size_t at = start + static_cast<std::size_t>(x * bytes);
      p.pixels.push_back({b[at + 2], b[at + 1], b[at], bytes == 4 ? b[at + 3] : 255});
    }
  }
  return p;
}

// Uncompressed A8R8G8B8 DDS only.
Picture ReadDds(const fs::path& path) {
  const auto b = ReadBytes(path);
  if (b.size() < 128 || std::string(b.begin(), b.begin() + 4) != "DDS ")
    throw std::runtime_error("not a DDS file");
  EXPECT_EQ(U32(b, 4), 124u);
  Picture p;
  p.height = static_cast<int>(U32(b, 12));
  p.width = static_cast<int>(U32(b, 16));
  EXPECT_EQ(U32(b, 76), 32u);      // pixel format size
  EXPECT_EQ(U32(b, 80), 0x41u);    // RGB with alpha, no FourCC
  p.bits = static_cast<int>(U32(b, 88));
  EXPECT_EQ(p.bits, 32);
  EXPECT_EQ(U32(b, 92), 0x00FF0000u);
  EXPECT_EQ(U32(b, 96), 0x0000FF00u);
  EXPECT_EQ(U32(b, 100), 0x000000FFu);
  EXPECT_EQ(U32(b, 104), 0xFF000000u);
  const std::size_t need = 128 + static_cast<std::size_t>(p.width) * p.height * 4;
  if (b.size() != need) throw std::runtime_error("bad DDS size " + path.string());
  for (std::size_t at = 128; at < need; at += 4) p.pixels.push_back({b[at + 2], b[at + 1], b[at], b[at + 3]});
  return p;
}

struct Wave {
  int channels = 0, rate = 0, bits = 0;
  std::vector<int> samples;
};

Wave ReadWav(const fs::path& path) {
  const auto b = ReadBytes(path);
  if (b.size() < 44 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
      std::string(b.begin() + 8, b.begin() + 16) != "WAVEfmt ")
    throw std::runtime_error("not a wave file");
  EXPECT_EQ(U16(b, 20), 1u);  // PCM
  Wave w;
  w.channels = static_cast<int>(U16(b, 22));
  w.rate = static_cast<int>(U32(b, 24));
  w.bits = static_cast<int>(U16(b, 34));
  if (std::string(b.begin() + 36, b.begin() + 40) != "data") throw std::runtime_error("no data");
  const std::uint32_t bytes = U32(b, 40);
  if (44 + bytes != b.size()) throw std::runtime_error("bad data size");
  for (std::size_t at = 44; at < b.size(); at += 2)
    w.samples.push_back(static_cast<std::int16_t>(U16(b, at)));
  return w;
}

std::vector<std::string> AllFiles() {
  std::vector<std::string> files = {
      "TableTop.bmp", "TexWood.bmp", "BlackHole.dds", "Arrow.dds", "PowerRange.bmp",
      "PowerIndicator.bmp", "PowerIndicatorMask.bmp", "Panel.bmp", "Icon.bmp",
      "BBH.wav", "BTH.wav", "PH.wav", "CBL.wav"};
  for (const char* m : {"Player1", "Player2", "FreeBall", "EightBall", "Wins", "Breaks", "Foul",
                        "ChooseColour", "Red", "Yellow", "PushOut", "TwoFouls", "Solids", "Stripes"})
    files.push_back(std::string("Messages/") + m + ".dds");
  for (int n = 1; n <= 15; ++n) files.push_back("Ball Numbers/Ball" + std::to_string(n) + ".bmp");
  for (int n = 1; n <= 15; ++n) files.push_back("Ball Numbers/Standard/Ball" + std::to_string(n) + ".bmp");
  return files;
}

void RunGenerator(const fs::path& folder) {
  const std::string command = std::string("'") + VELLICOR_ASSET_GENERATOR + "' '" + folder.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

class GeneratedAssets : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = new fs::path(fs::temp_directory_path() / ("vellicor-assets-" + std::to_string(getpid())));
    RunGenerator(*root_ / "first");
  }
  static void TearDownTestSuite() {
    fs::remove_all(*root_);
    delete root_;
  }
  static fs::path Path(const std::string& name) { return *root_ / "first" / name; }

  static fs::path* root_;
};

fs::path* GeneratedAssets::root_ = nullptr;

TEST_F(GeneratedAssets, TwoRunsGiveIdenticalFilesAndTheBuildHoldsTheSame) {
  const fs::path second = *root_ / "second";
  RunGenerator(second);
  for (const std::string& name : AllFiles()) {
    const auto bytes = ReadBytes(Path(name));
    EXPECT_FALSE(bytes.empty()) << name;
    EXPECT_EQ(bytes, ReadBytes(second / name)) << name;
    EXPECT_EQ(bytes, ReadBytes(fs::path(VELLICOR_BIN_DIR) / name)) << "stale build copy of " << name;
  }
}

TEST_F(GeneratedAssets, PicturesHaveTheirSizesAndFormats) {
  struct Case {
    const char* name;
    int width, height, bits;
  } cases[] = {
      {"TableTop.bmp", 256, 256, 24},  {"TexWood.bmp", 256, 256, 24},
      {"BlackHole.dds", 128, 128, 32}, {"Arrow.dds", 128, 128, 32},
      // The box's own scale and the diamond's drawn size.
      {"PowerRange.bmp", 250, 80, 24}, {"PowerIndicator.bmp", 20, 34, 24},
      {"PowerIndicatorMask.bmp", 20, 34, 24}, {"Panel.bmp", 512, 100, 24},
      {"Icon.bmp", 64, 64, 32},
  };
  for (const Case& c : cases) {
    const std::string name = c.name;
    const Picture p = name.ends_with(".dds") ? ReadDds(Path(name)) : ReadBmp(Path(name));
    EXPECT_EQ(p.width, c.width) << name;
    EXPECT_EQ(p.height, c.height) << name;
    EXPECT_EQ(p.bits, c.bits) << name;
  }
}

// The sticker is drawn as exactly its width x height from the top-left, so
// the text must fill that box and leave its surroundings transparent.
TEST_F(GeneratedAssets, StickersFillTheirBoxesWithAlpha) {
  struct Case {
    const char* name;
    int width, height;
  } cases[] = {{"Player1", 305, 84}, {"Player2", 316, 84}, {"FreeBall", 335, 65},
               {"EightBall", 355, 83}, {"Wins", 176, 64}, {"Breaks", 260, 65},
               {"Foul", 161, 65}, {"ChooseColour", 387, 43}, {"Red", 77, 33},
               {"Yellow", 131, 33}, {"PushOut", 300, 65}, {"TwoFouls", 320, 65}};
  for (const Case& c : cases) {
    const Picture p = ReadDds(Path(std::string("Messages/") + c.name + ".dds"));
    ASSERT_GE(p.width, c.width) << c.name;
    ASSERT_GE(p.height, c.height) << c.name;
    EXPECT_TRUE(p.HasAlphaRange()) << c.name;
    EXPECT_EQ(p.At(0, 0).a, 0) << c.name;
    // The ink reaches well across the box: no tiny text in a large picture.
    int left = c.width, right = -1, top = c.height, bottom = -1;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        if (p.At(x, y).a > 128) {
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    EXPECT_GT(right - left, c.width * 0.7) << c.name;
    EXPECT_GT(bottom - top, c.height * 0.5) << c.name;
  }
  // The colour choices show their own colours.
  auto averageInk = [](const Picture& p) {
    double r = 0, g = 0, b = 0, n = 0;
    for (const Pixel& px : p.pixels)
      if (px.a == 255 && px.r + px.g + px.b > 200) r += px.r, g += px.g, b += px.b, n += 1;
    return std::vector<double>{r / n, g / n, b / n};
  };
  const auto red = averageInk(ReadDds(Path("Messages/Red.dds")));
  EXPECT_GT(red[0], 2 * red[1]);
  const auto yellow = averageInk(ReadDds(Path("Messages/Yellow.dds")));
  EXPECT_GT(yellow[0], 2 * yellow[2]);
  EXPECT_GT(yellow[1], 2 * yellow[2]);
}

TEST_F(GeneratedAssets, PocketAndArrowAlpha) {
  const Picture hole = ReadDds(Path("BlackHole.dds"));
  EXPECT_EQ(hole.At(64, 64).a, 255);
  EXPECT_EQ(hole.At(0, 0).a, 0);
  EXPECT_EQ(hole.At(127, 127).a, 0);
  // A soft rim: partial alpha between the opaque disc and the outside.
  EXPECT_GT(hole.At(126, 64).a, 0);
  EXPECT_LT(hole.At(126, 64).a, 255);

  const Picture arrow = ReadDds(Path("Arrow.dds"));
  EXPECT_TRUE(arrow.HasAlphaRange());
  // Pointing down with its tip on the middle of the bottom edge (the anchor).
  EXPECT_GT(arrow.At(63, 127).a + arrow.At(64, 127).a, 0);
  EXPECT_EQ(arrow.At(20, 127).a, 0);
  EXPECT_EQ(arrow.At(30, 64).a, 255);  // the head is wide near its top
  EXPECT_EQ(arrow.At(20, 10).a, 0);    // the shaft is narrow
  EXPECT_EQ(arrow.At(64, 10).a, 255);
}

TEST_F(GeneratedAssets, BallsShowTheirGroupColourAndAWhiteNumberDisc) {
  for (int n = 1; n <= 15; ++n) {
    const Picture p = ReadBmp(Path("Ball Numbers/Ball" + std::to_string(n) + ".bmp"));
    ASSERT_EQ(p.width, 128);
    ASSERT_EQ(p.height, 128);
    const Pixel body = p.At(10, 64);
    if (n == 8) {
      EXPECT_LT(body.r + body.g + body.b, 100) << n;
    } else if (n == 1 || n == 3 || n == 7 || n == 9 || n == 10 || n == 14 || n == 15) {
      EXPECT_GT(body.r, 150) << n;
      EXPECT_LT(body.g, 60) << n;
    } else {
      EXPECT_GT(body.r, 200) << n;
      EXPECT_GT(body.g, 170) << n;
      EXPECT_LT(body.b, 60) << n;
    }
    // White disc in the middle, above the digits; dark digits at its centre.
    const Pixel disc = p.At(64, 64 - 28);
    EXPECT_GT(std::min({disc.r, disc.g, disc.b}), 240) << n;
    int dark = 0;
    for (int y = 52; y < 76; ++y)
      for (int x = 52; x < 76; ++x) dark += p.At(x, y).r < 60 ? 1 : 0;
    EXPECT_GT(dark, 60) << n;
  }
}

// The standard set: a solid is its colour at the picture's edge as in the
// band through the middle; a stripe is white at the edge and its colour in
// the band; 1 and 9, 3 and 11 share a colour; every ball keeps the white
// disc with dark digits.
TEST_F(GeneratedAssets, StandardBallsAreSolidsTheEightAndStripesInTheirColours) {
  auto picture = [&](int n) { return ReadBmp(Path("Ball Numbers/Standard/Ball" + std::to_string(n) + ".bmp")); };
  auto same = [](const Pixel& a, const Pixel& b) {
    return std::abs(a.r - b.r) < 8 && std::abs(a.g - b.g) < 8 && std::abs(a.b - b.b) < 8;
  };
  for (int n = 1; n <= 15; ++n) {
    const Picture p = picture(n);
    ASSERT_EQ(p.width, 128);
    const Pixel edge = p.At(8, 64), band = p.At(64, 12);
    if (n <= 8) {
      EXPECT_TRUE(same(edge, band)) << n;
      EXPECT_LT(std::min({edge.r, edge.g, edge.b}), 200) << n;
    } else {
      EXPECT_GT(std::min({edge.r, edge.g, edge.b}), 240) << n;
      EXPECT_TRUE(same(band, picture(n - 8).At(8, 64))) << n;
    }
    if (n == 8) EXPECT_LT(edge.r + edge.g + edge.b, 100);
    EXPECT_GT(std::min({p.At(64, 64 - 28).r, p.At(64, 64 - 28).g, p.At(64, 64 - 28).b}), 240) << n;
    int dark = 0;
    for (int y = 52; y < 76; ++y)
      for (int x = 52; x < 76; ++x) dark += p.At(x, y).r < 60 ? 1 : 0;
    EXPECT_GT(dark, 60) << n;
  }
  EXPECT_FALSE(same(picture(1).At(8, 64), picture(2).At(8, 64)));
}

// Painted OR-then-AND, the two pictures must agree on every pixel: black in
// the mask exactly where the diamond picture is white.
TEST_F(GeneratedAssets, DiamondMaskMatchesTheDiamondPixelForPixel) {
  const Picture diamond = ReadBmp(Path("PowerIndicator.bmp"));
  const Picture mask = ReadBmp(Path("PowerIndicatorMask.bmp"));
  ASSERT_EQ(diamond.width, mask.width);
  ASSERT_EQ(diamond.height, mask.height);
  int inside = 0;
  for (int y = 0; y < mask.height; ++y) {
    for (int x = 0; x < mask.width; ++x) {
      const Pixel m = mask.At(x, y), d = diamond.At(x, y);
      ASSERT_TRUE(m.r == m.g && m.g == m.b && (m.r == 0 || m.r == 255)) << x << "," << y;
      const bool white = d.r == 255 && d.g == 255 && d.b == 255;
      EXPECT_EQ(m.r == 0, white) << x << "," << y;
      inside += m.r == 255 ? 1 : 0;
    }
  }
  EXPECT_GT(inside, 20 * 34 / 3);
}

// Repeated 10 x 20 times, an edge must continue into the opposite edge as
// smoothly as neighbouring columns continue into each other.
TEST_F(GeneratedAssets, TableTexturesTileWithoutSeams) {
  for (const char* name : {"TableTop.bmp", "TexWood.bmp"}) {
    const Picture p = ReadBmp(Path(name));
    auto columnStep = [&](int a, int b) {
      double sum = 0;
      for (int y = 0; y < p.height; ++y)
        sum += std::abs(p.At(a, y).r - p.At(b, y).r) + std::abs(p.At(a, y).g - p.At(b, y).g);
      return sum / p.height;
    };
    auto rowStep = [&](int a, int b) {
      double sum = 0;
      for (int x = 0; x < p.width; ++x)
        sum += std::abs(p.At(x, a).r - p.At(x, b).r) + std::abs(p.At(x, a).g - p.At(x, b).g);
      return sum / p.width;
    };
    double insideColumns = 0, insideRows = 0;
    for (int i = 0; i + 1 < p.width; ++i) insideColumns += columnStep(i, i + 1) / (p.width - 1);
    for (int i = 0; i + 1 < p.height; ++i) insideRows += rowStep(i, i + 1) / (p.height - 1);
    // Factor 1.5: pixel noise makes single steps vary; a seam is several times larger.
    EXPECT_LT(columnStep(p.width - 1, 0), 1.5 * insideColumns) << name;
    EXPECT_LT(rowStep(p.height - 1, 0), 1.5 * insideRows) << name;
  }
  const Picture cloth = ReadBmp(Path("TableTop.bmp"));
  const Pixel c = cloth.At(100, 100);
  EXPECT_GT(c.g, 2 * c.r);
  const Picture wood = ReadBmp(Path("TexWood.bmp"));
  const Pixel w = wood.At(100, 100);
  EXPECT_GT(w.r, w.g);
  EXPECT_GT(w.g, w.b);
}

TEST_F(GeneratedAssets, IconHasAlphaAndPanelIsLight) {
  const Picture icon = ReadBmp(Path("Icon.bmp"));
  EXPECT_EQ(icon.At(0, 0).a, 0);
  EXPECT_EQ(icon.At(32, 32).a, 255);
  // The dark grey labels are read over the panel.
  const Picture panel = ReadBmp(Path("Panel.bmp"));
  const Pixel p = panel.At(256, 50);
  EXPECT_GT(p.r + p.g + p.b, 3 * 150);
}

TEST_F(GeneratedAssets, SoundsAreShortCleanMonoPcm) {
  struct Case {
    const char* name;
    double minSeconds, maxSeconds;
  } cases[] = {{"BBH.wav", 0.05, 0.2}, {"BTH.wav", 0.1, 0.4}, {"PH.wav", 0.2, 0.6},
               {"CBL.wav", 0.05, 0.2}};
  for (const Case& c : cases) {
    const Wave w = ReadWav(Path(c.name));
    EXPECT_EQ(w.channels, 1) << c.name;
    EXPECT_EQ(w.rate, 44100) << c.name;
    EXPECT_EQ(w.bits, 16) << c.name;
    const double seconds = static_cast<double>(w.samples.size()) / w.rate;
    EXPECT_GE(seconds, c.minSeconds) << c.name;
    EXPECT_LE(seconds, c.maxSeconds) << c.name;
    int peak = 0;
    for (int s : w.samples) peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 32767 / 2) << c.name;  // loud enough to hear at -30 dB
    EXPECT_LT(peak, 32767) << c.name;      // never clipped
    // No click: silence at both ends, and the first and last millisecond
    // stay well below the peak.
    EXPECT_EQ(w.samples.front(), 0) << c.name;
    EXPECT_EQ(w.samples.back(), 0) << c.name;
    int ends = 0;
    for (std::size_t i = 0; i < 10; ++i)
      ends = std::max({ends, std::abs(w.samples[i]), std::abs(w.samples[w.samples.size() - 1 - i])});
    EXPECT_LT(ends, peak / 4) << c.name;
  }
  // The thud is darker than the click: fewer zero crossings per second.
  auto crossings = [](const Wave& w) {
    int n = 0;
    for (std::size_t i = 1; i < w.samples.size(); ++i)
      n += (w.samples[i - 1] < 0) != (w.samples[i] < 0) ? 1 : 0;
    return n / (static_cast<double>(w.samples.size()) / w.rate);
  };
  EXPECT_LT(crossings(ReadWav(Path("BTH.wav"))), crossings(ReadWav(Path("BBH.wav"))) / 3);
}

}  // namespace
