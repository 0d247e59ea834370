// The window itself: SDL's video, the window, its OpenGL 3.3 core context and
// ImGui's set-up, made at load and taken down at unload.
#include "window/frm_pool_impl.h"

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "window/command_line.h"
#include "window/gl_state_guard.h"
#include "window/panel_notes.h"
#include "window/window_pictures.h"

namespace vellicor {
namespace {

std::string JoinPath(const std::string& folder, const char* name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

}  // namespace

// The window's own pictures, then the indicator's three, in their order (the
// first that cannot be read is the one reported); then the label and the
// Chinese fonts, which decide the menu bar's height and so the window's.
WindowFiles ReadWindowFiles(const std::string& appPath) {
  WindowFiles files;
  files.panel = LoadPicture(JoinPath(appPath, "Panel.bmp"));
  files.icon = LoadIconImage(JoinPath(appPath, "Icon.bmp"));
  files.indicator = LoadPicture(JoinPath(appPath, "PowerIndicator.bmp"));
  files.mask = LoadPicture(JoinPath(appPath, "PowerIndicatorMask.bmp"));
  files.range = LoadPicture(JoinPath(appPath, "PowerRange.bmp"));
  for (int n = 1; n <= 15; ++n) {
    try {
      files.balls[n - 1] = SmallBallPicture(
          LoadPicture(JoinPath(appPath, ("Ball Numbers/Ball" + std::to_string(n) + ".bmp").c_str())), kTrayBall);
      files.standardBalls[n - 1] = SmallBallPicture(
          LoadPicture(JoinPath(appPath, ("Ball Numbers/Standard/Ball" + std::to_string(n) + ".bmp").c_str())),
          kTrayBall);
    } catch (const GameError&) {
      // The game's own load of the ball pictures names the file.
    }
  }
  auto map = [](const std::optional<FontFile>& file) -> std::optional<LoadedFont> {
    if (!file) return std::nullopt;
    LoadedFont font = LoadFont(*file);
    if (font.Empty() || font.size > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
    return font;
  };
  files.label = map(FindLabelFont());
  files.cjk = map(FindFontCovering("游戏新退出设置音量静安均衡大声发杆玩家尚未选择颜色红黄开始全屏语言中文画面拉伸清晰比赛八九球号推让回打空格两次犯规对手"));
  EndFontLookup();
  return files;
}

FrmPool::Impl::Impl(const std::string& appPath, const std::function<void()>& videoStarted)
    : AppPath(appPath),
      Handlers([this] {
                 KeepPlaceAtExit();
                 std::_Exit(0);
               },
               [appPath](const char* address) {
                 // Whether a browser opens or not, the game reports nothing.
                 OpenAddressQuietly(WebAddress(address, appPath));
               }) {
  ReportFirstFrame = ReportFrames = std::getenv("VELLICOR_FRAME_LOG") != nullptr;
  Handlers.SetWindowHooks([this](MenuCommand command) { RunWindowCommand(command); }, nullptr);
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
  if (videoStarted) videoStarted();

  WindowFiles read = ReadWindowFiles(AppPath);
  PanelPicture = std::move(read.panel);
  IndicatorPicture = std::move(read.indicator);
  MaskPicture = std::move(read.mask);
  RangePicture = std::move(read.range);
  if (!read.cjk) {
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
  // The mapped font files stay with `read` until the atlas build has ended.
  AddFonts(read.label ? &*read.label : nullptr, read.cjk ? &*read.cjk : nullptr);
  MenuBarHeight = static_cast<int>(std::ceil(MenuFontPixels + 2 * style.FramePadding.y));
  // Rasterising the glyphs, and widening them to the texture's RGBA, needs
  // nothing of SDL or OpenGL, so it runs while they start. Nothing below
  // touches the atlas until the build is joined (the future waits in its
  // destructor should anything throw first).
  std::future<void> atlas = std::async(std::launch::async, [&io] {
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  });

  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The window only shows pictures: the device draws with a depth buffer of
  // its own, so the window's needs none.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  Window = SDL_CreateWindow("Vellicor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                            kStartClientWidth, MenuBarHeight + kStartClientHeight,
                            SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN |
                                SDL_WINDOW_ALLOW_HIGHDPI);
  if (Window == nullptr) {
    throw GameError(kPlatformError, std::string("Unable to create the window: ") + SDL_GetError());
  }
  // SDL copies the icon's pixels; the surface only lends them.
  const Image& icon = read.icon;
  SDL_Surface* iconSurface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint32_t*>(icon.Pixels.data()), static_cast<int>(icon.Width),
      static_cast<int>(icon.Height), 32, static_cast<int>(icon.Width * 4), SDL_PIXELFORMAT_ARGB8888);
  if (iconSurface != nullptr) {
    SDL_SetWindowIcon(Window, iconSurface);
    SDL_FreeSurface(iconSurface);
  }
  // The labels keep their font sizes whatever the window's size: below the
  // start size they would run into each other and the indicator.
  SDL_SetWindowMinimumSize(Window, kStartClientWidth, MenuBarHeight + kStartClientHeight);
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
  atlas.get();
  // The atlas no longer needs the file data, which goes with this scope.
  io.Fonts->ClearInputData();
  if (!ImGuiSdlReady || !ImGuiGlReady || !ImGui_ImplOpenGL3_CreateDeviceObjects()) {
    throw GameError(kPlatformError, "Unable to set up the window's menus and panel");
  }
  // The atlas's pixels now live in a texture; the copies in memory can go.
  ImGui::GetIO().Fonts->ClearTexData();
  {
    GlStateGuard guard;
    UploadPicture(PanelTexture, PanelPicture);
    for (std::size_t i = 0; i < read.balls.size(); ++i) {
      if (read.balls[i].width > 0) UploadPicture(BallTextures[i], read.balls[i]);
      if (read.standardBalls[i].width > 0) UploadPicture(StandardBallTextures[i], read.standardBalls[i]);
    }
  }

  // The player label wraps its words at the width it was given at load.
  Labels.playerWidth = static_cast<int>(std::lround(330.0 * kStartClientWidth / kFormScaleWidth));
  PlaceControls(true);
  const PixelRect view = ViewRect();
  StartViewWidth = FrameWidth = view.width;
  StartViewHeight = FrameHeight = view.height;
  ComposePower();
}

FrmPool::Impl::~Impl() {
  if (Context != nullptr) {
    if (PanelTexture != 0) glDeleteTextures(1, &PanelTexture);
    if (PowerTexture != 0) glDeleteTextures(1, &PowerTexture);
    if (ViewReadFramebuffer != 0) glDeleteFramebuffers(1, &ViewReadFramebuffer);
    for (GLuint texture : BallTextures) {
      if (texture != 0) glDeleteTextures(1, &texture);
    }
    for (GLuint texture : StandardBallTextures) {
      if (texture != 0) glDeleteTextures(1, &texture);
    }
  }
  if (ImGuiGlReady) ImGui_ImplOpenGL3_Shutdown();
  if (ImGuiSdlReady) ImGui_ImplSDL2_Shutdown();
  if (Gui != nullptr) ImGui::DestroyContext(Gui);
  for (auto& [code, cursor] : Cursors) SDL_FreeCursor(cursor);
  if (Context != nullptr) SDL_GL_DeleteContext(Context);
  if (Window != nullptr) SDL_DestroyWindow(Window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace vellicor
