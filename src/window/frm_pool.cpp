#include "window/frm_pool.h"

// libepoxy first: it must come before any SDL or ImGui GL header.
#include <epoxy/gl.h>

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "window/font_choice.h"
#include "window/form_handlers.h"
#include "window/form_layout.h"
#include "window/power_picture.h"

namespace vellicor {
namespace {

// The client area below the menu bar at start-up: 766 pixels wide so that the
// view is 766 x 424 (600 of the 750 units of 530 pixels).
constexpr int kStartClientWidth = 766;
constexpr int kStartClientHeight = 530;
// Menus and tooltips: em size in pixels.
constexpr float kMenuFontEm = 13;
// Label sizes the game uses (points); others are added when asked for.
constexpr std::array<int, 4> kLabelPointSizes = {12, 16, 20, 24};
// Milliseconds an idle pump waits before it paints again for hover and
// tooltips; a pump that saw events paints at once.
constexpr Uint32 kIdleRepaintMs = 40;
constexpr Uint32 kTooltipDelayMs = 500;
// The view's fore colour (the aiming guide) and the labels' text colour.
constexpr ImU32 kGuideColour = IM_COL32(128, 255, 128, 255);
constexpr ImU32 kLabelColour = IM_COL32(64, 64, 64, 255);

float PointsToPixels(int points) { return points * 96.0f / 72.0f; }

std::string JoinPath(const std::string& folder, const char* name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// SDL reports a missing file as "Parameter 'src' is invalid", which tells the
// player nothing; open the file first so the message names the real fault.
SDL_Surface* LoadBmpSurface(const std::string& path) {
  SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
  if (file == nullptr) {
    throw GameError(kPlatformError, "Unable to load the picture " + path + ": file cannot be opened");
  }
  SDL_Surface* loaded = SDL_LoadBMP_RW(file, 1);
  if (loaded == nullptr) {
    throw GameError(kPlatformError, "Unable to load the picture " + path + ": " + SDL_GetError());
  }
  return loaded;
}

Picture LoadPicture(const std::string& path) {
  SDL_Surface* loaded = LoadBmpSurface(path);
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
  SDL_FreeSurface(loaded);
  if (rgb == nullptr) {
    throw GameError(kPlatformError, "Unable to read the picture " + path + ": " + SDL_GetError());
  }
  Picture picture(rgb->w, rgb->h);
  for (int y = 0; y < rgb->h; ++y) {
    const auto* row = static_cast<const std::uint8_t*>(rgb->pixels) + y * rgb->pitch;
    std::copy(row, row + rgb->w * 3, picture.At(0, y));
  }
  SDL_FreeSurface(rgb);
  return picture;
}

// Keeps the GL state the device relies on: the window's drawing and texture
// uploads put back what they touch.
class GlStateGuard {
 public:
  GlStateGuard() {
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFbo_);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFbo_);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture_);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture_);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpackAlignment_);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &unpackRowLength_);
    glGetIntegerv(GL_VIEWPORT, viewport_.data());
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour_.data());
    glGetBooleanv(GL_COLOR_WRITEMASK, colourMask_.data());
    scissor_ = glIsEnabled(GL_SCISSOR_TEST);
  }
  ~GlStateGuard() {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawFbo_));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFbo_));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture_));
    glActiveTexture(static_cast<GLenum>(activeTexture_));
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment_);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, unpackRowLength_);
    glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
    glClearColor(clearColour_[0], clearColour_[1], clearColour_[2], clearColour_[3]);
    glColorMask(colourMask_[0], colourMask_[1], colourMask_[2], colourMask_[3]);
    if (scissor_) glEnable(GL_SCISSOR_TEST); else glDisable(GL_SCISSOR_TEST);
  }
  GlStateGuard(const GlStateGuard&) = delete;
  GlStateGuard& operator=(const GlStateGuard&) = delete;

 private:
  GLint drawFbo_ = 0, readFbo_ = 0, activeTexture_ = GL_TEXTURE0, texture_ = 0;
  GLint unpackAlignment_ = 4, unpackRowLength_ = 0;
  std::array<GLint, 4> viewport_{};
  std::array<GLfloat, 4> clearColour_{};
  std::array<GLboolean, 4> colourMask_{};
  GLboolean scissor_ = GL_FALSE;
};

// Uploads a picture into texture (created when 0); caller holds a guard.
void UploadPicture(GLuint& texture, const Picture& picture) {
  if (texture == 0) glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, picture.width, picture.height, 0, GL_RGB,
               GL_UNSIGNED_BYTE, picture.rgb.data());
}

SDL_SystemCursor SystemCursorOf(int code) {
  switch (code) {
    case 2: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case 3: return SDL_SYSTEM_CURSOR_IBEAM;
    case 5: case 15: return SDL_SYSTEM_CURSOR_SIZEALL;
    case 6: return SDL_SYSTEM_CURSOR_SIZENESW;
    case 7: return SDL_SYSTEM_CURSOR_SIZENS;
    case 8: return SDL_SYSTEM_CURSOR_SIZENWSE;
    case 9: return SDL_SYSTEM_CURSOR_SIZEWE;
    case 11: return SDL_SYSTEM_CURSOR_WAIT;
    case 12: return SDL_SYSTEM_CURSOR_NO;
    case 13: return SDL_SYSTEM_CURSOR_WAITARROW;
    default: return SDL_SYSTEM_CURSOR_ARROW;  // 0 (the default) and 1
  }
}

