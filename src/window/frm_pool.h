// frmPool, the game's only window: the 3D view on top, the panel with the
// power indicator, the shoot label and the player label below, the menus,
// the keys and the mouse. SDL2 window, OpenGL 3.3 core context, Dear ImGui
// for the menus and the panel; no SDL or GL type leaks out of this header.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "game/ports.h"
#include "window/command_line.h"
#include "window/view_presenter.h"

namespace vellicor {

class FrmPool final : public WindowPort, public ViewPresenter {
 public:
  // The window's load: creates the window hidden, with an OpenGL 3.3 core
  // context current on this thread (the device draws in it), reads
  // Panel.bmp, Icon.bmp and the three indicator pictures from appPath (the
  // executable's folder) and places the controls. Throws GameError when there
  // is no display (the game never runs invisibly), when the window or the
  // context cannot be made, or when a picture cannot be read. videoStarted,
  // when given, runs as soon as SDL's video is up, before the rest of the
  // load: work that may run beside it starts there.
  explicit FrmPool(const std::string& appPath, const std::function<void()>& videoStarted = {});
  ~FrmPool() override;
  FrmPool(const FrmPool&) = delete;
  FrmPool& operator=(const FrmPool&) = delete;

  // The kept settings at settingsPath (empty: none are read or written) and
  // this run's command-line choices over them; before Connect. A problem
  // with the file costs one line on standard error.
  void UseSettings(const std::string& settingsPath, const RunChoices& choices);

  // Attaches the game and finishes the load (volume item and camera toggle
  // option). Input before this reaches no game; the unload still works.
  void Connect(GameControl& game);

  // Size of the 3D view in pixels, as the load placed it (766 x 424 for the
  // default window): the start-up's ViewWidth is the width minus 1.
  int ViewPixelWidth() const;
  int ViewPixelHeight() const;

  // Multisampling of the sharp view: samples per pixel asked of the device.
  static constexpr int kSharpSamples = 4;
  // Called whenever the frame the view shows must have another size or
  // sampling: the sharp view's frame follows the view's size in pixels (the
  // display's scale included) and is multisampled; the stretched view's
  // keeps the start-up size and one sample. The handler sizes the device
  // and the game's view and draws a frame at the new size. Given once the
  // device exists; it is called at once when the size is owed already.
  void OnFrameSize(std::function<void(int width, int height, int samples)> handler);

  // Shows the window (the resize layout runs first) and paints it.
  void Show();

  // The launch speed the power indicator is set to (table units / second).
  float Power() const;

  // WindowPort
  void PumpEvents() override;
  void SetMousePointers(Pointer normal, Pointer leftDrag, Pointer rightDrag) override;
  void SetPlayerLabel(const PlayerLabel& label) override;
  void DrawAimingGuide() override;
  void ShowErrorBox(const std::string& title, const std::string& text) override;
  void ShowComputerPower(float power) override;
  void ShowPanelNotes(const PanelNotes& notes) override;

  // ViewPresenter
  void SetViewTexture(unsigned glTexture, int width, int height,
                      unsigned long long pictureSerial) override;
  void Repaint() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// One modal error box (blocks until dismissed); the same text always goes to
// standard error too, so a failure with no display is never silent. Usable
// before any window exists.
void ShowErrorMessage(const std::string& title, const std::string& text);

}  // namespace vellicor
