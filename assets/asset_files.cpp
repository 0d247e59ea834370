/*
 * Turns in-memory pictures and 16-bit samples into file bytes. The BMP, DDS and WAV writers each
 * build the whole little-endian file in a ByteWriter and pass it to Save, which writes it in one
 * call and throws on failure. PNG instead streams rows through libpng. Every writer converts
 * colour channels with ToByte, so all formats round and clamp the same way.
 */
#include "asset_files.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cmath>
#include <fstream>
#include <stdexcept>
#include <string>

namespace vellicor::assets {

Colour Mix(const Colour& a, const Colour& b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

Colour Over(const Colour& top, const Colour& bottom) {
  // Example: a half-transparent top over an opaque bottom gives alpha 1, and each channel becomes
  // 0.5 of top plus 0.5 of bottom.
  const double alpha = top.a + bottom.a * (1 - top.a);
  // When both colours are fully transparent, this returns transparent black instead of dividing by
  // zero.
  if (alpha <= 0) return {0, 0, 0, 0};
  auto channel = [&](double t, double b) {
    return (t * top.a + b * bottom.a * (1 - top.a)) / alpha;
  };
  return {channel(top.r, bottom.r), channel(top.g, bottom.g), channel(top.b, bottom.b), alpha};
}

Image::Image(int width, int height, Colour fill)
    : width_(width),
      height_(height),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill) {}

std::uint8_t ToByte(double value) {
  // Example: 0.5 becomes 127.5, and lround rounds half away from zero to 128. A value of -0.2
  // clamps to 0 and 1.3 clamps to 255.
  return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
}

namespace {

class ByteWriter {
 public:
  // Writes the low byte first, which is the little-endian order the BMP, DDS and WAV headers need.
  // Bits above 16 are dropped.
  void U16(std::uint32_t v) {
    bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
  }
  void U32(std::uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  // Copies exactly four characters, so callers must pass four-letter literals such as "RIFF".
  void Tag(const char* tag) { bytes.insert(bytes.end(), tag, tag + 4); }
  void Byte(std::uint8_t v) { bytes.push_back(v); }
  std::vector<std::uint8_t> bytes;
};

void Save(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // The stream is checked after the write, so a failed open and a short write both end in
  // runtime_error.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

void WriteBmp(const std::filesystem::path& path, const Image& image, int bitsPerPixel) {
  const int bytesPerPixel = bitsPerPixel / 8;
  // Rows are padded to a multiple of 4 bytes. Example: width 5 at 24 bits is 15 bytes, and (15 +
  // 3) & ~3 gives 16.
  const std::uint32_t rowBytes =
      (static_cast<std::uint32_t>(image.Width() * bytesPerPixel) + 3u) & ~3u;
  const std::uint32_t pixelBytes = rowBytes * static_cast<std::uint32_t>(image.Height());
  // The 14-byte file header plus the 40-byte info header. Pixel data starts right after them, so
  // this is also the offset written below.
  const std::uint32_t headerBytes = 14 + 40;
  ByteWriter w;
  w.Byte('B');
  w.Byte('M');
  w.U32(headerBytes + pixelBytes);
  w.U32(0);  // reserved
  w.U32(headerBytes);
  w.U32(40);  // BITMAPINFOHEADER
  w.U32(static_cast<std::uint32_t>(image.Width()));
  w.U32(static_cast<std::uint32_t>(image.Height()));  // positive: bottom-up
  w.U16(1);                                            // planes
  w.U16(static_cast<std::uint32_t>(bitsPerPixel));
  w.U32(0);  // BI_RGB
  w.U32(pixelBytes);
  w.U32(2835);  // 72 dots per inch
  w.U32(2835);
  w.U32(0);
  w.U32(0);
  // Writes the image's last row first, because a positive height means bottom-up storage.
  for (int y = image.Height() - 1; y >= 0; --y) {
    const std::size_t rowStart = w.bytes.size();
    for (int x = 0; x < image.Width(); ++x) {
      const Colour& c = image.At(x, y);
      w.Byte(ToByte(c.b));
      w.Byte(ToByte(c.g));
      w.Byte(ToByte(c.r));
      if (bytesPerPixel == 4) w.Byte(ToByte(c.a));
    }
    while (w.bytes.size() - rowStart < rowBytes) w.Byte(0);
  }
  Save(path, w.bytes);
}

}  // namespace

void WriteBmp24(const std::filesystem::path& path, const Image& image) {
  WriteBmp(path, image, 24);
}

void WriteBmp32(const std::filesystem::path& path, const Image& image) {
  WriteBmp(path, image, 32);
}

void WritePng(const std::filesystem::path& path, const Image& image) {
  std::vector<std::uint8_t> rgba;
  // Packs the pixels top-down at width × 4 bytes per row, the layout png_write_row reads for 8-bit
  // RGBA.
  rgba.reserve(static_cast<std::size_t>(image.Width()) * image.Height() * 4);
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) {
      const Colour& c = image.At(x, y);
      for (double v : {c.r, c.g, c.b, c.a}) rgba.push_back(ToByte(v));
    }
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) throw std::runtime_error("cannot write " + path.string());
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  // libpng longjmps back here on any later error. The structs and the file are released before the
  // throw.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    throw std::runtime_error("cannot write " + path.string());
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.Width()),
               static_cast<png_uint_32>(image.Height()), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < image.Height(); ++y) {
    png_write_row(png, rgba.data() + static_cast<std::size_t>(y) * image.Width() * 4);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // The fclose result is checked because buffered data can still fail to flush on close.
  if (std::fclose(file) != 0) throw std::runtime_error("cannot write " + path.string());
}

