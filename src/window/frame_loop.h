// The one loop of the desktop game: the window's events, a tick of the game,
// the wait the tick asks for, until the run ends.
#pragma once

#include <cstdint>

#include "game/game.h"
#include "game/ports.h"

namespace vellicor {

// Waits until the tick count reaches tick (milliseconds, 32-bit, wrapping):
// sleeps until shortly before it and then polls.
void WaitUntilTick(Clock& clock, std::uint32_t tick);

// Runs the game frame by frame until its run ends.
void RunFrames(Game& game, WindowPort& window, Clock& clock);

}  // namespace vellicor
