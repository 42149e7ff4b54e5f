// Fonts and text with FreeType.
//
// One rule for measuring and drawing: every glyph advances by its FreeType advance rounded to
// whole pixels, with no kerning. GetCharWidth32, GetTextExtentPoint32, the line breaking of
// DrawText and the glyph placement all read the same cached advances, so a wrap routine that
// sums character widths agrees with the extent and with what lands on the surface.
//
// Every face name resolves to the configured sans face (the bold file for weight >= 600, or the
// regular face emboldened when no bold file is configured), except the names of East Asian faces
// (the Korean "돋움" a ticker asks for by default, "Gulim", "MS Gothic" ...): none of them is
// installed here, so they resolve to the configured CJK face, which has their script. Characters
// the chosen face lacks are taken from the other one (Hangul and Han from the CJK face under the
// sans face, Latin from the sans face under the CJK face), at the same em size and on the same
// baseline, and advance by the same whole-pixel rule. A character neither face has (Han beyond the
// 16-bit range, Thai ...) comes from the pinned fallback faces or else the first installed face
// that fontconfig lists for it, so it draws instead of becoming the missing-glyph box; Latin text
// never reaches that lookup, which keeps what the tests draw independent of the fonts installed.
// Combining marks advance by nothing and are drawn over the character before them. A positive
// LOGFONT height is the cell height: the em size is chosen so that winAscent + winDescent fills
// exactly that many pixels.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "gdi_internal.h"
#include "pal/trace.h"

namespace pal::gdi {

struct Glyph {
  int advance = 0;
  int left = 0;
  int top = 0;
  int width = 0;
  int rows = 0;
  bool mark = false;  // drawn over the character before it
  std::vector<uint8_t> coverage;
  // The bitmap's pixels at least half covered, [left, right) x [top, bottom) within the bitmap:
  // what a person sees of the glyph, without the faint anti-aliased fringe. Empty when none.
  int solidLeft = 0, solidTop = 0, solidRight = 0, solidBottom = 0;
};

class SizedFace {
 public:
  ~SizedFace() {
    if (face) FT_Done_Face(face);
    if (other) FT_Done_Face(other);
    for (auto& [index, f] : fallbacks) {
      if (f) FT_Done_Face(f);
    }
  }
  FT_Face face = nullptr;
  FT_Face other = nullptr;  // the face that supplies what `face` lacks, at the same em size
  bool embolden = false;
  bool otherEmbolden = false;  // bold text whose other face has no bold file of its own
  int weight = FW_NORMAL;
  int cell = 0;
  int ascent = 0;
  int descent = 0;
  int internalLeading = 0;
  int maxWidth = 0;
  std::unordered_map<FT_UInt, Glyph> glyphs;  // node-based: entries never move once made
  std::unordered_map<FT_UInt, Glyph> otherGlyphs;
  double ppem = 0;
  // Installed faces opened for characters neither face has, by their place in the engine's list.
  std::map<int, FT_Face> fallbacks;
  std::map<std::pair<int, FT_UInt>, Glyph> fallbackGlyphs;
  std::unordered_map<uint32_t, Glyph> marks;  // combining marks by code point
  // Latin-1 code points straight to their glyphs: most text on the pages is Latin.
  std::array<const Glyph*, 256> latin{};

  const Glyph& Get(uint32_t cp) {
    if (cp < latin.size()) {
      if (const Glyph* g = latin[cp]) return *g;
      return *(latin[cp] = &Find(cp));
    }
    return Find(cp);
  }

