// Text for the pictures: a font found through fontconfig, rasterised with
// FreeType into a coverage mask. Hinting is off so that the ink scales
// smoothly with the size while a text is fitted into its box.
#pragma once

#include <string>
#include <vector>

namespace vellicor::assets {

// Coverage 0..1 per pixel, row 0 at the top, cropped to the ink.
struct TextMask {
  int width = 0;
  int height = 0;
  std::vector<double> coverage;
  double At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                    static_cast<std::size_t>(x)];
  }
};

class GlyphFont {
 public:
  // pattern: a fontconfig pattern such as "DejaVu Sans:bold". The match must
  // belong to the family asked for; fontconfig's unrelated fallbacks are
  // refused (throws std::runtime_error).
  explicit GlyphFont(const std::string& pattern);
  ~GlyphFont();
  GlyphFont(const GlyphFont&) = delete;
  GlyphFont& operator=(const GlyphFont&) = delete;

  // The ASCII text at this em size in pixels.
  TextMask Render(const std::string& text, int pixelSize) const;
  // The largest rendering whose ink fits in maxWidth x maxHeight pixels.
  TextMask RenderToFit(const std::string& text, int maxWidth, int maxHeight) const;
  const std::string& File() const { return file_; }

 private:
  struct Library;
  Library* library_;
  std::string file_;
};

}  // namespace vellicor::assets
