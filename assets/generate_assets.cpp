// Writes every texture, picture and sound the game loads into one folder
// (the build's bin folder, beside the executable), under the names the game
// opens. Run at build time: `vellicor-generate-assets <folder>`.
//
// Everything is computed from fixed seeds and one Debian font, so two runs
// give byte-identical files.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <numbers>
#include <string>
#include <string_view>

#include "asset_files.h"
#include "asset_sounds.h"
#include "glyph_text.h"
#include "procedural.h"

namespace vellicor::assets {
namespace {

namespace fs = std::filesystem;

constexpr Colour kWhite{1, 1, 1, 1};
constexpr Colour kBlack{0, 0, 0, 1};
constexpr Colour kClear{0, 0, 0, 0};

Colour Rgb(int r, int g, int b, double a = 1) { return {r / 255.0, g / 255.0, b / 255.0, a}; }

Colour Scaled(const Colour& c, double factor) {
  return {c.r * factor, c.g * factor, c.b * factor, c.a};
}

Colour WithAlpha(Colour c, double a) {
  c.a = a;
  return c;
}

// Share of the pixel (px, py) that lies inside a shape, from n x n samples.
double Coverage(const std::function<bool(double, double)>& inside, int px, int py, int n = 4) {
  int hits = 0;
  for (int sy = 0; sy < n; ++sy)
    for (int sx = 0; sx < n; ++sx)
      if (inside(px + (sx + 0.5) / n, py + (sy + 0.5) / n)) ++hits;
  return static_cast<double>(hits) / (n * n);
}

// ---------------------------------------------------------------------------
// Table textures. Both repeat 10 x 20 times, so every feature uses noise
// whose lattice period divides the picture: no seam, and low-frequency
// variation kept faint so the repetition does not show as a grid.

Image ClothPicture() {
  const int size = 256;
  Image image(size, size);
  const Colour base = Rgb(24, 112, 52);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double u = static_cast<double>(x) / size, v = static_cast<double>(y) / size;
      const double broad = TileFractal(u, v, 4, 4, 3, 101) - 0.5;
      // The nap: fibres laid along the table, longer than they are wide.
      const double nap = TileFractal(u, v, 128, 16, 2, 202) - 0.5;
      const double grain = Unit(Hash64(303 + static_cast<std::uint64_t>(y * size + x))) - 0.5;
      image.At(x, y) = Scaled(base, 1 + 0.05 * broad + 0.10 * nap + 0.06 * grain);
    }
  }
  return image;
}

Image WoodPicture() {
  const int size = 256;
  Image image(size, size);
  const Colour light = Rgb(196, 132, 78), dark = Rgb(128, 72, 36);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double u = static_cast<double>(x) / size, v = static_cast<double>(y) / size;
      // Grain runs down the picture (along the rails); the warp bends the
      // rings; whole numbers of rings per picture keep the edges meeting.
      const double warp = TileFractal(u, v, 3, 2, 3, 404) - 0.5;
      const double ring = 0.5 + 0.5 * std::sin(2 * std::numbers::pi * (7 * u + 0.9 * warp));
      const double late = std::pow(ring, 3);
      const double fibre = TileFractal(u, v, 128, 4, 2, 505) - 0.5;
      const double speck = Unit(Hash64(606 + static_cast<std::uint64_t>(y * size + x))) - 0.5;
      Colour c = Mix(light, dark, 0.65 * late + 0.15 * (TileFractal(u, v, 4, 2, 2, 707)));
      image.At(x, y) = Scaled(c, 1 + 0.16 * fibre + 0.04 * speck);
    }
  }
  return image;
}

// Only the alpha is seen: opaque disc filling the square, soft rim.
Image PocketPicture() {
  const int size = 128;
  Image image(size, size);
  const double centre = size / 2.0, radius = size / 2.0, soft = 8;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double d = std::hypot(x + 0.5 - centre, y + 0.5 - centre);
      const double t = std::clamp((radius - d) / soft, 0.0, 1.0);
      image.At(x, y) = {0, 0, 0, t * t * (3 - 2 * t)};
    }
  }
  return image;
}

