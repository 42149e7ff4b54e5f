/*
 * Loads a colour emoji font through FreeType and turns character sequences into trimmed canvases
 * with straight (not premultiplied) alpha. Open sets up the library and face once, selects the
 * first bitmap strike and then has ReadLigatures collect the GSUB ligature substitutions into a
 * map keyed by component glyphs. Picture maps each character to a glyph. A lone character is its
 * own glyph, and a longer sequence must match a ligature key. Render then crops that glyph's BGRA
 * bitmap and undoes premultiplication. Flag spells a region as two regional indicators and goes
 * through Picture.
 */
#include "emoji.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <cstring>

namespace artkit {

namespace {

// The class stores the face as void*, so each FreeType call casts it back here.
FT_Face F(void* p) { return static_cast<FT_Face>(p); }

// Big-endian reads with bounds; any read past the end yields 0, which the walker treats as
// "nothing here" (an offset of 0 or a count of 0).
struct Table {
  std::vector<uint8_t> bytes;
  uint16_t U16(size_t at) const {
    // A read needs both bytes inside the table. With 10 bytes, U16(8) reads bytes 8 and 9, while
    // U16(9) yields 0.
    return at + 2 <= bytes.size() ? uint16_t(bytes[at] << 8 | bytes[at + 1]) : 0;
  }
  // If only the first half is in range, the low 16 bits come out as 0.
  uint32_t U32(size_t at) const { return uint32_t(U16(at)) << 16 | U16(at + 2); }
};

// Coverage table: glyph -> coverage index, for every glyph it lists.
void ReadCoverage(const Table& t, size_t at, std::vector<std::pair<uint32_t, uint32_t>>* out) {
  uint16_t format = t.U16(at);
  uint16_t count = t.U16(at + 2);
  // Format 1 lists glyphs whose coverage index is their position. Format 2 lists ranges with a
  // starting index, so first 10, last 12, index 5 gives (10,5), (11,6), (12,7).
  if (format == 1) {
    for (uint32_t i = 0; i < count; ++i) out->emplace_back(t.U16(at + 4 + 2 * i), i);
  } else if (format == 2) {
    for (uint32_t r = 0; r < count; ++r) {
      size_t rec = at + 4 + 6 * r;
      uint32_t first = t.U16(rec), last = t.U16(rec + 2), index = t.U16(rec + 4);
      for (uint32_t g = first; g <= last && last - first < 65536; ++g)
        out->emplace_back(g, index + (g - first));
    }
  }
}

}  // namespace

EmojiFont& EmojiFont::Shared() {
  static EmojiFont font;
  return font;
}

EmojiFont::~EmojiFont() {
  if (face_) FT_Done_Face(F(face_));
  if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

bool EmojiFont::Open(const std::string& path, std::string* why) {
  if (face_) return true;
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) != 0) {
    *why = "FreeType cannot start";
    return false;
  }
  library_ = lib;
  FT_Face face = nullptr;
  if (FT_New_Face(lib, path.c_str(), 0, &face) != 0) {
    *why = "cannot open " + path;
    return false;
  }
  // Colour glyphs come only from fixed bitmap strikes, so a face without one cannot render
  // anything here.
  if (!FT_HAS_COLOR(face) || face->num_fixed_sizes < 1 || FT_Select_Size(face, 0) != 0) {
    FT_Done_Face(face);
    *why = path + " holds no colour bitmaps";
    return false;
  }
  face_ = face;
  ReadLigatures();
  // Flags are two-character sequences, and they are reachable only through ligatures.
  if (ligatures_.empty()) {
    *why = path + " has no ligature table, so it has no flags";
    return false;
  }
  return true;
}