 private:
  const Glyph& Find(uint32_t cp);
  const Glyph& FindGlyph(uint32_t cp);
  double FallbackPpem(FT_Face f) const;
};

namespace {

constexpr const char* kDefaultRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDefaultBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// The CJK face of fonts-wqy-microhei (Hangul, Han, Kana and Latin).
constexpr const char* kDefaultCjk = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
constexpr int kMaxCellHeight = 1024;
constexpr size_t kMaxTextUnits = 1 << 20;

// Which code points a face has: 256-bit pages by their first code point, in ascending order.
struct CoveredPages {
  std::vector<std::pair<uint32_t, std::array<uint32_t, 8>>> pages;
  bool Has(uint32_t cp) const {
    const uint32_t base = cp & ~0xFFu;
    auto it = std::lower_bound(pages.begin(), pages.end(), base,
                               [](const auto& page, uint32_t b) { return page.first < b; });
    if (it == pages.end() || it->first != base) return false;
    return (it->second[(cp & 0xFF) >> 5] >> (cp & 31)) & 1u;
  }
};

struct Engine {
  std::mutex mutex;
  FT_Library library = nullptr;
  std::string regular;
  std::string bold;
  std::string cjk;
  // Each font file mapped once, whatever number of faces and sizes read it: a face opened by name
  // would map the whole file again for every size, and each mapping's pages count anew.
  std::map<std::string, std::pair<const FT_Byte*, size_t>> mapped;
  // (file, other file, embolden, height spec) -> face; the handful of sizes in use stay loaded.
  std::map<std::tuple<std::string, std::string, bool, int>, std::shared_ptr<SizedFace>> faces;
  // The pinned fallback faces, then the installed scalable faces in fontconfig's order of
  // preference for sans-serif text, read on the first character that the configured faces lack,
  // and which of them has a code point.
  bool listed = false;
  std::vector<std::pair<std::string, int>> installed;  // file, face index
  std::vector<CoveredPages> charsets;
  std::unordered_map<uint32_t, int> fallbackFor;  // code point -> place in `installed`, -1: none
};

constexpr size_t kMaxFallbackCache = 1 << 16;

// The code points a face has, as fontconfig lists them, copied so that fontconfig can be closed
// once the faces are listed (it keeps state that a leak checker cannot follow).
void CopyCharSet(const FcCharSet* chars, CoveredPages* out) {
  FcChar32 map[FC_CHARSET_MAP_SIZE];
  FcChar32 next = 0;
  for (FcChar32 base = FcCharSetFirstPage(chars, map, &next); base != FC_CHARSET_DONE;
       base = FcCharSetNextPage(chars, map, &next)) {
    std::array<uint32_t, 8> bits{};
    for (size_t w = 0; w < bits.size() && w < FC_CHARSET_MAP_SIZE; ++w) bits[w] = map[w];
    out->pages.emplace_back(base, bits);
  }
}

// Faces the setup script installs for what the configured faces lack, asked first so that Han
// beyond the 16-bit range and Thai draw the same on every machine set up alike: TLWG's Garuda
// (Thai, before Hanazono, which has Thai too but drawn poorly) and Hanazono's two files (Han
// extensions).
constexpr const char* kPinnedFallbacks[] = {
    "/usr/share/fonts/truetype/tlwg/Garuda.ttf",
    "/usr/share/fonts/truetype/hanazono/HanaMinA.ttf",
    "/usr/share/fonts/truetype/hanazono/HanaMinB.ttf",
};

void ListInstalledFaces(Engine& en) {
  en.listed = true;
  if (!FcInit()) return;
  FcPattern* want = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
  if (!want) {
    FcFini();
    return;
  }
  FcConfigSubstitute(nullptr, want, FcMatchPattern);
  FcDefaultSubstitute(want);
  FcResult result;
  if (FcFontSet* set = FcFontSort(nullptr, want, FcFalse, nullptr, &result)) {
    // The pinned files first, in their order, then the others in fontconfig's.
    const size_t pinned = std::size(kPinnedFallbacks);
    std::vector<std::vector<std::pair<std::pair<std::string, int>, const FcCharSet*>>> ranked(pinned + 1);
    for (int k = 0; k < set->nfont; ++k) {
      FcPattern* p = set->fonts[k];
      FcChar8* file = nullptr;
      FcCharSet* chars = nullptr;
      FcBool scalable = FcFalse, color = FcFalse;
      int index = 0;
      if (FcPatternGetString(p, FC_FILE, 0, &file) != FcResultMatch ||
          FcPatternGetCharSet(p, FC_CHARSET, 0, &chars) != FcResultMatch)
        continue;
      FcPatternGetBool(p, FC_SCALABLE, 0, &scalable);
      FcPatternGetBool(p, FC_COLOR, 0, &color);
      FcPatternGetInteger(p, FC_INDEX, 0, &index);
      if (!scalable || color) continue;  // glyphs are drawn as grey coverage only
      const std::string path = reinterpret_cast<const char*>(file);
      size_t rank = 0;
      while (rank < pinned && path != kPinnedFallbacks[rank]) ++rank;
      ranked[rank].push_back({{path, index}, chars});
    }
    for (const auto& group : ranked) {
      for (const auto& [face, chars] : group) {
        en.installed.push_back(face);
        en.charsets.emplace_back();
        CopyCharSet(chars, &en.charsets.back());
      }
    }
    FcFontSetDestroy(set);
  }
  FcPatternDestroy(want);
  FcFini();
}

// The place in the installed list of the first face that has `cp`, -1 when none has it (caller
// holds the engine mutex).
int FallbackFor(Engine& en, uint32_t cp) {
  auto it = en.fallbackFor.find(cp);
  if (it != en.fallbackFor.end()) return it->second;
  if (!en.listed) ListInstalledFaces(en);
  int found = -1;
  for (size_t k = 0; k < en.charsets.size(); ++k) {
    if (en.charsets[k].Has(cp)) {
      found = static_cast<int>(k);
      break;
    }
  }
  if (en.fallbackFor.size() < kMaxFallbackCache) en.fallbackFor.emplace(cp, found);
  return found;
}

// The CJK face when the pinned file is not there: the face fontconfig offers for Korean, if it
// has Hangul. Empty when there is none.
std::string FindCjkFace() {
  if (access(kDefaultCjk, R_OK) == 0) return kDefaultCjk;
  std::string found;
  if (!FcInit()) return found;
  FcPattern* want = FcPatternCreate();
  FcPatternAddString(want, FC_LANG, reinterpret_cast<const FcChar8*>("ko"));
  FcConfigSubstitute(nullptr, want, FcMatchPattern);
  FcDefaultSubstitute(want);
  FcResult result;
  if (FcPattern* got = FcFontMatch(nullptr, want, &result)) {
    FcChar8* file = nullptr;
    FcCharSet* chars = nullptr;
    if (FcPatternGetString(got, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetCharSet(got, FC_CHARSET, 0, &chars) == FcResultMatch &&
        FcCharSetHasChar(chars, 0xD55C)) {  // HANGUL SYLLABLE HAN
      found = reinterpret_cast<const char*>(file);
    }
    FcPatternDestroy(got);
  }
  FcPatternDestroy(want);
  FcFini();
  return found;
}

Engine& engine() {
  static Engine* e = [] {
    auto* en = new Engine;  // never destroyed: text may be drawn during process exit
    if (FT_Init_FreeType(&en->library) != 0) en->library = nullptr;
    const char* r = std::getenv("ZORV_FONT_FILE");
    const char* b = std::getenv("ZORV_FONT_BOLD_FILE");
    const char* k = std::getenv("ZORV_FONT_CJK_FILE");
    en->regular = (r && *r) ? r : kDefaultRegular;
    en->bold = (b && *b) ? b : ((r && *r) ? "" : kDefaultBold);
    en->cjk = (k && *k) ? k : FindCjkFace();
    return en;
  }();
  return *e;
}

bool IsControl(uint32_t cp) { return cp < 0x20 || cp == 0x7F; }

bool IsCjk(uint32_t cp) {
  return (cp >= 0x1100 && cp <= 0x11FF) || (cp >= 0x2E80 && cp <= 0x9FFF) ||
         (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
         (cp >= 0xFF00 && cp <= 0xFFEF);
}

// Whether a face name names an East Asian face: written in its script, or one of the Latin
// names of the handheld's Korean, Japanese and Chinese system faces.
bool NamesCjkFace(const WCHAR* name) {
  static const char* const kNames[] = {
      "Dotum",   "DotumChe",  "Gulim",   "GulimChe",        "Batang",    "BatangChe",
      "Gungsuh", "GungsuhChe", "Malgun Gothic", "MS Gothic", "MS PGothic", "MS Mincho",
      "MS PMincho", "Meiryo", "SimSun",  "NSimSun",         "SimHei",    "Microsoft YaHei",
      "MingLiU", "PMingLiU",  "Microsoft JhengHei"};
  size_t n = 0;
  while (n < LF_FACESIZE && name[n]) {
    if (IsCjk(name[n])) return true;
    ++n;
  }
  for (const char* known : kNames) {
    size_t i = 0;
    auto lower = [](uint32_t c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    while (i < n && known[i] && lower(name[i]) == lower(static_cast<unsigned char>(known[i]))) ++i;
    if (i == n && !known[i]) return true;
  }
  return false;
}

// Opens face `index` of a font file through the file's one mapping (made on first use; a file
// that cannot be mapped is tried again next time). Called with the engine's mutex held.
FT_Error NewFace(Engine& en, const std::string& file, FT_Long index, FT_Face* face) {
  auto it = en.mapped.find(file);
  if (it == en.mapped.end()) {
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return FT_Err_Cannot_Open_Resource;
    struct stat st {};
    void* base = MAP_FAILED;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
      base = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (base == MAP_FAILED) return FT_Err_Cannot_Open_Resource;
    it = en.mapped.emplace(file, std::make_pair(static_cast<const FT_Byte*>(base), static_cast<size_t>(st.st_size))).first;
  }
  return FT_New_Memory_Face(en.library, it->second.first, static_cast<FT_Long>(it->second.second), index, face);
}

FT_Face OpenFace(Engine& en, const std::string& file) {
  FT_Face face = nullptr;
  if (!en.library || file.empty() || NewFace(en, file, 0, &face) != 0) return nullptr;
  if (!FT_IS_SCALABLE(face)) {
    FT_Done_Face(face);
    return nullptr;
  }
  return face;
}

std::shared_ptr<SizedFace> LoadFace(Engine& en, const std::string& file,
                                    const std::string& otherFile, bool embolden, int spec,
                                    int weight) {
  auto f = std::make_shared<SizedFace>();
  f->embolden = embolden;
  f->weight = weight;
  if (spec == 0) spec = kPalSystemFontHeight;
  int cellWanted = std::clamp(std::abs(spec), 1, kMaxCellHeight);
  FT_Face face = OpenFace(en, file);
  if (face) {
    double winA = face->ascender, winD = -face->descender;
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
      winA = os2->usWinAscent;
      winD = os2->usWinDescent;
    }
    const double upem = face->units_per_EM ? face->units_per_EM : 2048;
    const double units = std::max(1.0, winA + winD);
    double ppem;
    if (spec > 0) {
      f->cell = cellWanted;
      ppem = cellWanted * upem / units;
    } else {
      ppem = cellWanted;
      f->cell = std::max(1, static_cast<int>(std::lround(units * ppem / upem)));
    }
    f->ascent = static_cast<int>(std::lround(winA * f->cell / units));
    f->internalLeading = std::max(0, f->cell - static_cast<int>(std::lround(ppem)));
    f->maxWidth = static_cast<int>(std::lround(face->max_advance_width * ppem / upem));
    FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(ppem * 64)), 72, 72);
    f->face = face;
    f->ppem = ppem;
    if ((f->other = OpenFace(en, otherFile)) != nullptr)
      FT_Set_Char_Size(f->other, 0, static_cast<FT_F26Dot6>(std::lround(ppem * 64)), 72, 72);
  } else {
    // No usable font file: text measures and draws as nothing, with sane metrics.
    DebugTrace(u"[Gdi] cannot load font file \"%hs\"\r\n", file.c_str());
    f->cell = cellWanted;
    f->ascent = static_cast<int>(std::lround(cellWanted * 0.8));
  }
  f->descent = f->cell - f->ascent;
  return f;
}

// The face for a font under the current configuration (caller holds the engine mutex).
std::shared_ptr<SizedFace> Resolve(Engine& en, const LOGFONT& lf) {
  const bool bold = lf.lfWeight >= FW_SEMIBOLD;
  const bool haveBoldFile = !en.bold.empty();
  const std::string& sans = (bold && haveBoldFile) ? en.bold : en.regular;
  const bool cjk = !en.cjk.empty() && NamesCjkFace(lf.lfFaceName);
  const std::string& file = cjk ? en.cjk : sans;
  const std::string& other = cjk ? sans : en.cjk;
  const bool embolden = bold && (cjk || !haveBoldFile);
  int spec = std::clamp<LONG>(lf.lfHeight, -kMaxCellHeight, kMaxCellHeight);
  auto key = std::make_tuple(file, other, embolden, spec);
  auto it = en.faces.find(key);
  if (it != en.faces.end()) return it->second;
  auto f = LoadFace(en, file, other, embolden, spec, bold ? FW_BOLD : FW_NORMAL);
  f->otherEmbolden = bold && (!cjk || !haveBoldFile);
  en.faces.emplace(key, f);
  return f;
}

}  // namespace

namespace {

Glyph Rasterise(FT_Face face, FT_UInt index, bool embolden) {
  Glyph g;
  if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) == 0) {
    FT_GlyphSlot slot = face->glyph;
    if (embolden) FT_GlyphSlot_Embolden(slot);
    g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0 &&
        slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
      const FT_Bitmap& bm = slot->bitmap;
      g.left = slot->bitmap_left;
      g.top = slot->bitmap_top;
      g.width = static_cast<int>(bm.width);
      g.rows = static_cast<int>(bm.rows);
      g.coverage.resize(static_cast<size_t>(g.width) * g.rows);
      for (int y = 0; y < g.rows; ++y) {
        const unsigned char* src =
            bm.pitch >= 0 ? bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch
                          : bm.buffer + static_cast<ptrdiff_t>(g.rows - 1 - y) * -bm.pitch;
        std::copy(src, src + g.width, g.coverage.begin() + static_cast<ptrdiff_t>(y) * g.width);
      }
      g.solidLeft = g.width;
      g.solidTop = g.rows;
      for (int y = 0; y < g.rows; ++y)
        for (int x = 0; x < g.width; ++x)
          if (g.coverage[static_cast<size_t>(y) * g.width + x] >= 128) {
            g.solidLeft = std::min(g.solidLeft, x);
            g.solidTop = std::min(g.solidTop, y);
            g.solidRight = std::max(g.solidRight, x + 1);
            g.solidBottom = std::max(g.solidBottom, y + 1);
          }
      if (g.solidRight == 0) g.solidLeft = g.solidTop = 0;
    }
  }
  return g;
}

}  // namespace

