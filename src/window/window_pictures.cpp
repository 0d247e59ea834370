/*
 * Reads picture files through the shared image loader, rewording its failure, and returns them as
 * packed ARGB for the icon or repacked as RGB.
 */
#include "window/window_pictures.h"

#include "core/error.h"

namespace vellicor {

namespace {

Image ReadImage(const std::string& path) {
  try {
    return LoadImageFile(path);
  } catch (const GameError& e) {
    // The loader's description starts with the path.
    throw GameError(kPlatformError, std::string("Unable to load the picture ") + e.Description());
  }
}

}  // namespace

Image LoadIconImage(const std::string& path) { return ReadImage(path); }

Picture LoadPicture(const std::string& path) {
  const Image image = ReadImage(path);
  Picture picture(static_cast<int>(image.Width), static_cast<int>(image.Height));
  std::uint8_t* out = picture.rgb.data();
  // Three bytes per pixel, red then green then blue: 0x80FF2010 gives 0xFF, 0x20, 0x10, and the
  // alpha byte is dropped.
  for (std::uint32_t argb : image.Pixels) {
    *out++ = static_cast<std::uint8_t>(argb >> 16);
    *out++ = static_cast<std::uint8_t>(argb >> 8);
    *out++ = static_cast<std::uint8_t>(argb);
  }
  return picture;
}

}  // namespace vellicor
