// Faces and glyphs shared by the text files: text_faces.cpp resolves fonts to faces and fills
// their glyph caches, text.cpp measures, lays out and draws with them.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "gdi_internal.h"

namespace pal::gdi {

struct Glyph {
  int advance = 0;
  int left = 0;
  int top = 0;
  int width = 0;
  int rows = 0;
  bool mark = false;  // drawn over the character before it
  bool fallback = false;  // from an installed face neither configured face stands for
  std::vector<uint8_t> coverage;
  // The bitmap's pixels at least half covered, [left, right) x [top, bottom) within the bitmap:
  // what a person sees of the glyph, without the faint anti-aliased fringe. Empty when none.
  int solidLeft = 0, solidTop = 0, solidRight = 0, solidBottom = 0;
};

class SizedFace {
 public:
  SizedFace() = default;
  SizedFace(const SizedFace&) = delete;
  SizedFace& operator=(const SizedFace&) = delete;
  ~SizedFace();

  // The faces are the engine's, shared by all sizes; the size objects are this face's own.
  FT_Face face = nullptr;
  FT_Size faceSize = nullptr;
  FT_Face other = nullptr;  // the face that supplies what `face` lacks, at the same em size
  FT_Size otherSize = nullptr;
  bool embolden = false;
  bool otherEmbolden = false;  // bold text whose other face has no bold file of its own
  int weight = FW_NORMAL;
  int cell = 0;
  int ascent = 0;
  int descent = 0;
  int internalLeading = 0;
  int maxWidth = 0;
  double ppem = 0;

  // The glyph of a code point, rasterised on first use (caller holds an EngineLock). The
  // reference stays valid until the lock is let go, or while a GlyphsInUse is alive.
  const Glyph& Get(uint32_t cp) {
    if (cp < latin.size()) {
      if (const Glyph* g = latin[cp]) return *g;
      return *(latin[cp] = &Find(cp));
    }
    return Find(cp);
  }

  // Lets go of every cached glyph (the engine does so when the caches outgrow their budget).
  void ForgetGlyphs();

  // Where the glyph of a code point is taken from: `from` is `face`, `other` or a fallback face
  // (then `fallback` is its place in the engine's list of installed faces), and `index` the glyph
  // there; index 0 in `face` is its missing-glyph box, a null `from` draws nothing. Drawing and
  // the engine's answer to which face draws a character both come from here (caller holds an
  // EngineLock).
  struct Source {
    FT_Face from = nullptr;
    FT_Size size = nullptr;
    FT_UInt index = 0;
    int fallback = -1;
  };
  Source SourceOf(uint32_t cp);

 private:
  const Glyph& Find(uint32_t cp);
  const Glyph& FindGlyph(uint32_t cp);
  template <typename Map, typename Key>
  const Glyph& Keep(Map& map, const Key& key, FT_Face from, FT_Size size, FT_UInt index, bool bold,
                    bool fallback = false);

  std::unordered_map<FT_UInt, Glyph> glyphs;  // node-based: entries never move once made
  std::unordered_map<FT_UInt, Glyph> otherGlyphs;
  // Installed faces opened for characters neither face has, by their place in the engine's list.
  std::map<int, std::pair<FT_Face, FT_Size>> fallbacks;
  std::map<std::pair<int, FT_UInt>, Glyph> fallbackGlyphs;
  std::unordered_map<uint32_t, Glyph> marks;  // combining marks by code point
  // Latin-1 code points straight to their glyphs: most text on the pages is Latin.
  std::array<const Glyph*, 256> latin{};
};

// The text engine's lock: faces and their glyph caches are read and filled only while one is
// held. Taking it first forgets the cached glyphs once they have outgrown their budget (never
// while a line's glyphs are being drawn); letting it go hands the pages of the font files read
// meanwhile back to the system, since what was read from them is in the glyph caches now.
class EngineLock {
 public:
  EngineLock();
  ~EngineLock();
  EngineLock(const EngineLock&) = delete;
  EngineLock& operator=(const EngineLock&) = delete;
};

// Under an EngineLock, with no glyph reference held: forgets the cached glyphs if they have outgrown
// their budget, as taking the lock does.
void ForgetGlyphsOverBudget();

// Held while glyphs found under an EngineLock are used after it is let go (a line is drawn onto
// its surface outside the lock): the caches keep them until then.
class GlyphsInUse {
 public:
  GlyphsInUse();
  ~GlyphsInUse();
  GlyphsInUse(const GlyphsInUse&) = delete;
  GlyphsInUse& operator=(const GlyphsInUse&) = delete;
};

}  // namespace pal::gdi