// The buttons value of a move: 1 left, 2 right, 4 middle, summed.
int ButtonsValue(Uint32 state) {
  int buttons = 0;
  if (state & SDL_BUTTON_LMASK) buttons |= 1;
  if (state & SDL_BUTTON_RMASK) buttons |= 2;
  if (state & SDL_BUTTON_MMASK) buttons |= 4;
  return buttons;
}

int ButtonValue(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 4;
    default: return 0;
  }
}

enum class Control { None, MenuBar, View, Power, Shoot, Player, Panel };

// A top-level menu and its items, in menu-bar order.
struct MenuEntry {
  MenuCommand command;
  const char* caption;
};
const std::array<MenuEntry, 3> kGameMenu = {{{MenuCommand::GameNew, kCaptionGameNew},
                                             {MenuCommand::GameNew, "-"},
                                             {MenuCommand::GameExit, kCaptionGameExit}}};
const std::array<MenuEntry, 4> kOpponentMenu = {{{MenuCommand::OpponentPerson, kCaptionOpponentPerson},
                                                 {MenuCommand::OpponentLow, kCaptionOpponentLow},
                                                 {MenuCommand::OpponentMiddle, kCaptionOpponentMiddle},
                                                 {MenuCommand::OpponentHigh, kCaptionOpponentHigh}}};
const std::array<MenuEntry, 4> kVolumeMenu = {{{MenuCommand::VolumeMute, kCaptionMute},
                                               {MenuCommand::VolumeQuiet, kCaptionQuiet},
                                               {MenuCommand::VolumeAverage, kCaptionAverage},
                                               {MenuCommand::VolumeLoud, kCaptionLoud}}};
const std::array<MenuEntry, 3> kHiddenSettings = {
    {{MenuCommand::ToggleCameras, kCaptionToggleCameras},
     {MenuCommand::NameEightBallPocket, kCaptionNameEightBallPocket},
     {MenuCommand::ToggleCamerasAfterLaunch, kCaptionToggleAfterLaunch}}};

// Every fixed text the window draws, for the font atlas's glyph ranges.
std::string FixedTexts() {
  std::string texts = std::string(kCaptionGame) + kCaptionGameNew + kCaptionGameExit +
                      kCaptionSettings + kCaptionVolume + kCaptionMute + kCaptionQuiet +
                      kCaptionAverage + kCaptionLoud + kShootCaption + VELLICOR_WEB_CAPTION +
                      kTipPower + kTipShoot + kTipPlayer + kCaptionOpponent + kCaptionOpponentPerson +
                      kCaptionOpponentLow + kCaptionOpponentMiddle + kCaptionOpponentHigh;
  // Texts the game writes into the player label.
  texts += "玩家 尚未选择颜色选择红色!选择黄色!F2 开始新游戏, ESC 退出游戏.Eight-ball! (电脑)";
  return texts;
}

}  // namespace

struct FrmPool::Impl {
  explicit Impl(const std::string& appPath);
  ~Impl();

  // Fonts.
  void BuildFonts();
  ImFont* LabelFont(int points);
  void NoteText(const std::string& text);

  // Layout.
  void PlaceControls(bool atLoad);
  PixelRect ClientRect(const ScaleRect& units) const;
  PixelRect ViewRect() const { return ClientRect(layout.Picture1); }
  void ComposePower();
  Control HitTest(int x, int y) const;

  // Events.
  void HandleEvent(const SDL_Event& event);
  void HandleKey(const SDL_KeyboardEvent& key);
  void MouseDown(const SDL_MouseButtonEvent& button);
  void MouseUp(const SDL_MouseButtonEvent& button);
  void MouseMove(int x, int y, Uint32 state);
  void PowerAt(int buttons, int x);
  void UpdateCursor(int x, int y);
  void RunQueued();

  // Painting.
  void Paint();
  void DrawMenus();
  bool MenuItemWithKey(MenuCommand command, const char* caption, bool checked);
  void DrawPanel(ImDrawList* list);
  // Returns the height the text took, in pixels.
  int DrawLabel(ImDrawList* list, const PixelRect& rect, ImFont* font, const std::string& text,
                bool wrap);
  void DrawGuide(ImDrawList* list);
  void DrawTooltip();
  void UnderlineKey(const MenuCaption& caption, ImVec2 textPos);

  std::string AppPath;
  FormHandlers Handlers;
  SDL_Window* Window = nullptr;
  SDL_GLContext Context = nullptr;
  bool ImGuiSdlReady = false;
  bool ImGuiGlReady = false;
  ImGuiContext* Gui = nullptr;

  // Fonts: files and the sizes built into the atlas.
  std::optional<FontFile> LabelFile;
  std::optional<FontFile> CjkFile;
  std::set<int> PointSizes{kLabelPointSizes.begin(), kLabelPointSizes.end()};
  std::set<unsigned> Glyphs;
  std::string AtlasTexts;
  ImFont* MenuFont = nullptr;
  std::map<int, ImFont*> LabelFonts;
  int MenuBarHeight = 20;

