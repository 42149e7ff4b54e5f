// Measuring, laying out and drawing text with the faces of text_faces.cpp.
//
// One rule for measuring and drawing: every glyph advances by its FreeType advance rounded to
// whole pixels, with no kerning. GetCharWidth32, GetTextExtentPoint32, the line breaking of
// DrawText and the glyph placement all read the same cached advances, so a wrap routine that
// sums character widths agrees with the extent and with what lands on the surface.
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text_internal.h"

namespace {

// The longest text a call reads, in UTF-16 units.
constexpr size_t kMaxTextUnits = 1 << 20;

}  // namespace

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
    // Only advances are kept here, no glyph: a long text does not hold all its glyphs at once.
    if (i % 256 == 0) ForgetGlyphsOverBudget();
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
  int fontCell = 0;
  size_t start = SIZE_MAX;  // DrawText: the part of `given` the line shows
  size_t length = 0;
  bool wrapped = false;
};

// Places the glyphs of one line from pen position x, marks over the character before them;
// returns the pen position after the line (caller holds the engine lock).
int PlaceGlyphs(SizedFace& face, std::u16string_view s, int x, const INT* dx, std::vector<PlacedGlyph>* placed) {
  placed->reserve(s.size());  // `base` points into it: it must not move
  int pen = x;
  const PlacedGlyph* base = nullptr;  // the last character that is not a mark
  for (size_t i = 0; i < s.size();) {
    size_t units;
    uint32_t cp = CodePointAt(s, i, &units);
    const Glyph& g = face.Get(cp);
    if (g.mark && base && !base->glyph->coverage.empty()) {
      // Its ink flush with the right of the character's ink, as Thai marks sit.
      const Glyph& b = *base->glyph;
      placed->push_back({&g, base->penX + b.left + b.width - g.width - g.left});
    } else {
      placed->push_back({&g, pen});
    }
    if (!g.mark) base = &placed->back();
    int adv = g.advance;
    if (dx) {
      adv = dx[i];
      if (units == 2) adv += dx[i + 1];
    }
    pen += adv;
    i += units;
  }
  return pen;
}

// Tells the text observer about a line about to be drawn: its cell, its ink, where it may go.
void ReportLine(PalTextObserver observer, const DCState& st, const SizedFace& face, std::u16string_view s, int x,
                int top, int pen, const std::vector<PlacedGlyph>& placed, const TextCall& call) {
  PalDrawnText line;
  line.dc = call.dc;
  line.drawText = call.drawText;
  line.given = call.given;
  line.line = s;
  line.hasRect = call.rect != nullptr;
  if (call.rect) line.rect = *call.rect;
  line.clipped = call.clipped;
  line.start = call.start;
  line.length = call.length;
  line.wrapped = call.wrapped;
  line.fontCell = call.fontCell;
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

// Draws one line of text with its top-left cell corner at (x, top), clipped to `clip`. With an
// opaque background, the line's cell is filled first. `dx` (optional) replaces the advances.
void DrawLine(const DCState& st, SizedFace& face, std::u16string_view s, int x, int top,
              const RECT& clip, const INT* dx, const TextCall& call) {
  std::vector<PlacedGlyph> placed;
  int pen = x;
  std::optional<GlyphsInUse> inUse;  // the glyphs are drawn after the lock is let go
  {
    EngineLock lock;
    inUse.emplace();
    pen = PlaceGlyphs(face, s, x, dx, &placed);
  }
  if (PalTextObserver observer = gTextObserver.load()) ReportLine(observer, st, face, s, x, top, pen, placed, call);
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
  size_t from = 0, to = 0;  // the part of the text it shows, without an ellipsis
  // Pixels the line needs above and below its cell for glyphs of a fallback face, whose script
  // (Thai stacking its marks) reaches beyond the font's own ascent or descent.
  int above = 0, below = 0;
  int Height(const SizedFace& face) const { return face.cell + above + below; }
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
  line->from = from;
  line->to = p;
}

// How far the fallback glyphs of each line reach beyond the face's ascent and descent (caller
// holds the engine lock).
void MeasureTallGlyphsLocked(SizedFace& face, std::vector<Line>* lines) {
  size_t seen = 0;
  for (Line& line : *lines) {
    std::u16string_view shown(line.text);
    for (size_t i = 0; i < shown.size();) {
      size_t units;
      const Glyph& g = face.Get(CodePointAt(shown, i, &units));
      if (g.fallback && !g.coverage.empty()) {
        line.above = std::max(line.above, g.top - face.ascent);
        line.below = std::max(line.below, g.rows - g.top - face.descent);
      }
      i += units;
      // As when measuring: a long text does not hold all its glyphs at once.
      if (++seen % 256 == 0) ForgetGlyphsOverBudget();
    }
  }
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
    EngineLock lock;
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
      line.from = from;
      line.to = to;
    }
    lines.push_back(std::move(line));
  }
  EngineLock lock;
  MeasureTallGlyphsLocked(face, &lines);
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

