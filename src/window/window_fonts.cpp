// The font atlas: the menu font and every label size, built once at load
// from every text the window or the game can show, never during play.
#include "window/frm_pool_impl.h"

#include <climits>
#include <cstdlib>
#include <utility>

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
  // Texts the game writes into the player label, a closed set: a character
  // missing here shows as a box, since the atlas is never built again.
  texts += "玩家 尚未选择颜色选择红色!选择黄色!F2 开始新游戏, ESC 退出游戏.Eight-ball! (电脑)";
  return texts;
}

void FrmPool::Impl::AddFonts(std::vector<LoadedFont>& files) {
  ImGuiIO& io = ImGui::GetIO();
  io.Fonts->Clear();
  LabelFonts.clear();
  static ImVector<ImWchar> ranges;  // must outlive the atlas build
  ranges.clear();
  ImFontGlyphRangesBuilder builder;
  builder.AddRanges(io.Fonts->GetGlyphRangesDefault());
  builder.AddText(FixedTexts().c_str());
  builder.BuildRanges(&ranges);

  // Each file is mapped once; every size rasterises from the same pages.
  files.clear();
  files.reserve(2);
  auto load = [&files](const std::optional<FontFile>& file) -> const LoadedFont* {
    if (!file) return nullptr;
    LoadedFont font = LoadFont(*file);
    if (font.Empty() || font.size > static_cast<std::size_t>(INT_MAX)) return nullptr;
    files.push_back(std::move(font));
    return &files.back();
  };
  const LoadedFont* label = load(LabelFile);
  const LoadedFont* cjk = load(CjkFile);
  auto add = [&](const LoadedFont* font, float emPixels, bool merge) -> ImFont* {
    if (font == nullptr) return nullptr;
    ImFontConfig config;
    config.FontNo = font->file.index;
    config.MergeMode = merge;
    config.OversampleH = 1;
    config.PixelSnapH = true;
    // Marked as the atlas's own so that adding it makes no copy of the file
    // (several megabytes per size); then marked as borrowed, since the
    // mapping belongs to `files` and the atlas must never free it.
    config.FontDataOwnedByAtlas = true;
    ImFont* added = io.Fonts->AddFontFromMemoryTTF(const_cast<unsigned char*>(font->data.get()),
                                                   static_cast<int>(font->size),
                                                   font->RasterSize(emPixels), &config, ranges.Data);
    io.Fonts->ConfigData.back().FontDataOwnedByAtlas = false;
    return added;
  };
  // Menus and tooltips: the Chinese font alone (it has the Latin letters).
  const LoadedFont* menu = cjk ? cjk : label;
  MenuFont = add(menu, kMenuFontEm, false);
  MenuFontPixels = menu ? menu->RasterSize(kMenuFontEm) : 13;  // 13: ImGui's own font
  if (MenuFont == nullptr) MenuFont = io.Fonts->AddFontDefault();
  for (int points : kLabelPointSizes) {
    const float em = PointsToPixels(points);
    ImFont* font = add(label ? label : cjk, em, false);
    if (font != nullptr && label && cjk) add(cjk, em, true);
    LabelFonts[points] = font != nullptr ? font : MenuFont;
  }
  io.FontDefault = MenuFont;
}

// The sizes are a closed set; a size outside it takes the nearest one.
ImFont* FrmPool::Impl::LabelFont(int points) {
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
