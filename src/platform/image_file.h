// Pictures from files: BMP (24- and 32-bit, bottom-up or top-down) and DDS
// (uncompressed 24/32-bit RGB with or without alpha, DXT1, DXT3, DXT5; the
// top mip level only). Every read is checked against the file's size; a
// missing, truncated or malformed file throws GameError(kPlatformError)
// whose description names the file and the reason.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/paths.h"
#include "platform/device.h"

namespace vellicor {

// Largest side the loaders accept, in pixels; a header asking for more is
// treated as malformed rather than as a reason to allocate gigabytes.
inline constexpr std::uint32_t kMaxImageSide = 16384;

struct Image {
  std::uint32_t Width = 0, Height = 0;  // pixels
  std::vector<std::uint32_t> Pixels;    // packed ARGB, top row first; opaque where the file has no alpha
};

// Decodes the file by its content (BMP or DDS).
Image LoadImageFile(const std::string& path);
// Decodes bytes already in memory; `name` only labels the errors.
Image DecodeImage(const std::vector<std::uint8_t>& bytes, const std::string& name);

// The plain loader: a texture holding the file's picture with its alpha.
std::unique_ptr<Texture> CreateTextureFromFile(Device& device, const std::string& path);

struct ImageInfo {
  std::uint32_t Width = 0, Height = 0;  // of the picture in the file, pixels
};
// The extended loader: exactly the file's pixels, never rescaled or padded,
// in format Format::A8R8G8B8 (alpha kept) or Format::X8R8G8B8 (alpha made opaque).
// info, when given, receives the picture's size.
std::unique_ptr<Texture> CreateTextureFromFileEx(Device& device, const std::string& path, Format format,
                                                 ImageInfo* info = nullptr);

}  // namespace vellicor
