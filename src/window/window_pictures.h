// The window's own pictures (the panel, the icon, the power indicator's
// three), read by the same loader as the game's textures.
#pragma once

#include <string>

#include "platform/image_file.h"
#include "window/power_picture.h"

namespace vellicor {

// The file's picture as RGB (any alpha dropped). Throws GameError
// (kPlatformError) naming the file and the reason when it cannot be read.
Picture LoadPicture(const std::string& path);

// The file's picture with its alpha (packed ARGB), for the window's icon.
Image LoadIconImage(const std::string& path);

}  // namespace vellicor