void EmojiFont::ReadLigatures() {
  FT_ULong length = 0;
  // The first call with a null buffer only reports the table's length.
  if (FT_Load_Sfnt_Table(F(face_), TTAG_GSUB, 0, nullptr, &length) != 0 || length == 0) return;
  Table t;
  t.bytes.resize(length);
  if (FT_Load_Sfnt_Table(F(face_), TTAG_GSUB, 0, t.bytes.data(), &length) != 0) return;
  // Offset 8 of the GSUB header holds the offset of the LookupList.
  const size_t lookupList = t.U16(8);
  if (!lookupList) return;
  const uint16_t lookups = t.U16(lookupList);
  for (uint32_t l = 0; l < lookups; ++l) {
    const size_t lookup = lookupList + t.U16(lookupList + 2 + 2 * l);
    uint16_t type = t.U16(lookup);
    const uint16_t subtables = t.U16(lookup + 4);
    for (uint32_t s = 0; s < subtables; ++s) {
      size_t sub = lookup + t.U16(lookup + 6 + 2 * s);
      uint16_t subType = type;
      // An extension subtable gives the real lookup type at +2 and a 32-bit offset, relative to
      // itself, at +4.
      if (type == 7) {  // extension: the real subtable lies further on
        subType = t.U16(sub + 2);
        sub += t.U32(sub + 4);
      }
      // Only ligature substitution (type 4) in format 1 is collected.
      if (subType != 4 || t.U16(sub) != 1) continue;
      std::vector<std::pair<uint32_t, uint32_t>> covered;
      ReadCoverage(t, sub + t.U16(sub + 2), &covered);
      const uint16_t sets = t.U16(sub + 4);
      for (auto [first, index] : covered) {
        // The coverage index selects the LigatureSet, and indices past the set count are skipped.
        if (index >= sets) continue;
        const size_t set = sub + t.U16(sub + 6 + 2 * index);
        const uint16_t count = t.U16(set);
        for (uint32_t k = 0; k < count; ++k) {
          // A ligature record holds the output glyph, then the component count, then the
          // components after the first.
          const size_t lig = set + t.U16(set + 2 + 2 * k);
          const uint16_t components = t.U16(lig + 2);
          if (components < 2) continue;
          std::vector<uint32_t> key{first};
          for (uint32_t c = 1; c < components; ++c) key.push_back(t.U16(lig + 4 + 2 * (c - 1)));
          ligatures_.emplace(std::move(key), t.U16(lig));  // the first lookup to list it wins
        }
      }
    }
  }
}

uint32_t EmojiFont::GlyphOf(const std::u32string& sequence) {
  if (!face_ || sequence.empty()) return 0;
  std::vector<uint32_t> glyphs;
  for (char32_t cp : sequence) {
    uint32_t g = FT_Get_Char_Index(F(face_), cp);
    // Any character the cmap lacks makes the whole sequence 0, which Render turns into an empty
    // canvas.
    if (!g) return 0;
    glyphs.push_back(g);
  }
  if (glyphs.size() == 1) return glyphs[0];
  auto it = ligatures_.find(glyphs);
  return it == ligatures_.end() ? 0 : it->second;
}

Canvas EmojiFont::Render(uint32_t glyph) {
  if (!glyph || FT_Load_Glyph(F(face_), glyph, FT_LOAD_COLOR) != 0) return Canvas();
  const FT_Bitmap& bm = F(face_)->glyph->bitmap;
  if (bm.pixel_mode != FT_PIXEL_MODE_BGRA || bm.width == 0 || bm.rows == 0) return Canvas();
  const int w = int(bm.width), h = int(bm.rows);
  // Trim to the painted pixels, so a flag fills its picture edge to edge.
  int x0 = w, y0 = h, x1 = -1, y1 = -1;
  auto px = [&](int x, int y) { return bm.buffer + ptrdiff_t(y) * bm.pitch + 4 * x; };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (px(x, y)[3] > 16) {
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  if (x1 < 0) return Canvas();
  Canvas c(x1 - x0 + 1, y1 - y0 + 1);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const uint8_t* p = px(x, y);  // premultiplied B, G, R, A
      const int a = p[3];
      // Premultiplication is undone with rounding and clamped to 255. For example, v 64 at a 128
      // gives (16320+64)/128 = 128.
      auto un = [a](int v) { return uint8_t(a ? std::min(255, (v * 255 + a / 2) / a) : 0); };
      c.Set(x - x0, y - y0, Rgba{un(p[2]), un(p[1]), un(p[0]), uint8_t(a)});
    }
  return c;
}

Canvas EmojiFont::Picture(const std::u32string& sequence) { return Render(GlyphOf(sequence)); }

Canvas EmojiFont::Flag(const char* region) {
  if (!region || std::strlen(region) != 2) return Canvas();
  std::u32string seq;
  for (int i = 0; i < 2; ++i) {
    char ch = region[i];
    if (ch < 'A' || ch > 'Z') return Canvas();
    // For example, 'D' becomes 0x1F1E6 + 3 = 0x1F1E9.
    seq += char32_t(0x1F1E6 + (ch - 'A'));  // regional indicator symbol letter
  }
  return Picture(seq);
}

}  // namespace artkit
