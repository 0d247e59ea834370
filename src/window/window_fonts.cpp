// The font atlas: the menu font and every label size, built once at load
// from every text the window or the game can show, never during play.
#include "window/frm_pool_impl.h"

#include "window/label_text.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace vellicor {
namespace {

// Menus and tooltips: em size in pixels.
constexpr float kMenuFontEm = 13;
// The printable ASCII range every label size carries.
constexpr ImWchar kFirstAscii = 0x20, kLastAscii = 0x7E;

float PointsToPixels(int points) { return points * 96.0f / 72.0f; }

}  // namespace

std::string FixedTexts() {
  std::string texts = std::string(kCaptionGame) + kCaptionGameNew + kCaptionGameExit +
                      kCaptionSettings + kCaptionVolume + kCaptionMute + kCaptionQuiet +
                      kCaptionAverage + kCaptionLoud + kShootCaption + VELLICOR_WEB_CAPTION +
                      kTipPower + kTipShoot + kTipPlayer + kCaptionOpponent + kCaptionOpponentPerson +
                      kCaptionOpponentLow + kCaptionOpponentMiddle + kCaptionOpponentHigh + kCaptionOpponentMaster +
                      kCaptionFullScreen + kKeyTextFullScreen + kCaptionLanguage + kCaptionChinese +
                      kCaptionEnglish + kCaptionDisplay + kCaptionStretched + kCaptionSharp +
                      kCaptionPhysics + kCaptionPhysicsClassic + kCaptionPhysicsReal + kCaptionStyle +
                      kCaptionStyleModern + kCaptionGhostBall + kCaptionResumeLast + kCaptionCamera +
                      kCaptionCameraFull + kCaptionCameraFast + kCaptionCameraOff + kTipHitPoint +
                      kCaptionGameType + kCaptionEightBall + kCaptionNineBall + kCaptionPushOut +
                      kCaptionPushOutShoot + kCaptionPushOutPassBack + kCaptionReplayLastShot +
                      kKeyTextReplay + kCaptionSaveMatch + kCaptionOpenMatch + kCaptionResume + kCaptionWatch +
                      kCaptionClose + kCaptionNoSavedMatches + kCaptionSaved + kCaptionNetwork +
                      kCaptionNetworkHost + kCaptionNetworkJoin + kCaptionWaiting + kCaptionPort +
                      kCaptionAddresses + kCaptionAddress + kCaptionConnect + kCaptionConnecting + kCaptionCancel +
                      kCaptionOpponentLeft;
  // The English forms are ASCII, which every font carries; they are added
  // all the same, so that a translation outside it cannot go unnoticed.
  for (const std::string& english : EnglishTexts()) texts += english;
  // The player label's words, a closed set: a character missing here shows
  // as a box, since the atlas is never built again.
  for (const std::string& word : LabelWords(Language::Chinese)) texts += word;
  // And the panel's notes beside it: the reasons and the games won.
  for (const std::string& line : VerdictWords(Language::Chinese)) texts += line;
  for (const std::string& line : VerdictWords(Language::English)) texts += line;
  texts += GamesWonCaption(Language::Chinese);
  return texts;
}

bool LabelFontsCover(const std::string& text) {
  const std::vector<unsigned> fixed = CodePoints(FixedTexts());
  for (unsigned c : CodePoints(text)) {
    if (c == '\r' || c == '\n' || (c >= kFirstAscii && c <= kLastAscii)) continue;
    if (std::find(fixed.begin(), fixed.end(), c) == fixed.end()) return false;
  }
  return true;
}

void FrmPool::Impl::AddFonts(const LoadedFont* label, const LoadedFont* cjk) {
  ImGuiIO& io = ImGui::GetIO();
  io.Fonts->Clear();
  LabelFonts.clear();
  // Both must outlive the atlas build. The menu font also draws the error
  // box, whose text may name any file: all of Latin-1. The labels only ever
  // show the fixed texts, so their four sizes take ASCII and those alone,
  // which keeps the atlas (and its upload at start-up) half the size.
  static ImVector<ImWchar> ranges, labelRanges;
  const std::string fixedTexts = FixedTexts();
  ranges.clear();
  ImFontGlyphRangesBuilder builder;
  builder.AddRanges(io.Fonts->GetGlyphRangesDefault());
  builder.AddText(fixedTexts.c_str());
  // The help over the view is drawn in the menu font alone.
  builder.AddText(HelpTexts().c_str());
  builder.BuildRanges(&ranges);
  labelRanges.clear();
  ImFontGlyphRangesBuilder labelBuilder;
  static const ImWchar kAscii[] = {kFirstAscii, kLastAscii, 0};
  labelBuilder.AddRanges(kAscii);
  labelBuilder.AddText(fixedTexts.c_str());
  labelBuilder.BuildRanges(&labelRanges);
  io.Fonts->Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;

  auto add = [&](const LoadedFont* font, float emPixels, bool merge, const ImVector<ImWchar>& glyphs) -> ImFont* {
    if (font == nullptr) return nullptr;
    ImFontConfig config;
    config.FontNo = font->file.index;
    config.MergeMode = merge;
    config.OversampleH = 1;
    config.PixelSnapH = true;
    // Marked as the atlas's own so that adding it makes no copy of the file
    // (several megabytes per size); then marked as borrowed, since the
    // mapping belongs to the caller's LoadedFont and the atlas must never
    // free it.
    config.FontDataOwnedByAtlas = true;
    ImFont* added = io.Fonts->AddFontFromMemoryTTF(const_cast<unsigned char*>(font->data.get()),
                                                   static_cast<int>(font->size),
                                                   font->RasterSize(emPixels), &config, glyphs.Data);
    io.Fonts->ConfigData.back().FontDataOwnedByAtlas = false;
    return added;
  };
  // Menus and tooltips: the Chinese font alone (it has the Latin letters).
  const LoadedFont* menu = cjk ? cjk : label;
  MenuFont = add(menu, kMenuFontEm, false, ranges);
  MenuFontPixels = menu ? menu->RasterSize(kMenuFontEm) : 13;  // 13: ImGui's own font
  if (MenuFont == nullptr) MenuFont = io.Fonts->AddFontDefault();
  for (int points : kLabelPointSizes) {
    const float em = PointsToPixels(points);
    ImFont* font = add(label ? label : cjk, em, false, labelRanges);
    if (font != nullptr && label && cjk) add(cjk, em, true, labelRanges);
    LabelFonts[points] = font != nullptr ? font : MenuFont;
  }
  io.FontDefault = MenuFont;
}

// The sizes are a closed set; a size outside it takes the nearest one.
ImFont* FrmPool::Impl::LabelFont(int points) const {
  ImFont* best = MenuFont;
  int bestDistance = 0;
  for (const auto& [size, font] : LabelFonts) {
    const int distance = std::abs(size - points);
    if (best == MenuFont || distance < bestDistance) {
      best = font;
      bestDistance = distance;
    }
  }
  return best;
}

}  // namespace vellicor
