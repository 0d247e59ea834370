// The panel's notes beside the player label: why the last shot ended as it
// did, a tray of pocketed balls per player and the games each has won. Where
// they go and what they show, free of any toolkit; the panel draws them.
//
// They use only the panel's free space (either side of the shoot label and
// under it, under the player label's text), and show nothing
// until there is something to tell: at the start of the first game the
// panel looks as it always has. The cue-ball picture of the hit point (a
// game with spin) and nine-ball's buttons are placed here too, so that no
// two of them ever cover each other.
#pragma once

#include <string>
#include <vector>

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
// The cue-ball picture of the hit point: its centre and radius in pixels
// (radius 0 while it is not shown).
struct HitPointCircle {
  float x = 0, y = 0, radius = 0;
};

// What the panel shows besides its fixed controls and the notes: the hit
// point's picture and the buttons under the shoot label (none: empty).
struct PanelExtras {
  HitPointCircle hitPoint;
  std::vector<PixelRect> buttons;
};

// With the hit point shown, player 1's tray keeps the top of the room
// between the power box and the shoot label and the cue ball takes the
// rest of it. The buttons (one for each of buttonWidths, the least width
// its caption needs) go side by side under the shoot label, clear of the
// cue ball. All in pixels of the same space as PlaceNotes.
PanelExtras PlaceExtras(const PixelRect& panel, const PixelRect& power, const PixelRect& shoot,
                        bool hitPoint, const std::vector<int>& buttonWidths);

NotesPlaces PlaceNotes(const PixelRect& panel, const PixelRect& power, const PixelRect& shoot,
                       const PixelRect& player, int captionBottom, const PanelExtras& extras = {});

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
std::string ReasonText(const PanelNotes& notes, Language language);
// The counter's caption and its score ("2:1", player 1 first); the counter
// shows once a game has been won.
const char* GamesWonCaption(Language language);
std::string GamesWonScore(const PanelNotes& notes);
bool CounterShown(const PanelNotes& notes);

}  // namespace vellicor
