// The game's sticker files and places, for vellicor-shot. Kept apart because
// the game module's header and the frame's header both name the sticker count.
#pragma once

#include <string>
#include <vector>

namespace vellicor {

struct ShotStickerPlace {
  std::string File;  // Windows style, after the asset folder
  float X, Y, Width, Height;  // pixels of the view
};

// Stickers 1..10 in order, for a view of viewWidth x viewHeight pixels.
std::vector<ShotStickerPlace> ShotStickerPlaces(int viewWidth, int viewHeight);

}  // namespace vellicor
