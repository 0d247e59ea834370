#include "window/error_box.h"

#include <SDL.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <clocale>
#include <csignal>
#include <cstdio>

namespace vellicor {
namespace {

// The game's process while the toolkit's box is being shown, else 0. On X11
// the toolkit forks and draws the box in the child, while the game waits for
// it in a loop that goes on through every interrupted wait.
std::atomic<pid_t> boxParent{0};

// Runs in the child of every fork: only the box's child is tied to the
// game's life (a browser opened from the help menu must outlive the game).
void TieBoxChildToTheGame() {
  const pid_t parent = boxParent.load();
  if (parent == 0) return;
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The game may have ended before the line above took effect.
  if (::getppid() != parent) ::_exit(1);
}

// Widest the box's text runs before it wraps, and the OK button's width
// (pixels).
constexpr float kMaxTextWidth = 560;
constexpr float kButtonWidth = 80;
// Pause between the box's frames: it only waits for the player.
constexpr Uint32 kFrameDelayMs = 20;

bool DismissKey(SDL_Keycode key) {
  return key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_ESCAPE || key == SDLK_SPACE;
}

// One frame of the box: a modal popup centred on the window, the text, OK.
void DrawBox(const std::string& title, const std::string& text, bool& dismissed) {
  if (!ImGui::IsPopupOpen(title.c_str())) ImGui::OpenPopup(title.c_str());
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove |
                                     ImGuiWindowFlags_NoCollapse |
                                     ImGuiWindowFlags_NoSavedSettings;
  if (!ImGui::BeginPopupModal(title.c_str(), nullptr, flags)) return;
  const float room = viewport->Size.x - 4 * ImGui::GetStyle().WindowPadding.x;
  const float wrap = std::max(std::min({ImGui::CalcTextSize(text.c_str()).x, kMaxTextWidth, room}),
                              kButtonWidth);
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + wrap);
  ImGui::TextUnformatted(text.c_str());
  ImGui::PopTextWrapPos();
  ImGui::Spacing();
  ImGui::SetCursorPosX(ImGui::GetCursorPosX() +
                       std::max(0.0f, (ImGui::GetContentRegionAvail().x - kButtonWidth) / 2));
  if (ImGui::Button("OK", ImVec2(kButtonWidth, 0))) dismissed = true;
  ImGui::EndPopup();
}

}  // namespace

void EndOnTerminationSignals() {
  // The toolkit's own handlers would turn SIGINT and SIGTERM into a quit
  // event, which nothing reads while its box waits for its child.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  static const bool registered = [] { return pthread_atfork(nullptr, nullptr, TieBoxChildToTheGame) == 0; }();
  (void)registered;
}

bool ShowToolkitErrorBox(const std::string& title, const std::string& text) {
  std::string heading = title;
  heading.erase(0, heading.find_first_not_of(' '));
  std::fprintf(stderr, "Vellicor: %s: %s\n", heading.c_str(), text.c_str());
  std::fflush(stderr);
  // In the C locale the toolkit draws an empty box.
  if (std::setlocale(LC_ALL, "C.UTF-8") == nullptr) std::setlocale(LC_ALL, "");
  boxParent = ::getpid();
  const bool shown = SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) == 0;
  boxParent = 0;
  if (shown) return true;
  std::fprintf(stderr, "Vellicor: the system's message box cannot be shown: %s\n", SDL_GetError());
  std::fflush(stderr);
  return false;
}

void ShowErrorBoxInWindow(SDL_Window* window, const std::string& title, const std::string& text,
                          const std::function<void(const std::function<void()>& overlay)>& paintWindow) {
  if (window == nullptr) return;
  // While the box is up the window is the box: window lists name it so.
  const std::string caption = SDL_GetWindowTitle(window);
  SDL_SetWindowTitle(window, title.c_str());
  SDL_ShowWindow(window);
  SDL_RaiseWindow(window);
  SDL_SetCursor(SDL_GetDefaultCursor());
  bool dismissed = false;
  while (!dismissed) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
      // Only the box sees input: the menus, the panel and the view get none.
      ImGui_ImplSDL2_ProcessEvent(&event);
      if (event.type == SDL_QUIT ||
          (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) ||
          (event.type == SDL_KEYDOWN && DismissKey(event.key.keysym.sym))) {
        dismissed = true;
      }
    }
    if (dismissed) break;
    paintWindow([&] { DrawBox(title, text, dismissed); });
    SDL_Delay(kFrameDelayMs);
  }
  SDL_SetWindowTitle(window, caption.c_str());
}

}  // namespace vellicor