  // Controls.
  FormLayout layout;
  LabelSizes Labels;
  int ClientWidth = kStartClientWidth;
  int ClientHeight = kStartClientHeight;
  int StartViewWidth = 0;
  int StartViewHeight = 0;
  Picture PanelPicture, RangePicture, IndicatorPicture, MaskPicture;
  GLuint PanelTexture = 0;
  GLuint PowerTexture = 0;
  int PowerWidth = 0, PowerHeight = 0;
  float PowerComposedX = -1;
  int PlayerPoints = 24;
  std::string PlayerCaption;

  // The 3D view's picture.
  GLuint ViewTexture = 0;
  int ViewTextureWidth = 0, ViewTextureHeight = 0;
  GLuint BlitFbo = 0;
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
};

FrmPool::Impl::Impl(const std::string& appPath)
    : AppPath(appPath),
      Handlers([] { std::_Exit(0); },
               [](const char* address) { SDL_OpenURL(address); }) {
  SDL_SetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_RADIUS, "4");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    throw GameError(kPlatformError,
                    std::string("Unable to open the display: ") + SDL_GetError());
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string_view name = driver != nullptr ? driver : "";
  if (name.empty() || name == "offscreen" || name == "dummy") {
    throw GameError(kPlatformError,
                    "No display to show the game on (set DISPLAY or WAYLAND_DISPLAY, or start "
                    "it from a desktop session); Vellicor does not run invisibly");
  }

  // The window's own pictures, then the indicator's three in their order.
  PanelPicture = LoadPicture(JoinPath(AppPath, "Panel.bmp"));
  SDL_Surface* icon = LoadBmpSurface(JoinPath(AppPath, "Icon.bmp"));
  IndicatorPicture = LoadPicture(JoinPath(AppPath, "PowerIndicator.bmp"));
  MaskPicture = LoadPicture(JoinPath(AppPath, "PowerIndicatorMask.bmp"));
  RangePicture = LoadPicture(JoinPath(AppPath, "PowerRange.bmp"));

  // Fonts decide the menu bar's height and so the window's.
  LabelFile = FindLabelFont();
  CjkFile = FindFontCovering("游戏新退出设置音量静安均衡大声发杆玩家尚未选择颜色红黄开始");
  if (!CjkFile) {
    std::fprintf(stderr, "Vellicor: no installed font covers the Chinese captions "
                         "(install fonts-wqy-microhei); they will show as boxes\n");
  }
  IMGUI_CHECKVERSION();
  Gui = ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
  ImGui::StyleColorsLight();
  ImGuiStyle& style = ImGui::GetStyle();
  style.FramePadding.y = 3;
  style.DisplaySafeAreaPadding = ImVec2(0, 0);
  style.WindowRounding = 0;
  style.PopupRounding = 0;
  style.Colors[ImGuiCol_MenuBarBg] = ImVec4(0.94f, 0.94f, 0.94f, 1);
  AtlasTexts = FixedTexts();
  BuildFonts();
  MenuBarHeight = static_cast<int>(std::ceil(MenuFont->FontSize + 2 * style.FramePadding.y));

  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Window = SDL_CreateWindow("Vellicor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                            kStartClientWidth, MenuBarHeight + kStartClientHeight,
                            SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
  if (Window == nullptr) {
    SDL_FreeSurface(icon);
    throw GameError(kPlatformError, std::string("Unable to create the window: ") + SDL_GetError());
  }
  SDL_SetWindowIcon(Window, icon);
  SDL_FreeSurface(icon);
  SDL_SetWindowMinimumSize(Window, 200, MenuBarHeight + 100);
  Context = SDL_GL_CreateContext(Window);
  if (Context == nullptr) {
    throw GameError(kPlatformError,
                    std::string("Unable to create the OpenGL 3.3 context: ") + SDL_GetError());
  }
  SDL_GL_MakeCurrent(Window, Context);
  SDL_GL_SetSwapInterval(0);  // the game paces its own frames
  // Space and letters must not arrive twice (as key and as text).
  SDL_StopTextInput();

  ImGuiSdlReady = ImGui_ImplSDL2_InitForOpenGL(Window, Context);
  ImGuiGlReady = ImGui_ImplOpenGL3_Init("#version 330 core");
  if (!ImGuiSdlReady || !ImGuiGlReady) {
    throw GameError(kPlatformError, "Unable to set up the window's menus and panel");
  }
  {
    GlStateGuard guard;
    glGenFramebuffers(1, &BlitFbo);
    UploadPicture(PanelTexture, PanelPicture);
  }

  // The player label wraps its words at the width it was given at load.
  Labels.playerWidth = static_cast<int>(std::lround(330.0 * kStartClientWidth / kFormScaleWidth));
  PlaceControls(true);
  const PixelRect view = ViewRect();
  StartViewWidth = view.width;
  StartViewHeight = view.height;
  ComposePower();
}