// The LOGFONT of the DC's font.
LOGFONT LogFontOf(const DCState& st) {
  LOGFONT lf{};
  if (st.font) lf = st.font->logfont;
  else lf.lfHeight = kPalSystemFontHeight;
  return lf;
}

// The same face at another cell height.
std::shared_ptr<SizedFace> FaceAtCell(const LOGFONT& lf, int cell) {
  LOGFONT sized = lf;
  sized.lfHeight = cell;
  sized.lfWidth = 0;
  return FaceForLogFont(sized);
}

bool WordFits(SizedFace& face, std::u16string_view word, int width) {
  EngineLock lock;
  const std::vector<int> adv = AdvancesLocked(face, word);
  return Sum(adv, 0, adv.size()) <= width;
}

bool WordsFit(SizedFace& face, std::u16string_view s, const std::vector<std::pair<size_t, size_t>>& words, int width) {
  for (auto [from, to] : words)
    if (!WordFits(face, s.substr(from, to - from), width)) return false;
  return true;
}

// The face a text word-wrapped at `width` is drawn in: the largest cell height, from the font's
// own down to PalSmallestWrappedCell, at which every word fits that fits at all within those
// sizes. A word too wide even at the smallest (a long address, a Thai phrase without spaces) is
// broken at the edge whatever the size, so it makes the text no smaller; a text whose wide words
// are all such keeps the font's own size. Kept for the next call with the same text, face and
// width, as the layout is.
std::shared_ptr<SizedFace> WrapFace(const std::shared_ptr<SizedFace>& face, const LOGFONT& lf, std::u16string_view s,
                                    int width) {
  if (s.empty() || width <= 0 || face->cell <= 1) return face;
  struct Memo {
    std::weak_ptr<SizedFace> face;
    std::u16string text;
    int width = 0;
    std::shared_ptr<SizedFace> chosen;
  };
  constexpr size_t kMaxKeptUnits = 8192;
  thread_local Memo memo;
  if (memo.chosen && memo.face.lock() == face && memo.width == width && memo.text == s) return memo.chosen;
  std::vector<int> adv;
  {
    EngineLock lock;
    adv = AdvancesLocked(*face, s);
  }
  std::vector<std::pair<size_t, size_t>> wide;
  WordsWiderThan(s.data(), s.size(), adv.data(), width, &wide);
  std::shared_ptr<SizedFace> chosen = face;
  const int smallest = std::max(1, PalSmallestWrappedCell(face->cell));
  if (!wide.empty() && smallest < face->cell) {
    std::shared_ptr<SizedFace> least = FaceAtCell(lf, smallest);
    wide.erase(std::remove_if(wide.begin(), wide.end(),
                              [&](const std::pair<size_t, size_t>& w) {
                                return !WordFits(*least, s.substr(w.first, w.second - w.first), width);
                              }),
               wide.end());
  }
  if (!wide.empty() && smallest < face->cell) {
    // Every size from the next smaller one down: advances round per glyph, so a word's width is
    // not quite proportional to the size, and only the words too wide are measured again.
    for (int h = face->cell - 1; h >= smallest; --h) {
      chosen = FaceAtCell(lf, h);
      if (WordsFit(*chosen, s, wide, width)) break;
    }
  }
  memo = Memo{};
  if (s.size() <= kMaxKeptUnits) {
    memo.face = face;
    memo.text.assign(s);
    memo.width = width;
    memo.chosen = chosen;
  }
  return chosen;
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

BOOL GetTextExtentPoint32(HDC dc, LPCWSTR text, int count, LPSIZE size) {
  if (!size) return FALSE;
  DCState st;
  FontContext fc;
  if (!Snapshot(dc, &st) || !FaceOf(st, &fc) || (count > 0 && !text)) return FALSE;
  std::u16string_view s = TextView(text, count);
  EngineLock lock;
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
  EngineLock lock;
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
  EngineLock lock;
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
  std::u16string_view s = TextView(text, count);
  const int maxWidth = rect->right - rect->left;
  const bool wrapped = (format & DT_WORDBREAK) && !(format & DT_SINGLELINE);
  const int fontCell = fc.face->cell;
  if (wrapped) fc.face = WrapFace(fc.face, LogFontOf(st), s, maxWidth);
  SizedFace& face = *fc.face;
  // Word-wrapped text with an end ellipsis keeps the lines that fit the rectangle's height.
  size_t maxLines = 0;
  if ((format & (DT_WORDBREAK | DT_END_ELLIPSIS)) == (DT_WORDBREAK | DT_END_ELLIPSIS) &&
      !(format & (DT_SINGLELINE | DT_CALCRECT)) && face.cell > 0)
    maxLines = static_cast<size_t>(std::max<LONG>(1, (rect->bottom - rect->top) / face.cell));
  std::shared_ptr<const std::vector<Line>> laidOut = MemoLayout(fc.face, s, format, maxWidth, maxLines);
  auto heightOf = [&face](const std::vector<Line>& lines) {
    int total = 0;
    for (const Line& l : lines) total += l.Height(face);
    return total;
  };
  // Lines made taller by a fallback face count as they stand: fewer of them fit the rectangle.
  while (maxLines > 1 && heightOf(*laidOut) > rect->bottom - rect->top)
    laidOut = MemoLayout(fc.face, s, format, maxWidth, --maxLines);
  const std::vector<Line>& lines = *laidOut;
  const int total = heightOf(lines);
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
    DrawLine(st, face, l.text, x, y + l.above, clip, nullptr,
             TextCall{dc, true, s, rect, (format & DT_NOCLIP) == 0, fontCell, l.from, l.to - l.from, wrapped});
    y += l.Height(face);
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
  DrawLine(st, *fc.face, s, x, y, clip, dx,
           TextCall{dc, false, s, rect, rect && (options & ETO_CLIPPED), fc.face->cell});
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
    EngineLock lock;
    adv = AdvancesLocked(*fc.face, s);
  }
  PalWrapText(s.data(), s.size(), adv.data(), width, maxLineUnits, lines);
  return TRUE;
}

