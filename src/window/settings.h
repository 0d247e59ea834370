// The player's choices that outlast a run: volume, opponent, full screen,
// the window's size and place, language, display, physics, style. They live in
// $XDG_CONFIG_HOME/vellicor/settings.json (~/.config/... when unset), read at
// start and written, through a temporary file and a rename, only when the
// player changes one; a player who never does leaves no file.
//
// A damaged, unreadable or foreign file (one that is not a regular file,
// nests deeper than the reader goes, holds a number beyond a double's range)
// costs one line on standard error and the start values, and is left as it
// is; a single value out of range costs that key alone. Keys this version
// does not know are kept when the file is written again, as long as the file
// stays within what the reader reads.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/view_style.h"
#include "window/language.h"

namespace vellicor {

// How the 3D view reaches the screen: its start-up picture stretched over
// the view (the start value), or drawn at the view's own size in pixels.
enum class DisplayMode { Stretched, Sharp };

// The window's outer place and size in screen pixels, as SDL reports them
// (the client area with the menu bar; decorations are the desktop's).
struct WindowPlace {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const WindowPlace&) const = default;
};

struct Settings {
  int volume = 2;    // 0 mute, 1 quiet, 2 balanced (the start value), 3 loud
  int opponent = 0;  // 0 a person, 1 to 3 the computer at the low, middle, high level
  bool fullScreen = false;
  std::optional<WindowPlace> window;  // none: the start size, centred
  Language language = Language::Chinese;
  int game = 1;      // 1 eight-ball (the start value), 2 nine-ball
  DisplayMode display = DisplayMode::Stretched;
  int physics = 0;  // 0 classic (the start value), 1 real: the model of the games
  int camera = 0;   // the flights: 0 full (the start value), 1 fast, 2 off
  ViewStyle style = ViewStyle::Classic;
  bool ghostBall = true;  // the modern look's ghost ball and object ball's line
  bool operator==(const Settings&) const = default;
};

// What reading the file gave: the values (the start values where the file
// had none or a bad one), the document to keep unknown keys from, and at
// most one line for standard error (empty when all was well or there was no
// file at all).
struct LoadedSettings {
  Settings values;
  nlohmann::json document = nlohmann::json::object();
  std::string problem;
};

// The settings file's path from the environment: $XDG_CONFIG_HOME when it is
// an absolute path, else $HOME/.config; empty when neither is usable.
std::string SettingsPath();

// Reads the file at path. A missing file is no problem; anything else that
// keeps it from being read whole as a settings document is, and gives the
// start values.
LoadedSettings ReadSettings(const std::string& path);
// The same for the file's text; path only names it in the line.
LoadedSettings ParseSettings(const std::string& text, const std::string& path);

// The document to write: the kept document with this version's keys set
// from values; without the kept keys when with them it would not fit the
// reader's limit even written compactly.
nlohmann::json SettingsDocument(const Settings& values, const nlohmann::json& kept);

// The file's text for a document: indented, or compact when indented it
// would be larger than the reader reads; empty when neither fits.
std::string SettingsText(const nlohmann::json& document);

// Writes the document to path through a temporary file beside it and a
// rename, creating the folder when needed; temporaries left by writers that
// were killed (their process is gone) are removed first. Returns the
// problem as one line, empty on success.
std::string WriteSettings(const std::string& path, const nlohmann::json& document);

// Whether a saved window place fits the screens (each given in the same
// screen pixels): no larger than the screen it lies on and no smaller than
// the window's minimum, with its top-left corner on a screen.
bool PlaceFitsScreens(const WindowPlace& place, const std::vector<WindowPlace>& screens,
                      int minWidth, int minHeight);

}  // namespace vellicor
