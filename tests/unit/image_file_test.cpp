// Picture loaders on files written by the test itself: good BMP and DDS
// variants decode to the exact pixels, broken ones fail naming file and reason.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/error.h"
#include "platform/image_file.h"
#include "testing/recording_device.h"

namespace vellicor {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the low 16 bits of v at byte at, low byte first, so 0x1234 becomes 0x34 then 0x12; it
// grows b with zero bytes when it is too short, which lets callers write fields past the current
// end.
void Put16(Bytes& b, std::size_t at, std::uint32_t v) {
  if (b.size() < at + 2) b.resize(at + 2);
  b[at] = v & 0xFF;
  b[at + 1] = (v >> 8) & 0xFF;
}
// Two Put16 calls, low half first, so the word is stored little-endian over four bytes, e.g.
// 0x00FF0000 as 00 00 FF 00; b grows as needed.
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}

// pixels: ARGB, top row first.
Bytes MakeBmp(std::int32_t w, std::int32_t h, int bits, const std::vector<std::uint32_t>& pixels,
              bool withAlphaMask = false) {
  // 40 bytes for the plain info header, 108 for the V4 header that carries the four channel masks
  // written below; pixel data starts after the 14-byte file header and this info header.
  const std::uint32_t header = withAlphaMask ? 108 : 40;
  const std::uint32_t offset = 14 + header;
  // A negative height marks top-down rows; only its magnitude sizes the buffer and counts the
  // rows.
  const std::uint32_t absH = static_cast<std::uint32_t>(h < 0 ? -h : h);
  // Rows are padded to a multiple of 4 bytes: w=3 at 24 bits gives (72+31)/32*4 = 12 bytes (9 of
  // pixels, 3 of padding), and w=4 at 24 bits gives 12 with none.
  const std::uint32_t stride = (static_cast<std::uint32_t>(w) * bits + 31) / 32 * 4;
  // The buffer starts zeroed, so padding and every header field not set below stay 0.
  Bytes b(offset + stride * absH, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, static_cast<std::uint32_t>(b.size()));
  Put32(b, 10, offset);
  Put32(b, 14, header);
  Put32(b, 18, static_cast<std::uint32_t>(w));
  // The cast keeps the two's complement bits, so a height of -2 is stored as 0xFFFFFFFE and reads
  // back negative.
  Put32(b, 22, static_cast<std::uint32_t>(h));
  Put16(b, 26, 1);
  Put16(b, 28, static_cast<std::uint32_t>(bits));
  // Compression 3 takes its channels from the masks that follow in the V4 header; without it, 0
  // means plain BGR(A) bytes.
  Put32(b, 30, withAlphaMask ? 3 : 0);
  if (withAlphaMask) {
    // Red, green, blue and alpha masks that match the ARGB layout of the input pixels, so a loader
    // that honours them returns the same words.
    Put32(b, 54, 0x00FF0000);
    Put32(b, 58, 0x0000FF00);
    Put32(b, 62, 0x000000FF);
    Put32(b, 66, 0xFF000000);
  }
  for (std::uint32_t row = 0; row < absH; ++row) {
    // Bottom-up files (h > 0) store the top picture row last: with absH = 2, picture row 0 goes to
    // file row 1.
    const std::uint32_t fileRow = h > 0 ? absH - 1 - row : row;
    for (std::int32_t x = 0; x < w; ++x) {
      // pixels must hold at least w * absH entries, read top row first whatever the storage order.
      const std::uint32_t p = pixels[row * static_cast<std::uint32_t>(w) + static_cast<std::uint32_t>(x)];
      std::uint8_t* dest = &b[offset + fileRow * stride + static_cast<std::uint32_t>(x) * (bits / 8)];
      // Blue, green, red, then alpha for 32 bits: the ARGB word stored little-endian. For 24 bits
      // the alpha byte of p is dropped, so the loader must supply opacity itself.
      dest[0] = p & 0xFF;
      dest[1] = (p >> 8) & 0xFF;
      dest[2] = (p >> 16) & 0xFF;
      if (bits == 32) dest[3] = p >> 24;
    }
  }
  return b;
}