// An arrow pointing down whose tip touches the bottom edge: the billboard's
// anchor is the middle of that edge.
Image ArrowPicture() {
  const int size = 128;
  Image image(size, size);
  const double mid = size / 2.0;
  const double shaftHalf = 14, headHalf = 46, headTop = 58;
  // Inside the shape by at least d pixels.
  auto insideBy = [&](double x, double y, double d) {
    const double dx = std::fabs(x - mid);
    const bool shaft = y >= 4 + d && y <= headTop + 1 && dx <= shaftHalf - d;
    // Head: triangle (mid +- headHalf, headTop) to (mid, size).
    const double slope = headHalf / (size - headTop);
    const double edge = (size - y) * slope;
    const double slant = std::sqrt(1 + slope * slope);
    const bool head = y >= headTop + d && dx <= edge - d * slant;
    return shaft || head;
  };
  const Colour fill = Rgb(255, 214, 40), shade = Rgb(230, 140, 10), rim = Rgb(50, 25, 0);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double a = Coverage([&](double sx, double sy) { return insideBy(sx, sy, 0); }, x, y);
      if (a <= 0) continue;
      const double inner = Coverage([&](double sx, double sy) { return insideBy(sx, sy, 6); }, x, y);
      const Colour body = Mix(fill, shade, static_cast<double>(y) / size);
      image.At(x, y) = WithAlpha(Mix(rim, body, inner), a);
    }
  }
  return image;
}

// ---------------------------------------------------------------------------
// Text pictures.

// Fits the text into w x h, centred, with a dark outline and a soft drop
// shadow so it reads over the cloth; the fill runs from `top` to `bottom`.
Image TextPicture(const GlyphFont& font, const std::string& text, int w, int h, Colour top,
                  Colour bottom, Colour outline, Colour background = kClear) {
  const int rim = std::max(2, static_cast<int>(std::lround(h * 0.06)));
  const int drop = std::max(1, rim / 2);
  const TextMask mask = font.RenderToFit(text, w - 2 * rim - drop - 2, h - 2 * rim - drop - 2);
  const int left = (w - drop - mask.width) / 2, topRow = (h - drop - mask.height) / 2;
  auto fillAt = [&](int x, int y) { return mask.At(x - left, y - topRow); };
  auto rimAt = [&](int x, int y) {
    double best = 0;
    for (int dy = -rim - 1; dy <= rim + 1; ++dy) {
      for (int dx = -rim - 1; dx <= rim + 1; ++dx) {
        const double weight = std::clamp(rim + 0.5 - std::hypot(dx, dy), 0.0, 1.0);
        if (weight > 0) best = std::max(best, weight * fillAt(x + dx, y + dy));
      }
    }
    return best;
  };
  Image image(w, h, background);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const double shadow = rimAt(x - drop, y - drop) * 0.55;
      const double edge = rimAt(x, y);
      const double ink = fillAt(x, y);
      Colour c = Over(WithAlpha(kBlack, shadow), image.At(x, y));
      c = Over(WithAlpha(outline, edge), c);
      const double t = mask.height > 1 ? std::clamp(static_cast<double>(y - topRow) / mask.height, 0.0, 1.0) : 0;
      c = Over(WithAlpha(Mix(top, bottom, t), ink), c);
      image.At(x, y) = c;
    }
  }
  return image;
}

struct StickerRow {
  const char* file;
  const char* text;
  int width, height;  // pixels, as the game draws it
  Colour top, bottom;
};

void WriteStickers(const GlyphFont& font, const fs::path& folder) {
  const Colour white = Rgb(255, 255, 255), silver = Rgb(200, 210, 225);
  const Colour gold = Rgb(255, 236, 120), amber = Rgb(240, 160, 20);
  const StickerRow rows[] = {
      {"Player1.dds", "Player 1", 305, 84, white, silver},
      {"Player2.dds", "Player 2", 316, 84, white, silver},
      {"FreeBall.dds", "Free Ball", 335, 65, Rgb(170, 255, 170), Rgb(60, 200, 80)},
      {"EightBall.dds", "Eight Ball", 355, 83, white, silver},
      {"Wins.dds", "Wins!", 176, 64, gold, amber},
      {"Breaks.dds", "Breaks", 260, 65, white, silver},
      {"Foul.dds", "Foul!", 161, 65, Rgb(255, 170, 120), Rgb(230, 40, 20)},
      {"ChooseColour.dds", "Choose your colour", 387, 43, white, silver},
      {"Red.dds", "Red", 77, 33, Rgb(255, 90, 80), Rgb(210, 20, 20)},
      {"Yellow.dds", "Yellow", 131, 33, Rgb(255, 245, 120), Rgb(245, 200, 0)},
      // The modern look's groups in the same places and sizes.
      {"Solids.dds", "Solids", 77, 33, white, silver},
      {"Stripes.dds", "Stripes", 131, 33, white, silver},
      // Nine-ball's: a push-out played, and the warning after two fouls.
      {"PushOut.dds", "Push Out", 300, 65, Rgb(170, 220, 255), Rgb(40, 120, 230)},
      {"TwoFouls.dds", "Two Fouls", 320, 65, Rgb(255, 170, 120), Rgb(230, 40, 20)},
  };
  for (const StickerRow& row : rows) {
    WriteDds(folder / row.file,
             TextPicture(font, row.text, row.width, row.height, row.top, row.bottom, Rgb(20, 20, 20)));
  }
}

