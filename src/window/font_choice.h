// Which font files the window's texts are drawn with, found through
// fontconfig at run time. Latin label texts ask for "Impact" and take a
// condensed bold sans when it is not installed; the Chinese captions take a
// font that covers every character they use.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vellicor {

struct FontFile {
  std::string path;
  int index = 0;  // face index inside a collection (.ttc)
  std::string family;
};

// True when one of the families fontconfig reports for a match is the one
// asked for (case-insensitive) and the format is one the rasteriser reads.
// fontconfig answers any name with its best guess, often an unrelated font.
bool IsFamilyMatch(const std::string& requested, const std::vector<std::string>& families,
                   const std::string& format);

// The size to ask the rasteriser for so that the em square is emPixels high:
// it scales by ascent - descent (font units), not by the em.
float RasterSizeForEm(float emPixels, int ascent, int descent, int unitsPerEm);

// A font file mapped read-only, with the metrics RasterSizeForEm needs. The
// rasteriser reads a few tables and the glyphs it is asked for, so most of a
// large collection is never read from disk or copied; every size rasterises
// from the same pages.
struct LoadedFont {
  FontFile file;
  std::shared_ptr<const unsigned char> data;  // unmapped with the last copy
  std::size_t size = 0;
  int ascent = 0, descent = 0, unitsPerEm = 0;  // zero when unreadable
  bool Empty() const { return size == 0; }
  float RasterSize(float emPixels) const {
    return RasterSizeForEm(emPixels, ascent, descent, unitsPerEm);
  }
};
// Empty when the file cannot be read.
LoadedFont LoadFont(const FontFile& font);

// The installed file of exactly this family, if any (weight and width in
// fontconfig's numbers: FC_WEIGHT_BOLD 200, FC_WIDTH_CONDENSED 75, ...).
std::optional<FontFile> FindFamily(const std::string& family, int weight, int width);

// "Impact", else "DejaVu Sans" condensed bold, else fontconfig's bold sans.
std::optional<FontFile> FindLabelFont();

// A font whose character set covers every character of text (UTF-8),
// preferring Chinese fonts.
std::optional<FontFile> FindFontCovering(const std::string& text);

// Frees what fontconfig holds (its configuration and caches) once every
// font has been found; a later lookup starts it again.
void EndFontLookup();

// The Unicode code points of a UTF-8 text; invalid bytes are skipped.
std::vector<unsigned> CodePoints(const std::string& text);

}  // namespace vellicor
