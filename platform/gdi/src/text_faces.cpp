// Fonts to faces, and the faces' glyphs, with FreeType.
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
//
// Font files are mapped, each once. Glyphs are rasterised on first use and cached per face and
// size within a budget (EngineLock); the pages read from the files go back to the system
// once the glyphs are cached.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <unordered_map>

#include "pal/trace.h"
#include "text_internal.h"

namespace pal::gdi {

namespace {

constexpr const char* kDefaultRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDefaultBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// The CJK face of fonts-wqy-microhei (Hangul, Han, Kana and Latin).
constexpr const char* kDefaultCjk = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
constexpr int kMaxCellHeight = 1024;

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
  // Each face of a file opened once; every size drawn from it is a size object of that one face,
  // so the tables FreeType and its hinter build for a face are not built again per size.
  std::map<std::pair<std::string, FT_Long>, FT_Face> opened;
  // (file, other file, embolden, height spec) -> face; the handful of sizes in use stay loaded.
  std::map<std::tuple<std::string, std::string, bool, int>, std::shared_ptr<SizedFace>> faces;
  // The pinned fallback faces, then the installed scalable faces in fontconfig's order of
  // preference for sans-serif text, read on the first character that the configured faces lack,
  // and which of them has a code point.
  bool listed = false;
  std::vector<std::pair<std::string, int>> installed;  // file, face index
  std::vector<CoveredPages> charsets;
  std::unordered_map<uint32_t, int> fallbackFor;  // code point -> place in `installed`, -1: none
  // What the glyph caches of all faces hold, roughly, in bytes.
  size_t glyphBytes = 0;
  // Glyphs rasterised since the pages of the font files were last handed back.
  int rasterised = 0;
  // Lines being drawn from cached glyphs outside the lock.
  int glyphsInUse = 0;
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

// ---- what the text engine keeps -----------------------------------------------------------------

// The glyph caches of all faces together stay near this many bytes: a page of long text in several
// scripts rasterises thousands of glyphs that later pages seldom draw again, while what one screen
// draws (Latin and Hangul at a handful of sizes) fits. Past the budget everything is forgotten at
// once, and the next screen rasterises again what it draws.
constexpr size_t kGlyphBudget = 256 * 1024;
// Pages of the font files go back to the system after this many glyphs even within a call.
constexpr int kRasterisedBeforeRelease = 256;

size_t GlyphBytes(const Glyph& g) {
  constexpr size_t kEntry = sizeof(Glyph) + 48;  // the map node and the allocator's own words
  return kEntry + g.coverage.capacity();
}

// Hands the resident pages of the mapped font files back to the system: what was read from them
// is in the glyph caches now. The mappings stay: a later read takes the page from the file again
// (from the page cache, without a disk read).
void ReleaseFilePages(Engine& en) {
  en.rasterised = 0;
  for (const auto& [file, mapping] : en.mapped)
    madvise(const_cast<FT_Byte*>(mapping.first), mapping.second, MADV_DONTNEED);
}

// Forgets every cached glyph once the caches are over budget, and the faces no call is using
// (caller holds the engine mutex).
void TrimLocked(Engine& en) {
  if (en.glyphBytes <= kGlyphBudget || en.glyphsInUse > 0) return;
  for (auto it = en.faces.begin(); it != en.faces.end();) {
    if (it->second.use_count() == 1) {
      it = en.faces.erase(it);
    } else {
      it->second->ForgetGlyphs();
      ++it;
    }
  }
  std::unordered_map<uint32_t, int>().swap(en.fallbackFor);
  // Fallback faces no size reads any more (a face's own first size is all it has left) close:
  // a page in a rare script should not keep a large face's tables for the rest of the run.
  for (auto it = en.opened.begin(); it != en.opened.end();) {
    const std::string& file = it->first.first;
    FT_Face face = it->second;
    const bool configured = file == en.regular || file == en.bold || file == en.cjk;
    if (!configured && face->sizes_list.head == face->sizes_list.tail) {
      FT_Done_Face(face);
      it = en.opened.erase(it);
    } else {
      ++it;
    }
  }
  en.glyphBytes = 0;
  ReleaseFilePages(en);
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

// Face `index` of a font file, opened once through the file's one mapping (made on first use; a
// file that cannot be mapped or opened is tried again next time); null when it cannot be opened.
// Called with the engine's mutex held.
FT_Face SharedFace(Engine& en, const std::string& file, FT_Long index) {
  const auto key = std::make_pair(file, index);
  if (auto it = en.opened.find(key); it != en.opened.end()) return it->second;
  auto it = en.mapped.find(file);
  if (it == en.mapped.end()) {
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    void* base = MAP_FAILED;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
      base = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (base == MAP_FAILED) return nullptr;
    it = en.mapped.emplace(file, std::make_pair(static_cast<const FT_Byte*>(base), static_cast<size_t>(st.st_size))).first;
  }
  FT_Face face = nullptr;
  if (!en.library ||
      FT_New_Memory_Face(en.library, it->second.first, static_cast<FT_Long>(it->second.second), index, &face) != 0)
    return nullptr;
  en.opened.emplace(key, face);
  return face;
}

FT_Face OpenFace(Engine& en, const std::string& file) {
  if (file.empty()) return nullptr;
  FT_Face face = SharedFace(en, file, 0);
  return face != nullptr && FT_IS_SCALABLE(face) ? face : nullptr;
}

// A size object of `face` at `ppem` pixels to the em, or null (caller holds the engine mutex).
FT_Size NewSize(FT_Face face, double ppem) {
  FT_Size size = nullptr;
  if (FT_New_Size(face, &size) != 0) return nullptr;
  FT_Activate_Size(size);
  FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(ppem * 64)), 72, 72);
  return size;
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
    f->face = face;
    f->faceSize = NewSize(face, ppem);
    f->ppem = ppem;
    if ((f->other = OpenFace(en, otherFile)) != nullptr) f->otherSize = NewSize(f->other, ppem);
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

Glyph Rasterise(FT_Face face, FT_Size size, FT_UInt index, bool embolden) {
  Glyph g;
  ++engine().rasterised;
  if (size) FT_Activate_Size(size);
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

// A glyph from the cache, or rasterised from `from` and kept (caller holds the engine lock).
template <typename Map, typename Key>
const Glyph& SizedFace::Keep(Map& map, const Key& key, FT_Face from, FT_Size size, FT_UInt index, bool bold,
                             bool fallback) {
  auto it = map.find(key);
  if (it != map.end()) return it->second;
  Glyph g = Rasterise(from, size, index, bold);
  g.fallback = fallback;
  Engine& en = engine();
  en.glyphBytes += GlyphBytes(g);
  // A long text in many scripts reads from many places of a large file in one call: its pages go
  // back now and then, not only once the call is over.
  if (en.rasterised >= kRasterisedBeforeRelease) ReleaseFilePages(en);
  return map.emplace(key, std::move(g)).first->second;
}

SizedFace::~SizedFace() {
  // The faces are the engine's; the sizes are this face's own.
  if (faceSize) FT_Done_Size(faceSize);
  if (otherSize) FT_Done_Size(otherSize);
  for (auto& [index, f] : fallbacks) {
    if (f.second) FT_Done_Size(f.second);
  }
}

void SizedFace::ForgetGlyphs() {
  std::unordered_map<FT_UInt, Glyph>().swap(glyphs);
  std::unordered_map<FT_UInt, Glyph>().swap(otherGlyphs);
  fallbackGlyphs.clear();
  std::unordered_map<uint32_t, Glyph>().swap(marks);
  latin.fill(nullptr);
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
  engine().glyphBytes += GlyphBytes(m);
  return marks.emplace(cp, std::move(m)).first->second;
}

SizedFace::Source SizedFace::SourceOf(uint32_t cp) {
  if (!face || IsControl(cp)) return {};
  if (const FT_UInt index = FT_Get_Char_Index(face, cp)) return {face, faceSize, index, -1};
  if (other) {
    if (const FT_UInt o = FT_Get_Char_Index(other, cp)) return {other, otherSize, o, -1};
  }
  // Neither face has it: an installed face that has it, at the same em size.
  Engine& en = engine();
  const int k = FallbackFor(en, cp);
  if (k >= 0) {
    auto opened = fallbacks.find(k);
    if (opened == fallbacks.end()) {
      const auto& [file, faceIndex] = en.installed[static_cast<size_t>(k)];
      FT_Face f = SharedFace(en, file, faceIndex);
      // At the em size of the text around it: a line that holds such glyphs is made as tall as
      // they need where it is laid out (DrawText), rather than the glyphs made small.
      FT_Size size = f ? NewSize(f, ppem) : nullptr;
      opened = fallbacks.emplace(k, std::make_pair(size ? f : nullptr, size)).first;
    }
    if (auto [f, size] = opened->second; f != nullptr) {
      if (const FT_UInt o = FT_Get_Char_Index(f, cp)) return {f, size, o, k};
    }
  }
  // Nothing installed has it: the face's own missing-glyph box.
  return {face, faceSize, 0, -1};
}

const Glyph& SizedFace::FindGlyph(uint32_t cp) {
  static const Glyph kNothing;
  // Cached by glyph index, so the cache never outgrows the fonts, whatever text comes in.
  const Source s = SourceOf(cp);
  if (s.from == nullptr) return kNothing;
  if (s.fallback >= 0)
    return Keep(fallbackGlyphs, std::make_pair(s.fallback, s.index), s.from, s.size, s.index, weight >= FW_BOLD, true);
  if (s.from == face) return Keep(glyphs, s.index, face, faceSize, s.index, embolden);
  return Keep(otherGlyphs, s.index, other, otherSize, s.index, otherEmbolden);
}

std::shared_ptr<SizedFace> FaceForLogFont(const LOGFONT& lf) {
  EngineLock lock;
  return Resolve(engine(), lf);
}

std::shared_ptr<Font> SystemFont() {
  auto f = std::make_shared<Font>();
  f->stock = true;
  f->logfont.lfHeight = kPalSystemFontHeight;
  f->logfont.lfWeight = FW_NORMAL;
  f->logfont.lfCharSet = DEFAULT_CHARSET;
  return f;
}


EngineLock::EngineLock() {
  Engine& en = engine();
  en.mutex.lock();
  TrimLocked(en);
}

EngineLock::~EngineLock() {
  Engine& en = engine();
  if (en.rasterised > 0) ReleaseFilePages(en);
  en.mutex.unlock();
}

void ForgetGlyphsOverBudget() { TrimLocked(engine()); }

GlyphsInUse::GlyphsInUse() { ++engine().glyphsInUse; }  // under the engine lock

GlyphsInUse::~GlyphsInUse() {
  Engine& en = engine();
  std::lock_guard<std::mutex> lock(en.mutex);
  --en.glyphsInUse;
}

}  // namespace pal::gdi

using namespace pal::gdi;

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

std::vector<PalTextFace> PalTextFaceFiles() {
  Engine& en = engine();
  std::lock_guard<std::mutex> lock(en.mutex);
  if (!en.listed) ListInstalledFaces(en);
  std::vector<PalTextFace> files;
  files.push_back({en.regular, 0});
  if (!en.cjk.empty()) files.push_back({en.cjk, 0});
  for (const auto& [file, index] : en.installed) files.push_back({file, index});
  return files;
}

int PalTextFaceFor(uint32_t cp) {
  EngineLock lock;
  Engine& en = engine();
  const std::shared_ptr<SizedFace> sans = Resolve(en, SystemFont()->logfont);
  const SizedFace::Source s = sans->SourceOf(cp);
  if (s.from == nullptr || s.index == 0) return -1;
  if (s.fallback >= 0) return (en.cjk.empty() ? 1 : 2) + s.fallback;
  return s.from == sans->face ? 0 : 1;
}