// ---------------------------------------------------------------------------
// Ball pictures: projected along the ball's axis onto both halves, so the
// middle of the picture lands on the poles and only the inscribed circle is
// ever seen. The number disc sits in the middle.

Colour BallColour(int n) {
  if (n == 8) return Rgb(18, 18, 20);
  const bool red = n == 1 || n == 3 || n == 7 || n == 9 || n == 10 || n == 14 || n == 15;
  return red ? Rgb(200, 24, 28) : Rgb(250, 204, 24);
}

Image BallPicture(const GlyphFont& font, int n) {
  const int size = 128;
  const double centre = size / 2.0, discRadius = size * 0.25;
  const Colour colour = BallColour(n);
  Image image(size, size, colour);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double a = Coverage(
          [&](double sx, double sy) { return std::hypot(sx - centre, sy - centre) <= discRadius; },
          x, y);
      image.At(x, y) = Mix(colour, kWhite, a);
    }
  }
  const int box = static_cast<int>(discRadius * (n >= 10 ? 1.35 : 1.1));
  const TextMask digits = font.RenderToFit(std::to_string(n), box, static_cast<int>(discRadius * 1.1));
  const int left = static_cast<int>(centre) - digits.width / 2;
  const int top = static_cast<int>(centre) - digits.height / 2;
  for (int y = 0; y < digits.height; ++y)
    for (int x = 0; x < digits.width; ++x)
      image.At(left + x, top + y) = Mix(image.At(left + x, top + y), Rgb(10, 10, 10), digits.At(x, y));
  return image;
}

// The standard set: solids 1 to 7 in their colours, the black 8, and the
// stripes 9 to 15 in the colours of 1 to 7. A stripe is a band round the
// ball through both number discs: in the picture's projection, a vertical
// band through the middle.
Colour StandardBallColour(int n) {
  static const Colour kColours[] = {Rgb(250, 200, 20), Rgb(20, 60, 190),  Rgb(210, 30, 30), Rgb(100, 40, 150),
                                    Rgb(245, 110, 20), Rgb(20, 130, 60),  Rgb(130, 25, 30), Rgb(18, 18, 20)};
  return kColours[(n - 1) % 8];
}

Image StandardBallPicture(const GlyphFont& font, int n) {
  const int size = 128;
  const double centre = size / 2.0, discRadius = size * 0.25, bandHalf = size * 0.3;
  const Colour colour = StandardBallColour(n);
  const bool stripe = n > 8;
  Image image(size, size, colour);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double band =
          stripe ? 1 - Coverage([&](double sx, double) { return std::fabs(sx - centre) <= bandHalf; }, x, y) : 0;
      const double disc = Coverage(
          [&](double sx, double sy) { return std::hypot(sx - centre, sy - centre) <= discRadius; }, x, y);
      image.At(x, y) = Mix(Mix(colour, kWhite, band), kWhite, disc);
    }
  }
  const int box = static_cast<int>(discRadius * (n >= 10 ? 1.35 : 1.1));
  const TextMask digits = font.RenderToFit(std::to_string(n), box, static_cast<int>(discRadius * 1.1));
  const int left = static_cast<int>(centre) - digits.width / 2;
  const int top = static_cast<int>(centre) - digits.height / 2;
  for (int y = 0; y < digits.height; ++y)
    for (int x = 0; x < digits.width; ++x)
      image.At(left + x, top + y) = Mix(image.At(left + x, top + y), Rgb(10, 10, 10), digits.At(x, y));
  return image;
}

// ---------------------------------------------------------------------------
// The window's own pictures.

