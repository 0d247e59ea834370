// The look of the game's view: the game's own look (the start value) or the
// modern one with its room, cue and standard ball sets. A plain value the
// window chooses and the view draws by.
#pragma once

namespace vellicor {

enum class ViewStyle { Classic, Modern };

}  // namespace vellicor
