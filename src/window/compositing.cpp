// One paint of the window: ImGui's frame, the view's picture stretched into
// its place, then the menus and the panel over it.
#include "window/frm_pool_impl.h"

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <ctime>

#include "window/gl_state_guard.h"

namespace vellicor {
namespace {

template <typename T>
void Append(std::vector<unsigned char>& key, const T& value) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
  key.insert(key.end(), bytes, bytes + sizeof(T));
}

template <typename T>
void AppendAll(std::vector<unsigned char>& key, const ImVector<T>& values) {
  Append(key, values.Size);
  const auto* bytes = reinterpret_cast<const unsigned char*>(values.Data);
  key.insert(key.end(), bytes, bytes + values.size_in_bytes());
}

// The view's picture replaces what lies under it, whatever its alpha.
void DisableBlending(const ImDrawList*, const ImDrawCmd*) { glDisable(GL_BLEND); }

}  // namespace

// Everything a paint puts on the screen, as bytes: ImGui's draw lists hold
// the menus, the panel, the labels, the guide and the tooltips; the view's
// picture and the power box are textures and count by their serials.
void FrmPool::Impl::MakePaintKey(int drawableWidth, int drawableHeight) {
  PaintKey.clear();
  Append(PaintKey, drawableWidth);
  Append(PaintKey, drawableHeight);
  Append(PaintKey, ViewRect());
  Append(PaintKey, ViewTexture);
  Append(PaintKey, ViewTextureWidth);
  Append(PaintKey, ViewTextureHeight);
  Append(PaintKey, ViewSerial);
  Append(PaintKey, PowerTexture);
  Append(PaintKey, PowerSerial);
  const ImDrawData* data = ImGui::GetDrawData();
  Append(PaintKey, data->CmdListsCount);
  for (int n = 0; n < data->CmdListsCount; ++n) {
    const ImDrawList* list = data->CmdLists[n];
    Append(PaintKey, list->CmdBuffer.Size);
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      Append(PaintKey, cmd.ClipRect);
      Append(PaintKey, cmd.TextureId);
      Append(PaintKey, cmd.VtxOffset);
      Append(PaintKey, cmd.IdxOffset);
      Append(PaintKey, cmd.ElemCount);
      Append(PaintKey, cmd.UserCallback != nullptr);
    }
    AppendAll(PaintKey, list->IdxBuffer);
    AppendAll(PaintKey, list->VtxBuffer);
  }
}

// The frame of the stretched view is stretched over the view, drawn first
// with the menus' own textured quads (the software renderer would build a
// pipeline of its own for a framebuffer blit at the first frame); the sharp
// view's is copied before them.
void FrmPool::Impl::DrawView(ImDrawList* list) const {
  if (ViewTexture == 0 || ViewTextureWidth <= 0 || ViewTextureHeight <= 0 || CopyView) return;
  const PixelRect view = ViewRect();
  list->AddCallback(DisableBlending, nullptr);
  // The frame's first row is its bottom one.
  list->AddImage(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(ViewTexture)),
                 ImVec2(static_cast<float>(view.left), static_cast<float>(view.top)),
                 ImVec2(static_cast<float>(view.left + view.width), static_cast<float>(view.top + view.height)),
                 ImVec2(0, 1), ImVec2(1, 0));
  list->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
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
  PaintOwed = false;
  int width = 0, height = 0;
  SDL_GL_GetDrawableSize(Window, &width, &height);
  // The sharp view's picture, a texel to each pixel of the view, is copied
  // into the window: as a textured quad, each pixel would cost the software
  // renderer a filtered read of four texels where the copy reads one.
  ViewCopyRect = ViewInDrawable();
  CopyView = ViewTexture != 0 && Handlers.CurrentSettings().display == DisplayMode::Sharp &&
             ViewCopyRect.width == ViewTextureWidth && ViewCopyRect.height == ViewTextureHeight;
  ImGui::NewFrame();
  DrawMenus();
  ImDrawList* list = ImGui::GetBackgroundDrawList();
  DrawView(list);
  DrawPanel(list);
  DrawPanelButtons(list);
  DrawGuide(list);
  DrawTooltip();
  if (Handlers.HelpOpen()) {
    DrawHelp();
  } else {
    HelpTabChosen = false;
  }
  if (Handlers.OpenDialogShown()) DrawOpenDialog();
  if (Handlers.NetworkDialogShown() != FormHandlers::NetworkDialog::None) DrawNetworkDialog();
  DrawNetworkNotice();
  DrawNotice();
  if (Overlay) Overlay();
  WantMouse = io.WantCaptureMouse && HitTest(static_cast<int>(io.MousePos.x),
                                              static_cast<int>(io.MousePos.y)) == Control::MenuBar;
  ImGui::Render();

  MakePaintKey(width, height);
  if (!MustPaint && PaintKey == LastPaintKey) {
    ++SkippedPaints;
    LastPaint = SDL_GetTicks();
    return;
  }
  MustPaint = false;
  std::swap(PaintKey, LastPaintKey);
  ++ComposedPaints;
  {
    GlStateGuard guard;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    if (CopyView) {
      if (ViewReadFramebuffer == 0) glGenFramebuffers(1, &ViewReadFramebuffer);
      glBindFramebuffer(GL_READ_FRAMEBUFFER, ViewReadFramebuffer);
      glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, ViewTexture, 0);
      const PixelRect& r = ViewCopyRect;
      glBlitFramebuffer(0, 0, r.width, r.height, r.left, height - r.top - r.height, r.left + r.width,
                        height - r.top, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    // The view's picture, the menus and the panel go onto the window, not
    // into the device's framebuffer that the guard binds back afterwards.
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  }
  SDL_GL_SwapWindow(Window);
  LastPaint = SDL_GetTicks();
  if (ReportFirstFrame && ViewTexture != 0) {
    // The wall clock, so that a script can subtract the moment it launched us.
    ReportFirstFrame = false;
    glFinish();
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    timespec cpu{}, own{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &own);
    // Then the CPU time of the process so far, all threads, and of this (the
    // game's) thread alone, in nanoseconds.
    std::fprintf(stderr, "vellicor-first-frame %lld %lld %lld\n",
                 static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()),
                 static_cast<long long>(cpu.tv_sec) * 1000000000LL + cpu.tv_nsec,
                 static_cast<long long>(own.tv_sec) * 1000000000LL + own.tv_nsec);
  }
}

}  // namespace vellicor