// The power slot, 250 x 80 like the box's own scale: a wedge that grows and
// warms from weak (left) to strong (right) behind the diamond's path.
Image PowerRangePicture(const GlyphFont& font) {
  const int w = 250, h = 80;
  Image image(w, h, Rgb(16, 18, 22));
  const double x0 = 9, x1 = 239, midY = 31;  // the diamond's centre line
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const double a = Coverage(
          [&](double sx, double sy) {
            if (sx < x0 || sx > x1) return false;
            const double half = 2 + 11 * (sx - x0) / (x1 - x0);
            return std::fabs(sy - midY) <= half;
          },
          x, y);
      const double t = std::clamp((x + 0.5 - x0) / (x1 - x0), 0.0, 1.0);
      const Colour warm = t < 0.5 ? Mix(Rgb(40, 200, 60), Rgb(250, 220, 30), t * 2)
                                  : Mix(Rgb(250, 220, 30), Rgb(230, 30, 20), t * 2 - 1);
      image.At(x, y) = Mix(image.At(x, y), warm, a);
    }
  }
  for (int i = 0; i <= 10; ++i) {
    const int x = static_cast<int>(std::lround(x0 + (x1 - x0) * i / 10.0));
    const int length = i % 5 == 0 ? 7 : 4;
    for (int y = 50; y < 50 + length; ++y) image.At(std::min(x, w - 1), y) = Rgb(170, 175, 185);
  }
  auto label = [&](const std::string& text, bool right) {
    const TextMask mask = font.RenderToFit(text, 60, 13);
    const int left = right ? static_cast<int>(x1) - mask.width : static_cast<int>(x0);
    for (int y = 0; y < mask.height; ++y)
      for (int x = 0; x < mask.width; ++x)
        image.At(left + x, 63 + y) = Mix(image.At(left + x, 63 + y), Rgb(200, 205, 215), mask.At(x, y));
  };
  label("Weak", false);
  label("Strong", true);
  return image;
}

// The diamond, 20 x 34 like its drawn size: a hard-edged shape so that the
// mask (white on black) and the picture (colour on white) agree on every
// pixel for the OR-then-AND painting.
bool InDiamond(int x, int y) {
  const double dx = std::fabs(x + 0.5 - 10) / 10, dy = std::fabs(y + 0.5 - 17) / 17;
  return dx + dy <= 1.0;
}

Image PowerIndicatorPicture() {
  Image image(20, 34, kWhite);
  for (int y = 0; y < 34; ++y) {
    for (int x = 0; x < 20; ++x) {
      if (!InDiamond(x, y)) continue;
      // Lit from the upper left: a bevelled jewel, dark at its rim.
      const bool rim = !InDiamond(x - 1, y) || !InDiamond(x + 1, y) || !InDiamond(x, y - 1) ||
                       !InDiamond(x, y + 1);
      const bool lit = (x < 10) == (y < 17);
      Colour c = lit ? Rgb(255, 215, 70) : Rgb(205, 130, 20);
      if (x < 10 && y < 17) c = Rgb(255, 240, 150);
      image.At(x, y) = rim ? Rgb(70, 35, 0) : c;
    }
  }
  return image;
}

Image PowerIndicatorMaskPicture() {
  Image image(20, 34, kBlack);
  for (int y = 0; y < 34; ++y)
    for (int x = 0; x < 20; ++x)
      if (InDiamond(x, y)) image.At(x, y) = kWhite;
  return image;
}

// The bottom panel, 512 x 100: light brushed metal so that the dark grey
// labels read on it, with a bevel.
Image PanelPicture() {
  const int w = 512, h = 100;
  Image image(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const double u = static_cast<double>(x) / w, v = static_cast<double>(y) / h;
      const double brush = TileFractal(u, v, 8, 64, 3, 808) - 0.5;
      const double level = 0.80 - 0.10 * v + 0.07 * brush;
      Colour c{level, level * 1.01, level * 1.04, 1};
      if (x < 2 || y < 2) c = Scaled(c, 1.15);
      if (x >= w - 2 || y >= h - 2) c = Scaled(c, 0.65);
      image.At(x, y) = c;
    }
  }
  return image;
}

