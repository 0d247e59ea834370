// The player label's words: one table per language, from which the window
// words what the game means (PlayerLabel) and the font atlas takes the
// characters it must carry.
#pragma once

#include <string>
#include <vector>

#include "game/player_label.h"
#include "core/view_style.h"
#include "window/language.h"

namespace vellicor {

// The label in that language; "\r\n" breaks its line. In the modern look
// eight-ball's groups are the solids and the stripes.
std::string LabelText(const PlayerLabel& label, Language language, ViewStyle style = ViewStyle::Classic);

// Every word of the language's table (the numbers aside, both looks'
// groups), for the glyphs.
std::vector<std::string> LabelWords(Language language);

}  // namespace vellicor