// Pixel-format flag bits for MakeDds: alpha present, a four-character compression code, and
// uncompressed masked RGB.
constexpr std::uint32_t kAlphaPixels = 0x1, kFourCC = 0x4, kRgb = 0x40;

// Lays out a 128-byte header (4-byte magic plus a 124-byte header) and appends data unchanged;
// fields the tests do not set stay zero.
Bytes MakeDds(std::uint32_t w, std::uint32_t h, std::uint32_t pfFlags, const char* fourCC, std::uint32_t alphaMask,
              const Bytes& data) {
  Bytes b(128, 0);
  std::memcpy(b.data(), "DDS ", 4);
  Put32(b, 4, 124);
  Put32(b, 8, 0x1007);
  // Height is stored before width, the reverse of the parameter order.
  Put32(b, 12, h);
  Put32(b, 16, w);
  Put32(b, 76, 32);
  Put32(b, 80, pfFlags);
  // Copies exactly four bytes, so a code with a NUL or control byte keeps all four; a null pointer
  // leaves the code zero.
  if (fourCC) std::memcpy(&b[84], fourCC, 4);
  // Masks only for uncompressed data: 32 bits per pixel with ARGB channel masks and the given
  // alpha mask, 0 meaning no alpha channel.
  if (pfFlags & kRgb) {
    Put32(b, 88, 32);
    Put32(b, 92, 0x00FF0000);
    Put32(b, 96, 0x0000FF00);
    Put32(b, 100, 0x000000FF);
    Put32(b, 104, alphaMask);
  }
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

// The name is appended directly to TempDir, which ends in a separator; a file of the same name
// from an earlier case or run is overwritten. The write result is not checked, so a failed write
// shows up only as a failed load.
std::string WriteFile(const std::string& name, const Bytes& bytes) {
  const std::string path = ::testing::TempDir() + name;
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
  return path;
}

// Eight opaque, distinct ARGB pixels forming the 4 x 2 picture top row first, so a swapped row or
// channel changes the result.
const std::vector<std::uint32_t> kFour = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFF123456u,
                                          0xFFFFFFFFu, 0xFF000000u, 0xFF808080u, 0xFF010203u};

TEST(ImageFile, BmpVariantsDecodeToTheSamePixelsTopRowFirst) {
  std::vector<std::uint32_t> translucent = kFour;
  // Alpha 0x80 on one pixel checks that 32-bit files keep their fourth byte rather than forcing it
  // opaque.
  translucent[1] = 0x8000FF00u;
  struct Case {
    const char* name;
    Bytes bytes;
    std::vector<std::uint32_t> want;
  } cases[] = {
      {"b24.bmp", MakeBmp(4, 2, 24, kFour), kFour},           // bottom-up, rows padded to 4 bytes
      {"b24td.bmp", MakeBmp(4, -2, 24, kFour), kFour},        // top-down
      {"b24odd.bmp", MakeBmp(3, 1, 24, {1, 2, 3}), {0xFF000001u, 0xFF000002u, 0xFF000003u}},
      {"b32.bmp", MakeBmp(4, 2, 32, translucent), translucent},          // fourth byte is alpha
      {"b32zero.bmp", MakeBmp(4, -2, 32, {0, 0x00FFFFFFu, 0, 0, 0, 0, 0, 0}),  // all-zero fourth byte: opaque
       {0xFF000000u, 0xFFFFFFFFu, 0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u}},
      {"b32mask.bmp", MakeBmp(4, 2, 32, translucent, true), translucent},  // V4 header with masks
  };
  for (const Case& c : cases) {
    const Image image = LoadImageFile(WriteFile(c.name, c.bytes));
    // Width times height must equal the expected pixel count, and the whole pixel vector must
    // match exactly; the case name tags any failure.
    EXPECT_EQ(image.Width * image.Height, c.want.size()) << c.name;
    EXPECT_EQ(image.Pixels, c.want) << c.name;
  }
}