FrmPool::Impl::~Impl() {
  if (Context != nullptr) {
    if (PanelTexture != 0) glDeleteTextures(1, &PanelTexture);
    if (PowerTexture != 0) glDeleteTextures(1, &PowerTexture);
    if (BlitFbo != 0) glDeleteFramebuffers(1, &BlitFbo);
  }
  if (ImGuiGlReady) ImGui_ImplOpenGL3_Shutdown();
  if (ImGuiSdlReady) ImGui_ImplSDL2_Shutdown();
  if (Gui != nullptr) ImGui::DestroyContext(Gui);
  for (auto& [code, cursor] : Cursors) SDL_FreeCursor(cursor);
  if (Context != nullptr) SDL_GL_DeleteContext(Context);
  if (Window != nullptr) SDL_DestroyWindow(Window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// ---- Fonts ----------------------------------------------------------------

void FrmPool::Impl::BuildFonts() {
  ImGuiIO& io = ImGui::GetIO();
  io.Fonts->Clear();
  LabelFonts.clear();
  static ImVector<ImWchar> ranges;  // must outlive the atlas build
  ranges.clear();
  ImFontGlyphRangesBuilder builder;
  builder.AddRanges(io.Fonts->GetGlyphRangesDefault());
  builder.AddText(AtlasTexts.c_str());
  builder.BuildRanges(&ranges);
  for (unsigned c : CodePoints(AtlasTexts)) Glyphs.insert(c);

  auto add = [&](const std::optional<FontFile>& file, float emPixels, bool merge) -> ImFont* {
    if (!file) return nullptr;
    ImFontConfig config;
    config.FontNo = file->index;
    config.MergeMode = merge;
    config.OversampleH = 1;
    config.PixelSnapH = true;
    return io.Fonts->AddFontFromFileTTF(file->path.c_str(), RasterSizeForEm(*file, emPixels),
                                        &config, ranges.Data);
  };
  // Menus and tooltips: the Chinese font alone (it has the Latin letters).
  MenuFont = add(CjkFile ? CjkFile : LabelFile, kMenuFontEm, false);
  if (MenuFont == nullptr) MenuFont = io.Fonts->AddFontDefault();
  for (int points : PointSizes) {
    const float em = PointsToPixels(points);
    ImFont* font = add(LabelFile ? LabelFile : CjkFile, em, false);
    if (font != nullptr && LabelFile && CjkFile) add(CjkFile, em, true);
    LabelFonts[points] = font != nullptr ? font : MenuFont;
  }
  io.FontDefault = MenuFont;
  io.Fonts->Build();
  if (ImGuiGlReady) {
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ImGui_ImplOpenGL3_CreateFontsTexture();
  }
  // The file data is no longer needed once the atlas is built.
  io.Fonts->ClearInputData();
}

ImFont* FrmPool::Impl::LabelFont(int points) {
  auto found = LabelFonts.find(points);
  return found != LabelFonts.end() ? found->second : MenuFont;
}

// Adds to the atlas any size or character the game asks for that it lacks.
void FrmPool::Impl::NoteText(const std::string& text) {
  bool rebuild = PointSizes.insert(PlayerPoints).second;
  for (unsigned c : CodePoints(text)) {
    if (Glyphs.insert(c).second) rebuild = true;
  }
  if (!rebuild) return;
  AtlasTexts += text;
  GlStateGuard guard;
  BuildFonts();
}

// ---- Layout ---------------------------------------------------------------

PixelRect FrmPool::Impl::ClientRect(const ScaleRect& units) const {
  PixelRect rect = ToPixels(units, ClientWidth, ClientHeight);
  rect.top += MenuBarHeight;
  return rect;
}

void FrmPool::Impl::PlaceControls(bool atLoad) {
  if (atLoad) {
    layout = LayoutAtLoad(ClientWidth, ClientHeight, Labels);
  } else {
    LayoutOnResize(layout, ClientWidth, ClientHeight, Labels);
  }
}

void FrmPool::Impl::ComposePower() {
  const PixelRect box = ClientRect(layout.picPower);
  const PowerIndicator& indicator = Handlers.Indicator();
  if (box.width == PowerWidth && box.height == PowerHeight &&
      indicator.IndicatorX() == PowerComposedX) {
    return;
  }
  const PixelRect diamond =
      ScaleToBoxPixels(indicator.DiamondRect(), PowerIndicator::kScaleWidth,
                       PowerIndicator::kScaleHeight, box.width, box.height);
  const Picture picture = ComposePowerBox(RangePicture, MaskPicture, IndicatorPicture,
                                          std::max(box.width, 1), std::max(box.height, 1), diamond);
  GlStateGuard guard;
  UploadPicture(PowerTexture, picture);
  PowerWidth = box.width;
  PowerHeight = box.height;
  PowerComposedX = indicator.IndicatorX();
}

static bool Inside(const PixelRect& r, int x, int y) {
  return x >= r.left && x < r.left + r.width && y >= r.top && y < r.top + r.height;
}

Control FrmPool::Impl::HitTest(int x, int y) const {
  if (y < MenuBarHeight) return Control::MenuBar;
  // Window-like controls lie above the labels and the panel image.
  if (Inside(ClientRect(layout.picPower), x, y)) return Control::Power;
  if (Inside(ViewRect(), x, y)) return Control::View;
  if (Inside(ClientRect(layout.lblShoot), x, y)) return Control::Shoot;
  if (Inside(ClientRect(layout.lblPlayer), x, y)) return Control::Player;
  if (Inside(ClientRect(layout.imgPanel), x, y)) return Control::Panel;
  return Control::None;
}

// ---- Events ---------------------------------------------------------------

void FrmPool::Impl::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: Handlers.Unload(); break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: Handlers.Unload(); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
          int w = 0, h = 0;
          SDL_GetWindowSize(Window, &w, &h);
          ClientWidth = std::max(w, 1);
          ClientHeight = std::max(h - MenuBarHeight, 1);
          PlaceControls(false);
          ComposePower();
          LastPaint = 0;
          break;
        }
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN: LastPaint = 0; break;
        case SDL_WINDOWEVENT_LEAVE: Hovered = Control::None; break;
        default: break;
      }
      break;
    case SDL_KEYDOWN: HandleKey(event.key); break;
    case SDL_MOUSEBUTTONDOWN: MouseDown(event.button); break;
    case SDL_MOUSEBUTTONUP: MouseUp(event.button); break;
    case SDL_MOUSEMOTION: MouseMove(event.motion.x, event.motion.y, event.motion.state); break;
    default: break;
  }
}