void WriteDds(const std::filesystem::path& path, const Image& image) {
  // These flags mark which header fields hold valid values.
  constexpr std::uint32_t kCaps = 0x1, kHeight = 0x2, kWidth = 0x4, kPitch = 0x8,
                          kPixelFormat = 0x1000;
  constexpr std::uint32_t kAlphaPixels = 0x1, kRgb = 0x40;
  constexpr std::uint32_t kCapsTexture = 0x1000;
  ByteWriter w;
  w.Tag("DDS ");
  // The header size, not counting the four-byte "DDS " tag.
  w.U32(124);
  w.U32(kCaps | kHeight | kWidth | kPitch | kPixelFormat);
  w.U32(static_cast<std::uint32_t>(image.Height()));
  w.U32(static_cast<std::uint32_t>(image.Width()));
  w.U32(static_cast<std::uint32_t>(image.Width()) * 4);  // pitch
  w.U32(0);                                               // depth
  w.U32(0);                                               // mip levels: one
  for (int i = 0; i < 11; ++i) w.U32(0);                  // reserved
  w.U32(32);                                              // pixel format size
  w.U32(kRgb | kAlphaPixels);
  w.U32(0);  // no FourCC
  // 32 bits per pixel. The masks put red in bits 16–23, so each little-endian pixel is stored as
  // the bytes B, G, R, A, matching the loop below.
  w.U32(32);
  w.U32(0x00FF0000);  // red mask
  w.U32(0x0000FF00);
  w.U32(0x000000FF);
  w.U32(0xFF000000);  // alpha mask
  w.U32(kCapsTexture);
  for (int i = 0; i < 4; ++i) w.U32(0);  // caps 2..4, reserved
  // Rows are written top-down with no padding, since the pitch is exactly width × 4.
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) {
      const Colour& c = image.At(x, y);
      w.Byte(ToByte(c.b));
      w.Byte(ToByte(c.g));
      w.Byte(ToByte(c.r));
      w.Byte(ToByte(c.a));
    }
  }
  Save(path, w.bytes);
}

void WriteWav(const std::filesystem::path& path, const std::vector<std::int16_t>& samples,
              int sampleRate) {
  // Two bytes per sample. The size_t product is cut to 32 bits.
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  ByteWriter w;
  w.Tag("RIFF");
  // The RIFF size counts everything after this field: "WAVE" (4), the fmt chunk (24) and the data
  // chunk header (8), which makes 36, plus the data.
  w.U32(36 + dataBytes);
  w.Tag("WAVE");
  w.Tag("fmt ");
  w.U32(16);
  w.U16(1);  // PCM
  w.U16(1);  // mono
  w.U32(static_cast<std::uint32_t>(sampleRate));
  w.U32(static_cast<std::uint32_t>(sampleRate) * 2);  // bytes per second
  w.U16(2);                                            // block align
  w.U16(16);
  w.Tag("data");
  w.U32(dataBytes);
  // The cast keeps the two's-complement bits, so -1 is written as FF FF.
  for (std::int16_t s : samples) w.U16(static_cast<std::uint16_t>(s));
  Save(path, w.bytes);
}

}  // namespace vellicor::assets
