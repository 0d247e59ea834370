// The panel's notes beside the player label: why the last shot ended as it
// did, a tray of pocketed balls per player and the games each has won. Where
// they go and what they show, free of any toolkit; the panel draws them.
//
// They use only the panel's free space (either side of the shoot label and
// under it, under the player label's text), and show nothing
// until there is something to tell: at the start of the first game the
// panel looks as it always has.
#pragma once

#include <string>

#include "game/ports.h"
#include "window/power_picture.h"
#include "window/settings.h"

namespace vellicor {

// A pocketed ball's picture in a tray, pixels across.
inline constexpr int kTrayBall = 14;

struct NotesPlaces {
  PixelRect trays[2];  // player 1 left of the shoot label, player 2 right of it
  PixelRect counter;   // the games won, one line beside the player label
  PixelRect reason;    // under the label's text, or under the shoot label
};

// Places the notes in the visible panel (the panel clipped to the client
// area) around the power box, the shoot label and the player label, whose
// text ends at captionBottom; all in pixels of the same space.
NotesPlaces PlaceNotes(const PixelRect& panel, const PixelRect& power, const PixelRect& shoot,
                       const PixelRect& player, int captionBottom);

// How many balls a tray holds side by side, row under row.
int TrayCapacity(const PixelRect& tray);
// Where ball index (0 first) of count balls lies in a tray: a kTrayBall
// square, in rows from the top left; the columns close up (the balls
// overlap) when there are more than the tray holds.
PixelRect TrayBallRect(const PixelRect& tray, int index, int count);

// A ball's texture (its middle lands on the pole, so the whole picture is
// the ball seen from above) averaged down to diameter x diameter pixels.
Picture SmallBallPicture(const Picture& texture, int diameter);

// The reason in the language in use.
const std::string& ReasonText(const PanelNotes& notes, Language language);
// The counter's caption and its score ("2:1", player 1 first); the counter
// shows once a game has been won.
const char* GamesWonCaption(Language language);
std::string GamesWonScore(const PanelNotes& notes);
bool CounterShown(const PanelNotes& notes);

}  // namespace vellicor
