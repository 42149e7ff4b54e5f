// Line breaking of wrapped text: one greedy routine for DrawText with DT_WORDBREAK and for every
// control that lays out lines itself. The opportunities come from libunibreak (the Unicode
// line-breaking rules), so Han, Kana and Hangul break between characters and Latin after spaces
// and hyphens; where a run has none, it is broken at the edge instead of being drawn past it.
#include <linebreak.h>

#include <mutex>
#include <vector>

#include "gdi_internal.h"
#include "pal/gdi.h"

namespace {

bool IsLineFeed(WCHAR c) {
  return c == u'\n' || c == u'\r' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool IsSpace(WCHAR c) { return c == u' ' || c == u'\t' || c == 0x3000; }

bool IsHighSurrogate(WCHAR c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(WCHAR c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

bool pal::gdi::IsCombiningMark(uint32_t c) {
  return (c >= 0x0300 && c <= 0x036F) || c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E3A) ||
         (c >= 0x0E47 && c <= 0x0E4E) || c == 0x200C || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) ||
         (c >= 0x20D0 && c <= 0x20FF);
}

void PalWrapText(const WCHAR* text, size_t count, const int* advances, int width,
                 size_t maxLineUnits, std::vector<PalTextLine>* lines) {
  if (lines == nullptr) return;
  lines->clear();
  if (text == nullptr || advances == nullptr || count == 0) {
    lines->push_back({0, 0});
    return;
  }
  static std::once_flag once;
  std::call_once(once, [] { init_linebreak(); });
  // opportunity[p]: a line may start at unit p (p in 1..count-1).
  std::vector<char> breaks(count);
  set_linebreaks_utf16(reinterpret_cast<const utf16_t*>(text), count, nullptr, breaks.data());
  auto allowedBefore = [&](size_t p) { return p > 0 && p < count && breaks[p - 1] == LINEBREAK_ALLOWBREAK; };
  auto emit = [&](size_t from, size_t to) {
    while (to > from && IsSpace(text[to - 1])) --to;  // spaces at a break hang past the edge
    lines->push_back({from, to - from});
  };
  const size_t limit = maxLineUnits == 0 ? count + 1 : maxLineUnits;

  size_t pos = 0;
  for (;;) {
    const size_t lineStart = pos;
    long long used = 0;
    size_t lastChance = 0;  // the latest opportunity inside the line, 0 when none
    size_t lastEdge = 0;    // the latest place between two characters (not before a mark)
    size_t i = lineStart;
    bool ended = false;
    while (i < count) {
      const WCHAR c = text[i];
      if (IsLineFeed(c)) {
        emit(lineStart, i);
        pos = i + ((c == u'\r' && i + 1 < count && text[i + 1] == u'\n') ? 2 : 1);
        if (pos >= count) {
          lines->push_back({count, 0});  // a final line feed leaves an empty last line
          return;
        }
        ended = true;
        break;
      }
      const size_t units = (IsHighSurrogate(c) && i + 1 < count && IsLowSurrogate(text[i + 1])) ? 2 : 1;
      if (i > lineStart && allowedBefore(i)) lastChance = i;
      // A break at the edge never separates a mark from its character.
      if (i > lineStart && !pal::gdi::IsCombiningMark(c)) lastEdge = i;
      used += advances[i];
      if (units == 2) used += advances[i + 1];
      const bool tooLong = i + units - lineStart > limit;
      if (!IsSpace(c) && (used > width || tooLong)) {
        size_t at = lastChance != 0 ? lastChance : lastEdge;
        if (at == 0) at = i + units;  // one character wider than the line stands alone
        emit(lineStart, at);
        pos = at;
        while (pos < count && IsSpace(text[pos])) ++pos;
        if (pos >= count) return;
        ended = true;
        break;
      }
      if (IsSpace(c) && tooLong) {
        emit(lineStart, i);
        pos = i;
        while (pos < count && IsSpace(text[pos])) ++pos;
        if (pos >= count) return;
        ended = true;
        break;
      }
      i += units;
    }
    if (!ended) {
      emit(lineStart, count);
      return;
    }
  }
}
