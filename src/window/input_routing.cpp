// SDL's events routed to the controls: window changes, keys, the mouse and
// its capture, and the pointer shape the view asks for.
#include "window/frm_pool_impl.h"

#include <algorithm>

namespace vellicor {
namespace {

SDL_SystemCursor SystemCursorOf(Pointer pointer) {
  switch (pointer) {
    case Pointer::Cross: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case Pointer::SizeAll: return SDL_SYSTEM_CURSOR_SIZEALL;
    case Pointer::SizeNS: return SDL_SYSTEM_CURSOR_SIZENS;
    case Pointer::Default:
    case Pointer::Arrow: break;
  }
  return SDL_SYSTEM_CURSOR_ARROW;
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

}  // namespace

void FrmPool::Impl::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: Handlers.Unload(); break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: Handlers.Unload(); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
          int w = 0, h = 0;
          SDL_GetWindowSize(Window, &w, &h);
          // Without a window manager nothing holds the minimum size.
          int minW = 0, minH = 0;
          SDL_GetWindowMinimumSize(Window, &minW, &minH);
          if (w < minW || h < minH) {
            w = std::max(w, minW);
            h = std::max(h, minH);
            SDL_SetWindowSize(Window, w, h);
          }
          ClientWidth = std::max(w, 1);
          ClientHeight = std::max(h - MenuBarHeight, 1);
          PlaceControls(false);
          ComposePower();
          NotePlace();
          LastPaint = 0;
          MustPaint = true;
          break;
        }
        case SDL_WINDOWEVENT_MOVED: NotePlace(); break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
          LastPaint = 0;
          MustPaint = true;
          break;
        case SDL_WINDOWEVENT_LEAVE: Hovered = Control::None; break;
        // A key released elsewhere never comes back as a key-up.
        case SDL_WINDOWEVENT_FOCUS_LOST: Handlers.KeysLost(); break;
        default: break;
      }
      break;
    case SDL_KEYDOWN: HandleKey(event.key); break;
    case SDL_KEYUP:
      if (event.key.keysym.sym == SDLK_f) Handlers.KeyUp(kKeyF);
      break;
    case SDL_MOUSEBUTTONDOWN: MouseDown(event.button); break;
    case SDL_MOUSEBUTTONUP: MouseUp(event.button); break;
    case SDL_MOUSEMOTION: MouseMove(event.motion.x, event.motion.y, event.motion.state); break;
    default: break;
  }
}

