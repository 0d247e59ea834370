/*
 * Finds a font file through fontconfig, opens it with FreeType and rasterises a string into a
 * coverage mask cropped to its ink. The constructor resolves the pattern with FindFont, which
 * refuses a match from another family, then keeps one FreeType library and face in the heap-held
 * Library that the destructor releases. Render sizes that shared face, places each glyph along a
 * kerned pen and merges the bitmaps into one mask. RenderToFit renders once at a probe size to
 * estimate the size, then renders downward until the mask fits.
 */
#include "glyph_text.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <climits>
#include <cstring>
#include <stdexcept>

namespace vellicor::assets {

// Holds the FreeType handles behind the header's forward declaration; the face belongs to the
// library and is released before it.
struct GlyphFont::Library {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
};

namespace {

// Finds the font file and collection index for a pattern, insisting on the
// family that was asked for.
std::pair<std::string, int> FindFont(const std::string& pattern) {
  if (!FcInit()) throw std::runtime_error("fontconfig cannot start");
  FcPattern* asked = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
  if (!asked) throw std::runtime_error("bad font pattern " + pattern);
  FcChar8* askedFamily = nullptr;
  std::string family;
  // The family is read before substitution, because FcConfigSubstitute and FcDefaultSubstitute add
  // fallback families to the pattern; a pattern naming no family leaves this empty and skips the
  // check below.
  if (FcPatternGetString(asked, FC_FAMILY, 0, &askedFamily) == FcResultMatch)
    family = reinterpret_cast<const char*>(askedFamily);
  FcConfigSubstitute(nullptr, asked, FcMatchPattern);
  FcDefaultSubstitute(asked);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, asked, &result);
  FcPatternDestroy(asked);
  if (!match) throw std::runtime_error("no font for " + pattern);
  FcChar8* file = nullptr;
  FcChar8* matchFamily = nullptr;
  int index = 0;
  const bool found = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
                     FcPatternGetString(match, FC_FAMILY, 0, &matchFamily) == FcResultMatch;
  // A match without FC_INDEX leaves index 0, the first face in the file.
  FcPatternGetInteger(match, FC_INDEX, 0, &index);
  std::string path = found ? reinterpret_cast<const char*>(file) : "";
  std::string got = found ? reinterpret_cast<const char*>(matchFamily) : "";
  FcPatternDestroy(match);
  // Refuses a fallback: asking for "DejaVu Sans" and getting any other family throws rather than
  // rendering with it.
  if (!found || (!family.empty() && got != family))
    throw std::runtime_error("font " + pattern + " is not installed (fontconfig offers '" + got +
                             "'); install fonts-dejavu-core");
  return {path, index};
}

}  // namespace

GlyphFont::GlyphFont(const std::string& pattern) : library_(new Library) {
  auto [file, index] = FindFont(pattern);
  file_ = file;
  // A constructor that throws runs no destructor, so each FreeType failure here frees what was
  // made so far by hand.
  if (FT_Init_FreeType(&library_->library) != 0) {
    delete library_;
    throw std::runtime_error("FreeType cannot start");
  }
  if (FT_New_Face(library_->library, file.c_str(), index, &library_->face) != 0) {
    FT_Done_FreeType(library_->library);
    delete library_;
    throw std::runtime_error("FreeType cannot open " + file);
  }
}

GlyphFont::~GlyphFont() {
  FT_Done_Face(library_->face);
  FT_Done_FreeType(library_->library);
  delete library_;
}

