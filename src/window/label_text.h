// The player label's and the panel note's words: one table per language,
// from which the window words what the game means (PlayerLabel,
// VerdictLine) and the font atlas takes the characters it must carry.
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

// The panel's note on the last shot in that language, its lines apart by
// "\n"; empty for no line.
std::string VerdictText(const std::vector<VerdictLine>& lines, Language language);

// Every line a note can hold in that language, for the glyphs and the tests.
std::vector<std::string> VerdictWords(Language language);

// A network match: the line that says what the opponent decides now ("" for
// None), the note on an input that came on his turn, and the window's title
// for the player at it (1 the host, 2 the guest).
std::string OpponentTurnText(OpponentTurn turn, Language language);
std::string NotYourTurnText(Language language);
std::string NetworkTitle(int player, Language language);

}  // namespace vellicor
