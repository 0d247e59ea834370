// The inside of FrmPool, shared by the files that each hold one of its parts:
// window_context.cpp (the SDL window, the GL context, ImGui), window_fonts.cpp,
// control_placement.cpp (layout and hit-testing), input_routing.cpp (events,
// keys, mouse, pointers), menu_bar.cpp, panel_drawing.cpp (panel, power
// indicator, labels, guide, tooltips) and compositing.cpp (the paint).
#pragma once

// libepoxy first: it must come before any SDL or ImGui GL header.
#include <epoxy/gl.h>

#include <SDL.h>
#include <imgui.h>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "window/command_line.h"
#include "window/font_choice.h"
#include "window/form_handlers.h"
#include "window/form_layout.h"
#include "window/network_play.h"
#include "window/frm_pool.h"
#include "window/panel_notes.h"
#include "window/power_picture.h"
#include "window/window_pictures.h"

namespace vellicor {

// The client area below the menu bar at start-up: 766 pixels wide so that the
// view is 766 x 424 (600 of the 750 units of 530 pixels).
constexpr int kStartClientWidth = 766;
constexpr int kStartClientHeight = 530;
// Label sizes the game uses (points); another size takes the nearest one.
constexpr std::array<int, 4> kLabelPointSizes = {12, 16, 20, 24};

enum class Control { None, MenuBar, View, Power, Shoot, Player, Panel, HitPoint, PanelButton };

// Every character the help over the view can show, for the menu font's glyphs.
std::string HelpTexts();

// What the window reads from disk at load.
struct WindowFiles {
  Picture panel, indicator, mask, range;
  Image icon;
  std::optional<LoadedFont> label, cjk;  // missing when no usable font was found
  // The trays' balls 1 to 15 at index 0 to 14, small; empty when the game's
  // ball picture cannot be read (the game itself then refuses to start).
  std::array<Picture, 15> balls;
  // The same from the standard set (nine-ball, and eight-ball in the modern look).
  std::array<Picture, 15> standardBalls;
};
// Throws GameError naming the first picture that cannot be read.
WindowFiles ReadWindowFiles(const std::string& appPath);

struct FrmPool::Impl {
  Impl(const std::string& appPath, const std::function<void()>& videoStarted);
  ~Impl();

  // Fonts: adds the menu font and every label size to the atlas; every size
  // rasterises from the same mapped pages of its file. Either file may be
  // missing; both must outlive the atlas build.
  void AddFonts(const LoadedFont* label, const LoadedFont* cjk);
  ImFont* LabelFont(int points) const;

  // Layout.
  void PlaceControls(bool atLoad);
  PixelRect ClientRect(const ScaleRect& units) const;
  PixelRect ViewRect() const { return ClientRect(layout.Picture1); }
  // The view's rectangle in the pixels of the window's drawable.
  PixelRect ViewInDrawable() const;
  void ComposePower();
  Control HitTest(int x, int y) const;
  // The panel as far as it shows in the client area, and the shoot label
  // at the size of its text.
  PixelRect VisiblePanel() const;
  PixelRect ShootRect() const;
  // The hit point's picture (while the game in play has spin) and the
  // panel's buttons, placed clear of each other and of the notes.
  PanelExtras Extras() const;
  // Where the cue-ball picture lies: in the panel between the power box
  // and the shoot label, while the game in play has spin.
  HitPointCircle HitPointPlace() const { return Extras().hitPoint; }
  // The panel's buttons (FormHandlers::PanelButtons) under the shoot label,
  // and which of them a point is over (-1: none).
  std::vector<std::pair<MenuCommand, PixelRect>> PanelButtonRects() const;
  // A panel button's caption: its size in points, the pixels it takes in
  // the language in use, and the room kept either side of it in all.
  static constexpr int kButtonPoints = 16;
  static constexpr int kButtonPadding = 12;
  float ButtonCaptionWidth(MenuCommand command, Language language) const;
  int PanelButtonAt(int x, int y) const;