void FrmPool::Impl::HandleKey(const SDL_KeyboardEvent& key) {
  const SDL_Keycode code = key.keysym.sym;
  const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
  const bool letter = code >= SDLK_a && code <= SDLK_z;
  // Alt plus a letter opens a menu or, with one open, chooses an item.
  if (letter && alt) {
    const char upper = static_cast<char>('A' + (code - SDLK_a));
    if (upper == ParseMenuCaption(kCaptionGame).key) {
      OpenMenuRequest = 0;
    } else if (upper == ParseMenuCaption(kCaptionSettings).key) {
      OpenMenuRequest = 1;
    } else if (MenuOpen) {
      MenuLetter = upper;
    }
    LastPaint = 0;
    return;
  }
  // An open menu takes the keyboard, as menus do.
  if (MenuOpen) {
    if (letter) MenuLetter = static_cast<char>('A' + (code - SDLK_a));
    if (code == SDLK_ESCAPE) CloseMenus = true;
    LastPaint = 0;
    return;
  }
  switch (code) {
    case SDLK_SPACE: Handlers.KeyDown(kKeySpace); break;
    case SDLK_ESCAPE: Handlers.KeyDown(kKeyEscape); break;
    case SDLK_TAB: Handlers.KeyDown(kKeyTab); break;
    case SDLK_F2: Handlers.KeyDown(kKeyF2); break;
    default: break;
  }
}

void FrmPool::Impl::PowerAt(int buttons, int x) {
  const PixelRect box = ClientRect(layout.picPower);
  const float units = box.width > 0 ? static_cast<float>(x - box.left) * PowerIndicator::kScaleWidth /
                                          static_cast<float>(box.width)
                                    : 0;
  if (Handlers.PowerMouse(buttons, units)) ComposePower();
}

void FrmPool::Impl::MouseDown(const SDL_MouseButtonEvent& button) {
  const int value = ButtonValue(button.button);
  if (value == 0) return;
  // With a menu open (or over the menu bar) the click belongs to the menus.
  if (Captured == Control::None && (WantMouse || MenuOpen)) return;
  const Control target = Captured != Control::None ? Captured : HitTest(button.x, button.y);
  if (target == Control::MenuBar || target == Control::None) return;
  Captured = target;
  if (PressedOn == Control::None) PressedOn = target;
  const PixelRect view = ViewRect();
  switch (target) {
    case Control::View:
      // The second press of a double click is the double click alone.
      if (value == 1 && button.clicks >= 2 && button.clicks % 2 == 0) {
        Handlers.ViewDoubleClick();
      } else {
        Handlers.ViewMouseDown(value, static_cast<float>(button.x - view.left),
                               static_cast<float>(button.y - view.top));
      }
      break;
    case Control::Power: PowerAt(value, button.x); break;
    default: break;
  }
  UpdateCursor(button.x, button.y);
}

void FrmPool::Impl::MouseUp(const SDL_MouseButtonEvent& button) {
  const int value = ButtonValue(button.button);
  if (Captured == Control::View) Handlers.ViewMouseUp();
  if (Captured == Control::Shoot && value == 1 && HitTest(button.x, button.y) == Control::Shoot) {
    Handlers.ShootClick();
  }
  const Uint32 still = SDL_GetMouseState(nullptr, nullptr) & ~SDL_BUTTON(button.button);
  if (ButtonsValue(still) == 0) {
    Captured = Control::None;
    PressedOn = Control::None;
  }
  UpdateCursor(button.x, button.y);
}

void FrmPool::Impl::MouseMove(int x, int y, Uint32 state) {
  const int buttons = ButtonsValue(state);
  const Control target = Captured != Control::None ? Captured : HitTest(x, y);
  if (target != Hovered) {
    Hovered = target;
    HoverSince = SDL_GetTicks();
  }
  if (Captured == Control::None && MenuOpen) return;
  if (target == Control::View) {
    const PixelRect view = ViewRect();
    Handlers.ViewMouseMove(buttons, static_cast<float>(x - view.left),
                           static_cast<float>(y - view.top), static_cast<float>(view.width),
                           static_cast<float>(view.height));
  } else if (target == Control::Power) {
    PowerAt(buttons, x);
  }
  UpdateCursor(x, y);
}

