// The open dialog over the view (the saved matches, newest first, to
// resume or to watch) and the line that tells how a save went. The
// dialog's buttons are run at the next pump, as the menus' items are.
#include "window/frm_pool_impl.h"

#include <algorithm>

namespace vellicor {

namespace {
// How long the save's line stays, milliseconds.
constexpr Uint32 kNoticeMilliseconds = 4000;
constexpr int kDialogMargin = 24;
}  // namespace

void FrmPool::Impl::DrawOpenDialog() {
  const Language language = Handlers.CurrentSettings().language;
  const PixelRect view = ViewRect();
  const float width = static_cast<float>(std::min(view.width - 2 * kDialogMargin, 520));
  const float height = static_cast<float>(std::max(view.height - 2 * kDialogMargin, 1));
  ImGui::SetNextWindowPos(ImVec2(static_cast<float>(view.left) + (static_cast<float>(view.width) - width) / 2,
                                 static_cast<float>(view.top + kDialogMargin)));
  ImGui::SetNextWindowSize(ImVec2(std::max(width, 1.0f), height));
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
                                 ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings;
  const std::string title = ParseMenuCaption(Localized(kCaptionOpenMatch, language)).display + "###open";
  if (ImGui::Begin(title.c_str(), nullptr, flags)) {
    const std::vector<SavedMatch>& matches = Handlers.SavedMatches();
    const float buttons = ImGui::GetFrameHeightWithSpacing() * (Handlers.OpenError().empty() ? 1.0f : 2.0f);
    if (matches.empty()) {
      ImGui::TextDisabled("%s", Localized(kCaptionNoSavedMatches, language));
    } else if (ImGui::BeginListBox("##matches", ImVec2(-1, -buttons))) {
      for (int i = 0; i < static_cast<int>(matches.size()); ++i) {
        ImGui::PushID(i);
        const bool selected = i == Handlers.SelectedMatch();
        if (ImGui::Selectable(matches[static_cast<std::size_t>(i)].name.c_str(), selected)) Handlers.SelectMatch(i);
        // A double click resumes, as the dialogs of the desktop open.
        if (ImGui::IsItemHovered() && ImGui::IsMouseDoubleClicked(0)) Queued.push_back(MenuCommand::ResumeSelected);
        ImGui::PopID();
      }
      ImGui::EndListBox();
    }
    if (!Handlers.OpenError().empty()) {
      ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(176, 0, 0, 255));
      ImGui::TextUnformatted(Handlers.OpenError().c_str());
      ImGui::PopStyleColor();
    }
    ImGui::BeginDisabled(matches.empty());
    if (ImGui::Button(Localized(kCaptionResume, language))) Queued.push_back(MenuCommand::ResumeSelected);
    ImGui::SameLine();
    if (ImGui::Button(Localized(kCaptionWatch, language))) Queued.push_back(MenuCommand::WatchSelected);
    ImGui::EndDisabled();
    ImGui::SameLine();
    if (ImGui::Button(Localized(kCaptionClose, language))) Handlers.CloseOpenDialog();
  }
  ImGui::End();
}

void FrmPool::Impl::DrawNotice() {
  const Uint32 now = SDL_GetTicks();
  if (Handlers.NoticeSerial() != NoticeSeen) {
    NoticeSeen = Handlers.NoticeSerial();
    NoticeSince = now;
  }
  if (NoticeSeen == 0 || now - NoticeSince > kNoticeMilliseconds) return;
  const PixelRect view = ViewRect();
  ImDrawList* list = ImGui::GetForegroundDrawList();
  const std::string& text = Handlers.Notice();
  const ImVec2 size = ImGui::CalcTextSize(text.c_str());
  const ImVec2 at(static_cast<float>(view.left + 8), static_cast<float>(view.top + view.height) - size.y - 14);
  list->AddRectFilled(ImVec2(at.x - 4, at.y - 3), ImVec2(at.x + size.x + 4, at.y + size.y + 3),
                      IM_COL32(0, 0, 0, 170), 3);
  list->AddText(at, IM_COL32(255, 255, 255, 255), text.c_str());
}

}  // namespace vellicor
