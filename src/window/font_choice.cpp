/*
 * Finds installed font files through fontconfig and maps them for the rasteriser. FindFamily and
 * FindLabelFont each build a pattern, apply fontconfig's configured and default substitutions,
 * take its single best match, and accept it only when the format is readable; FindFamily also
 * needs the exact family. FindFontCovering instead walks fontconfig's sorted list for the first
 * readable font whose character set holds every code point of the text. Each lookup calls FcInit
 * first, so EndFontLookup can release fontconfig between lookups. The FontFile a lookup returns
 * goes to LoadFont, which maps the file and reads the metrics RasterSizeForEm needs.
 */
#include "window/font_choice.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>

namespace vellicor {
namespace {

std::string Lower(std::string s) {
  // The cast to unsigned char keeps bytes of 0x80 and above from reaching tolower as negative
  // values.
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Lets unique_ptr destroy a pattern on every early return below.
struct PatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

std::vector<std::string> Families(FcPattern* pattern) {
  std::vector<std::string> families;
  FcChar8* value = nullptr;
  // Index i walks the FC_FAMILY values until fontconfig has no more; each string lives in the
  // pattern, so it is copied into a std::string here.
  for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &value) == FcResultMatch; ++i) {
    families.emplace_back(reinterpret_cast<const char*>(value));
  }
  return families;
}

std::string Format(FcPattern* pattern) {
  FcChar8* value = nullptr;
  // A pattern with no format gives an empty string, which Readable rejects.
  if (FcPatternGetString(pattern, FC_FONTFORMAT, 0, &value) != FcResultMatch) return {};
  return reinterpret_cast<const char*>(value);
}

// A path is required; the face index stays 0 when absent, and the family is the first one listed,
// or empty.
std::optional<FontFile> FileOf(FcPattern* pattern) {
  FcChar8* file = nullptr;
  if (FcPatternGetString(pattern, FC_FILE, 0, &file) != FcResultMatch) return std::nullopt;
  FontFile font;
  font.path = reinterpret_cast<const char*>(file);
  int index = 0;
  if (FcPatternGetInteger(pattern, FC_INDEX, 0, &index) == FcResultMatch) font.index = index;
  const auto families = Families(pattern);
  if (!families.empty()) font.family = families.front();
  return font;
}

bool Readable(const std::string& format) { return format == "TrueType" || format == "CFF"; }

}  // namespace

bool IsFamilyMatch(const std::string& requested, const std::vector<std::string>& families,
                   const std::string& format) {
  if (!Readable(format)) return false;
  // Both sides are lowered, so "dejavu sans" matches "DejaVu Sans".
  const std::string wanted = Lower(requested);
  return std::any_of(families.begin(), families.end(),
                     [&](const std::string& f) { return Lower(f) == wanted; });
}

float RasterSizeForEm(float emPixels, int ascent, int descent, int unitsPerEm) {
  // Zero metrics, as LoadFont leaves for an unreadable face, return emPixels unchanged. Example:
  // emPixels 20, ascent 1901, descent -483, unitsPerEm 2048 gives 20 * 2384 / 2048, about 23.28.
  if (unitsPerEm <= 0 || ascent - descent <= 0) return emPixels;
  return emPixels * static_cast<float>(ascent - descent) / static_cast<float>(unitsPerEm);
}