TEST(ImageFile, DdsUncompressedKeepsOrDropsAlphaByItsFlags) {
  Bytes data;
  // Each pixel is pushed little-endian, so the bytes are blue, green, red, alpha: 0x80FF0000 gives
  // 00 00 FF 80.
  for (std::uint32_t p : {0x80FF0000u, 0x00000000u}) {
    for (int i = 0; i < 4; ++i) data.push_back((p >> (8 * i)) & 0xFF);
  }
  // With the alpha flag and an alpha mask, alpha 0x80 is kept and the all-zero pixel stays fully
  // transparent.
  const Image argb = LoadImageFile(WriteFile("argb.dds", MakeDds(2, 1, kRgb | kAlphaPixels, nullptr, 0xFF000000, data)));
  EXPECT_EQ(argb.Pixels, (std::vector<std::uint32_t>{0x80FF0000u, 0x00000000u}));
  // Same bytes without the alpha flag: the fourth byte is replaced by 0xFF, turning 0x80FF0000
  // into 0xFFFF0000 and 0 into 0xFF000000.
  const Image xrgb = LoadImageFile(WriteFile("xrgb.dds", MakeDds(2, 1, kRgb, nullptr, 0, data)));
  EXPECT_EQ(xrgb.Pixels, (std::vector<std::uint32_t>{0xFFFF0000u, 0xFF000000u}));
}

// A colour block: red (0xF800) and blue (0x001F) as colours 0 and 1 (swapped
// for the three-colour form), pixel i of the first row taking index i.
Bytes ColourBlock(bool threeColour) {
  // Only b[4], the index byte of the first row, is set; the other three rows stay 0 and take
  // colour 0 throughout.
  Bytes b(8, 0);
  // In DXT1, colour 0 greater than colour 1 selects the four-colour form. Putting blue (0x001F)
  // first makes colour 0 the smaller one and selects the three-colour form.
  Put16(b, 0, threeColour ? 0x001F : 0xF800);
  Put16(b, 2, threeColour ? 0xF800 : 0x001F);
  // Two-bit indices with pixel 0 in the lowest bits: 0 | 4 | 32 | 192 = 0xE4.
  b[4] = 0 | 1 << 2 | 2 << 4 | 3 << 6;
  return b;
}

TEST(ImageFile, DxtBlocksDecodeColoursAndAlpha) {
  // DXT1, four-colour form; 5 x 3 pixels take 2 x 1 blocks.
  Bytes dxt1 = ColourBlock(false);
  // The second block covers columns 4 to 7, but only column 4 lies inside the 5-pixel width.
  const Bytes second = ColourBlock(true);
  dxt1.insert(dxt1.end(), second.begin(), second.end());
  // 5 x 3 rounds up to 2 x 1 blocks of 4 x 4, so 16 bytes of data suffice; the image must still
  // report 5 x 3, not the padded size.
  const Image a = LoadImageFile(WriteFile("a.dds", MakeDds(5, 3, kFourCC, "DXT1", 0, dxt1)));
  ASSERT_EQ(a.Width, 5u);
  ASSERT_EQ(a.Height, 3u);
  EXPECT_EQ(a.Pixels[0], 0xFFFF0000u);
  EXPECT_EQ(a.Pixels[1], 0xFF0000FFu);
  // Index 2 is (2 x colour0 + colour1) / 3: red 2 x 255 / 3 = 170 = 0xAA, blue 255 / 3 = 85 =
  // 0x55. Index 3 swaps the weights.
  EXPECT_EQ(a.Pixels[2], 0xFFAA0055u);  // two thirds red, one third blue
  EXPECT_EQ(a.Pixels[3], 0xFF5500AAu);
  // Second block in its three-colour form: index 2 is the midpoint, 3 transparent black.
  EXPECT_EQ(a.Pixels[4], 0xFF0000FFu);
  // Row 2 of the first block has index byte 0, so it is colour 0, red.
  EXPECT_EQ(a.Pixels[5 * 1 + 0], 0xFFFF0000u);  // second row, index 0

  Bytes dxt3(8, 0);
  // DXT3 stores explicit 4-bit alpha, pixel 0 in the low nibble; each nibble is scaled by 17, so
  // 0xF gives 255 and 0x8 gives 136 = 0x88.
  dxt3[0] = 0xF | 0x8 << 4;  // alpha 255, then 136 (4 bits times 17)
  const Bytes colour = ColourBlock(false);
  dxt3.insert(dxt3.end(), colour.begin(), colour.end());
  const Image b = LoadImageFile(WriteFile("b.dds", MakeDds(4, 4, kFourCC, "DXT3", 0, dxt3)));
  EXPECT_EQ(b.Pixels[0], 0xFFFF0000u);
  EXPECT_EQ(b.Pixels[1], 0x880000FFu);
  // Pixel 2's alpha nibble is zero and must decode to fully transparent, whatever its colour.
  EXPECT_EQ(b.Pixels[2] >> 24, 0u);

  Bytes dxt5(8, 0);
  // Alpha endpoints 255 then 0; with the first larger, indices 2 to 7 interpolate six steps
  // between them.
  dxt5[0] = 255;
  dxt5[1] = 0;
  // 3-bit indices of the first pixels: 0, 1, 2, 7.
  const std::uint64_t bits = 0 | 1 << 3 | 2 << 6 | 7 << 9;
  // The six index bytes follow the two endpoints, stored little-endian.
  for (int i = 0; i < 6; ++i) dxt5[2 + i] = (bits >> (8 * i)) & 0xFF;
  dxt5.insert(dxt5.end(), colour.begin(), colour.end());
  const Image c = LoadImageFile(WriteFile("c.dds", MakeDds(4, 4, kFourCC, "DXT5", 0, dxt5)));
  EXPECT_EQ(c.Pixels[0] >> 24, 255u);
  EXPECT_EQ(c.Pixels[1] >> 24, 0u);
  // 1530 / 7 = 218.57, so the decoder is expected to truncate.
  EXPECT_EQ(c.Pixels[2] >> 24, 218u);  // (6 x 255 + 0) / 7
  EXPECT_EQ(c.Pixels[3] >> 24, 36u);   // (1 x 255 + 6 x 0) / 7
}

