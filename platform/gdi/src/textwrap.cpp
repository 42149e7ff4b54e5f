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

namespace {

// Lays a text out line by line, greedily (see PalWrapText).
class LineWrapper {
 public:
  LineWrapper(const WCHAR* text, size_t count, const int* advances, int width, size_t limit,
              std::vector<PalTextLine>* lines)
      : text_(text), count_(count), advances_(advances), width_(width), limit_(limit), lines_(lines),
        breaks_(count) {
    // breaks_[p - 1]: a line may start at unit p (p in 1..count-1).
    set_linebreaks_utf16(reinterpret_cast<const utf16_t*>(text), count, nullptr, breaks_.data());
  }

  // Lays out the line that starts at `pos` and moves `pos` to where the next one starts; false
  // once the text is used up.
  bool Line(size_t& pos) {
    const size_t lineStart = pos;
    long long used = 0;
    size_t lastChance = 0;  // the latest opportunity inside the line, 0 when none
    size_t lastEdge = 0;    // the latest place between two characters (not before a mark)
    for (size_t i = lineStart; i < count_;) {
      const WCHAR c = text_[i];
      if (IsLineFeed(c)) {
        Emit(lineStart, i);
        pos = i + ((c == u'\r' && i + 1 < count_ && text_[i + 1] == u'\n') ? 2 : 1);
        if (pos < count_) return true;
        lines_->push_back({count_, 0});  // a final line feed leaves an empty last line
        return false;
      }
      const size_t units = (IsHighSurrogate(c) && i + 1 < count_ && IsLowSurrogate(text_[i + 1])) ? 2 : 1;
      if (i > lineStart && AllowedBefore(i)) lastChance = i;
      // A break at the edge never separates a mark from its character.
      if (i > lineStart && !pal::gdi::IsCombiningMark(c)) lastEdge = i;
      used += advances_[i];
      if (units == 2) used += advances_[i + 1];
      const bool tooLong = i + units - lineStart > limit_;
      if (!IsSpace(c) && (used > width_ || tooLong)) {
        size_t at = lastChance != 0 ? lastChance : lastEdge;
        if (at == 0) at = i + units;  // one character wider than the line stands alone
        Emit(lineStart, at);
        return SkipSpaces(at, pos);
      }
      if (IsSpace(c) && tooLong) {
        Emit(lineStart, i);
        return SkipSpaces(i, pos);
      }
      i += units;
    }
    Emit(lineStart, count_);
    return false;
  }

 private:
  bool AllowedBefore(size_t p) const { return p > 0 && p < count_ && breaks_[p - 1] == LINEBREAK_ALLOWBREAK; }

  void Emit(size_t from, size_t to) {
    while (to > from && IsSpace(text_[to - 1])) --to;  // spaces at a break hang past the edge
    lines_->push_back({from, to - from});
  }

  // The next line starts past the spaces at `at`; false when nothing else follows.
  bool SkipSpaces(size_t at, size_t& pos) const {
    pos = at;
    while (pos < count_ && IsSpace(text_[pos])) ++pos;
    return pos < count_;
  }

  const WCHAR* text_;
  size_t count_;
  const int* advances_;
  int width_;
  size_t limit_;
  std::vector<PalTextLine>* lines_;
  std::vector<char> breaks_;
};

}  // namespace

namespace {

void InitLineBreaking() {
  static std::once_flag once;
  std::call_once(once, [] { init_linebreak(); });
}

}  // namespace

void PalLineStarts(const WCHAR* text, size_t count, std::vector<char>* starts) {
  if (starts == nullptr) return;
  starts->assign(count + 1, 0);
  if (text == nullptr || count == 0) return;
  InitLineBreaking();
  std::vector<char> breaks(count);
  set_linebreaks_utf16(reinterpret_cast<const utf16_t*>(text), count, nullptr, breaks.data());
  for (size_t p = 1; p < count; ++p)
    (*starts)[p] = breaks[p - 1] == LINEBREAK_ALLOWBREAK || breaks[p - 1] == LINEBREAK_MUSTBREAK;
  (*starts)[count] = 1;
}

void pal::gdi::WordsWiderThan(const WCHAR* text, size_t count, const int* advances, int width,
                              std::vector<std::pair<size_t, size_t>>* words) {
  words->clear();
  if (text == nullptr || advances == nullptr || count == 0) return;
  std::vector<char> starts;
  PalLineStarts(text, count, &starts);
  size_t from = 0;
  for (size_t p = 1; p <= count; ++p) {
    if (!starts[p]) continue;
    size_t end = p;
    while (end > from && (IsSpace(text[end - 1]) || IsLineFeed(text[end - 1]))) --end;
    long long used = 0;
    for (size_t i = from; i < end; ++i) used += advances[i];
    if (used > width) words->emplace_back(from, end);
    from = p;
  }
}

void PalWrapText(const WCHAR* text, size_t count, const int* advances, int width,
                 size_t maxLineUnits, std::vector<PalTextLine>* lines) {
  if (lines == nullptr) return;
  lines->clear();
  if (text == nullptr || advances == nullptr || count == 0) {
    lines->push_back({0, 0});
    return;
  }
  InitLineBreaking();
  LineWrapper wrapper(text, count, advances, width, maxLineUnits == 0 ? count + 1 : maxLineUnits, lines);
  size_t pos = 0;
  while (wrapper.Line(pos)) {
  }
}
