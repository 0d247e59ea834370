/*
 * Decodes BMP and DDS pictures into top-row-first packed ARGB, choosing the format by the leading
 * magic bytes. Every offset goes through a Reader, which throws via Malformed before any byte past
 * the end is touched. Callers check whole pixel ranges with Need once, then read raw pointers from
 * At. Uncompressed pixels of both formats go through DecodeMasked, which takes per-channel bit
 * masks. DXT blocks go through DecodeDxt with ColourTable and Mix. The texture helpers read the
 * file, decode it, adjust alpha where asked and hand the pixels to the device.
 */
#include "platform/image_file.h"

#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "core/error.h"
#include "core/text.h"

namespace vellicor {

namespace {

// Every decode failure ends here, so each error names the file or label and the reason.
[[noreturn]] void Malformed(const std::string& name, const std::string& reason) {
  throw GameError(kPlatformError, name + ": " + reason);
}

// Little-endian reads that refuse to go past the end of the bytes.
class Reader {
 public:
  // Keeps references only, so the bytes and the name must outlive the Reader; DecodeImage holds
  // both for the whole decode.
  Reader(const std::vector<std::uint8_t>& bytes, const std::string& name) : bytes_(bytes), name_(name) {}
  std::size_t Size() const { return bytes_.size(); }
  void Need(std::size_t offset, std::size_t count, const char* what) const {
    // The offset test runs first so that size - offset cannot wrap. With 10 bytes, offset 8 and
    // count 4, 4 > 2 throws, and offset 12 throws on the first test.
    if (offset > bytes_.size() || count > bytes_.size() - offset) {
      Malformed(name_, std::string("file is truncated (") + what + " needs " + std::to_string(count) +
                           " bytes at offset " + std::to_string(offset) + ", file has " +
                           std::to_string(bytes_.size()) + ")");
    }
  }
  std::uint16_t U16(std::size_t at, const char* what) const {
    Need(at, 2, what);
    return static_cast<std::uint16_t>(bytes_[at] | bytes_[at + 1] << 8);
  }
  std::uint32_t U32(std::size_t at, const char* what) const {
    Need(at, 4, what);
    // Each byte is widened before shifting, so a top byte of 0x80 or more lands in bit 31 of an
    // unsigned value, not in the sign bit of an int.
    return static_cast<std::uint32_t>(bytes_[at]) | static_cast<std::uint32_t>(bytes_[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes_[at + 2]) << 16 | static_cast<std::uint32_t>(bytes_[at + 3]) << 24;
  }
  // This read is unchecked; callers must have covered the range with Need first.
  const std::uint8_t* At(std::size_t at) const { return bytes_.data() + at; }

 private:
  const std::vector<std::uint8_t>& bytes_;
  const std::string& name_;
};

// The cap keeps width × height × 4 bytes at 1 GiB or less before anything is allocated.
void CheckSize(std::uint64_t width, std::uint64_t height, const std::string& name) {
  if (width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide) {
    Malformed(name, "picture size " + std::to_string(width) + " x " + std::to_string(height) +
                        " is not possible");
  }
}

// One channel picked out by a bit mask, scaled to 0..255.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint32_t max = 0;
  // For example, mask 0x0000F800 gives shift 11 and max 31.
  explicit Channel(std::uint32_t m) : mask(m) {
    if (m) {
      shift = std::countr_zero(m);
      max = m >> shift;
    }
  }
  std::uint32_t Get(std::uint32_t pixel, std::uint32_t missing) const {
    // An absent channel yields the caller's default: 255 for alpha, 0 for colours.
    if (!mask) return missing;
    const std::uint32_t v = (pixel & mask) >> shift;
    // This scales to 0..255 with rounding: v 31 of 31 gives 255, and v 16 gives (4080 + 15) / 31 =
    // 132.
    return (v * 255 + max / 2) / max;
  }
};

// Packed pixels of 24 or 32 bits through channel masks.
void DecodeMasked(const Reader& in, std::size_t offset, std::uint32_t width, std::uint32_t height,
                  std::uint32_t bits, std::size_t rowStride, bool bottomUp, std::uint32_t r, std::uint32_t g,
                  std::uint32_t b, std::uint32_t a, Image& image) {
  const Channel red(r), green(g), blue(b), alpha(a);
  const std::uint32_t bytesPerPixel = bits / 8;
  image.Width = width;
  image.Height = height;
  // The buffer is sized up front so rows can be filled in either order.
  image.Pixels.resize(static_cast<std::size_t>(width) * height);
  for (std::uint32_t row = 0; row < height; ++row) {
    const std::uint8_t* src = in.At(offset + static_cast<std::size_t>(row) * rowStride);
    // In a bottom-up file the first stored row is the last image row; with height 3, row 0 goes to
    // row 2.
    const std::uint32_t destRow = bottomUp ? height - 1 - row : row;
    std::uint32_t* dest = &image.Pixels[static_cast<std::size_t>(destRow) * width];
    for (std::uint32_t x = 0; x < width; ++x, src += bytesPerPixel) {
      // A 24-bit pixel yields only three bytes, so a mask reaching the top byte reads zero there.
      std::uint32_t p = src[0] | src[1] << 8 | src[2] << 16;
      if (bytesPerPixel == 4) p |= static_cast<std::uint32_t>(src[3]) << 24;
      dest[x] = alpha.Get(p, 255) << 24 | red.Get(p, 0) << 16 | green.Get(p, 0) << 8 | blue.Get(p, 0);
    }
  }
}

Image DecodeBmp(const Reader& in, const std::string& name) {
  // The info header starts at byte 14, after the 14-byte file header; the pixel data offset sits
  // at byte 10.
  const std::uint32_t pixelOffset = in.U32(10, "BMP file header");
  const std::uint32_t headerSize = in.U32(14, "BMP info header");
  if (headerSize < 40 || headerSize > 124) {
    Malformed(name, "unsupported BMP info header of " + std::to_string(headerSize) + " bytes");
  }
  // The whole declared info header must be in the file, not just the fields read below.
  in.Need(14, headerSize, "BMP info header");
  const auto width = static_cast<std::int32_t>(in.U32(18, "BMP width"));
  const auto height = static_cast<std::int32_t>(in.U32(22, "BMP height"));
  const std::uint16_t planes = in.U16(26, "BMP planes");
  const std::uint16_t bits = in.U16(28, "BMP bit count");
  const std::uint32_t compression = in.U32(30, "BMP compression");
  if (planes != 1) Malformed(name, "BMP plane count " + std::to_string(planes) + " is not 1");
  if (bits != 24 && bits != 32) Malformed(name, "unsupported BMP bit depth " + std::to_string(bits));
  // A negative height means top-down. INT32_MIN is refused because its negation does not fit in an
  // int32.
  if (width <= 0 || height == 0 || height == INT32_MIN) {
    Malformed(name, "picture size " + std::to_string(width) + " x " + std::to_string(height) + " is not possible");
  }
  const bool bottomUp = height > 0;
  const std::uint32_t w = static_cast<std::uint32_t>(width);
  const std::uint32_t h = bottomUp ? static_cast<std::uint32_t>(height) : static_cast<std::uint32_t>(-height);
  CheckSize(w, h, name);

  // These are the default masks for plain pixels: blue in the low byte, then green, then red, with
  // no alpha.
  std::uint32_t r = 0x00FF0000, g = 0x0000FF00, b = 0x000000FF, a = 0;
  bool useAlphaByte = false;
  if (compression == 3 || compression == 6) {  // bit fields (with alpha)
    if (bits != 32) Malformed(name, "BMP bit fields need 32 bits per pixel");
    // Right after the 40-byte part of the header, inside it or not.
    constexpr std::size_t masks = 14 + 40;
    r = in.U32(masks, "BMP colour masks");
    g = in.U32(masks + 4, "BMP colour masks");
    b = in.U32(masks + 8, "BMP colour masks");
    if (headerSize >= 56 || compression == 6) a = in.U32(masks + 12, "BMP alpha mask");
  } else if (compression == 0) {
    // A plain 32-bit BMP takes its fourth byte as alpha, subject to the all-zero check below.
    useAlphaByte = bits == 32;
    if (useAlphaByte) a = 0xFF000000;
  } else {
    Malformed(name, "unsupported BMP compression " + std::to_string(compression));
  }

  // Rows are padded to a multiple of 4 bytes. With width 3 at 24 bits, (72 + 31) / 32 × 4 = 12
  // bytes: 9 of pixels and 3 of padding.
  const std::size_t rowStride = (static_cast<std::size_t>(w) * bits + 31) / 32 * 4;
  in.Need(pixelOffset, rowStride * h, "BMP pixel data");
  Image image;
  DecodeMasked(in, pixelOffset, w, h, bits, rowStride, bottomUp, r, g, b, a, image);
  if (useAlphaByte) {
    // Most writers leave the fourth byte of a plain 32-bit BMP at zero: such a
    // picture is opaque, not invisible.
    bool anyAlpha = false;
    for (std::uint32_t p : image.Pixels) anyAlpha |= (p >> 24) != 0;
    if (!anyAlpha) {
      for (std::uint32_t& p : image.Pixels) p |= 0xFF000000u;
    }
  }
  return image;
}

// Top bits are repeated into the low ones so the extremes map exactly: red 31 becomes 248 | 7 =
// 255, red 16 becomes 132, and green 63 becomes 255.
std::uint32_t Expand565(std::uint16_t c) {
  const std::uint32_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
  return (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
}

// This is a weighted average of the blue, green and red bytes only, so callers add alpha. For
// blue, Mix(0xFF, 0x00, 2, 1) gives 510 / 3 = 170.
std::uint32_t Mix(std::uint32_t c0, std::uint32_t c1, std::uint32_t w0, std::uint32_t w1) {
  std::uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const std::uint32_t v = (((c0 >> shift) & 0xFF) * w0 + ((c1 >> shift) & 0xFF) * w1) / (w0 + w1);
    out |= v << shift;
  }
  return out;
}

// The four colours of a colour block, alpha 255 (index 3 of a three-colour
// DXT1 block is transparent black).
void ColourTable(const std::uint8_t* block, bool allowThreeColour, std::uint32_t table[4]) {
  const std::uint16_t c0 = static_cast<std::uint16_t>(block[0] | block[1] << 8);
  const std::uint16_t c1 = static_cast<std::uint16_t>(block[2] | block[3] << 8);
  const std::uint32_t e0 = Expand565(c0), e1 = Expand565(c1);
  table[0] = 0xFF000000u | e0;
  table[1] = 0xFF000000u | e1;
  // The raw 16-bit endpoint values decide the mode. DXT3 and DXT5 always use four colours.
  if (c0 > c1 || !allowThreeColour) {
    table[2] = 0xFF000000u | Mix(e0, e1, 2, 1);
    table[3] = 0xFF000000u | Mix(e0, e1, 1, 2);
  } else {
    table[2] = 0xFF000000u | Mix(e0, e1, 1, 1);
    table[3] = 0;
  }
}

Image DecodeDxt(const Reader& in, std::size_t offset, std::uint32_t w, std::uint32_t h, int kind,
                const std::string& name) {
  // Block counts round up, so a width of 5 needs 2 blocks. Pixels past the edge are skipped when
  // the blocks are written out.
  const std::uint32_t blocksX = (w + 3) / 4, blocksY = (h + 3) / 4;
  // A DXT1 block is colour only. DXT3 and DXT5 blocks put 8 bytes of alpha before their 8-byte
  // colour block.
  const std::size_t blockBytes = kind == 1 ? 8 : 16;
  in.Need(offset, blockBytes * blocksX * blocksY, "DDS compressed pixel data");
  (void)name;
  Image image;
  image.Width = w;
  image.Height = h;
  image.Pixels.resize(static_cast<std::size_t>(w) * h);
  for (std::uint32_t by = 0; by < blocksY; ++by) {
    for (std::uint32_t bx = 0; bx < blocksX; ++bx) {
      const std::uint8_t* block = in.At(offset + (static_cast<std::size_t>(by) * blocksX + bx) * blockBytes);
      const std::uint8_t* colour = kind == 1 ? block : block + 8;
      std::uint32_t table[4];
      ColourTable(colour, kind == 1, table);
      // The block has 2 bits per pixel, with pixel i = py × 4 + px at bits 2i.
      const std::uint32_t indices = colour[4] | colour[5] << 8 | colour[6] << 16 | static_cast<std::uint32_t>(colour[7]) << 24;
      std::uint32_t alphas[8] = {};
      std::uint64_t alphaBits = 0;
      if (kind == 5) {
        const std::uint32_t a0 = block[0], a1 = block[1];
        alphas[0] = a0;
        alphas[1] = a1;
        if (a0 > a1) {
          // This gives eight steps. With a0 = 255 and a1 = 0, alphas[2] = 6 × 255 / 7 = 218.
          for (std::uint32_t i = 1; i < 7; ++i) alphas[i + 1] = ((7 - i) * a0 + i * a1) / 7;
        } else {
          // This gives six steps between the endpoints, plus fixed 0 and 255 in the last two
          // slots.
          for (std::uint32_t i = 1; i < 5; ++i) alphas[i + 1] = ((5 - i) * a0 + i * a1) / 5;
          alphas[6] = 0;
          alphas[7] = 255;
        }
        // These are 48 bits of 3-bit alpha indices from block bytes 2..7.
        for (int i = 0; i < 6; ++i) alphaBits |= static_cast<std::uint64_t>(block[2 + i]) << (8 * i);
      } else if (kind == 3) {
        // DXT3 stores an explicit 4-bit alpha per pixel, 64 bits in all.
        for (int i = 0; i < 8; ++i) alphaBits |= static_cast<std::uint64_t>(block[i]) << (8 * i);
      }
      for (std::uint32_t py = 0; py < 4; ++py) {
        for (std::uint32_t px = 0; px < 4; ++px) {
          const std::uint32_t x = bx * 4 + px, y = by * 4 + py;
          if (x >= w || y >= h) continue;
          const std::uint32_t i = py * 4 + px;
          std::uint32_t p = table[(indices >> (2 * i)) & 3];
          if (kind == 3) {
            const std::uint32_t a4 = static_cast<std::uint32_t>(alphaBits >> (4 * i)) & 15;
            // Multiplying by 17 stretches 0..15 to 0..255; 15 × 17 = 255.
            p = (p & 0x00FFFFFFu) | (a4 * 17) << 24;
          } else if (kind == 5) {
            p = (p & 0x00FFFFFFu) | alphas[(alphaBits >> (3 * i)) & 7] << 24;
          }
          image.Pixels[static_cast<std::size_t>(y) * w + x] = p;
        }
      }
    }
  }
  return image;
}

Image DecodeDds(const Reader& in, const std::string& name) {
  // This offset counts the four magic bytes, so the header size field is at 4 and the header spans
  // bytes 4..127.
  const std::uint32_t headerSize = in.U32(4, "DDS header");
  if (headerSize != 124) Malformed(name, "DDS header size " + std::to_string(headerSize) + " is not 124");
  in.Need(4, 124, "DDS header");
  // The header stores height before width.
  const std::uint32_t height = in.U32(12, "DDS height");
  const std::uint32_t width = in.U32(16, "DDS width");
  CheckSize(width, height, name);
  const std::uint32_t pfSize = in.U32(76, "DDS pixel format");
  const std::uint32_t pfFlags = in.U32(80, "DDS pixel format");
  const std::uint32_t fourCC = in.U32(84, "DDS pixel format");
  if (pfSize != 32) Malformed(name, "DDS pixel format size " + std::to_string(pfSize) + " is not 32");
  constexpr std::uint32_t kAlphaPixels = 0x1, kFourCC = 0x4, kRgb = 0x40;
  // The 4 magic bytes plus the 124-byte header; the top-level pixels start right after.
  constexpr std::size_t kData = 128;
  if (pfFlags & kFourCC) {
    // All four bytes, a NUL among them included: the code is raw file content.
    const char code[4] = {static_cast<char>(fourCC), static_cast<char>(fourCC >> 8),
                          static_cast<char>(fourCC >> 16), static_cast<char>(fourCC >> 24)};
    const std::string_view text(code, 4);
    if (text == "DXT1") return DecodeDxt(in, kData, width, height, 1, name);
    if (text == "DXT3") return DecodeDxt(in, kData, width, height, 3, name);
    if (text == "DXT5") return DecodeDxt(in, kData, width, height, 5, name);
    Malformed(name, "unsupported DDS compression \"" + EscapeText(text) + "\"");
  }
  if (!(pfFlags & kRgb)) Malformed(name, "unsupported DDS pixel format (neither RGB nor compressed)");
  const std::uint32_t bits = in.U32(88, "DDS bit count");
  if (bits != 24 && bits != 32) Malformed(name, "unsupported DDS bit depth " + std::to_string(bits));
  const std::uint32_t r = in.U32(92, "DDS masks"), g = in.U32(96, "DDS masks"), b = in.U32(100, "DDS masks");
  // Without the alpha flag the alpha channel is absent, so Channel yields 255 and the picture is
  // opaque.
  const std::uint32_t a = (pfFlags & kAlphaPixels) ? in.U32(104, "DDS masks") : 0;
  if (r == 0 && g == 0 && b == 0) Malformed(name, "DDS colour masks are all zero");
  // Rows here are not padded: width 3 at 24 bits is 9 bytes per row.
  const std::size_t rowStride = static_cast<std::size_t>(width) * (bits / 8);
  in.Need(kData, rowStride * height, "DDS pixel data");
  Image image;
  // Rows are always taken top row first.
  DecodeMasked(in, kData, width, height, bits, rowStride, false, r, g, b, a, image);
  return image;
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
  // A folder opens as a stream too, and then claims a size no file has.
  std::error_code ignored;
  // The error code is ignored, so a failed check falls through to the open below, which reports
  // its own failure.
  if (std::filesystem::is_directory(path, ignored)) throw GameError(kPlatformError, path + ": is a directory");
  // Opening at the end lets tellg give the size directly.
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) throw GameError(kPlatformError, path + ": file cannot be opened");
  const std::streamoff size = file.tellg();
  // No picture the game loads comes near this; a larger file is not one of ours.
  constexpr std::streamoff kLimit = std::streamoff(1) << 30;
  // A negative result means tellg failed.
  if (size < 0 || size > kLimit) throw GameError(kPlatformError, path + ": file size is not plausible");
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  file.seekg(0);
  // An empty file skips the read and yields an empty vector, which DecodeImage reports as
  // truncated.
  if (size > 0 && !file.read(reinterpret_cast<char*>(bytes.data()), size)) {
    throw GameError(kPlatformError, path + ": file cannot be read");
  }
  return bytes;
}

}  // namespace