TEST(ImageFile, BrokenFilesFailNamingTheFileAndTheReason) {
  // A 4 x 4 24-bit file has 12-byte rows and 48 pixel bytes; cutting 10 bytes leaves the last
  // stored row incomplete.
  Bytes shortPixels = MakeBmp(4, 4, 24, std::vector<std::uint32_t>(16));
  shortPixels.resize(shortPixels.size() - 10);
  Bytes hugeBmp = MakeBmp(1, 1, 24, {0});
  // Width raised to 100000 while the file still holds the data for a single pixel.
  Put32(hugeBmp, 18, 100000);
  Bytes eightBit = MakeBmp(1, 1, 24, {0});
  // The bit-depth field says 8 while the data keeps the 24-bit layout; the message must name the
  // depth.
  Put16(eightBit, 28, 8);
  Bytes headerCut = MakeBmp(2, 2, 24, std::vector<std::uint32_t>(4));
  // Cut at 30 bytes, inside the info header.
  headerCut.resize(30);
  Bytes ddsCut = MakeDds(4, 4, kFourCC, "DXT1", 0, Bytes(8));
  // Cut at 100 bytes, inside the 128-byte DDS header.
  ddsCut.resize(100);
  Bytes ddsZero = MakeDds(0, 4, kFourCC, "DXT1", 0, Bytes(8));
  Bytes ddsHuge = MakeDds(4, 0x7FFFFFFF, kFourCC, "DXT1", 0, Bytes(8));
  // An 8 x 8 DXT5 picture needs 4 blocks of 16 bytes, 64 bytes in all; only 48 are given.
  Bytes ddsShort = MakeDds(8, 8, kFourCC, "DXT5", 0, Bytes(16 * 3));
  Bytes ddsUnknown = MakeDds(4, 4, kFourCC, "ATI2", 0, Bytes(16));
  // A code of control bytes and one that a NUL would cut short: quoted escaped.
  Bytes ddsControl = MakeDds(4, 4, kFourCC, "X\nY\x1b", 0, Bytes(16));
  // The literal holds D, X, NUL, T before its terminator, and MakeDds copies all four, so the
  // expected message shows the NUL escaped.
  Bytes ddsNul = MakeDds(4, 4, kFourCC, "DX\0T", 0, Bytes(16));
  struct Case {
    const char* name;
    Bytes bytes;
    const char* reason;
  } cases[] = {
      {"empty.bmp", {}, "truncated"},
      {"magic.bmp", {'P', 'N', 'G', ' ', 0, 0, 0, 0}, "wrong magic"},
      {"cut.bmp", headerCut, "truncated"},
      {"huge.bmp", hugeBmp, "not possible"},
      {"shortpixels.bmp", shortPixels, "truncated"},
      {"eightbit.bmp", eightBit, "bit depth 8"},
      {"cut.dds", ddsCut, "truncated"},
      {"zero.dds", ddsZero, "not possible"},
      {"huge.dds", ddsHuge, "not possible"},
      {"short.dds", ddsShort, "truncated"},
      {"unknown.dds", ddsUnknown, "ATI2"},
      {"control.dds", ddsControl, "compression \"X\\nY\\x1b\""},
      {"nul.dds", ddsNul, "compression \"DX\\x00T\""},
  };
  // Each broken file must throw a GameError with the platform code whose description contains both
  // the full path and the case's reason.
  for (const Case& c : cases) {
    const std::string path = WriteFile(c.name, c.bytes);
    try {
      LoadImageFile(path);
      // Reached only when the load returned instead of throwing.
      ADD_FAILURE() << c.name << " loaded";
    } catch (const GameError& e) {
      EXPECT_EQ(e.Code(), kPlatformError);
      EXPECT_NE(std::string(e.Description()).find(path), std::string::npos) << e.Description();
      EXPECT_NE(std::string(e.Description()).find(c.reason), std::string::npos) << e.Description();
    }
  }
  try {
    LoadImageFile(::testing::TempDir() + "no-such-picture.bmp");
    ADD_FAILURE() << "a missing file loaded";
  } catch (const GameError& e) {
    EXPECT_NE(std::string(e.Description()).find("no-such-picture.bmp: file cannot be opened"), std::string::npos);
  }
  const std::string folder = ::testing::TempDir() + "folder.bmp";
  // A directory named like a picture, so the load fails on what the path is rather than its
  // extension; it is removed after the check.
  std::filesystem::create_directories(folder);
  try {
    LoadImageFile(folder);
    ADD_FAILURE() << "a folder loaded";
  } catch (const GameError& e) {
    EXPECT_NE(std::string(e.Description()).find("folder.bmp: is a directory"), std::string::npos)
        << e.Description();
  }
  std::filesystem::remove(folder);
}

