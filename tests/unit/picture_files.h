// Small placeholder pictures written by the tests, so that loading code can
// run without the generated game assets.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vellicor::testing_pictures {

inline void PutLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

// A 24-bit bottom-up BMP of one colour (0xRRGGBB).
inline void WriteBmp(const std::filesystem::path& path, int width, int height, std::uint32_t rgb) {
  const int rowBytes = (width * 3 + 3) / 4 * 4;
  std::vector<std::uint8_t> b = {'B', 'M'};
  PutLe(b, 54 + rowBytes * height, 4);
  PutLe(b, 0, 4);
  PutLe(b, 54, 4);
  PutLe(b, 40, 4);
  PutLe(b, static_cast<std::uint32_t>(width), 4);
  PutLe(b, static_cast<std::uint32_t>(height), 4);
  PutLe(b, 1, 2);
  PutLe(b, 24, 2);
  for (int i = 0; i < 6; ++i) PutLe(b, 0, 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) PutLe(b, rgb, 3);
    for (int p = width * 3; p < rowBytes; ++p) b.push_back(0);
  }
  WriteBytes(path, b);
}

// An uncompressed 32-bit ARGB DDS; argb(x, y) gives each pixel, top row first.
template <typename Pixel>
void WriteDds(const std::filesystem::path& path, int width, int height, Pixel argb) {
  std::vector<std::uint8_t> b = {'D', 'D', 'S', ' '};
  PutLe(b, 124, 4);
  PutLe(b, 0x1 | 0x2 | 0x4 | 0x1000 | 0x8, 4);  // caps, height, width, pixel format, pitch
  PutLe(b, static_cast<std::uint32_t>(height), 4);
  PutLe(b, static_cast<std::uint32_t>(width), 4);
  PutLe(b, static_cast<std::uint32_t>(width * 4), 4);
  PutLe(b, 0, 4);  // depth
  PutLe(b, 0, 4);  // mip levels
  for (int i = 0; i < 11; ++i) PutLe(b, 0, 4);
  PutLe(b, 32, 4);           // pixel format size
  PutLe(b, 0x41, 4);         // RGB with alpha
  PutLe(b, 0, 4);            // four-cc
  PutLe(b, 32, 4);           // bits
  PutLe(b, 0x00FF0000, 4);   // red mask
  PutLe(b, 0x0000FF00, 4);   // green
  PutLe(b, 0x000000FF, 4);   // blue
  PutLe(b, 0xFF000000u, 4);  // alpha
  PutLe(b, 0x1000, 4);       // caps: texture
  for (int i = 0; i < 4; ++i) PutLe(b, 0, 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) PutLe(b, argb(x, y), 4);
  WriteBytes(path, b);
}

}  // namespace vellicor::testing_pictures