// The em size of an installed face drawn in this one's lines: the same as this face's, or smaller
// when the installed face's ascent (Thai stacks its marks high) would reach above the cell.
double SizedFace::FallbackPpem(FT_Face f) const {
  double winA = f->ascender;
  if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2)); os2 && os2->version != 0xFFFF)
    winA = os2->usWinAscent;
  const double upem = f->units_per_EM ? f->units_per_EM : 2048;
  return std::max(1.0, winA > 0 ? std::min(ppem, ascent * upem / winA) : ppem);
}

// A combining mark advances by nothing: the faces that have them rely on positioning tables this
// renderer does not read, so it is drawn over the character before it instead.
const Glyph& SizedFace::Find(uint32_t cp) {
  if (!IsCombiningMark(cp)) return FindGlyph(cp);
  auto it = marks.find(cp);
  if (it != marks.end()) return it->second;
  Glyph m = FindGlyph(cp);
  m.advance = 0;
  m.mark = true;
  return marks.emplace(cp, std::move(m)).first->second;
}

const Glyph& SizedFace::FindGlyph(uint32_t cp) {
  static const Glyph kNothing;
  if (!face || IsControl(cp)) return kNothing;
  // Cached by glyph index, so the cache never outgrows the fonts, whatever text comes in.
  FT_UInt index = FT_Get_Char_Index(face, cp);
  if (index == 0 && other) {
    if (const FT_UInt o = FT_Get_Char_Index(other, cp)) {
      auto it = otherGlyphs.find(o);
      if (it != otherGlyphs.end()) return it->second;
      return otherGlyphs.emplace(o, Rasterise(other, o, otherEmbolden)).first->second;
    }
  }
  if (index == 0) {
    // Neither face has it: an installed face that has it, at the same em size.
    Engine& en = engine();
    const int k = FallbackFor(en, cp);
    if (k >= 0) {
      auto opened = fallbacks.find(k);
      if (opened == fallbacks.end()) {
        FT_Face f = nullptr;
        const auto& [file, faceIndex] = en.installed[static_cast<size_t>(k)];
        if (!en.library || NewFace(en, file, faceIndex, &f) != 0) f = nullptr;
        if (f) FT_Set_Char_Size(f, 0, static_cast<FT_F26Dot6>(std::lround(FallbackPpem(f) * 64)), 72, 72);
        opened = fallbacks.emplace(k, f).first;
      }
      if (FT_Face f = opened->second) {
        if (const FT_UInt o = FT_Get_Char_Index(f, cp)) {
          const auto key = std::make_pair(k, o);
          auto g = fallbackGlyphs.find(key);
          if (g != fallbackGlyphs.end()) return g->second;
          return fallbackGlyphs.emplace(key, Rasterise(f, o, weight >= FW_BOLD)).first->second;
        }
      }
    }
  }
  // Nothing installed has it: the face's own missing-glyph box.
  auto it = glyphs.find(index);
  if (it != glyphs.end()) return it->second;
  return glyphs.emplace(index, Rasterise(face, index, embolden)).first->second;
}