TEST(ImageFile, ExtendedLoaderKeepsTheExactSizeAndReportsIt) {
  // The device keeps a text for each call made on it, so the last entry shows which texture was
  // created.
  RecordingDevice device;
  ImageInfo info;
  // 3 x 5 is not a power of two in either dimension; the picture's size must reach both info and
  // the texture unchanged.
  auto texture = CreateTextureFromFileEx(device, WriteFile("odd.bmp", MakeBmp(3, 5, 24, std::vector<std::uint32_t>(15))),
                                         Format::A8R8G8B8, &info);
  EXPECT_EQ(info.Width, 3u);
  EXPECT_EQ(info.Height, 5u);
  EXPECT_EQ(texture->Width(), 3u);
  EXPECT_EQ(texture->Height(), 5u);
  EXPECT_EQ(device.CallTexts().back(), "CreateTexture(3, 5)");
}

TEST(ImageFile, AssetPathTurnsBackslashesIntoSeparators) {
  // Each backslash becomes a separator after the root, with no doubled separator at the join;
  // spaces in names are kept.
  EXPECT_EQ(AssetPath("/opt/vellicor", "\\Messages\\Player1.dds"), "/opt/vellicor/Messages/Player1.dds");
  EXPECT_EQ(AssetPath("/opt/vellicor", "\\Ball Numbers\\Ball12.bmp"), "/opt/vellicor/Ball Numbers/Ball12.bmp");
}

}  // namespace
}  // namespace vellicor
