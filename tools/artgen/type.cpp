// Labels in DejaVu Sans through FreeType, for the artwork.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "artkit.h"

namespace artkit {

namespace {

constexpr const char* kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Keeps one FreeType library and one face per weight, opened on first use. Each call resets the
// pixel size, so a face returned earlier now has the latest size. Any failure ends the program.
FT_Face Face(bool bold, int px) {
  static FT_Library lib = nullptr;
  static std::map<bool, FT_Face> faces;
  if (!lib && FT_Init_FreeType(&lib) != 0) {
    std::fprintf(stderr, "artkit: FreeType cannot start\n");
    std::exit(1);
  }
  FT_Face& f = faces[bold];
  if (!f && FT_New_Face(lib, bold ? kBold : kRegular, 0, &f) != 0) {
    std::fprintf(stderr, "artkit: cannot open %s (Debian package fonts-dejavu-core)\n",
                 bold ? kBold : kRegular);
    std::exit(1);
  }
  FT_Set_Pixel_Sizes(f, 0, FT_UInt(px));
  return f;
}

template <typename Each>
int Walk(std::string_view text, int px, bool bold, Each each) {
  FT_Face f = Face(bold, px);
  int pen = 0;
  for (unsigned char ch : text) {
    if (FT_Load_Char(f, ch, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) continue;
    each(f->glyph, pen);
    // The advance is in 26.6 fixed point, and adding 32 rounds it to the nearest pixel: 600
    // becomes 632 >> 6 = 9.
    pen += int((f->glyph->advance.x + 32) >> 6);
  }
  return pen;
}

// Cap height is taken as 73% of the pixel size: 20 px gives 14.6, rounded to 15.
int CapHeight(int px) { return int(std::lround(px * 0.73)); }

}  // namespace

int LabelWidth(std::string_view text, int px, bool bold) {
  return Walk(text, px, bold, [](FT_GlyphSlot, int) {});
}

int FitLabel(std::string_view text, int w, int h, int maxPx, bool bold) {
  // Tries sizes from maxPx down to 8 and returns the largest that fits. Returns 0 when none fits,
  // including when maxPx is below 8.
  for (int px = maxPx; px >= 8; --px)
    if (LabelWidth(text, px, bold) <= w && px <= h) return px;
  return 0;
}

void DrawLabelAt(Canvas& c, int x, int baseline, std::string_view text, int px, Rgba colour,
                 bool bold) {
  Walk(text, px, bold, [&](FT_GlyphSlot g, int pen) {
    const FT_Bitmap& bm = g->bitmap;
    for (unsigned r = 0; r < bm.rows; ++r)
      for (unsigned k = 0; k < bm.width; ++k) {
        // Rows are read by pitch, not width. Coverage 255 is scaled to 256.
        int cov = bm.buffer[ptrdiff_t(r) * bm.pitch + k];
        if (cov)
          c.Blend(x + pen + g->bitmap_left + int(k), baseline - g->bitmap_top + int(r), colour,
                  cov * 256 / 255);
      }
  });
}

bool DrawLabel(Canvas& c, int x, int y, int w, int h, std::string_view text, int maxPx, Rgba colour,
               bool bold, Rgba shadow) {
  int px = FitLabel(text, w, h, maxPx, bold);
  if (!px) return false;
  int tx = x + (w - LabelWidth(text, px, bold)) / 2;
  // Centres the cap height in the box: h 36 and px 20 give a baseline of y + 25.
  int base = y + (h + CapHeight(px)) / 2;
  if (shadow.a) DrawLabelAt(c, tx + 1, base + 1, text, px, shadow, bold);
  DrawLabelAt(c, tx, base, text, px, colour, bold);
  return true;
}

}  // namespace artkit