namespace {

// The face of `lf` or the first smaller size of it in which `s` fits `avail` pixels across and
// `availHeight` down (the smallest tried when none does), with the text's advances and width.
std::shared_ptr<SizedFace> FitFace(std::shared_ptr<SizedFace> face, const LOGFONT& lf, std::u16string_view s,
                                   int avail, int availHeight, int minCellHeight, std::vector<int>* advances,
                                   int* textWidth) {
  std::vector<int>& adv = *advances;
  int& width = *textWidth;
  auto measure = [&](const std::shared_ptr<SizedFace>& f) {
    EngineLock lock;
    adv = AdvancesLocked(*f, s);
    width = Sum(adv, 0, adv.size());
  };
  measure(face);
  // A line fits when it is no wider than the rectangle and its cell no taller.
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
  return face;
}

}  // namespace

namespace {

// The face PalDrawFittedText draws the text in, with the text's advances and width in it.
std::shared_ptr<SizedFace> FittedFace(const DCState& st, std::shared_ptr<SizedFace> face, std::u16string_view s,
                                      const RECT& rect, int minCellHeight, int maxCellHeight, std::vector<int>* adv,
                                      int* width) {
  const LOGFONT lf = LogFontOf(st);
  if (maxCellHeight > 0 && maxCellHeight < face->cell) face = FaceAtCell(lf, std::max(1, maxCellHeight));
  return FitFace(face, lf, s, std::max<int>(0, rect.right - rect.left), std::max<int>(0, rect.bottom - rect.top),
                 minCellHeight, adv, width);
}

}  // namespace

