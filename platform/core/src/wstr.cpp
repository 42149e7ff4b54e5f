/*
 * UTF-16 string helpers: length, comparison, bounded copy and append, splitting, searching, case
 * mapping, number parsing and UTF-8 conversion. Null input is read as an empty string through
 * orEmpty, except that the search functions return null for a null haystack. Case folding covers
 * only ASCII and Latin-1 letters. The conversions go through the decoders of utf.h, so invalid
 * sequences become U+FFFD.
 */
#include "pal/wstr.h"

#include <climits>
#include <cstdint>

#include "utf.h"

size_t WStrLen(const WCHAR* s) {
  if (!s) return 0;
  const WCHAR* p = s;
  while (*p) ++p;
  return static_cast<size_t>(p - s);
}

namespace {
const WCHAR kEmpty[1] = {0};
inline const WCHAR* orEmpty(const WCHAR* s) { return s ? s : kEmpty; }

// Stops at the first differing unit, a shared terminator, or after n units, and returns only -1, 0
// or 1. With folding, "abc" against "ABD" compares 'c' with 'd' and gives -1.
template <bool kFold>
int compareN(const WCHAR* a, const WCHAR* b, size_t n) {
  a = orEmpty(a);
  b = orEmpty(b);
  for (size_t i = 0; i < n; ++i) {
    WCHAR ca = a[i], cb = b[i];
    if (kFold) {
      ca = WCharLower(ca);
      cb = WCharLower(cb);
    }
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
  }
  return 0;
}
}  // namespace

int WStrCmp(const WCHAR* a, const WCHAR* b) { return compareN<false>(a, b, SIZE_MAX); }
int WStrNCmp(const WCHAR* a, const WCHAR* b, size_t n) { return compareN<false>(a, b, n); }
int WStrICmp(const WCHAR* a, const WCHAR* b) { return compareN<true>(a, b, SIZE_MAX); }
int WStrNICmp(const WCHAR* a, const WCHAR* b, size_t n) { return compareN<true>(a, b, n); }

// Copies at most cchDst - 1 units and always terminates: "hello" into 4 units gives "hel". A null
// or empty destination is left untouched.
WCHAR* WStrCpyN(WCHAR* dst, size_t cchDst, const WCHAR* src) {
  if (!dst || cchDst == 0) return dst;
  src = orEmpty(src);
  size_t i = 0;
  for (; i + 1 < cchDst && src[i]; ++i) dst[i] = src[i];
  dst[i] = 0;
  return dst;
}

WCHAR* WStrCatN(WCHAR* dst, size_t cchDst, const WCHAR* src) {
  if (!dst || cchDst == 0) return dst;
  size_t len = 0;
  while (len < cchDst && dst[len]) ++len;
  // Nothing is appended in this case.
  if (len == cchDst) {  // not terminated inside its own buffer: cut it there
    dst[cchDst - 1] = 0;
    return dst;
  }
  WStrCpyN(dst + len, cchDst - len, src);
  return dst;
}

// Makes at most maxPieces pieces; the last holds the rest, separators included. With "a|b|c", '|'
// and a limit of 2, the result is "a" and "b|c". A limit of 0 or 1 gives the whole text, and empty
// text gives one empty piece. The pieces view `text`, which must outlive them.
std::vector<std::u16string_view> WStrSplit(std::u16string_view text, WCHAR separator, size_t maxPieces) {
  std::vector<std::u16string_view> pieces;
  size_t start = 0;
  for (size_t bar; pieces.size() + 1 < maxPieces && (bar = text.find(separator, start)) != text.npos; start = bar + 1)
    pieces.push_back(text.substr(start, bar - start));
  pieces.push_back(text.substr(start));
  return pieces;
}

const WCHAR* WStrStr(const WCHAR* hay, const WCHAR* needle) {
  if (!hay) return nullptr;
  needle = orEmpty(needle);
  // An empty needle matches at the start, as strstr does.
  if (!*needle) return hay;
  for (const WCHAR* h = hay; *h; ++h) {
    size_t i = 0;
    while (needle[i] && h[i] == needle[i]) ++i;
    if (!needle[i]) return h;
  }
  return nullptr;
}