TextMask GlyphFont::Render(const std::string& text, int pixelSize) const {
  FT_Face face = library_->face;
  // The size is set on the shared face on every call, so each Render depends only on its own
  // pixelSize; a width of 0 lets FreeType take it from the height.
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0)
    throw std::runtime_error("FreeType cannot size " + file_);
  struct Placed {
    int left, top, width, height;
    std::vector<unsigned char> pixels;
  };
  std::vector<Placed> glyphs;
  long pen = 0;  // 26.6 fixed point
  FT_UInt previous = 0;
  int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
  // Each byte is looked up as its own character code; a code the font lacks gives glyph index 0,
  // which is still loaded but takes no kerning.
  for (unsigned char ch : text) {
    const FT_UInt index = FT_Get_Char_Index(face, ch);
    if (previous && index && FT_HAS_KERNING(face)) {
      FT_Vector kern;
      // Unfitted kerning is in the same 26.6 units as the pen, so it adds directly.
      FT_Get_Kerning(face, previous, index, FT_KERNING_UNFITTED, &kern);
      pen += kern.x;
    }
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0)
      throw std::runtime_error("FreeType cannot render a glyph of " + file_);
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    // (pen + 32) >> 6 rounds the 26.6 pen to the nearest pixel, e.g. pen 100 (1.5625 px) gives 2;
    // the top is negated so y grows downward from the baseline.
    Placed placed{static_cast<int>((pen + 32) >> 6) + slot->bitmap_left, -slot->bitmap_top,
                  static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows), {}};
    for (int y = 0; y < placed.height; ++y) {
      // The pitch can be wider than the bitmap, so rows are copied one at a time into a tight
      // width x height block.
      const unsigned char* row = bitmap.buffer + y * bitmap.pitch;
      placed.pixels.insert(placed.pixels.end(), row, row + placed.width);
    }
    // Glyphs without ink, such as a space, still advance the pen but add nothing to the bounds.
    if (placed.width > 0 && placed.height > 0) {
      minX = std::min(minX, placed.left);
      minY = std::min(minY, placed.top);
      maxX = std::max(maxX, placed.left + placed.width);
      maxY = std::max(maxY, placed.top + placed.height);
      glyphs.push_back(std::move(placed));
    }
    pen += slot->advance.x;
    previous = index;
  }
  TextMask mask;
  // Empty or inkless text gives a 0 x 0 mask with no coverage.
  if (glyphs.empty()) return mask;
  mask.width = maxX - minX;
  mask.height = maxY - minY;
  mask.coverage.assign(static_cast<std::size_t>(mask.width) * static_cast<std::size_t>(mask.height),
                       0.0);
  for (const Placed& g : glyphs) {
    for (int y = 0; y < g.height; ++y) {
      for (int x = 0; x < g.width; ++x) {
        // Each glyph is shifted by the ink's minimum corner, so the leftmost and topmost ink lands
        // in column 0 and row 0.
        const std::size_t at = static_cast<std::size_t>(g.top - minY + y) *
                                   static_cast<std::size_t>(mask.width) +
                               static_cast<std::size_t>(g.left - minX + x);
        const double value = g.pixels[static_cast<std::size_t>(y * g.width + x)] / 255.0;
        // Where glyphs overlap their coverage adds, capped at 1.
        mask.coverage[at] = std::min(1.0, mask.coverage[at] + value);
      }
    }
  }
  return mask;
}

TextMask GlyphFont::RenderToFit(const std::string& text, int maxWidth, int maxHeight) const {
  // The ink grows almost linearly with the size: guess from one rendering,
  // then step down until it fits.
  const int probe = 100;
  const TextMask sample = Render(text, probe);
  if (sample.width == 0) return sample;
  // E.g. a probe mask 400 x 120 fitted into 200 x 90 gives min(50, 75) + 2 = 52, and the loop then
  // tries 52, 51, … until one fits.
  int size = static_cast<int>(std::min(probe * static_cast<double>(maxWidth) / sample.width,
                                       probe * static_cast<double>(maxHeight) / sample.height)) +
             2;
  // Sizes are tried down to 5; when none fits, the call throws.
  for (; size > 4; --size) {
    TextMask mask = Render(text, size);
    if (mask.width <= maxWidth && mask.height <= maxHeight) return mask;
  }
  throw std::runtime_error("text '" + text + "' does not fit its box");
}

}  // namespace vellicor::assets
