#include "window/frm_pool.h"

#include <backends/imgui_impl_sdl.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <ctime>

#include "window/error_box.h"
#include "window/frm_pool_impl.h"

#include "window/label_text.h"

namespace vellicor {
namespace {

// Milliseconds an idle pump waits before it paints again for hover and
// tooltips.
constexpr Uint32 kIdleRepaintMs = 40;

long long SteadyMicroseconds() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

FrmPool::FrmPool(const std::string& appPath, const std::function<void()>& videoStarted)
    : impl_(std::make_unique<Impl>(appPath, videoStarted)) {}
FrmPool::~FrmPool() = default;

void FrmPool::Connect(GameControl& game) { impl_->Handlers.Connect(game); }

void FrmPool::OnFrameSize(std::function<void(int, int, int)> handler) {
  impl_->FrameSizeHandler = std::move(handler);
  // The window may have taken its size from the settings since the controls
  // were placed at load: the view's size is taken from where Show will place
  // it, or the sharp view's frame would be made twice before it is shown.
  impl_->PlaceControls(false);
  impl_->FollowViewSize();
}

int FrmPool::ViewPixelWidth() const { return impl_->StartViewWidth; }
int FrmPool::ViewPixelHeight() const { return impl_->StartViewHeight; }
float FrmPool::Power() const { return impl_->Handlers.Power(); }

void FrmPool::Show() {
  impl_->PlaceControls(false);
  impl_->ComposePower();
  impl_->FollowViewSize();
  impl_->WindowedPlace = impl_->ShownPlace = impl_->CurrentPlace();
  if (impl_->Handlers.CurrentSettings().fullScreen) impl_->SetFullScreen(true);
  SDL_ShowWindow(impl_->Window);
  SDL_RaiseWindow(impl_->Window);
  impl_->MustPaint = true;
  impl_->Paint();
}

void FrmPool::PumpEvents() {
  Impl& w = *impl_;
  if (w.ReportFrames) w.PumpStart = SteadyMicroseconds();
  const bool idle = SDL_GetTicks() - w.LastPaint >= kIdleRepaintMs;
  bool any = false;
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    any = true;
    ImGui_ImplSDL2_ProcessEvent(&event);
    w.HandleEvent(event);
  }
  // Once for all the resizes the events brought.
  w.FollowViewSize();
  w.RunQueued();
  // The network's news, every frame the game draws and never waited for.
  w.Handlers.PollNetwork();
  w.FollowNetworkTitle();
  w.Handlers.TellAimPower();
  // Menus and tooltips need frames even when the game draws none. Most
  // pumps are followed at once by a frame whose present paints the window:
  // what the events changed is owed until then, or until the next pump when
  // no frame came, so that one frame never composes the window twice.
  if (w.PaintOwed || idle) {
    w.Paint();
    w.RunQueued();
  } else if (any) {
    w.PaintOwed = true;
  }
}

void FrmPool::Impl::FollowNetworkTitle() {
  const NetworkPlay& network = Handlers.Network();
  std::string title = Title;
  if (network.State() == NetworkPlay::Phase::Idle) {
    title = "Vellicor";
  } else if (network.State() == NetworkPlay::Phase::Playing) {
    // The host is player 1, the guest player 2.
    title = NetworkTitle(network.IsHost() ? 1 : 2, Handlers.CurrentSettings().language);
  }
  if (title == Title || Window == nullptr) return;
  Title = title;
  SDL_SetWindowTitle(Window, Title.c_str());
}

void FrmPool::SetMousePointers(Pointer normal, Pointer leftDrag, Pointer rightDrag) {
  impl_->Handlers.SetMousePointers(normal, leftDrag, rightDrag);
  int x = 0, y = 0;
  SDL_GetMouseState(&x, &y);
  if (SDL_GetMouseFocus() == impl_->Window) impl_->UpdateCursor(x, y);
}

void FrmPool::SetPlayerLabel(const PlayerLabel& label) {
  impl_->PlayerPoints = label.FontSize;
  impl_->Label = label;
}

void FrmPool::DrawAimingGuide() {
  impl_->GuideAskedThisFrame = true;
  if (impl_->GuideShown) return;
  impl_->GuideShown = true;
  impl_->Paint();
}

void FrmPool::ShowErrorBox(const std::string& title, const std::string& text) {
  if (ShowToolkitErrorBox(title, text)) return;
  ShowErrorBoxInWindow(impl_->Window, title, text, [this](const std::function<void()>& overlay) {
    impl_->Overlay = overlay;
    impl_->MustPaint = true;
    impl_->Paint();
    impl_->Overlay = nullptr;
  });
}

void FrmPool::ShowPanelNotes(const PanelNotes& notes) { impl_->Notes = notes; }

void FrmPool::ShowComputerPower(float power) {
  impl_->Handlers.ShowComputerPower(power);
  impl_->ComposePower();
}

void FrmPool::SetViewTexture(unsigned glTexture, int width, int height,
                             unsigned long long pictureSerial) {
  Impl& w = *impl_;
  w.GuideShown = w.GuideAskedThisFrame;
  w.GuideAskedThisFrame = false;
  w.ViewTexture = glTexture;
  w.ViewTextureWidth = width;
  w.ViewTextureHeight = height;
  w.ViewSerial = pictureSerial;
}

void FrmPool::Repaint() {
  Impl& w = *impl_;
  w.Paint();
  if (w.ReportFrames) {
    // When the frame was shown, the process's CPU time so far (all threads),
    // when the pump that began the frame ran and the CPU time of this (the
    // game's) thread so far, in microseconds: the desktop benchmark's frame
    // intervals, the work in each and frame times. The game's thread alone
    // is the figure the machine's other work disturbs least: the renderer's
    // threads wait for cores when the machine is busy.
    timespec cpu{}, own{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &own);
    std::fprintf(stderr, "vellicor-frame %lld %lld %lld %lld\n", SteadyMicroseconds(),
                 static_cast<long long>(cpu.tv_sec) * 1000000 + cpu.tv_nsec / 1000, w.PumpStart,
                 static_cast<long long>(own.tv_sec) * 1000000 + own.tv_nsec / 1000);
  }
}

void ShowErrorMessage(const std::string& title, const std::string& text) {
  ShowToolkitErrorBox(title, text);
}

}  // namespace vellicor