Image DecodeImage(const std::vector<std::uint8_t>& bytes, const std::string& name) {
  const Reader in(bytes, name);
  // BMP needs 2 magic bytes and DDS needs 4. Anything shorter than 4 that is not BMP gets the
  // truncation message rather than "wrong magic".
  if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return DecodeBmp(in, name);
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "DDS ", 4) == 0) return DecodeDds(in, name);
  if (bytes.size() < 4) Malformed(name, "file is truncated (" + std::to_string(bytes.size()) + " bytes)");
  Malformed(name, "not a BMP or DDS picture (wrong magic)");
}

// The path doubles as the name in every error message.
Image LoadImageFile(const std::string& path) { return DecodeImage(ReadWholeFile(path), path); }

std::unique_ptr<Texture> CreateTextureFromFile(Device& device, const std::string& path) {
  const Image image = LoadImageFile(path);
  return device.CreateTexture(image.Width, image.Height, image.Pixels.data());
}

std::unique_ptr<Texture> CreateTextureFromFileEx(Device& device, const std::string& path, Format format,
                                                 ImageInfo* info) {
  // Unsupported formats throw before the file is read.
  if (format != Format::A8R8G8B8 && format != Format::X8R8G8B8) {
    throw GameError(kPlatformError, path + ": texture format " +
                                         std::to_string(static_cast<std::uint32_t>(format)) + " is not supported");
  }
  Image image = LoadImageFile(path);
  if (format == Format::X8R8G8B8) {
    // X8R8G8B8 forces every alpha to 255, whatever the file held.
    for (std::uint32_t& p : image.Pixels) p |= 0xFF000000u;
  }
  // info is written only after a successful decode.
  if (info) *info = ImageInfo{image.Width, image.Height};
  return device.CreateTexture(image.Width, image.Height, image.Pixels.data());
}

}  // namespace vellicor