// Searching for 0 finds the terminator.
const WCHAR* WStrChr(const WCHAR* s, WCHAR c) {
  if (!s) return nullptr;
  for (;; ++s) {
    if (*s == c) return s;
    if (!*s) return nullptr;
  }
}

// Lowers ASCII letters and U+00C0..U+00DE except U+00D7; every other unit is returned as it is.
WCHAR WCharLower(WCHAR c) {
  if (c >= u'A' && c <= u'Z') return static_cast<WCHAR>(c + 32);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<WCHAR>(c + 32);
  return c;
}

WCHAR WCharUpper(WCHAR c) {
  if (c >= u'a' && c <= u'z') return static_cast<WCHAR>(c - 32);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<WCHAR>(c - 32);
  return c;
}

// A bad base, or no digits after the optional space, sign and prefix, gives 0 with *end left at
// the start. A "0x" prefix counts only when a hex digit follows it, and base 0 picks octal after a
// leading 0. Digits past an overflow are still consumed: "-2147483649" ends after its last digit
// and gives INT32_MIN.
long WStrToL(const WCHAR* s, const WCHAR** end, int base) {
  const WCHAR* start = s;
  if (end) *end = start;
  if (!s || base < 0 || base == 1 || base > 36) return 0;
  while (*s == u' ' || (*s >= u'\t' && *s <= u'\r')) ++s;
  bool neg = false;
  if (*s == u'+' || *s == u'-') neg = (*s++ == u'-');
  auto digit = [](WCHAR c) -> int {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'z') return c - u'a' + 10;
    if (c >= u'A' && c <= u'Z') return c - u'A' + 10;
    return 99;
  };
  if ((base == 0 || base == 16) && s[0] == u'0' && (s[1] == u'x' || s[1] == u'X') && digit(s[2]) < 16) {
    s += 2;
    base = 16;
  } else if (base == 0) {
    base = (s[0] == u'0') ? 8 : 10;
  }
  // Accumulate as a magnitude and saturate at the 32-bit limits of the platform's LONG.
  const uint64_t limit = neg ? 0x80000000ull : 0x7FFFFFFFull;
  uint64_t value = 0;
  bool any = false, over = false;
  for (int d; (d = digit(*s)) < base; ++s) {
    any = true;
    if (!over) {
      value = value * static_cast<unsigned>(base) + static_cast<unsigned>(d);
      if (value > limit) over = true;
    }
  }
  if (!any) return 0;
  if (end) *end = s;
  if (over) return neg ? static_cast<long>(INT32_MIN) : static_cast<long>(INT32_MAX);
  return neg ? -static_cast<long>(value) : static_cast<long>(value);
}

int WStrToI(const WCHAR* s) { return static_cast<int>(WStrToL(s, nullptr, 10)); }

std::u16string WStrFromUtf8(std::string_view utf8) {
  std::u16string out;
  // Each byte yields at most one UTF-16 unit, since a 4-byte sequence becomes 2 units, so the byte
  // count bounds the output.
  out.reserve(utf8.size());
  pal::DecodeUtf8(reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size(),
                  [&](char32_t cp) { pal::AppendUtf16(out, cp); });
  return out;
}

std::string WStrToUtf8(std::u16string_view text) {
  // Names and paths are nearly always ASCII: that lead is copied a byte per character, and only
  // the rest (which starts at a whole character) goes through the decoder.
  const size_t n = text.size();
  std::string out(n, '\0');
  size_t i = 0;
  while (i < n && text[i] < 0x80) {
    out[i] = static_cast<char>(text[i]);
    ++i;
  }
  if (i == n) return out;
  out.resize(i);
  pal::DecodeUtf16(text.data() + i, n - i, [&](char32_t cp) { pal::AppendUtf8(out, cp); });
  return out;
}