LoadedFont LoadFont(const FontFile& font) {
  LoadedFont loaded;
  loaded.file = font;
  // O_CLOEXEC keeps the descriptor from being inherited across exec.
  const int fd = open(font.path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return loaded;
  struct stat info {};
  void* pages = MAP_FAILED;
  // Only a regular, non-empty file is mapped; otherwise pages stays MAP_FAILED.
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    pages = mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
  }
  // The mapping stays valid after its descriptor is closed, so the descriptor is not kept.
  close(fd);
  // Returned with size 0, so Empty() is true.
  if (pages == MAP_FAILED) return loaded;
  const auto size = static_cast<std::size_t>(info.st_size);
  // munmap needs the length, so the deleter captures size; the mapping is released when the last
  // copy of data goes.
  loaded.data.reset(static_cast<const unsigned char*>(pages),
                    [size](const unsigned char* p) { munmap(const_cast<unsigned char*>(p), size); });
  loaded.size = size;
  FT_Library library = nullptr;
  // If FreeType cannot start, the data stays mapped but the metrics stay zero.
  if (FT_Init_FreeType(&library) != 0) return loaded;
  FT_Face face = nullptr;
  // The face reads straight from the mapping; font.index picks the face inside a collection. Only
  // three metrics are kept, and face and library are released at once.
  if (FT_New_Memory_Face(library, loaded.data.get(), static_cast<FT_Long>(size), font.index, &face) == 0) {
    loaded.ascent = face->ascender;
    loaded.descent = face->descender;
    loaded.unitsPerEm = face->units_per_EM;
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return loaded;
}

std::optional<FontFile> FindFamily(const std::string& family, int weight, int width) {
  if (!FcInit()) return std::nullopt;
  PatternPtr pattern(FcPatternCreate());
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, weight);
  FcPatternAddInteger(pattern.get(), FC_WIDTH, width);
  // The substitutions must run before FcFontMatch so the pattern carries the configured and
  // default values.
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  PatternPtr match(FcFontMatch(nullptr, pattern.get(), &result));
  // fontconfig answers with its nearest font even when the family is not installed; the family
  // check turns that answer into nullopt.
  if (!match || !IsFamilyMatch(family, Families(match.get()), Format(match.get()))) {
    return std::nullopt;
  }
  return FileOf(match.get());
}

std::optional<FontFile> FindLabelFont() {
  if (auto impact = FindFamily("Impact", FC_WEIGHT_REGULAR, FC_WIDTH_NORMAL)) return impact;
  if (auto dejavu = FindFamily("DejaVu Sans", FC_WEIGHT_BOLD, FC_WIDTH_CONDENSED)) return dejavu;
  if (!FcInit()) return std::nullopt;
  // This last fallback checks only the format, since any bold sans fontconfig picks will do.
  PatternPtr pattern(FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:bold")));
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  PatternPtr match(FcFontMatch(nullptr, pattern.get(), &result));
  if (!match || !Readable(Format(match.get()))) return std::nullopt;
  return FileOf(match.get());
}

std::optional<FontFile> FindFontCovering(const std::string& text) {
  if (!FcInit()) return std::nullopt;
  const auto points = CodePoints(text);
  // lang=zh-cn makes the sort prefer fonts for Simplified Chinese.
  PatternPtr pattern(FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=zh-cn")));
  FcCharSet* wanted = FcCharSetCreate();
  for (unsigned c : points) FcCharSetAddChar(wanted, c);
  FcPatternAddCharSet(pattern.get(), FC_CHARSET, wanted);
  // The pattern keeps its own copy of the set, so the local one can be destroyed here.
  FcCharSetDestroy(wanted);
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  // With trimming off, every font comes back in order of preference. The loop stops at the first
  // readable one that covers all points. For empty text all_of is true, so the first readable font
  // with a charset is taken.
  FcFontSet* set = FcFontSort(nullptr, pattern.get(), FcFalse, nullptr, &result);
  std::optional<FontFile> found;
  for (int i = 0; set != nullptr && i < set->nfont && !found; ++i) {
    FcPattern* candidate = set->fonts[i];
    FcCharSet* charset = nullptr;
    if (!Readable(Format(candidate)) ||
        FcPatternGetCharSet(candidate, FC_CHARSET, 0, &charset) != FcResultMatch) {
      continue;
    }
    const bool covers = std::all_of(points.begin(), points.end(),
                                    [&](unsigned c) { return FcCharSetHasChar(charset, c); });
    if (covers) found = FileOf(candidate);
  }
  // found holds strings copied by FileOf, so it outlives the set.
  if (set != nullptr) FcFontSetDestroy(set);
  return found;
}

void EndFontLookup() { FcFini(); }

std::vector<unsigned> CodePoints(const std::string& text) {
  std::vector<unsigned> points;
  const auto* bytes = reinterpret_cast<const FcChar8*>(text.data());
  int left = static_cast<int>(text.size());
  while (left > 0) {
    FcChar32 c = 0;
    // FcUtf8ToUcs4 returns the bytes used, or a negative count for an invalid sequence. Example:
    // C3 A9 uses 2 bytes and gives 0xE9; a lone 0xFF byte is skipped and decoding resumes after
    // it.
    const int used = FcUtf8ToUcs4(bytes, &c, left);
    if (used <= 0) {  // not UTF-8: skip one byte
      ++bytes;
      --left;
      continue;
    }
    points.push_back(c);
    bytes += used;
    left -= used;
  }
  return points;
}

}  // namespace vellicor
