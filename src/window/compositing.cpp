// One paint of the window: ImGui's frame, the view's picture stretched into
// its place, then the menus and the panel over it.
#include "window/frm_pool_impl.h"

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include "window/gl_state_guard.h"

namespace vellicor {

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
  if (Overlay) Overlay();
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
