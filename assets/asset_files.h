// Pictures and sounds in memory, and the file formats the game reads them
// from: 24- and 32-bit Windows bitmaps, uncompressed A8R8G8B8 DDS textures
// and 16-bit PCM wave files. Every writer gives the same bytes for the same
// input: no dates, no padding garbage.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace vellicor::assets {

// A colour with straight (not premultiplied) alpha, each channel 0..1.
struct Colour {
  double r = 0, g = 0, b = 0, a = 1;
};

// Linear blend: t = 0 gives a, t = 1 gives b (alpha too).
Colour Mix(const Colour& a, const Colour& b, double t);
// Porter-Duff "over" with straight alpha: top laid over bottom.
Colour Over(const Colour& top, const Colour& bottom);

// An RGBA picture, row 0 at the top.
class Image {
 public:
  Image(int width, int height, Colour fill = {0, 0, 0, 0});
  int Width() const { return width_; }
  int Height() const { return height_; }
  const Colour& At(int x, int y) const { return pixels_[Index(x, y)]; }
  Colour& At(int x, int y) { return pixels_[Index(x, y)]; }

 private:
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(x);
  }
  int width_;
  int height_;
  std::vector<Colour> pixels_;
};

// Channel value 0..1 to a byte, rounded to nearest and clamped.
std::uint8_t ToByte(double value);

// Windows bitmap, bottom-up rows, BITMAPINFOHEADER. 24-bit drops alpha;
// 32-bit keeps it in the fourth byte of each pixel (B, G, R, A order).
void WriteBmp24(const std::filesystem::path& path, const Image& image);
void WriteBmp32(const std::filesystem::path& path, const Image& image);
// DDS texture, one level, uncompressed 32-bit A8R8G8B8, top-down rows.
void WriteDds(const std::filesystem::path& path, const Image& image);
// PNG, 8 bits per channel with alpha (the desktop's icons).
void WritePng(const std::filesystem::path& path, const Image& image);
// Mono 16-bit PCM wave file.
void WriteWav(const std::filesystem::path& path, const std::vector<std::int16_t>& samples,
              int sampleRate);

}  // namespace vellicor::assets