std::shared_ptr<SizedFace> FaceForLogFont(const LOGFONT& lf) {
  Engine& en = engine();
  std::lock_guard<std::mutex> lock(en.mutex);
  return Resolve(en, lf);
}

std::shared_ptr<Font> SystemFont() {
  auto f = std::make_shared<Font>();
  f->stock = true;
  f->logfont.lfHeight = kPalSystemFontHeight;
  f->logfont.lfWeight = FW_NORMAL;
  f->logfont.lfCharSet = DEFAULT_CHARSET;
  return f;
}

}  // namespace pal::gdi

using namespace pal::gdi;

namespace {

// ---- measuring ----------------------------------------------------------------------------------

// A piece of text with its code points and the advance of each UTF-16 unit (the second unit
// of a surrogate pair advances by 0).
struct Run {
  std::u16string_view text;
  std::vector<int> advance;
};

uint32_t CodePointAt(std::u16string_view s, size_t i, size_t* units) {
  const char16_t c = s[i];
  *units = 1;
  if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
    *units = 2;
    return 0x10000u + ((static_cast<uint32_t>(c) - 0xD800) << 10) + (s[i + 1] - 0xDC00);
  }
  if (c >= 0xD800 && c <= 0xDFFF) return 0xFFFD;
  return c;
}

// Advances of every unit of `s` (caller holds the engine mutex).
std::vector<int> AdvancesLocked(SizedFace& face, std::u16string_view s) {
  std::vector<int> adv(s.size(), 0);
  for (size_t i = 0; i < s.size();) {
    size_t units;
    uint32_t cp = CodePointAt(s, i, &units);
    adv[i] = face.Get(cp).advance;
    i += units;
  }
  return adv;
}

int Sum(const std::vector<int>& adv, size_t from, size_t to) {
  int w = 0;
  for (size_t i = from; i < to; ++i) w += adv[i];
  return w;
}

std::u16string_view TextView(LPCWSTR text, int count) {
  if (!text) return {};
  size_t n;
  if (count < 0) {
    n = 0;
    while (n < kMaxTextUnits && text[n]) ++n;
  } else {
    n = std::min<size_t>(static_cast<size_t>(count), kMaxTextUnits);
  }
  return std::u16string_view(text, n);
}

