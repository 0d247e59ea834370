// The open dialog over the view (the saved matches, newest first, to
// resume or to watch), the line that tells how a save went, and network
// play's dialogs (the host waiting, the join's address and port). The
// dialogs' buttons are run at the next pump, as the menus' items are.
#include "window/frm_pool_impl.h"

#include <algorithm>
#include <cstring>

#include "core/text.h"

namespace vellicor {

namespace {
// How long the save's line stays, milliseconds.
constexpr Uint32 kNoticeMilliseconds = 4000;
// The gap between the view's edge and a dialog, both on each side and from the top.
constexpr int kDialogMargin = 24;
}  // namespace

// The buttons push MenuCommands onto Queued rather than acting during drawing. Only Close calls
// its handler directly.
void FrmPool::Impl::DrawOpenDialog() {
  const Language language = Handlers.CurrentSettings().language;
  const PixelRect view = ViewRect();
  // The width is capped at 520. A 600-pixel view gives min(552, 520) = 520, and a 300-pixel view
  // gives 252. A view narrower than 48 pixels gives a negative width, which the window size below
  // raises to 1.
  const float width = static_cast<float>(std::min(view.width - 2 * kDialogMargin, 520));
  // The dialog fills the view's height minus both margins, and never goes below 1.
  const float height = static_cast<float>(std::max(view.height - 2 * kDialogMargin, 1));
  ImGui::SetNextWindowPos(ImVec2(static_cast<float>(view.left) + (static_cast<float>(view.width) - width) / 2,
                                 static_cast<float>(view.top + kDialogMargin)));
  ImGui::SetNextWindowSize(ImVec2(std::max(width, 1.0f), height));
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
                                 ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings;
  // The part after "###" fixes the ImGui ID, so the window stays the same one when the language
  // changes its visible title.
  const std::string title = ParseMenuCaption(Localized(kCaptionOpenMatch, language)).display + "###open";
  if (ImGui::Begin(title.c_str(), nullptr, flags)) {
    const std::vector<SavedMatch>& matches = Handlers.SavedMatches();
    const std::string& error = Handlers.OpenError();
    // The error is wrapped to the dialog's width and shown whole (a path
    // and its reason are often wider than the dialog); the list leaves it
    // room, with the buttons'.
    float buttons = ImGui::GetFrameHeightWithSpacing();
    if (!error.empty()) {
      buttons += ImGui::CalcTextSize(error.c_str(), nullptr, false, ImGui::GetContentRegionAvail().x).y +
                 ImGui::GetStyle().ItemSpacing.y;
    }
    if (matches.empty()) {
      ImGui::TextDisabled("%s", Localized(kCaptionNoSavedMatches, language));
    } else if (ImGui::BeginListBox("##matches", ImVec2(-1, -buttons))) {
      for (int i = 0; i < static_cast<int>(matches.size()); ++i) {
        // The ID is pushed per index, so two matches with the same name stay separate items.
        ImGui::PushID(i);
        const bool selected = i == Handlers.SelectedMatch();
        if (ImGui::Selectable(matches[static_cast<std::size_t>(i)].name.c_str(), selected)) Handlers.SelectMatch(i);
        // A double click resumes, as the dialogs of the desktop open.
        if (ImGui::IsItemHovered() && ImGui::IsMouseDoubleClicked(0)) Queued.push_back(MenuCommand::ResumeSelected);
        ImGui::PopID();
      }
      ImGui::EndListBox();
    }
    if (!error.empty()) {
      ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(176, 0, 0, 255));
      ImGui::PushTextWrapPos(0.0f);
      ImGui::TextUnformatted(error.c_str());
      ImGui::PopTextWrapPos();
      ImGui::PopStyleColor();
    }
    // With no matches, Resume and Watch are inert. Close sits outside the disabled block, so it
    // always works.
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

void FrmPool::Impl::DrawNetworkDialog() {
  const Language language = Handlers.CurrentSettings().language;
  const NetworkPlay& network = Handlers.Network();
  const bool host = Handlers.NetworkDialogShown() == FormHandlers::NetworkDialog::Host;
  const PixelRect view = ViewRect();
  // The width is clamped between 1 and 360, and the dialog is centred in the view.
  const float width = static_cast<float>(std::max(std::min(view.width - 2 * kDialogMargin, 360), 1));
  ImGui::SetNextWindowPos(ImVec2(static_cast<float>(view.left) + (static_cast<float>(view.width) - width) / 2,
                                 static_cast<float>(view.top + kDialogMargin)));
  // A height of 0 lets ImGui fit the window to its contents on that axis.
  ImGui::SetNextWindowSize(ImVec2(width, 0));
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
                                 ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings;
  // The title joins two localized captions. "###network" keeps one ID for both the host and the
  // join variants.
  const std::string title = ParseMenuCaption(Localized(kCaptionNetwork, language)).display + " · " +
                            ParseMenuCaption(Localized(host ? kCaptionNetworkHost : kCaptionNetworkJoin, language)).display +
                            "###network";
  if (ImGui::Begin(title.c_str(), nullptr, flags)) {
    if (host) {
      // The port and addresses show only in the Hosting phase. Other phases show just the problem
      // line and Cancel.
      if (network.State() == NetworkPlay::Phase::Hosting) {
        ImGui::TextUnformatted(Localized(kCaptionWaiting, language));
        ImGui::Text("%s: %u", Localized(kCaptionPort, language), static_cast<unsigned>(network.Port()));
        ImGui::TextUnformatted(Localized(kCaptionAddresses, language));
        // The address list is looked up once and reused on later frames. The join branch clears
        // it, so the next time the host view opens it looks the list up again.
        if (HostAddresses.empty()) HostAddresses = LocalAddresses();
        for (const std::string& address : HostAddresses) ImGui::BulletText("%s", address.c_str());
      }
    } else {
      HostAddresses.clear();
      // The fields and Connect can be edited only when no session is active or the last one has
      // ended.
      const bool editable = !network.Active() || network.State() == NetworkPlay::Phase::Ended;
      ImGui::BeginDisabled(!editable);
      // The handler strings are copied in each frame and written back only when InputText reports
      // an edit. snprintf cuts them to 63 and 7 characters.
      char hostText[64], portText[8];
      std::snprintf(hostText, sizeof hostText, "%s", Handlers.JoinHost.c_str());
      std::snprintf(portText, sizeof portText, "%s", Handlers.JoinPort.c_str());
      if (ImGui::InputText(Localized(kCaptionAddress, language), hostText, sizeof hostText)) {
        Handlers.JoinHost = hostText;
      }
      if (ImGui::InputText(Localized(kCaptionPort, language), portText, sizeof portText,
                           ImGuiInputTextFlags_CharsDecimal)) {
        Handlers.JoinPort = portText;
      }
      if (ImGui::Button(Localized(kCaptionConnect, language))) Queued.push_back(MenuCommand::NetworkConnect);
      ImGui::EndDisabled();
      // While joining, "connecting" is shown beside the Connect button.
      if (network.State() == NetworkPlay::Phase::Joining) {
        ImGui::SameLine();
        ImGui::TextUnformatted(Localized(kCaptionConnecting, language));
      }
    }
    if (!network.Problem().empty()) {
      ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(176, 0, 0, 255));
      ImGui::TextWrapped("%s", network.Problem().c_str());
      ImGui::PopStyleColor();
    }
    // Cancel is queued in every state, host or join.
    if (ImGui::Button(Localized(kCaptionCancel, language))) Queued.push_back(MenuCommand::NetworkCancel);
  }
  ImGui::End();
  // The dialog waits on the network: it is painted again while it shows.
  LastPaint = 0;
}

// Draws only when the opponent left or the match was cut short. It uses the foreground draw list,
// so the notice sits above every window.
void FrmPool::Impl::DrawNetworkNotice() {
  const NetworkPlay& network = Handlers.Network();
  if (!network.OpponentLeft() && !network.MatchCutShort()) return;
  const Language language = Handlers.CurrentSettings().language;
  const PixelRect view = ViewRect();
  ImDrawList* list = ImGui::GetForegroundDrawList();
  const char* text = Localized(kCaptionOpponentLeft, language);
  const ImVec2 size = ImGui::CalcTextSize(text);
  const ImVec2 at(static_cast<float>(view.left) + (static_cast<float>(view.width) - size.x) / 2,
                  static_cast<float>(view.top + 12));
  // A peer dropped for breaking the protocol is gone as well; the line
  // under the notice says why.
  const std::string why = network.OpponentLeft() ? std::string() : EscapeText(network.Problem());
  const ImVec2 whySize = why.empty() ? ImVec2(0, 0) : ImGui::CalcTextSize(why.c_str());
  // The red box spans the wider of two lines, with the reason centred under the notice. For a
  // notice 200 wide and a reason 300 wide, left is at.x - 50 and right is at.x + 250.
  const float right = std::max(at.x + size.x, at.x + (size.x + whySize.x) / 2);
  const float left = std::min(at.x, at.x + (size.x - whySize.x) / 2);
  list->AddRectFilled(ImVec2(left - 8, at.y - 5), ImVec2(right + 8, at.y + size.y + whySize.y + 5),
                      IM_COL32(140, 0, 0, 220), 4);
  list->AddText(at, IM_COL32(255, 255, 255, 255), text);
  if (!why.empty()) list->AddText(ImVec2(at.x + (size.x - whySize.x) / 2, at.y + size.y), IM_COL32(255, 255, 255, 255), why.c_str());
}

// A new notice serial restarts the four-second timer. A serial of 0 shows nothing. The unsigned
// subtraction stays correct when SDL_GetTicks wraps around.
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
  // Anchored at the view's bottom-left, 8 pixels in and 14 pixels above the bottom edge.
  const ImVec2 at(static_cast<float>(view.left + 8), static_cast<float>(view.top + view.height) - size.y - 14);
  list->AddRectFilled(ImVec2(at.x - 4, at.y - 3), ImVec2(at.x + size.x + 4, at.y + size.y + 3),
                      IM_COL32(0, 0, 0, 170), 3);
  list->AddText(at, IM_COL32(255, 255, 255, 255), text.c_str());
}

}  // namespace vellicor
