// The help over the view: controls, rules and menus from docs/help/facts.txt
// (built into the game, the same facts as the help page and the README), in
// Chinese or English, with a link to the help page in a browser.
#include "window/frm_pool_impl.h"

#include <algorithm>
#include <cstddef>

namespace vellicor {
namespace {

// One row of the help. The kind picks its section, and 'r' facts become bullets under the rules;
// the What texts fill a table's second column.
struct HelpFact {
  char kind;  // 'c' control, 'r' rule, 'm' menu
  const char* english;
  const char* englishWhat;  // empty for a rule
  const char* chinese;
  const char* chineseWhat;  // empty for a rule
};

// The rows come from an included table, and each section draws its own kind of fact in the table's
// order.
const HelpFact kHelpFacts[] = {
#include "help_facts.inc"
};

// The overlay's own words, Chinese then English.
struct HelpWords {
  const char* tab;
  const char* intro;
  const char* controls;
  const char* input;
  const char* what;
  const char* rules;
  const char* menus;
  const char* page;
  const char* closing;
};
// Index 0 is Chinese and 1 is English, the numbering that DrawHelp's tab loop and its choice of
// inUse rely on.
const HelpWords kWords[2] = {
    {"中文", "三维八球台球游戏:两名玩家在同一台电脑上轮流击球,或一名玩家与电脑对战。", "操作", "输入",
     "作用", "规则", "菜单", "在浏览器中打开帮助页", "按 F1 或 Esc,或在帮助外单击,关闭本帮助。"},
    {"English",
     "Eight-ball pool in three dimensions for two players taking turns at one computer, or for one "
     "player against the computer.",
     "Controls", "Input", "What it does", "Rules", "Menus", "Open the help page in a browser",
     "F1, Esc or a click outside it closes this help."},
};

// Space between the help and the view's edges, in pixels.
constexpr int kHelpMargin = 16;

}  // namespace

// Concatenates every string the help can show, in both languages, so the menu font can be given
// glyphs for all of them; repeated characters are kept.
std::string HelpTexts() {
  std::string texts;
  for (const HelpFact& fact : kHelpFacts) {
    for (const char* text : {fact.english, fact.englishWhat, fact.chinese, fact.chineseWhat}) texts += text;
  }
  for (const HelpWords& words : kWords) {
    for (const char* text : {words.tab, words.intro, words.controls, words.input, words.what, words.rules,
                             words.menus, words.page, words.closing}) {
      texts += text;
    }
  }
  return texts;
}

void FrmPool::Impl::DrawHelp() {
  const PixelRect view = ViewRect();
  // The help fills the view less the margin on each side, at least 1 pixel each way: a
  // 20-pixel-wide view gives 20 - 32 = -12, so the width is 1. HelpRect is kept so that MouseDown
  // can close the help on a click outside it.
  HelpRect = {view.left + kHelpMargin, view.top + kHelpMargin, std::max(view.width - 2 * kHelpMargin, 1),
              std::max(view.height - 2 * kHelpMargin, 1)};
  ImGui::SetNextWindowPos(ImVec2(static_cast<float>(HelpRect.left), static_cast<float>(HelpRect.top)));
  ImGui::SetNextWindowSize(ImVec2(static_cast<float>(HelpRect.width), static_cast<float>(HelpRect.height)));
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoMove |
                                 ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                                 ImGuiWindowFlags_NoSavedSettings;
  if (ImGui::Begin("##help", nullptr, flags) && ImGui::BeginTabBar("##language")) {
    const int inUse = Handlers.CurrentSettings().language == Language::English ? 1 : 0;
    for (int language = 0; language < 2; ++language) {
      const HelpWords& words = kWords[language];
      // The tab of the language in use is forced only until HelpTabChosen is set after the first
      // pass, so later frames leave the player's choice of tab alone.
      const ImGuiTabItemFlags tabFlags =
          !HelpTabChosen && language == inUse ? ImGuiTabItemFlags_SetSelected : ImGuiTabItemFlags_None;
      if (!ImGui::BeginTabItem(words.tab, nullptr, tabFlags)) continue;
      const bool chinese = language == 0;
      const auto name = [&](const HelpFact& f) { return chinese ? f.chinese : f.english; };
      const auto what = [&](const HelpFact& f) { return chinese ? f.chineseWhat : f.englishWhat; };
      // The child takes all the height but one frame row, which leaves room for the button and the
      // closing line below it.
      ImGui::BeginChild("##facts", ImVec2(0, -ImGui::GetFrameHeightWithSpacing()));
      ImGui::TextWrapped("%s", words.intro);
      const auto table = [&](char kind, const char* heading) {
        ImGui::Spacing();
        ImGui::TextUnformatted(heading);
        // The heading is also the table's ID, and the two headings differ in each language, so the
        // two tables get distinct IDs.
        if (!ImGui::BeginTable(heading, 2, ImGuiTableFlags_Borders | ImGuiTableFlags_RowBg)) return;
        ImGui::TableSetupColumn(words.input, ImGuiTableColumnFlags_WidthStretch, 0.35f);
        ImGui::TableSetupColumn(words.what, ImGuiTableColumnFlags_WidthStretch, 0.65f);
        for (const HelpFact& fact : kHelpFacts) {
          if (fact.kind != kind) continue;
          ImGui::TableNextRow();
          ImGui::TableNextColumn();
          ImGui::TextWrapped("%s", name(fact));
          ImGui::TableNextColumn();
          ImGui::TextWrapped("%s", what(fact));
        }
        ImGui::EndTable();
      };
      table('c', words.controls);
      ImGui::Spacing();
      ImGui::TextUnformatted(words.rules);
      for (const HelpFact& fact : kHelpFacts) {
        if (fact.kind != 'r') continue;
        ImGui::Bullet();
        ImGui::TextWrapped("%s", name(fact));
      }
      table('m', words.menus);
      ImGui::EndChild();
      // The button only queues the command, which runs at the next pump's RunQueued rather than
      // during the paint.
      if (ImGui::Button(words.page)) Queued.push_back(MenuCommand::HelpPage);
      ImGui::SameLine();
      ImGui::TextDisabled("%s", words.closing);
      ImGui::EndTabItem();
    }
    HelpTabChosen = true;
    ImGui::EndTabBar();
  }
  // End is called whether or not Begin returned true, as ImGui requires.
  ImGui::End();
}

}  // namespace vellicor