  // Events.
  void HandleEvent(const SDL_Event& event);
  void HandleKey(const SDL_KeyboardEvent& key);
  void MouseDown(const SDL_MouseButtonEvent& button);
  void MouseUp(const SDL_MouseButtonEvent& button);
  void MouseMove(int x, int y, Uint32 state);
  void PowerAt(int buttons, int x);
  // A click or drag at (x, y) over the cue-ball picture.
  void HitPointAt(int x, int y);
  void UpdateCursor(int x, int y);
  void RunQueued();

  // Full screen and the window's place (window_modes.cpp).
  void SetFullScreen(bool on);
  bool IsFullScreen() const;
  WindowPlace CurrentPlace() const;
  void NotePlace();
  void RunWindowCommand(MenuCommand command);
  // Asks for a frame of the size and sampling the display mode and the
  // view's size need now, when they differ from the frame's.
  void FollowViewSize();
  // The title names the player at this window while a network match goes
  // on, and is the game's own name again once the match is left.
  void FollowNetworkTitle();
  std::string Title = "Vellicor";
  // Settings: the place to keep (none when the player has not moved or
  // sized the window), writing the file, and the place at the unload.
  std::optional<WindowPlace> PlaceToKeep() const;
  void SaveSettings();
  void KeepPlaceAtExit();

  // Painting.
  void Paint();
  void DrawMenus();
  bool MenuItemWithKey(MenuCommand command, const char* caption, bool checked,
                       const char* keyText = nullptr);
  void DrawView(ImDrawList* list) const;
  void DrawPanel(ImDrawList* list);
  void DrawHitPoint(ImDrawList* list);
  // Returns the height the text took, in pixels.
  int DrawLabel(ImDrawList* list, const PixelRect& rect, ImFont* font, const std::string& text,
                bool wrap, ImU32 colour = IM_COL32(64, 64, 64, 255));
  // The trays, the games won and the last shot's reason; the player label's
  // text ends at captionBottom.
  void DrawNotes(ImDrawList* list, int captionBottom);
  void DrawGuide(ImDrawList* list);
  void DrawPanelButtons(ImDrawList* list);
  void DrawTooltip();
  // The help over the view, while the handlers say it is open.
  void DrawHelp();
  // The saved matches to resume or watch, while the handlers show it; the
  // line that tells how a save went, for a few seconds.
  void DrawOpenDialog();
  void DrawNotice();
  // Network play: the host's and the join's dialog, and the line that says
  // the opponent has left, for as long as the match's table stays.
  void DrawNetworkDialog();
  void DrawNetworkNotice();
  std::vector<std::string> HostAddresses;  // read once per host dialog
  unsigned NoticeSeen = 0;
  Uint32 NoticeSince = 0;
  void UnderlineKey(const MenuCaption& caption, ImVec2 textPos);

  std::string AppPath;
  FormHandlers Handlers;
  SDL_Window* Window = nullptr;
  SDL_GLContext Context = nullptr;
  bool ImGuiSdlReady = false;
  bool ImGuiGlReady = false;
  ImGuiContext* Gui = nullptr;

  // Fonts: the files and the atlas's fonts.
  ImFont* MenuFont = nullptr;
  float MenuFontPixels = 13;
  std::map<int, ImFont*> LabelFonts;
  int MenuBarHeight = 20;