void FrmPool::Impl::HandleKey(const SDL_KeyboardEvent& key) {
  const SDL_Keycode code = key.keysym.sym;
  // Any key ends a shot played again, and only that.
  if (Handlers.EndReplayByInput()) {
    LastPaint = 0;
    return;
  }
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
  // Full screen on and off, with or without a menu open.
  if (code == SDLK_F11 || (alt && (code == SDLK_RETURN || code == SDLK_KP_ENTER))) {
    Handlers.KeyDown(kKeyF11);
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
  const bool shift = (key.keysym.mod & KMOD_SHIFT) != 0;
  const bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
  const bool helpWasOpen = Handlers.HelpOpen();
  switch (code) {
    case SDLK_SPACE: Handlers.KeyDown(kKeySpace); break;
    case SDLK_ESCAPE: Handlers.KeyDown(kKeyEscape); break;
    case SDLK_TAB: Handlers.KeyDown(kKeyTab); break;
    case SDLK_F2: Handlers.KeyDown(kKeyF2); break;
    case SDLK_F1: Handlers.KeyDown(kKeyF1); break;
    case SDLK_f: Handlers.KeyDown(kKeyF); break;
    case SDLK_p: Handlers.KeyDown(kKeyP); break;
    case SDLK_r: Handlers.KeyDown(kKeyR); break;
    case SDLK_LEFT: Handlers.KeyDown(kKeyLeft, shift, ctrl); break;
    case SDLK_RIGHT: Handlers.KeyDown(kKeyRight, shift, ctrl); break;
    case SDLK_UP:
    case SDLK_DOWN:
      Handlers.KeyDown(code == SDLK_UP ? kKeyUp : kKeyDown, shift, ctrl);
      ComposePower();
      break;
    case SDLK_HOME: Handlers.KeyDown(kKeyHome, shift, ctrl); break;
    default: break;
  }
  if (Handlers.HelpOpen() != helpWasOpen || Handlers.DialogShown()) LastPaint = 0;
}

void FrmPool::Impl::PowerAt(int buttons, int x) {
  const PixelRect box = ClientRect(layout.picPower);
  const float units = box.width > 0 ? static_cast<float>(x - box.left) * PowerIndicator::kScaleWidth /
                                          static_cast<float>(box.width)
                                    : 0;
  if (Handlers.PowerMouse(buttons, units)) ComposePower();
}

void FrmPool::Impl::HitPointAt(int x, int y) {
  const HitPointCircle circle = HitPointPlace();
  if (circle.radius <= 0) return;
  Handlers.HitPointAt((static_cast<float>(x) - circle.x) / circle.radius,
                      (circle.y - static_cast<float>(y)) / circle.radius);
}

void FrmPool::Impl::MouseDown(const SDL_MouseButtonEvent& button) {
  const int value = ButtonValue(button.button);
  if (value == 0) return;
  // Any click ends a shot played again, and only that.
  if (Handlers.EndReplayByInput()) return;
  // The open dialog takes the mouse while it shows.
  if (Handlers.DialogShown()) {
    LastPaint = 0;
    return;
  }
  // A click outside the help closes it and does nothing else; inside, it
  // belongs to the help.
  if (Handlers.HelpOpen() && Captured == Control::None) {
    const bool inside = button.x >= HelpRect.left && button.x < HelpRect.left + HelpRect.width &&
                        button.y >= HelpRect.top && button.y < HelpRect.top + HelpRect.height;
    if (!inside) {
      Handlers.CloseHelp();
      LastPaint = 0;
    }
    return;
  }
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
        const FramePoint at =
            WindowToFrame(button.x, button.y, view, FrameWidth, FrameHeight);
        Handlers.ViewMouseDown(value, at.x, at.y);
      }
      break;
    case Control::Power: PowerAt(value, button.x); break;
    case Control::HitPoint:
      if (value == 2) {
        Handlers.CentreHitPoint();
      } else if (value == 1) {
        HitPointAt(button.x, button.y);
      }
      break;
    case Control::PanelButton: PressedButton = PanelButtonAt(button.x, button.y); break;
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
  if (Captured == Control::PanelButton && value == 1) {
    const auto rects = PanelButtonRects();
    const int at = PanelButtonAt(button.x, button.y);
    if (at >= 0 && at == PressedButton) Handlers.MenuClick(rects[static_cast<std::size_t>(at)].first);
    PressedButton = -1;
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
  if (Captured == Control::None && (MenuOpen || Handlers.HelpOpen() || Handlers.DialogShown())) return;
  if (target == Control::View) {
    // In the frame's pixels: the same stretch scales the position and the
    // view's size, so the drag's measure is as before.
    const FramePoint at = WindowToFrame(x, y, ViewRect(), FrameWidth, FrameHeight);
    const bool fine = (SDL_GetModState() & KMOD_SHIFT) != 0;
    Handlers.ViewMouseMove(buttons, at.x, at.y, static_cast<float>(FrameWidth),
                           static_cast<float>(FrameHeight), fine);
  } else if (target == Control::Power) {
    PowerAt(buttons, x);
  } else if (target == Control::HitPoint && Captured == Control::HitPoint && (buttons & 1) != 0) {
    HitPointAt(x, y);
  }
  UpdateCursor(x, y);
}

void FrmPool::Impl::UpdateCursor(int x, int y) {
  const Control over = Captured != Control::None ? Captured : HitTest(x, y);
  const Pointer pointer = over == Control::View && !MenuOpen ? Handlers.ViewPointer() : Pointer::Arrow;
  const SDL_SystemCursor id = SystemCursorOf(pointer);
  SDL_Cursor*& cursor = Cursors[static_cast<int>(id)];
  if (cursor == nullptr) cursor = SDL_CreateSystemCursor(id);
  if (cursor != nullptr && cursor != ShownCursor) {
    SDL_SetCursor(cursor);
    ShownCursor = cursor;
  }
}

}  // namespace vellicor