struct FontContext {
  std::shared_ptr<SizedFace> face;
};

bool FaceOf(const DCState& st, FontContext* out) {
  LOGFONT lf{};
  if (st.font) lf = st.font->logfont;
  else lf.lfHeight = kPalSystemFontHeight;
  out->face = FaceForLogFont(lf);
  return out->face != nullptr;
}

// ---- drawing ------------------------------------------------------------------------------------

// The text colour laid over pixels by the glyph's coverage a, per channel
// (colour * a + dst * (255 - a) + 127) / 255, which leaves a pixel of coverage 0 as it was and
// makes one of coverage 255 the colour; the alpha of a covered pixel becomes opaque. The division
// is the exact multiply and shift (v + 128) * 257 >> 16, four pixels at a time where the
// processor has 16-bit lanes, and without branches: anti-aliased edges make coverage
// unpredictable from pixel to pixel.
struct Ink {
  explicit Ink(uint32_t argb) : r(argb >> 16 & 0xFF), g(argb >> 8 & 0xFF), b(argb & 0xFF) {}
  void Over(uint32_t* __restrict dst, const uint8_t* __restrict coverage, int n) const {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i ink = _mm_set_epi16(0, short(r), short(g), short(b), 0, short(r), short(g), short(b));
    const __m128i full = _mm_set1_epi16(255), half = _mm_set1_epi16(128), scale = _mm_set1_epi16(257);
    const __m128i alphaMask = _mm_set1_epi32(int(0xFF000000u)), colourMask = _mm_set1_epi32(0x00FFFFFF);
    auto blend = [&](__m128i d, __m128i a) {  // two pixels: d and a as 16-bit lanes
      const __m128i v = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(ink, a), _mm_mullo_epi16(d, _mm_sub_epi16(full, a))), half);
      return _mm_mulhi_epu16(v, scale);
    };
    for (; i + 4 <= n; i += 4) {
      uint32_t four;
      std::memcpy(&four, coverage + i, sizeof four);
      const __m128i a16 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(four)), zero);
      const __m128i a32 = _mm_unpacklo_epi16(a16, zero);
      const __m128i pairs = _mm_unpacklo_epi16(a16, a16);
      const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
      const __m128i lo = blend(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi32(pairs, pairs));
      const __m128i hi = blend(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi32(pairs, pairs));
      // Uncovered pixels keep their alpha, covered ones become opaque.
      const __m128i uncovered = _mm_cmpeq_epi32(a32, zero);
      const __m128i alpha = _mm_and_si128(alphaMask, _mm_or_si128(d, _mm_andnot_si128(uncovered, alphaMask)));
      const __m128i out = _mm_or_si128(_mm_and_si128(_mm_packus_epi16(lo, hi), colourMask), alpha);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
    }
#endif
    for (; i < n; ++i) {
      const uint32_t a = coverage[i], ia = 255 - a, d = dst[i];
      const uint32_t outR = (((r * a + (d >> 16 & 0xFF) * ia) + 128) * 257) >> 16;
      const uint32_t outG = (((g * a + (d >> 8 & 0xFF) * ia) + 128) * 257) >> 16;
      const uint32_t outB = (((b * a + (d & 0xFF) * ia) + 128) * 257) >> 16;
      const uint32_t alpha = a != 0 ? 0xFF000000u : (d & 0xFF000000u);
      dst[i] = alpha | outR << 16 | outG << 8 | outB;
    }
  }
  uint32_t r, g, b;
};

struct PlacedGlyph {
  const Glyph* glyph;
  int penX;
};

// The text observer (tests): one at a time, read on every line drawn.
std::atomic<PalTextObserver> gTextObserver{nullptr};
std::atomic<void*> gTextObserverContext{nullptr};

// What a text call tells the observer besides the line itself.
struct TextCall {
  HDC dc = nullptr;
  bool drawText = false;
  std::u16string_view given;
  const RECT* rect = nullptr;
  bool clipped = false;
};

// Draws one line of text with its top-left cell corner at (x, top), clipped to `clip`. With an
// opaque background, the line's cell is filled first. `dx` (optional) replaces the advances.
void DrawLine(const DCState& st, SizedFace& face, std::u16string_view s, int x, int top,
              const RECT& clip, const INT* dx, const TextCall& call) {
  std::vector<PlacedGlyph> placed;
  placed.reserve(s.size());
  int pen = x;
  {
    std::lock_guard<std::mutex> lock(engine().mutex);
    const PlacedGlyph* base = nullptr;  // the last character that is not a mark
    for (size_t i = 0; i < s.size();) {
      size_t units;
      uint32_t cp = CodePointAt(s, i, &units);
      const Glyph& g = face.Get(cp);
      if (g.mark && base && !base->glyph->coverage.empty()) {
        // Its ink flush with the right of the character's ink, as Thai marks sit.
        const Glyph& b = *base->glyph;
        placed.push_back({&g, base->penX + b.left + b.width - g.width - g.left});
      } else {
        placed.push_back({&g, pen});
      }
      if (!g.mark) base = &placed.back();
      int adv = g.advance;
      if (dx) {
        adv = dx[i];
        if (units == 2) adv += dx[i + 1];
      }
      pen += adv;
      i += units;
    }
  }
  if (PalTextObserver observer = gTextObserver.load()) {
    PalDrawnText line;
    line.dc = call.dc;
    line.drawText = call.drawText;
    line.given = call.given;
    line.line = s;
    line.hasRect = call.rect != nullptr;
    if (call.rect) line.rect = *call.rect;
    line.clipped = call.clipped;
    line.cell = RECT{x, top, pen, top + face.cell};
    bool any = false;
    for (const PlacedGlyph& p : placed) {
      const Glyph& g = *p.glyph;
      if (g.solidRight <= g.solidLeft || g.solidBottom <= g.solidTop) continue;
      const int gx = p.penX + g.left, gy = top + face.ascent - g.top;
      const RECT r{gx + g.solidLeft, gy + g.solidTop, gx + g.solidRight, gy + g.solidBottom};
      if (!any) line.ink = r;
      else line.ink = RECT{std::min(line.ink.left, r.left), std::min(line.ink.top, r.top),
                           std::max(line.ink.right, r.right), std::max(line.ink.bottom, r.bottom)};
      any = true;
    }
    line.drawable = DrawableBox(st);
    line.surface = RECT{0, 0, st.surface->width(), st.surface->height()};
    observer(line, gTextObserverContext.load());
  }
  std::lock_guard<std::mutex> lock(st.surface->mutex());
  RECT box;
  if (!Intersect(&box, clip, DrawableBox(st))) return;
  if (st.bkMode == OPAQUE) {
    RECT cellRect{x, top, pen, top + face.cell}, r;
    if (Intersect(&r, cellRect, box)) FillPixels(*st.surface, r, PalColorToArgb(st.bkColor));
  }
  const Ink ink(PalColorToArgb(st.textColor));
  const int baseline = top + face.ascent;
  for (const PlacedGlyph& p : placed) {
    const Glyph& g = *p.glyph;
    if (g.coverage.empty()) continue;
    const int gx = p.penX + g.left, gy = baseline - g.top;
    const int y0 = std::max<int>(gy, box.top), y1 = std::min<int>(gy + g.rows, box.bottom);
    const int x0 = std::max<int>(gx, box.left), x1 = std::min<int>(gx + g.width, box.right);
    for (int y = y0; y < y1; ++y) {
      const uint8_t* cov = g.coverage.data() + static_cast<size_t>(y - gy) * g.width - gx;
      ink.Over(st.surface->OpaqueRow(y) + x0, cov + x0, x1 - x0);
    }
  }
}

