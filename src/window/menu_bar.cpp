// The menu bar: the menus and their items, the underlined access keys, and the
// commands chosen during a paint, run at the next pump.
#include "window/frm_pool_impl.h"

#include <imgui_internal.h>

#include <cfloat>
#include <cmath>
#include <string_view>

namespace vellicor {
namespace {

// A top-level menu and its items, in menu-bar order.
struct MenuEntry {
  // The command queued when the item is chosen. Separator rows carry GameNew only as filler:
  // DrawMenus skips any row whose caption is "-" before it looks at the command, so a separator
  // never queues a command and never draws the submenus.
  MenuCommand command;
  const char* caption;
};
// The Game menu in display order. A caption of "-" draws a separator. The Opponent, Game type and
// Network submenus are drawn right after the real New game row, so moving that row moves them with
// it.
const std::array<MenuEntry, 8> kGameMenu = {{{MenuCommand::GameNew, kCaptionGameNew},
                                             {MenuCommand::GameNew, "-"},
                                             {MenuCommand::ReplayLastShot, kCaptionReplayLastShot},
                                             {MenuCommand::SaveMatch, kCaptionSaveMatch},
                                             {MenuCommand::OpenMatch, kCaptionOpenMatch},
                                             {MenuCommand::ResumeLastMatch, kCaptionResumeLast},
                                             {MenuCommand::GameNew, "-"},
                                             {MenuCommand::GameExit, kCaptionGameExit}}};
// Choices for who plays player 2. The tick beside each row comes from Handlers.Checked for its
// command, so which one shows as selected is decided by the handlers, not by this table.
const std::array<MenuEntry, 5> kOpponentMenu = {{{MenuCommand::OpponentPerson, kCaptionOpponentPerson},
                                                 {MenuCommand::OpponentLow, kCaptionOpponentLow},
                                                 {MenuCommand::OpponentMiddle, kCaptionOpponentMiddle},
                                                 {MenuCommand::OpponentHigh, kCaptionOpponentHigh},
                                                 {MenuCommand::OpponentMaster, kCaptionOpponentMaster}}};
// Game type choices, ticked the same way through Handlers.Checked.
const std::array<MenuEntry, 2> kGameTypeMenu = {{{MenuCommand::GameEightBall, kCaptionEightBall},
                                                 {MenuCommand::GameNineBall, kCaptionNineBall}}};
// Volume levels, drawn in this order inside the Settings menu's Volume submenu.
const std::array<MenuEntry, 4> kVolumeMenu = {{{MenuCommand::VolumeMute, kCaptionMute},
                                               {MenuCommand::VolumeQuiet, kCaptionQuiet},
                                               {MenuCommand::VolumeAverage, kCaptionAverage},
                                               {MenuCommand::VolumeLoud, kCaptionLoud}}};
const std::array<MenuEntry, 2> kLanguageMenu = {{{MenuCommand::LanguageChinese, kCaptionChinese},
                                                 {MenuCommand::LanguageEnglish, kCaptionEnglish}}};
// Display modes. The Style submenu is drawn beneath these two rows, inside the same Display popup.
const std::array<MenuEntry, 2> kDisplayMenu = {{{MenuCommand::DisplayStretched, kCaptionStretched},
                                                {MenuCommand::DisplaySharp, kCaptionSharp}}};
// The classic look shares its caption with the classic physics.
const std::array<MenuEntry, 2> kStyleMenu = {{{MenuCommand::StyleClassic, kCaptionPhysicsClassic},
                                              {MenuCommand::StyleModern, kCaptionStyleModern}}};
const std::array<MenuEntry, 2> kPhysicsMenu = {{{MenuCommand::PhysicsClassic, kCaptionPhysicsClassic},
                                                {MenuCommand::PhysicsReal, kCaptionPhysicsReal}}};
// Camera flight modes, shown in the Settings menu's Camera submenu.
const std::array<MenuEntry, 3> kCameraMenu = {{{MenuCommand::CameraFull, kCaptionCameraFull},
                                               {MenuCommand::CameraFast, kCaptionCameraFast},
                                               {MenuCommand::CameraOff, kCaptionCameraOff}}};
const std::array<MenuEntry, 3> kHiddenSettings = {
    {{MenuCommand::ToggleCameras, kCaptionToggleCameras},
     {MenuCommand::NameEightBallPocket, kCaptionNameEightBallPocket},
     {MenuCommand::ToggleCamerasAfterLaunch, kCaptionToggleAfterLaunch}}};

}  // namespace

// Runs the commands chosen during painting, in the order they were chosen. The handlers act
// between paints rather than in the middle of drawing the menus.
void FrmPool::Impl::RunQueued() {
  // A command may end the process or start a new game; take the list first.
  std::vector<MenuCommand> commands;
  // The swap leaves Queued empty before any handler runs. A handler that causes more items to be
  // queued adds them to a fresh list, not to the one being iterated, so the loop's vector is never
  // resized under it.
  commands.swap(Queued);
  for (MenuCommand command : commands) Handlers.MenuClick(command);
}

// ---- Painting -------------------------------------------------------------

void FrmPool::Impl::UnderlineKey(const MenuCaption& caption, ImVec2 textPos) {
  // A caption with no access key (key 0) gets no underline.
  if (caption.key == 0) return;
  ImFont* font = ImGui::GetFont();
  const float size = ImGui::GetFontSize();
  const char* text = caption.display.c_str();
  // The underline starts after the width of the text before keyOffset and spans the width of the
  // one byte at keyOffset. For example, with the key at offset 0, before is 0 and the line sits
  // under the first letter.
  const float before = font->CalcTextSizeA(size, FLT_MAX, 0, text, text + caption.keyOffset).x;
  const float letter =
      font->CalcTextSizeA(size, FLT_MAX, 0, text + caption.keyOffset, text + caption.keyOffset + 1).x;
  // The line is placed at 92% of the font size below the text's top and floored to a whole pixel,
  // so the one-pixel line is not smeared over two rows.
  const float y = std::floor(textPos.y + size * 0.92f);
  ImGui::GetWindowDrawList()->AddLine(ImVec2(textPos.x + before, y),
                                      ImVec2(textPos.x + before + letter, y),
                                      ImGui::GetColorU32(ImGuiCol_Text));
}

// Draws one menu item and reports whether it was chosen, either by click or by its access letter.
// Either way the command is only queued here; RunQueued runs it later.
bool FrmPool::Impl::MenuItemWithKey(MenuCommand command, const char* caption, bool checked,
                                     const char* keyText) {
  const MenuCaption parsed = ParseMenuCaption(Localized(caption, Handlers.CurrentSettings().language));
  const bool enabled = Handlers.Enabled(command);
  // The underline is measured from the cursor position before MenuItem advances it.
  UnderlineKey(parsed, ImGui::GetCursorScreenPos());
  bool chosen = ImGui::MenuItem(parsed.display.c_str(), keyText, checked, enabled);
  // A letter typed while this menu is open chooses the first enabled item whose key matches.
  // Clearing MenuLetter stops later items with the same key from firing as well. CloseMenus asks
  // DrawMenus to close every popup at the end of the frame. A disabled item never matches.
  if (!chosen && enabled && MenuLetter != 0 && parsed.key == MenuLetter) {
    chosen = true;
    MenuLetter = 0;
    CloseMenus = true;
  }
  if (chosen) Queued.push_back(command);
  return chosen;
}

// Draws the main menu bar once per frame. Items are only queued here and run by RunQueued at the
// next pump. Access letters in MenuLetter are consumed by the first matching item or submenu, and
// any that are left are dropped at the end.
void FrmPool::Impl::DrawMenus() {
  if (!ImGui::BeginMainMenuBar()) return;
  const ImGuiStyle& style = ImGui::GetStyle();
  const Language language = Handlers.CurrentSettings().language;
  // A submenu with its underlined key; Alt and its letter open it too.
  auto subMenu = [&](const char* caption, const auto& items) {
    const MenuCaption parsed = ParseMenuCaption(Localized(caption, language));
    UnderlineKey(parsed, ImGui::GetCursorScreenPos());
    if (ImGui::BeginMenu(parsed.display.c_str())) {
      items();
      ImGui::EndMenu();
    }
    // After BeginMenu, a pending letter that matches this submenu's key opens its popup by the
    // display caption and consumes the letter. That caption is the same ID that BeginMenu used.
    if (MenuLetter != 0 && MenuLetter == parsed.key) {
      ImGui::OpenPopup(parsed.display.c_str());
      MenuLetter = 0;
    }
  };
  // Opens the menu at this index when OpenMenuRequest names it, then resets the request to -1. It
  // returns whether the menu's popup is open this frame, and the caller calls EndMenu only when it
  // returns true.
  auto topMenu = [&](const char* caption, int index) {
    const MenuCaption parsed = ParseMenuCaption(Localized(caption, language));
    if (OpenMenuRequest == index) {
      ImGui::OpenPopup(parsed.display.c_str());
      OpenMenuRequest = -1;
    }
    const ImVec2 pos = ImGui::GetCursorScreenPos();
    // Top-level captions are drawn half an item spacing to the right of the cursor, so the
    // underline is shifted by the same floored amount. For example, an ItemSpacing.x of 7 gives a
    // shift of 3 pixels.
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
      MenuItemWithKey(entry.command, entry.caption, false,
                      entry.command == MenuCommand::ReplayLastShot ? kKeyTextReplay : nullptr);
      // The row was already known not to be a separator, so only the real New game row brings the
      // three submenus.
      if (entry.command == MenuCommand::GameNew) {
        // Who plays player 2, from the next new game on.
        subMenu(kCaptionOpponent, [&] {
          for (const MenuEntry& choice : kOpponentMenu) {
            MenuItemWithKey(choice.command, choice.caption, Handlers.Checked(choice.command));
          }
        });
        // Which game, from the next new game on.
        subMenu(kCaptionGameType, [&] {
          for (const MenuEntry& choice : kGameTypeMenu) {
            MenuItemWithKey(choice.command, choice.caption, Handlers.Checked(choice.command));
          }
        });
        // A match against a person at another computer.
        subMenu(kCaptionNetwork, [&] {
          MenuItemWithKey(MenuCommand::NetworkHost, kCaptionNetworkHost, false);
          MenuItemWithKey(MenuCommand::NetworkJoin, kCaptionNetworkJoin, false);
        });
      }
    }
    ImGui::EndMenu();
  }
  if (topMenu(kCaptionSettings, 1)) {
    subMenu(kCaptionVolume, [&] {
      for (const MenuEntry& entry : kVolumeMenu) {
        MenuItemWithKey(entry.command, entry.caption, Handlers.Checked(entry.command));
      }
    });
    subMenu(kCaptionDisplay, [&] {
      for (const MenuEntry& entry : kDisplayMenu) {
        MenuItemWithKey(entry.command, entry.caption, Handlers.Checked(entry.command));
      }
      subMenu(kCaptionStyle, [&] {
        for (const MenuEntry& entry : kStyleMenu) {
          MenuItemWithKey(entry.command, entry.caption, Handlers.Checked(entry.command));
        }
      });
    });
    // Full screen shows its shortcut text at the right of the row, as Replay last shot does.
    MenuItemWithKey(MenuCommand::FullScreen, kCaptionFullScreen, Handlers.Checked(MenuCommand::FullScreen),
                    kKeyTextFullScreen);
    MenuItemWithKey(MenuCommand::GhostBall, kCaptionGhostBall, Handlers.Checked(MenuCommand::GhostBall));
    subMenu(kCaptionLanguage, [&] {
      for (const MenuEntry& entry : kLanguageMenu) {
        MenuItemWithKey(entry.command, entry.caption, Handlers.Checked(entry.command));
      }
    });
    // The physics of the games from the next new game on.
    subMenu(kCaptionPhysics, [&] {
      for (const MenuEntry& entry : kPhysicsMenu) {
        MenuItemWithKey(entry.command, entry.caption, Handlers.Checked(entry.command));
      }
    });
    // How the camera's flights play.
    subMenu(kCaptionCamera, [&] {
      for (const MenuEntry& entry : kCameraMenu) {
        MenuItemWithKey(entry.command, entry.caption, Handlers.Checked(entry.command));
      }
    });
    // The three hidden items stay out of sight (their state lives in the
    // handlers; Tab reaches the camera toggle).
    ImGui::EndMenu();
  }
  // The web entry sits on the bar itself as a plain MenuItem. It has no underline and no
  // access-letter handling, and like the other items it is only queued.
  const MenuCaption web = ParseMenuCaption(Localized(VELLICOR_WEB_CAPTION, language));
  if (ImGui::MenuItem(web.display.c_str())) Queued.push_back(MenuCommand::WebLink);
  // True while any popup at any level is open. DrawTooltip reads it to hold back tooltips.
  MenuOpen = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
  // Set when a letter chose an item. All popups are closed from level 0, and MenuOpen is forced
  // false so that this frame already counts the menus as shut.
  if (CloseMenus) {
    if (ImGui::GetCurrentContext()->OpenPopupStack.Size > 0) ImGui::ClosePopupToLevel(0, true);
    CloseMenus = false;
    MenuOpen = false;
  }
  MenuLetter = 0;  // a letter that chose nothing is dropped
  ImGui::EndMainMenuBar();
}

}  // namespace vellicor