void FrmPool::Impl::UpdateCursor(int x, int y) {
  const Control over = Captured != Control::None ? Captured : HitTest(x, y);
  const int code = over == Control::View && !MenuOpen ? Handlers.ViewPointer() : kPointerArrow;
  const SDL_SystemCursor id = SystemCursorOf(code);
  SDL_Cursor*& cursor = Cursors[static_cast<int>(id)];
  if (cursor == nullptr) cursor = SDL_CreateSystemCursor(id);
  if (cursor != nullptr && cursor != ShownCursor) {
    SDL_SetCursor(cursor);
    ShownCursor = cursor;
  }
}

void FrmPool::Impl::RunQueued() {
  // A command may end the process or start a new game; take the list first.
  std::vector<MenuCommand> commands;
  commands.swap(Queued);
  for (MenuCommand command : commands) Handlers.MenuClick(command);
}

// ---- Painting -------------------------------------------------------------

void FrmPool::Impl::UnderlineKey(const MenuCaption& caption, ImVec2 textPos) {
  if (caption.key == 0) return;
  ImFont* font = ImGui::GetFont();
  const float size = ImGui::GetFontSize();
  const char* text = caption.display.c_str();
  const float before = font->CalcTextSizeA(size, FLT_MAX, 0, text, text + caption.keyOffset).x;
  const float letter =
      font->CalcTextSizeA(size, FLT_MAX, 0, text + caption.keyOffset, text + caption.keyOffset + 1).x;
  const float y = std::floor(textPos.y + size * 0.92f);
  ImGui::GetWindowDrawList()->AddLine(ImVec2(textPos.x + before, y),
                                      ImVec2(textPos.x + before + letter, y),
                                      ImGui::GetColorU32(ImGuiCol_Text));
}

bool FrmPool::Impl::MenuItemWithKey(MenuCommand command, const char* caption, bool checked) {
  const MenuCaption parsed = ParseMenuCaption(caption);
  UnderlineKey(parsed, ImGui::GetCursorScreenPos());
  bool chosen = ImGui::MenuItem(parsed.display.c_str(), nullptr, checked);
  if (!chosen && MenuLetter != 0 && parsed.key == MenuLetter) {
    chosen = true;
    MenuLetter = 0;
    CloseMenus = true;
  }
  if (chosen) Queued.push_back(command);
  return chosen;
}

void FrmPool::Impl::DrawMenus() {
  if (!ImGui::BeginMainMenuBar()) return;
  const ImGuiStyle& style = ImGui::GetStyle();
  auto topMenu = [&](const char* caption, int index) {
    const MenuCaption parsed = ParseMenuCaption(caption);
    if (OpenMenuRequest == index) {
      ImGui::OpenPopup(parsed.display.c_str());
      OpenMenuRequest = -1;
    }
    const ImVec2 pos = ImGui::GetCursorScreenPos();
    const ImVec2 textPos(pos.x + std::floor(style.ItemSpacing.x * 0.5f), pos.y);
    UnderlineKey(parsed, textPos);
    return ImGui::BeginMenu(parsed.display.c_str());
  };

  if (topMenu(kCaptionGame, 0)) {
    for (const MenuEntry& entry : kGameMenu) {
      if (std::string_view(entry.caption) == "-") {
        ImGui::Separator();
        continue;
      }
      MenuItemWithKey(entry.command, entry.caption, false);
      if (entry.command == MenuCommand::GameNew) {
        // Who plays player 2, from the next new game on.
        const MenuCaption opponent = ParseMenuCaption(kCaptionOpponent);
        UnderlineKey(opponent, ImGui::GetCursorScreenPos());
        if (ImGui::BeginMenu(opponent.display.c_str())) {
          for (const MenuEntry& choice : kOpponentMenu) {
            MenuItemWithKey(choice.command, choice.caption, Handlers.Checked(choice.command));
          }
          ImGui::EndMenu();
        }
        if (MenuLetter != 0 && MenuLetter == opponent.key) {
          ImGui::OpenPopup(opponent.display.c_str());
          MenuLetter = 0;
        }
      }
    }
    ImGui::EndMenu();
  }
  if (topMenu(kCaptionSettings, 1)) {
    const MenuCaption volume = ParseMenuCaption(kCaptionVolume);
    UnderlineKey(volume, ImGui::GetCursorScreenPos());
    const bool volumeOpen = ImGui::BeginMenu(volume.display.c_str());
    if (volumeOpen) {
      for (const MenuEntry& entry : kVolumeMenu) {
        MenuItemWithKey(entry.command, entry.caption, Handlers.Checked(entry.command));
      }
      ImGui::EndMenu();
    }
    if (MenuLetter != 0 && MenuLetter == volume.key) {
      ImGui::OpenPopup(volume.display.c_str());
      MenuLetter = 0;
    }
    // The three hidden items stay out of sight (their state lives in the
    // handlers; Tab reaches the camera toggle).
    ImGui::EndMenu();
  }
  const MenuCaption web = ParseMenuCaption(VELLICOR_WEB_CAPTION);
  if (ImGui::MenuItem(web.display.c_str())) Queued.push_back(MenuCommand::WebLink);
  MenuOpen = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
  if (CloseMenus) {
    if (ImGui::GetCurrentContext()->OpenPopupStack.Size > 0) ImGui::ClosePopupToLevel(0, true);
    CloseMenus = false;
    MenuOpen = false;
  }
  MenuLetter = 0;  // a letter that chose nothing is dropped
  ImGui::EndMainMenuBar();
}

