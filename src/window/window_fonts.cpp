// The font atlas: the menu font and the label sizes, rebuilt when the game
// writes a size or a character the atlas lacks.
#include "window/frm_pool_impl.h"

#include <backends/imgui_impl_opengl3.h>

#include "window/gl_state_guard.h"

namespace vellicor {
namespace {

// Menus and tooltips: em size in pixels.
constexpr float kMenuFontEm = 13;

float PointsToPixels(int points) { return points * 96.0f / 72.0f; }

}  // namespace

// Every fixed text the window draws, for the font atlas's glyph ranges.
std::string FixedTexts() {
  std::string texts = std::string(kCaptionGame) + kCaptionGameNew + kCaptionGameExit +
                      kCaptionSettings + kCaptionVolume + kCaptionMute + kCaptionQuiet +
                      kCaptionAverage + kCaptionLoud + kShootCaption + VELLICOR_WEB_CAPTION +
                      kTipPower + kTipShoot + kTipPlayer + kCaptionOpponent + kCaptionOpponentPerson +
                      kCaptionOpponentLow + kCaptionOpponentMiddle + kCaptionOpponentHigh;
  // Texts the game writes into the player label.
  texts += "玩家 尚未选择颜色选择红色!选择黄色!F2 开始新游戏, ESC 退出游戏.Eight-ball! (电脑)";
  return texts;
}

void FrmPool::Impl::BuildFonts() {
  ImGuiIO& io = ImGui::GetIO();
  io.Fonts->Clear();
  LabelFonts.clear();
  static ImVector<ImWchar> ranges;  // must outlive the atlas build
  ranges.clear();
  ImFontGlyphRangesBuilder builder;
  builder.AddRanges(io.Fonts->GetGlyphRangesDefault());
  builder.AddText(AtlasTexts.c_str());
  builder.BuildRanges(&ranges);
  for (unsigned c : CodePoints(AtlasTexts)) Glyphs.insert(c);

  auto add = [&](const std::optional<FontFile>& file, float emPixels, bool merge) -> ImFont* {
    if (!file) return nullptr;
    ImFontConfig config;
    config.FontNo = file->index;
    config.MergeMode = merge;
    config.OversampleH = 1;
    config.PixelSnapH = true;
    return io.Fonts->AddFontFromFileTTF(file->path.c_str(), RasterSizeForEm(*file, emPixels),
                                        &config, ranges.Data);
  };
  // Menus and tooltips: the Chinese font alone (it has the Latin letters).
  MenuFont = add(CjkFile ? CjkFile : LabelFile, kMenuFontEm, false);
  if (MenuFont == nullptr) MenuFont = io.Fonts->AddFontDefault();
  for (int points : PointSizes) {
    const float em = PointsToPixels(points);
    ImFont* font = add(LabelFile ? LabelFile : CjkFile, em, false);
    if (font != nullptr && LabelFile && CjkFile) add(CjkFile, em, true);
    LabelFonts[points] = font != nullptr ? font : MenuFont;
  }
  io.FontDefault = MenuFont;
  io.Fonts->Build();
  if (ImGuiGlReady) {
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ImGui_ImplOpenGL3_CreateFontsTexture();
  }
  // The file data is no longer needed once the atlas is built.
  io.Fonts->ClearInputData();
}

ImFont* FrmPool::Impl::LabelFont(int points) {
  auto found = LabelFonts.find(points);
  return found != LabelFonts.end() ? found->second : MenuFont;
}

// Adds to the atlas any size or character the game asks for that it lacks.
void FrmPool::Impl::NoteText(const std::string& text) {
  bool rebuild = PointSizes.insert(PlayerPoints).second;
  for (unsigned c : CodePoints(text)) {
    if (Glyphs.insert(c).second) rebuild = true;
  }
  if (!rebuild) return;
  AtlasTexts += text;
  GlStateGuard guard;
  BuildFonts();
}

}  // namespace vellicor