  // Controls.
  FormLayout layout;
  LabelSizes Labels;
  int ClientWidth = kStartClientWidth;
  int ClientHeight = kStartClientHeight;
  int StartViewWidth = 0;
  int StartViewHeight = 0;
  // The frame the device draws: pointer positions over the view are given
  // to the game in its pixels.
  int FrameWidth = 0, FrameHeight = 0, FrameSamples = 0;
  std::function<void(int, int, int)> FrameSizeHandler;
  Picture PanelPicture, RangePicture, IndicatorPicture, MaskPicture;
  GLuint PanelTexture = 0;
  GLuint PowerTexture = 0;
  unsigned PowerSerial = 0;  // changes with each upload of the power box
  int PowerWidth = 0, PowerHeight = 0;
  float PowerComposedX = -1;
  int PlayerPoints = 24;
  // What the game said last; the label is worded in the language in use
  // when it is drawn. Empty until the game says anything.
  std::optional<PlayerLabel> Label;
  PanelNotes Notes;
  std::array<GLuint, 15> BallTextures{};  // 0 where the picture was missing
  std::array<GLuint, 15> StandardBallTextures{};
  int PressedButton = -1;  // the panel button a press began on

  // The 3D view's picture.
  GLuint ViewTexture = 0;
  // The sharp view's picture has a texel for each pixel of the view: it is
  // copied into the window rather than drawn as a textured quad, through a
  // framebuffer of the window's that reads the texture.
  GLuint ViewReadFramebuffer = 0;
  bool CopyView = false;
  PixelRect ViewCopyRect;  // in the drawable's pixels, rows from the top
  int ViewTextureWidth = 0, ViewTextureHeight = 0;
  unsigned long long ViewSerial = 0;
  // The guide is drawn with the frame when the game drew it over the last
  // one: a second paint just for the line would make it flicker.
  bool GuideShown = false;
  bool GuideAskedThisFrame = false;

  // Mouse.
  Control Captured = Control::None;
  Control PressedOn = Control::None;
  std::map<int, SDL_Cursor*> Cursors;
  SDL_Cursor* ShownCursor = nullptr;
  Control Hovered = Control::None;
  Uint32 HoverSince = 0;

  // Menus: what ImGui asked for during a paint, run at the next pump; keys
  // that open menus or choose items.
  std::vector<MenuCommand> Queued;
  int OpenMenuRequest = -1;
  char MenuLetter = 0;
  bool CloseMenus = false;
  bool MenuOpen = false;
  bool WantMouse = false;
  Uint32 LastPaint = 0;
  // Events since the last paint that it did not show yet.
  bool PaintOwed = false;
  // Where the help lay in the last paint (window pixels): a click outside
  // closes it.
  PixelRect HelpRect;
  // The help opens on the tab of the language in use, once per opening;
  // after that the player's own choice of tab stands.
  bool HelpTabChosen = false;
  // The window's size and place while it is not full screen: kept when full
  // screen begins and given back when it ends.
  WindowPlace WindowedPlace;
  // Where the window stood once shown (the desktop may still place it in
  // its first moments): a later place is the player's doing.
  WindowPlace ShownPlace;
  Uint32 ShownAt = 0;  // the first move or resize once shown; 0 before
  // The settings file, what it held (start values where it held none) and
  // its document, whose unknown keys a rewrite keeps; this run's
  // command-line choices, which are not kept.
  std::string SettingsFile;
  Settings FileSettings;
  nlohmann::json SettingsKept = nlohmann::json::object();
  RunChoices Choices;
  // Drawn over everything in a paint (the error box when the toolkit's fails).
  std::function<void()> Overlay;

  // What the last swapped paint showed: ImGui's draw lists, the view's
  // picture and the sizes. A paint that would show the same is not composed
  // or swapped again; a window event (expose, resize, show) forces one.
  bool MustPaint = true;
  std::vector<unsigned char> PaintKey, LastPaintKey;
  long long ComposedPaints = 0, SkippedPaints = 0;
  // When VELLICOR_FRAME_LOG is set: the first paint with a frame in it is
  // reported on standard error.
  bool ReportFirstFrame = false;
  // And then every present, with when the pump that began its frame ran.
  bool ReportFrames = false;
  long long PumpStart = 0;  // steady clock, microseconds
  void MakePaintKey(int drawableWidth, int drawableHeight);
};

}  // namespace vellicor