int FrmPool::Impl::DrawLabel(ImDrawList* list, const PixelRect& rect, ImFont* font,
                              const std::string& text, bool wrap) {
  const float size = font->FontSize;
  const ImVec4 clip(static_cast<float>(rect.left), static_cast<float>(rect.top),
                    static_cast<float>(rect.left + rect.width),
                    static_cast<float>(rect.top + rect.height));
  float y = static_cast<float>(rect.top);
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const char* line = text.c_str() + start;
    const char* lineEnd = text.c_str() + end;
    while (true) {
      const char* cut = lineEnd;
      if (wrap) {
        cut = font->CalcWordWrapPositionA(1.0f, line, lineEnd, static_cast<float>(rect.width));
        if (cut == line) cut = lineEnd;  // nothing fits: show it whole
      }
      const float width = font->CalcTextSizeA(size, FLT_MAX, 0, line, cut).x;
      const float x = std::floor(static_cast<float>(rect.left) + (rect.width - width) / 2);
      list->AddText(font, size, ImVec2(x, y), kLabelColour, line, cut, 0, &clip);
      y += size;
      line = cut;
      while (line < lineEnd && *line == ' ') ++line;
      if (line >= lineEnd) break;
    }
    start = end + 1;
  }
  return static_cast<int>(std::ceil(y)) - rect.top;
}

void FrmPool::Impl::DrawPanel(ImDrawList* list) {
  auto corner = [](const PixelRect& r) {
    return std::pair(ImVec2(static_cast<float>(r.left), static_cast<float>(r.top)),
                     ImVec2(static_cast<float>(r.left + r.width),
                            static_cast<float>(r.top + r.height)));
  };
  const auto [panelMin, panelMax] = corner(ClientRect(layout.imgPanel));
  list->AddImage(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(PanelTexture)),
                 panelMin, panelMax);
  list->AddRect(panelMin, panelMax, IM_COL32(0, 0, 0, 255));
  const auto [powerMin, powerMax] = corner(ClientRect(layout.picPower));
  list->AddImage(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(PowerTexture)),
                 powerMin, powerMax);

  PixelRect shoot = ClientRect(layout.lblShoot);
  shoot.width = Labels.shootWidth;
  shoot.height = Labels.shootHeight;
  DrawLabel(list, shoot, LabelFont(24), kShootCaption, false);

  PixelRect player = ClientRect(layout.lblPlayer);
  player.width = Labels.playerWidth;
  player.height = std::max(ClientHeight + MenuBarHeight - player.top, 0);
  // The label grows to its text's height (its hover area for the tooltip).
  Labels.playerHeight = DrawLabel(list, player, LabelFont(PlayerPoints), PlayerCaption, true);
  layout.lblPlayer.height = Labels.playerHeight * kFormScaleHeight / ClientHeight;
}

void FrmPool::Impl::DrawGuide(ImDrawList* list) {
  if (!GuideShown) return;
  const PixelRect view = ViewRect();
  // A one-pixel dash-dot pen: dash 9, gap 6, dot 3, gap 6 (pixels).
  const float x = std::floor(view.left + view.width / 2.0f);
  const float top = static_cast<float>(view.top);
  const float bottom = static_cast<float>(view.top + view.height);
  static constexpr std::array<std::pair<float, float>, 2> kPattern = {{{0, 9}, {15, 18}}};
  for (float y = top; y < bottom; y += 24) {
    for (const auto& [from, to] : kPattern) {
      const float a = y + from;
      const float b = std::min(y + to, bottom);
      // A filled column rather than a line: crisp, not smoothed over two.
      if (a < b) list->AddRectFilled(ImVec2(x, a), ImVec2(x + 1, b), kGuideColour);
    }
  }
}

void FrmPool::Impl::DrawTooltip() {
  int mx = 0, my = 0;
  if (MenuOpen || SDL_GetMouseState(&mx, &my) != 0 || SDL_GetMouseFocus() != Window) return;
  // The controls move under a still pointer when the window is resized.
  const Control over = HitTest(mx, my);
  if (over != Hovered) {
    Hovered = over;
    HoverSince = SDL_GetTicks();
  }
  if (SDL_GetTicks() - HoverSince < kTooltipDelayMs) return;
  const char* tip = nullptr;
  switch (Hovered) {
    case Control::Power: tip = kTipPower; break;
    case Control::Shoot: tip = kTipShoot; break;
    case Control::Player: tip = kTipPlayer; break;
    default: return;
  }
  ImGui::SetTooltip("%s", tip);
}