int PalFittedCellHeight(HDC dc, LPCWSTR text, int count, const RECT* rect, int minCellHeight, int maxCellHeight) {
  if (!rect) return 0;
  DCState st;
  FontContext fc;
  if (!Snapshot(dc, &st) || !FaceOf(st, &fc)) return 0;
  std::vector<int> adv;
  int width = 0;
  return FittedFace(st, fc.face, TextView(text, count), *rect, minCellHeight, maxCellHeight, &adv, &width)->cell;
}

int PalWrappedCellHeight(HDC dc, LPCWSTR text, int count, int width) {
  DCState st;
  FontContext fc;
  if (!Snapshot(dc, &st) || !FaceOf(st, &fc)) return 0;
  return WrapFace(fc.face, LogFontOf(st), TextView(text, count), width)->cell;
}

int PalTextWidthAtCell(HDC dc, LPCWSTR text, int count, int cellHeight) {
  DCState st;
  FontContext fc;
  if (!Snapshot(dc, &st) || !FaceOf(st, &fc) || cellHeight <= 0) return 0;
  std::shared_ptr<SizedFace> face = FaceAtCell(LogFontOf(st), cellHeight);
  EngineLock lock;
  const std::vector<int> adv = AdvancesLocked(*face, TextView(text, count));
  return Sum(adv, 0, adv.size());
}

int PalDrawFittedText(HDC dc, LPCWSTR text, int count, const RECT* rect, UINT format,
                      int minCellHeight, int maxCellHeight) {
  if (!rect) return 0;
  DCState st;
  FontContext fc;
  if (!Snapshot(dc, &st) || !FaceOf(st, &fc)) return 0;
  std::u16string_view s = TextView(text, count);
  const int avail = std::max<int>(0, rect->right - rect->left);
  const int fontCell = fc.face->cell;
  std::vector<int> adv;
  int width = 0;
  std::shared_ptr<SizedFace> face = FittedFace(st, fc.face, s, *rect, minCellHeight, maxCellHeight, &adv, &width);
  Line line;
  if (width > avail) {
    std::vector<int> dots;
    {
      EngineLock lock;
      dots = AdvancesLocked(*face, u"...");
    }
    CutWithEllipsis(s, adv, 0, s.size(), avail, Sum(dots, 0, dots.size()), &line);
  } else {
    line.text.assign(s);
    line.width = width;
    line.to = s.size();
  }
  int x = rect->left;
  if (format & DT_CENTER) x = rect->left + (avail - line.width) / 2;
  else if (format & DT_RIGHT) x = rect->right - line.width;
  int y = rect->top;
  if (format & DT_VCENTER) y = rect->top + (rect->bottom - rect->top - face->cell) / 2;
  else if (format & DT_BOTTOM) y = rect->bottom - face->cell;
  DrawLine(st, *face, line.text, x, y, *rect, nullptr,
           TextCall{dc, true, s, rect, true, fontCell, line.from, line.to - line.from, false});
  return face->cell;
}
