/*
 * Paints simple shapes into RGB Picture buffers, saves them as 24-bit BMP files, and uploads a
 * drawn frame into an OpenGL texture. WriteStandInPictures draws five fixed pictures and saves
 * each one through SaveBitmap. StandInView owns one texture from construction to destruction, and
 * Paint redraws its picture and copies it into that texture.
 */
#include "stand_in.h"

#include <epoxy/gl.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "core/error.h"

namespace vellicor {
namespace {

// Appends v little-endian, lowest byte first, which is how BMP headers store their 32-bit fields.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void Fill(Picture& p, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      std::uint8_t* d = p.At(x, y);
      d[0] = r; d[1] = g; d[2] = b;
    }
}

void Disc(Picture& p, float cx, float cy, float radius, std::uint8_t r, std::uint8_t g,
          std::uint8_t b) {
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      // Distances are measured from each pixel's centre, hence the half-pixel offsets.
      const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
      if (dx * dx + dy * dy <= radius * radius) {
        std::uint8_t* d = p.At(x, y);
        d[0] = r; d[1] = g; d[2] = b;
      }
    }
}

// Inside the diamond inscribed in a w x h box.
bool InDiamond(int x, int y, int w, int h) {
  // u and v run from 0 at the box's centre to 1 at its edges; for a 20-wide box, x = 10 gives u =
  // (10.5/20 - 0.5) * 2 = 0.05.
  const float u = std::fabs((x + 0.5f) / w - 0.5f) * 2;
  const float v = std::fabs((y + 0.5f) / h - 0.5f) * 2;
  return u + v <= 1.0f;
}

}  // namespace

void SaveBitmap(const Picture& picture, const std::string& path) {
  // Each BMP row is padded to a multiple of four bytes: a 250-pixel row of 750 bytes takes 752.
  const int rowBytes = (picture.width * 3 + 3) & ~3;
  const std::uint32_t dataSize = static_cast<std::uint32_t>(rowBytes) * picture.height;
  std::vector<std::uint8_t> out{'B', 'M'};
  // File size (54 header bytes plus the pixels), reserved, pixel offset 54, then the info header's
  // size 40, width and height.
  Put32(out, 54 + dataSize);
  Put32(out, 0);
  Put32(out, 54);
  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(picture.width));
  Put32(out, static_cast<std::uint32_t>(picture.height));
  out.push_back(1); out.push_back(0);   // planes
  out.push_back(24); out.push_back(0);  // bits per pixel
  for (int i = 0; i < 6; ++i) Put32(out, 0);
  // A positive height means rows are stored bottom to top, and each pixel's bytes go blue, green,
  // red, the reverse of the picture's order.
  for (int y = picture.height - 1; y >= 0; --y) {
    for (int x = 0; x < picture.width; ++x) {
      const std::uint8_t* s = picture.At(x, y);
      out.push_back(s[2]); out.push_back(s[1]); out.push_back(s[0]);
    }
    for (int pad = picture.width * 3; pad < rowBytes; ++pad) out.push_back(0);
  }
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file || std::fwrite(out.data(), 1, out.size(), file.get()) != out.size()) {
    throw GameError(kPlatformError, "Unable to write " + path);
  }
}

void WriteStandInPictures(const std::string& folder) {
  Picture panel(512, 100);
  for (int y = 0; y < panel.height; ++y)
    for (int x = 0; x < panel.width; ++x) {
      std::uint8_t* d = panel.At(x, y);
      // y/2 is at most 49 at y = 99, so the largest value, 224, still fits in a byte.
      d[0] = static_cast<std::uint8_t>(150 + y / 2);
      d[1] = static_cast<std::uint8_t>(160 + y / 2);
      d[2] = static_cast<std::uint8_t>(175 + y / 2);
    }
  SaveBitmap(panel, folder + "/Panel.bmp");

  Picture icon(32, 32);
  Fill(icon, 0, 90, 30);
  Disc(icon, 16, 16, 12, 10, 10, 10);
  Disc(icon, 16, 16, 5, 255, 255, 255);
  SaveBitmap(icon, folder + "/Icon.bmp");

  Picture range(250, 80);
  Fill(range, 20, 20, 20);
  for (int y = 28; y < 52; ++y)
    for (int x = 9; x < 239; ++x) {
      std::uint8_t* d = range.At(x, y);
      // Across the bar's 230 columns, the first channel rises from 40 to 254 and the second falls
      // from 200 to 41.
      d[0] = static_cast<std::uint8_t>(40 + (x - 9) * 215 / 230);
      d[1] = static_cast<std::uint8_t>(200 - (x - 9) * 160 / 230);
      d[2] = 40;
    }
  SaveBitmap(range, folder + "/PowerRange.bmp");

  Picture indicator(20, 34), mask(20, 34);
  for (int y = 0; y < 34; ++y)
    for (int x = 0; x < 20; ++x) {
      // The mask is white where the indicator's diamond is and black elsewhere; outside the
      // diamond the indicator itself is white.
      const bool in = InDiamond(x, y, 20, 34);
      std::uint8_t* i = indicator.At(x, y);
      std::uint8_t* m = mask.At(x, y);
      i[0] = in ? 40 : 255; i[1] = in ? 120 : 255; i[2] = in ? 230 : 255;
      m[0] = m[1] = m[2] = in ? 255 : 0;
    }
  SaveBitmap(indicator, folder + "/PowerIndicator.bmp");
  SaveBitmap(mask, folder + "/PowerIndicatorMask.bmp");
}

StandInView::StandInView(int width, int height)
    : width_(width), height_(height), picture_(width, height) {
  // The binding is saved and restored, so creating the texture leaves the caller's GL state as it
  // was.
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  GLuint texture = 0;
  glGenTextures(1, &texture);
  texture_ = texture;
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
}

StandInView::~StandInView() {
  GLuint texture = texture_;
  glDeleteTextures(1, &texture);
}

void StandInView::Paint(int ballX) {
  Fill(picture_, 30, 110, 50);
  Disc(picture_, static_cast<float>(ballX), height_ * 0.6f, 14, 250, 250, 245);
  Disc(picture_, width_ * 0.5f, height_ * 0.3f, 14, 200, 30, 30);
  // GL rows run bottom to top.
  std::vector<std::uint8_t> rows(picture_.rgb.size());
  const std::size_t rowBytes = static_cast<std::size_t>(width_) * 3;
  // Picture row y lands at row height - 1 - y, so the top row is copied last.
  for (int y = 0; y < height_; ++y) {
    std::copy(picture_.At(0, y), picture_.At(0, y) + rowBytes,
              rows.begin() + static_cast<std::ptrdiff_t>((height_ - 1 - y) * rowBytes));
  }
  GLint bound = 0, alignment = 4;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  // Rows of width * 3 bytes need not be a multiple of four, so unpacking is set to byte alignment;
  // the caller's alignment is restored after the upload.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
  glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

}  // namespace vellicor