void FrmPool::Impl::Paint() {
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGuiIO& io = ImGui::GetIO();
  // Under a virtual display the backend never sees the pointer move: read it
  // from SDL's own state, which the pumped events keep current.
  if (SDL_GetMouseFocus() == Window) {
    int mx = 0, my = 0;
    SDL_GetMouseState(&mx, &my);
    io.MousePos = ImVec2(static_cast<float>(mx), static_cast<float>(my));
  }
  ImGui::NewFrame();
  DrawMenus();
  ImDrawList* list = ImGui::GetBackgroundDrawList();
  DrawPanel(list);
  DrawGuide(list);
  DrawTooltip();
  WantMouse = io.WantCaptureMouse && HitTest(static_cast<int>(io.MousePos.x),
                                              static_cast<int>(io.MousePos.y)) == Control::MenuBar;
  ImGui::Render();

  int width = 0, height = 0;
  SDL_GL_GetDrawableSize(Window, &width, &height);
  {
    GlStateGuard guard;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    if (ViewTexture != 0 && ViewTextureWidth > 0 && ViewTextureHeight > 0) {
      // The frame keeps its start-up size; it is stretched over the view.
      const PixelRect view = ViewRect();
      glBindFramebuffer(GL_READ_FRAMEBUFFER, BlitFbo);
      glBlitFramebuffer(0, 0, ViewTextureWidth, ViewTextureHeight, view.left,
                        height - (view.top + view.height), view.left + view.width,
                        height - view.top, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    }
    // The menus and the panel go onto the window too, not into the device's
    // framebuffer that the guard binds back afterwards.
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  }
  SDL_GL_SwapWindow(Window);
  LastPaint = SDL_GetTicks();
}

}  // namespace vellicor

namespace vellicor {

FrmPool::FrmPool(const std::string& appPath) : impl_(std::make_unique<Impl>(appPath)) {}
FrmPool::~FrmPool() = default;

void FrmPool::Connect(GameControl& game) { impl_->Handlers.Connect(game); }

int FrmPool::ViewPixelWidth() const { return impl_->StartViewWidth; }
int FrmPool::ViewPixelHeight() const { return impl_->StartViewHeight; }
float FrmPool::Power() const { return impl_->Handlers.Power(); }

void FrmPool::Show() {
  impl_->PlaceControls(false);
  impl_->ComposePower();
  SDL_ShowWindow(impl_->Window);
  SDL_RaiseWindow(impl_->Window);
  impl_->Paint();
}

void FrmPool::PumpEvents() {
  Impl& w = *impl_;
  bool any = false;
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    any = true;
    ImGui_ImplSDL2_ProcessEvent(&event);
    w.HandleEvent(event);
  }
  w.RunQueued();
  // Menus and tooltips need frames even when the game draws none.
  if (any || SDL_GetTicks() - w.LastPaint >= kIdleRepaintMs) {
    w.Paint();
    w.RunQueued();
  }
}

void FrmPool::SetMousePointers(int normal, int leftDrag, int rightDrag) {
  impl_->Handlers.SetMousePointers(normal, leftDrag, rightDrag);
  int x = 0, y = 0;
  SDL_GetMouseState(&x, &y);
  if (SDL_GetMouseFocus() == impl_->Window) impl_->UpdateCursor(x, y);
}

void FrmPool::SetPlayerLabel(int fontSize, const std::string& caption) {
  std::string text;
  text.reserve(caption.size());
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '\r' && i + 1 < caption.size() && caption[i + 1] == '\n') continue;
    text += caption[i];
  }
  impl_->PlayerPoints = fontSize;
  impl_->PlayerCaption = text;
  impl_->NoteText(text);
}

void FrmPool::DrawAimingGuide() {
  impl_->GuideAskedThisFrame = true;
  if (impl_->GuideShown) return;
  impl_->GuideShown = true;
  impl_->Paint();
}

void FrmPool::ShowErrorBox(const std::string& title, const std::string& text) {
  ShowErrorMessage(title, text);
}

void FrmPool::ShowComputerPower(float power) {
  impl_->Handlers.ShowComputerPower(power);
  impl_->ComposePower();
}

void FrmPool::SetViewTexture(unsigned glTexture, int width, int height) {
  Impl& w = *impl_;
  w.GuideShown = w.GuideAskedThisFrame;
  w.GuideAskedThisFrame = false;
  if (glTexture != w.ViewTexture) {
    GlStateGuard guard;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, w.BlitFbo);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, glTexture, 0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
  }
  w.ViewTexture = glTexture;
  w.ViewTextureWidth = width;
  w.ViewTextureHeight = height;
}

void FrmPool::Repaint() { impl_->Paint(); }

void ShowErrorMessage(const std::string& title, const std::string& text) {
  std::string heading = title;
  heading.erase(0, heading.find_first_not_of(' '));
  std::fprintf(stderr, "Vellicor: %s: %s\n", heading.c_str(), text.c_str());
  std::fflush(stderr);
  // In the C locale the toolkit draws an empty box.
  if (std::setlocale(LC_ALL, "C.UTF-8") == nullptr) std::setlocale(LC_ALL, "");
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr);
}

}  // namespace vellicor
