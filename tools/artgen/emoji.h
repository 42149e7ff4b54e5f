// The colour emoji font as a source of artwork: national flags and the figures of the sports.
// The font's pictures are colour bitmaps (one strike, about 136 x 128 pixels); a sequence of
// several characters (two regional indicators for a flag) is one glyph reached through the font's
// ligature table, which is read here directly so the generator needs nothing beyond FreeType.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "artkit.h"

namespace artkit {

class EmojiFont {
 public:
  // The font file comes from the system's colour emoji package; see the build files.
  static EmojiFont& Shared();
  // Opens the file once; false (with a reason) when it cannot be used.
  bool Open(const std::string& path, std::string* why);
  bool IsOpen() const { return face_ != nullptr; }

  // The picture of a character sequence, trimmed to its painted pixels. An empty canvas when
  // the font has no single glyph for the whole sequence.
  Canvas Picture(const std::u32string& sequence);
  // The flag of a two-letter region ("DE", "JP"), trimmed; empty when the font has none.
  Canvas Flag(const char* region);

  ~EmojiFont();

 private:
  uint32_t GlyphOf(const std::u32string& sequence);
  void ReadLigatures();
  Canvas Render(uint32_t glyph);

  void* library_ = nullptr;  // FT_Library
  void* face_ = nullptr;     // FT_Face
  // (first glyph, following glyphs) -> ligature glyph
  std::map<std::vector<uint32_t>, uint32_t> ligatures_;
};

}  // namespace artkit
