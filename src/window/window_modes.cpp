// Full screen at the desktop's resolution (no mode change), and the window's
// size and place around it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/text.h"

#include "window/frm_pool_impl.h"

namespace vellicor {
namespace {

constexpr Uint32 kPlacingMs = 1000;

std::vector<WindowPlace> Screens() {
  std::vector<WindowPlace> screens;
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect r{};
    if (SDL_GetDisplayBounds(i, &r) == 0) screens.push_back({r.x, r.y, r.w, r.h});
  }
  return screens;
}

}  // namespace

void FrmPool::UseSettings(const std::string& settingsPath, const RunChoices& choices) {
  Impl& w = *impl_;
  w.SettingsFile = settingsPath;
  w.Choices = choices;
  LoadedSettings loaded = ReadSettings(settingsPath);
  std::string problem = loaded.problem;
  if (loaded.values.window) {
    int minWidth = 0, minHeight = 0;
    SDL_GetWindowMinimumSize(w.Window, &minWidth, &minHeight);
    if (!PlaceFitsScreens(*loaded.values.window, Screens(), minWidth, minHeight)) {
      loaded.values.window.reset();
      if (problem.empty()) {
        problem = "vellicor: settings file \"" + EscapeText(settingsPath) +
                  "\" has a window that fits no screen; it takes the start size and place";
      }
    }
  }
  if (!problem.empty()) std::fprintf(stderr, "%s\n", problem.c_str());
  w.FileSettings = loaded.values;
  w.SettingsKept = std::move(loaded.document);
  Settings run = w.FileSettings;
  if (choices.fullScreen) run.fullScreen = *choices.fullScreen;
  if (choices.language) run.language = *choices.language;
  if (choices.display) run.display = *choices.display;
  if (choices.style) run.style = *choices.style;
  w.Handlers.UseSettings(run);
  if (run.window) {
    SDL_SetWindowSize(w.Window, run.window->width, run.window->height);
    SDL_SetWindowPosition(w.Window, run.window->x, run.window->y);
    w.ClientWidth = run.window->width;
    w.ClientHeight = std::max(run.window->height - w.MenuBarHeight, 1);
  }
  w.Handlers.SetWindowHooks([&w](MenuCommand command) { w.RunWindowCommand(command); },
                            [&w] { w.SaveSettings(); });
}

std::optional<WindowPlace> FrmPool::Impl::PlaceToKeep() const {
  if (WindowedPlace == ShownPlace) return FileSettings.window;
  return WindowedPlace;
}

void FrmPool::Impl::SaveSettings() {
  if (SettingsFile.empty()) return;
  Settings values = Handlers.CurrentSettings();
  // This run's command-line choices stay out of the file, unless the player
  // has chosen otherwise since.
  if (Choices.fullScreen && values.fullScreen == *Choices.fullScreen) values.fullScreen = FileSettings.fullScreen;
  if (Choices.language && values.language == *Choices.language) values.language = FileSettings.language;
  if (Choices.display && values.display == *Choices.display) values.display = FileSettings.display;
  if (Choices.style && values.style == *Choices.style) values.style = FileSettings.style;
  values.window = PlaceToKeep();
  const nlohmann::json document = SettingsDocument(values, SettingsKept);
  const std::string problem = WriteSettings(SettingsFile, document);
  if (!problem.empty()) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return;
  }
  FileSettings = values;
  SettingsKept = document;
}

void FrmPool::Impl::KeepPlaceAtExit() {
  if (!SettingsFile.empty() && PlaceToKeep() != FileSettings.window) SaveSettings();
}

bool FrmPool::Impl::IsFullScreen() const {
  return (SDL_GetWindowFlags(Window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

WindowPlace FrmPool::Impl::CurrentPlace() const {
  WindowPlace place;
  SDL_GetWindowPosition(Window, &place.x, &place.y);
  SDL_GetWindowSize(Window, &place.width, &place.height);
  return place;
}

// A move or resize of the window as a window (full screen's own are not).
// For a second from the first one the desktop is still placing the window
// it was shown (the events wait for the first pump, however long the
// start-up takes).
void FrmPool::Impl::NotePlace() {
  if (IsFullScreen()) return;
  WindowedPlace = CurrentPlace();
  if (ShownAt == 0) ShownAt = SDL_GetTicks();
  if (SDL_GetTicks() - ShownAt < kPlacingMs) ShownPlace = WindowedPlace;
}

void FrmPool::Impl::SetFullScreen(bool on) {
  const bool now = IsFullScreen();
  if (on != now) {
    if (on) WindowedPlace = CurrentPlace();
    if (SDL_SetWindowFullscreen(Window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
      std::fprintf(stderr, "vellicor: full screen could not be %s: %s\n", on ? "entered" : "left", SDL_GetError());
      Handlers.FullScreenShown(now);
      return;
    }
    if (!on) {
      SDL_SetWindowSize(Window, WindowedPlace.width, WindowedPlace.height);
      SDL_SetWindowPosition(Window, WindowedPlace.x, WindowedPlace.y);
    }
  }
  LastPaint = 0;
  MustPaint = true;
}

void FrmPool::Impl::RunWindowCommand(MenuCommand command) {
  switch (command) {
    case MenuCommand::FullScreen: SetFullScreen(Handlers.CurrentSettings().fullScreen); break;
    case MenuCommand::DisplayStretched:
    case MenuCommand::DisplaySharp: FollowViewSize(); break;
    case MenuCommand::LanguageChinese:
    case MenuCommand::LanguageEnglish:
      // Every caption is looked up at each paint.
      LastPaint = 0;
      MustPaint = true;
      break;
    default: break;
  }
}

// The view's rectangle is in window points; a high-density display has more
// pixels to each.
PixelRect FrmPool::Impl::ViewInDrawable() const {
  int windowWidth = 0, windowHeight = 0, drawableWidth = 0, drawableHeight = 0;
  SDL_GetWindowSize(Window, &windowWidth, &windowHeight);
  SDL_GL_GetDrawableSize(Window, &drawableWidth, &drawableHeight);
  return vellicor::ViewInDrawable(ViewRect(), windowWidth, windowHeight, drawableWidth, drawableHeight);
}

void FrmPool::Impl::FollowViewSize() {
  int width = StartViewWidth, height = StartViewHeight, samples = 0;
  // Until the first frame is on screen the sharp view keeps the start size:
  // the first picture comes as soon as the stretched view's (drawn at the
  // start size and stretched over the view), and the frame of the view's own
  // size, with buffers of the window's size to make and fill, follows at the
  // next pump.
  if (Handlers.CurrentSettings().display == DisplayMode::Sharp && ViewTexture != 0) {
    const PixelRect pixels = ViewInDrawable();
    width = pixels.width;
    height = pixels.height;
    samples = FrmPool::kSharpSamples;
  }
  if (!FrameSizeHandler || (width == FrameWidth && height == FrameHeight && samples == FrameSamples)) return;
  FrameWidth = width;
  FrameHeight = height;
  FrameSamples = samples;
  // With the frame log: each new size of the frame, so that a test can tell
  // when and how often the frame was made anew.
  if (ReportFrames) std::fprintf(stderr, "vellicor-frame-size %d %d %d\n", width, height, samples);
  FrameSizeHandler(width, height, samples);
  LastPaint = 0;
  MustPaint = true;
}

}  // namespace vellicor
