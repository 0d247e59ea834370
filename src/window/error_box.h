// The game's one error box. The toolkit's own box is the first choice; on an
// X server without core fonts (or a display the toolkit cannot use for it)
// it cannot show, and then the same box is drawn with the GUI inside the
// game's own window. The text always goes to standard error as well.
#pragma once

#include <functional>
#include <string>

struct SDL_Window;

namespace vellicor {

// SIGTERM (a logout, a service manager, timeout), SIGINT and SIGHUP end the
// game at once in every state, the error box included, by their default
// action; a box that the toolkit shows from a child process ends with the
// game. Called first thing in main, before the toolkit starts. A signal the
// game was started with ignored (nohup) stays ignored.
void EndOnTerminationSignals();

// Writes "Vellicor: <title without its leading blanks>: <text>" to standard
// error, then shows the toolkit's modal box and waits for OK. Returns false
// when the toolkit could not show it (a note with the toolkit's reason is
// written to standard error too).
bool ShowToolkitErrorBox(const std::string& title, const std::string& text);

// The same box drawn in an existing window whose OpenGL context and GUI are
// set up and current: shown (and raised) if hidden, captioned with the box's
// title while the box is up, modal (only OK, Return, Esc, Space or the close
// box do anything), and returns once it is dismissed. paintWindow paints one
// frame of the window, calling the given overlay between the GUI's new frame
// and its render.
void ShowErrorBoxInWindow(SDL_Window* window, const std::string& title, const std::string& text,
                          const std::function<void(const std::function<void()>& overlay)>& paintWindow);

}  // namespace vellicor