// The program icon with alpha: the eight-ball. The window's is 64 x 64; the
// desktop's are the same drawing at its other sizes.
Image IconPicture(const GlyphFont& font, int size = 64) {
  const double scale = size / 64.0;
  const double centre = size / 2.0, radius = size / 2.0 - scale;
  Image image(size, size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double a = Coverage(
          [&](double sx, double sy) { return std::hypot(sx - centre, sy - centre) <= radius; }, x, y);
      if (a <= 0) continue;
      const double dx = x + 0.5 - centre, dy = y + 0.5 - centre;
      const double shade = 1 - 0.5 * std::hypot(dx, dy) / radius;
      const double highlight =
          std::exp(-(std::pow(dx + 0.35 * radius, 2) + std::pow(dy + 0.4 * radius, 2)) /
                   (30.0 * scale * scale));
      Colour c = Mix(Scaled(Rgb(40, 40, 48), shade), kWhite, 0.8 * highlight);
      const double disc = Coverage(
          [&](double sx, double sy) { return std::hypot(sx - centre, sy - centre) <= radius * 0.48; },
          x, y);
      c = Mix(c, Rgb(250, 250, 250), disc);
      image.At(x, y) = WithAlpha(c, a);
    }
  }
  const TextMask eight = font.RenderToFit("8", static_cast<int>(std::lround(20 * scale)),
                                          static_cast<int>(std::lround(22 * scale)));
  const int left = static_cast<int>(centre) - eight.width / 2, top = static_cast<int>(centre) - eight.height / 2;
  for (int y = 0; y < eight.height; ++y)
    for (int x = 0; x < eight.width; ++x)
      image.At(left + x, top + y) = Mix(image.At(left + x, top + y), Rgb(10, 10, 10, 1), eight.At(x, y));
  return image;
}

// The desktop's icons in the hicolor theme's layout: SIZExSIZE/apps/NAME.png.
void GenerateIcons(const fs::path& folder) {
  const GlyphFont bold("DejaVu Sans:bold");
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const std::string edge = std::to_string(size);
    const fs::path apps = folder / (edge + "x" + edge) / "apps";
    fs::create_directories(apps);
    WritePng(apps / "vellicor.png", IconPicture(bold, size));
  }
}

void Generate(const fs::path& folder) {
  fs::create_directories(folder / "Ball Numbers" / "Standard");
  fs::create_directories(folder / "Messages");
  const GlyphFont bold("DejaVu Sans:bold");

  WriteBmp24(folder / "TableTop.bmp", ClothPicture());
  WriteBmp24(folder / "TexWood.bmp", WoodPicture());
  WriteDds(folder / "BlackHole.dds", PocketPicture());
  WriteDds(folder / "Arrow.dds", ArrowPicture());
  for (int n = 1; n <= 15; ++n)
    WriteBmp24(folder / "Ball Numbers" / ("Ball" + std::to_string(n) + ".bmp"), BallPicture(bold, n));
  for (int n = 1; n <= 15; ++n)
    WriteBmp24(folder / "Ball Numbers" / "Standard" / ("Ball" + std::to_string(n) + ".bmp"),
               StandardBallPicture(bold, n));
  WriteStickers(bold, folder / "Messages");
  WriteBmp24(folder / "PowerRange.bmp", PowerRangePicture(bold));
  WriteBmp24(folder / "PowerIndicator.bmp", PowerIndicatorPicture());
  WriteBmp24(folder / "PowerIndicatorMask.bmp", PowerIndicatorMaskPicture());
  WriteBmp24(folder / "Panel.bmp", PanelPicture());
  WriteBmp32(folder / "Icon.bmp", IconPicture(bold));

  WriteWav(folder / "BBH.wav", BallOnBallSound(), kSampleRate);
  WriteWav(folder / "BTH.wav", BallOnCushionSound(), kSampleRate);
  WriteWav(folder / "PH.wav", PocketSound(), kSampleRate);
  WriteWav(folder / "CBL.wav", CueOnBallSound(), kSampleRate);
}

}  // namespace
}  // namespace vellicor::assets

int main(int argc, char** argv) {
  const bool icons = argc == 3 && std::string_view(argv[1]) == "--icons";
  if (argc != 2 && !icons) {
    std::fprintf(stderr, "usage: %s <output folder> | --icons <icon theme folder>\n", argv[0]);
    return 2;
  }
  try {
    if (icons) {
      vellicor::assets::GenerateIcons(argv[2]);
    } else {
      vellicor::assets::Generate(argv[1]);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vellicor-generate-assets: %s\n", e.what());
    return 1;
  }
  return 0;
}