// ---- DrawText layout ------------------------------------------------------------------------------

struct Line {
  std::u16string text;
  int width = 0;
};

bool IsBreak(char16_t c) { return c == u'\n' || c == u'\r'; }

// The longest prefix of [from, to) that still fits `maxWidth` together with three full stops,
// and the full stops.
void CutWithEllipsis(std::u16string_view s, const std::vector<int>& adv, size_t from, size_t to,
                     int maxWidth, int dotsWidth, Line* line) {
  size_t p = from;
  int w = 0;
  while (p < to) {
    size_t units = 1;
    CodePointAt(s, p, &units);
    const int next = w + Sum(adv, p, std::min(to, p + units));
    if (next + dotsWidth > maxWidth) break;
    w = next;
    p += units;
  }
  line->text.assign(s.substr(from, p - from));
  line->text += u"...";
  line->width = w + dotsWidth;
}

// maxLines (> 0) keeps that many lines of a word-wrapped text; when more are needed, the last one
// kept shows the rest of its paragraph cut with an ellipsis.
std::vector<Line> Layout(SizedFace& face, std::u16string_view s, UINT format, int maxWidth,
                         size_t maxLines) {
  std::vector<Line> lines;
  if (s.empty()) return lines;
  std::vector<std::pair<size_t, size_t>> spans;
  bool cutLast = false;
  std::vector<int> adv;
  std::vector<int> dots;
  {
    std::lock_guard<std::mutex> lock(engine().mutex);
    adv = AdvancesLocked(face, s);
    dots = AdvancesLocked(face, u"...");
  }
  if (format & DT_SINGLELINE) {
    spans.emplace_back(0, s.size());
  } else if (format & DT_WORDBREAK) {
    std::vector<PalTextLine> wrapped;
    PalWrapText(s.data(), s.size(), adv.data(), maxWidth, 0, &wrapped);
    // A final line break starts no further line.
    if (wrapped.size() > 1 && IsBreak(s.back())) wrapped.pop_back();
    for (const PalTextLine& l : wrapped) spans.emplace_back(l.start, l.start + l.length);
    if (maxLines > 0 && spans.size() > maxLines) {
      spans.resize(maxLines);
      size_t end = spans.back().first;
      while (end < s.size() && !IsBreak(s[end])) ++end;
      spans.back().second = end;
      cutLast = true;
    }
  } else {
    size_t a = 0;
    for (;;) {
      size_t b = a;
      while (b < s.size() && !IsBreak(s[b])) ++b;
      spans.emplace_back(a, b);
      if (b >= s.size()) break;
      b += (s[b] == u'\r' && b + 1 < s.size() && s[b + 1] == u'\n') ? 2 : 1;
      if (b >= s.size()) break;  // a final line break starts no further line
      a = b;
    }
  }
  const int dotsWidth = Sum(dots, 0, dots.size());
  for (auto [from, to] : spans) {
    Line line;
    line.width = Sum(adv, from, to);
    const bool last = lines.size() + 1 == spans.size();
    if ((format & DT_END_ELLIPSIS) && (line.width > maxWidth || (cutLast && last))) {
      CutWithEllipsis(s, adv, from, to, maxWidth, dotsWidth, &line);
    } else {
      line.text.assign(s.substr(from, to - from));
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

// The layout of the last text laid out on this thread, kept for the next call with the same text,
// face, width and rules: a control measures a text (DT_CALCRECT) and then draws it, and draws it
// again piece by piece as it scrolls. Long texts are not kept.
std::shared_ptr<const std::vector<Line>> MemoLayout(const std::shared_ptr<SizedFace>& face, std::u16string_view s,
                                                    UINT format, int maxWidth, size_t maxLines) {
  struct Memo {
    std::weak_ptr<SizedFace> face;
    std::u16string text;
    UINT rules = 0;
    int maxWidth = 0;
    size_t maxLines = 0;
    std::shared_ptr<const std::vector<Line>> lines;
  };
  constexpr size_t kMaxKeptUnits = 8192;
  thread_local Memo memo;
  const UINT rules = format & (DT_SINGLELINE | DT_WORDBREAK | DT_END_ELLIPSIS);
  if (memo.lines && memo.face.lock() == face && memo.rules == rules && memo.maxWidth == maxWidth &&
      memo.maxLines == maxLines && memo.text == s)
    return memo.lines;
  auto lines = std::make_shared<const std::vector<Line>>(Layout(*face, s, format, maxWidth, maxLines));
  memo = Memo{};
  if (s.size() <= kMaxKeptUnits) {
    memo.face = face;
    memo.text.assign(s);
    memo.rules = rules;
    memo.maxWidth = maxWidth;
    memo.maxLines = maxLines;
    memo.lines = lines;
  }
  return lines;
}

}  // namespace

// ---- API ------------------------------------------------------------------------------------------

HFONT CreateFontIndirect(const LOGFONT* lf) {
  if (!lf) return nullptr;
  auto f = std::make_shared<Font>();
  f->logfont = *lf;
  f->logfont.lfFaceName[LF_FACESIZE - 1] = 0;
  return static_cast<HFONT>(Insert(f));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                 DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCWSTR face) {
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = static_cast<BYTE>(italic);
  lf.lfUnderline = static_cast<BYTE>(underline);
  lf.lfStrikeOut = static_cast<BYTE>(strikeOut);
  lf.lfCharSet = static_cast<BYTE>(charSet);
  lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  lf.lfQuality = static_cast<BYTE>(quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  for (int i = 0; face && face[i] && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = face[i];
  return CreateFontIndirect(&lf);
}

void PalSetTextObserver(PalTextObserver observer, void* context) {
  gTextObserverContext.store(context);
  gTextObserver.store(observer);
}

void PalSetFontFiles(const char* regularFile, const char* boldFile) {
  Engine& en = engine();
  std::lock_guard<std::mutex> lock(en.mutex);
  en.regular = regularFile ? regularFile : kDefaultRegular;
  en.bold = boldFile ? boldFile : "";
}

void PalSetCjkFontFile(const char* file) {
  Engine& en = engine();
  std::lock_guard<std::mutex> lock(en.mutex);
  en.cjk = file ? file : "";
}

BOOL GetTextExtentPoint32(HDC dc, LPCWSTR text, int count, LPSIZE size) {
  if (!size) return FALSE;
  DCState st;
  FontContext fc;
  if (!Snapshot(dc, &st) || !FaceOf(st, &fc) || (count > 0 && !text)) return FALSE;
  std::u16string_view s = TextView(text, count);
  std::lock_guard<std::mutex> lock(engine().mutex);
  std::vector<int> adv = AdvancesLocked(*fc.face, s);
  size->cx = Sum(adv, 0, adv.size());
  size->cy = fc.face->cell;
  return TRUE;
}

BOOL GetCharWidth32(HDC dc, UINT first, UINT last, LPINT widths) {
  if (!widths || last < first || last > 0xFFFF) return FALSE;
  DCState st;
  FontContext fc;
  if (!Snapshot(dc, &st) || !FaceOf(st, &fc)) return FALSE;
  std::lock_guard<std::mutex> lock(engine().mutex);
  for (UINT c = first; c <= last; ++c) {
    const uint32_t cp = (c >= 0xD800 && c <= 0xDFFF) ? 0xFFFD : c;
    widths[c - first] = fc.face->Get(cp).advance;
  }
  return TRUE;
}

BOOL GetTextMetrics(HDC dc, LPTEXTMETRIC tm) {
  if (!tm) return FALSE;
  DCState st;
  FontContext fc;
  if (!Snapshot(dc, &st) || !FaceOf(st, &fc)) return FALSE;
  SizedFace& f = *fc.face;
  std::lock_guard<std::mutex> lock(engine().mutex);
  *tm = TEXTMETRIC{};
  tm->tmHeight = f.cell;
  tm->tmAscent = f.ascent;
  tm->tmDescent = f.descent;
  tm->tmInternalLeading = f.internalLeading;
  tm->tmExternalLeading = 0;
  tm->tmAveCharWidth = f.Get('x').advance;
  tm->tmMaxCharWidth = std::max(f.maxWidth, tm->tmAveCharWidth);
  tm->tmWeight = f.weight;
  tm->tmDigitizedAspectX = 96;
  tm->tmDigitizedAspectY = 96;
  tm->tmFirstChar = 0x20;
  tm->tmLastChar = 0xFFFC;
  tm->tmDefaultChar = 0xFFFD;
  tm->tmBreakChar = 0x20;
  tm->tmCharSet = DEFAULT_CHARSET;
  if (st.font) {
    tm->tmItalic = st.font->logfont.lfItalic;
    tm->tmUnderlined = st.font->logfont.lfUnderline;
    tm->tmStruckOut = st.font->logfont.lfStrikeOut;
    tm->tmPitchAndFamily = st.font->logfont.lfPitchAndFamily;
  }
  return TRUE;
}

int DrawText(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format) {
  if (!rect) return 0;
  DCState st;
  FontContext fc;
  if (!Snapshot(dc, &st) || !FaceOf(st, &fc)) return 0;
  SizedFace& face = *fc.face;
  std::u16string_view s = TextView(text, count);
  const int maxWidth = rect->right - rect->left;
  // Word-wrapped text with an end ellipsis keeps the lines that fit the rectangle's height.
  size_t maxLines = 0;
  if ((format & (DT_WORDBREAK | DT_END_ELLIPSIS)) == (DT_WORDBREAK | DT_END_ELLIPSIS) &&
      !(format & (DT_SINGLELINE | DT_CALCRECT)) && face.cell > 0)
    maxLines = static_cast<size_t>(std::max<LONG>(1, (rect->bottom - rect->top) / face.cell));
  const std::shared_ptr<const std::vector<Line>> laidOut = MemoLayout(fc.face, s, format, maxWidth, maxLines);
  const std::vector<Line>& lines = *laidOut;
  const int total = static_cast<int>(lines.size()) * face.cell;
  int widest = 0;
  for (const Line& l : lines) widest = std::max(widest, l.width);

  if (format & DT_CALCRECT) {
    // Word-wrapped text keeps its width (so drawing into the result breaks the same way) and
    // grows only for a single character wider than the line; other text takes the width of its
    // widest line.
    if (format & DT_WORDBREAK && !(format & DT_SINGLELINE)) {
      rect->right = std::max<LONG>(rect->right, rect->left + widest);
    } else {
      rect->right = rect->left + widest;
    }
    rect->bottom = rect->top + total;
    return total;
  }

  const int height = rect->bottom - rect->top;
  int y = rect->top;
  if (format & DT_VCENTER) y = rect->top + (height - total) / 2;
  else if (format & DT_BOTTOM) y = rect->bottom - total;
  RECT clip = (format & DT_NOCLIP) ? RECT{INT32_MIN / 2, INT32_MIN / 2, INT32_MAX / 2, INT32_MAX / 2}
                                    : *rect;
  const int first = y;
  for (const Line& l : lines) {
    int x = rect->left;
    if (format & DT_CENTER) x = rect->left + (maxWidth - l.width) / 2;
    else if (format & DT_RIGHT) x = rect->right - l.width;
    DrawLine(st, face, l.text, x, y, clip, nullptr,
             TextCall{dc, true, s, rect, (format & DT_NOCLIP) == 0});
    y += face.cell;
  }
  if (format & (DT_VCENTER | DT_BOTTOM)) return first - rect->top + total;
  return total;
}

BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                const INT* dx) {
  DCState st;
  FontContext fc;
  if (!Snapshot(dc, &st) || !FaceOf(st, &fc) || (count > 0 && !text)) return FALSE;
  if (rect && (options & ETO_OPAQUE)) {
    std::lock_guard<std::mutex> lock(st.surface->mutex());
    RECT r;
    if (Intersect(&r, *rect, DrawableBox(st))) FillPixels(*st.surface, r, PalColorToArgb(st.bkColor));
  }
  RECT clip = (rect && (options & ETO_CLIPPED))
                  ? *rect
                  : RECT{INT32_MIN / 2, INT32_MIN / 2, INT32_MAX / 2, INT32_MAX / 2};
  std::u16string_view s = TextView(text, static_cast<int>(std::min<UINT>(count, INT32_MAX)));
  DrawLine(st, *fc.face, s, x, y, clip, dx, TextCall{dc, false, s, rect, rect && (options & ETO_CLIPPED)});
  return TRUE;
}

BOOL TextOut(HDC dc, int x, int y, LPCWSTR text, int count) {
  if (count < 0) return FALSE;
  return ExtTextOut(dc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}

BOOL PalWrapTextInDC(HDC dc, LPCWSTR text, int count, int width, size_t maxLineUnits,
                     std::vector<PalTextLine>* lines) {
  if (!lines) return FALSE;
  DCState st;
  FontContext fc;
  if (!Snapshot(dc, &st) || !FaceOf(st, &fc)) return FALSE;
  std::u16string_view s = TextView(text, count);
  std::vector<int> adv;
  {
    std::lock_guard<std::mutex> lock(engine().mutex);
    adv = AdvancesLocked(*fc.face, s);
  }
  PalWrapText(s.data(), s.size(), adv.data(), width, maxLineUnits, lines);
  return TRUE;
}

int PalDrawFittedText(HDC dc, LPCWSTR text, int count, const RECT* rect, UINT format,
                      int minCellHeight) {
  if (!rect) return 0;
  DCState st;
  FontContext fc;
  if (!Snapshot(dc, &st) || !FaceOf(st, &fc)) return 0;
  std::u16string_view s = TextView(text, count);
  const int avail = std::max<int>(0, rect->right - rect->left);
  LOGFONT lf{};
  if (st.font) lf = st.font->logfont;
  else lf.lfHeight = kPalSystemFontHeight;

  std::shared_ptr<SizedFace> face = fc.face;
  std::vector<int> adv;
  int width = 0;
  auto measure = [&](const std::shared_ptr<SizedFace>& f) {
    std::lock_guard<std::mutex> lock(engine().mutex);
    adv = AdvancesLocked(*f, s);
    width = Sum(adv, 0, adv.size());
  };
  measure(face);
  // A line fits when it is no wider than the rectangle and its cell no taller.
  const int availHeight = std::max<int>(0, rect->bottom - rect->top);
  if ((width > avail && width > 0) || face->cell > availHeight) {
    // Smaller cell heights of the same face, from a little above the size the width ratio
    // suggests (advances round per glyph, so widths are not quite proportional).
    const int smallest = std::max(6, minCellHeight);
    const int cell = face->cell;
    long long guess = width > avail ? static_cast<long long>(cell) * avail / width + 2 : cell;
    guess = std::min<long long>(guess, availHeight);
    for (int h = static_cast<int>(std::min<long long>(cell - 1, std::max<long long>(smallest, guess)));
         h >= smallest; --h) {
      LOGFONT smaller = lf;
      smaller.lfHeight = h;
      smaller.lfWidth = 0;
      std::shared_ptr<SizedFace> f = FaceForLogFont(smaller);
      measure(f);
      face = f;
      if (width <= avail && face->cell <= availHeight) break;
    }
  }
  Line line;
  if (width > avail) {
    std::vector<int> dots;
    {
      std::lock_guard<std::mutex> lock(engine().mutex);
      dots = AdvancesLocked(*face, u"...");
    }
    CutWithEllipsis(s, adv, 0, s.size(), avail, Sum(dots, 0, dots.size()), &line);
  } else {
    line.text.assign(s);
    line.width = width;
  }
  int x = rect->left;
  if (format & DT_CENTER) x = rect->left + (avail - line.width) / 2;
  else if (format & DT_RIGHT) x = rect->right - line.width;
  int y = rect->top;
  if (format & DT_VCENTER) y = rect->top + (rect->bottom - rect->top - face->cell) / 2;
  else if (format & DT_BOTTOM) y = rect->bottom - face->cell;
  DrawLine(st, *face, line.text, x, y, *rect, nullptr, TextCall{dc, true, s, rect, true});
  return face->cell;
}
