/*
 * Copies each of the game's sticker places, in order, into the tool's own file-and-rectangle
 * struct.
 */
#include "shot_sticker_places.h"

#include "game/game.h"

namespace vellicor {

std::vector<ShotStickerPlace> ShotStickerPlaces(int viewWidth, int viewHeight) {
  std::vector<ShotStickerPlace> out;
  for (const StickerPlace& p : StickerPlaces(viewWidth, viewHeight)) out.push_back({p.File, p.X, p.Y, p.Width, p.Height});
  return out;
}

}  // namespace vellicor
