// Wide-string helpers for WCHAR (UTF-16) text. The C library's wcs* functions work on 32-bit
// wchar_t and must never see WCHAR data; these stand in for them.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "pal/types.h"

// Length in code units, not counting the terminating NUL. A null pointer has length 0.
size_t WStrLen(const WCHAR* s);

// Code-unit comparisons: negative, zero or positive like strcmp. A null pointer compares as "".
int WStrCmp(const WCHAR* a, const WCHAR* b);
int WStrNCmp(const WCHAR* a, const WCHAR* b, size_t n);
// The same, ignoring case for ASCII and Latin-1 letters (no locale involved).
int WStrICmp(const WCHAR* a, const WCHAR* b);
int WStrNICmp(const WCHAR* a, const WCHAR* b, size_t n);

// Bounded copy and append: dst holds cchDst code units including the NUL. At most cchDst - 1
// characters land; the result is always terminated when cchDst > 0; a longer text is cut.
// Both return dst.
WCHAR* WStrCpyN(WCHAR* dst, size_t cchDst, const WCHAR* src);
WCHAR* WStrCatN(WCHAR* dst, size_t cchDst, const WCHAR* src);
// The same into a whole array, its size taken from its type: no size is written at the call.
template <size_t N>
WCHAR* WStrCpyN(WCHAR (&dst)[N], const WCHAR* src) {
  return WStrCpyN(dst, N, src);
}

// First occurrence, or null. An empty needle is found at the start of hay.
const WCHAR* WStrStr(const WCHAR* hay, const WCHAR* needle);
// First occurrence of c (the terminating NUL counts, as in strchr), or null.
const WCHAR* WStrChr(const WCHAR* s, WCHAR c);

// The pieces of a text between separators, left to right, empty ones kept: "a||b" gives "a", "",
// "b", and "" gives one empty piece. At most maxPieces (at least one): the last holds the rest of
// the text, separators and all. The pieces point into the text.
std::vector<std::u16string_view> WStrSplit(std::u16string_view text, WCHAR separator, size_t maxPieces = SIZE_MAX);

// Case folding for ASCII and Latin-1 letters; every other code unit is returned unchanged.
WCHAR WCharLower(WCHAR c);
WCHAR WCharUpper(WCHAR c);

// Number parsing like strtol: leading blanks, an optional sign, base 0 (auto "0x"/"0"), 2..36.
// The result saturates at LONG_MIN/LONG_MAX of a 32-bit LONG; *end (when given) points past the
// digits, or at s when there were none.
long WStrToL(const WCHAR* s, const WCHAR** end, int base);
// Decimal, like _wtoi: 0 when there is no number.
int WStrToI(const WCHAR* s);

// UTF-8 <-> UTF-16. Invalid UTF-8 gives U+FFFD per bad sequence; an unpaired surrogate gives
// the UTF-8 form of U+FFFD.
std::u16string WStrFromUtf8(std::string_view utf8);
std::string WStrToUtf8(std::u16string_view text);

// Length of the leading run of ASCII bytes among the first n, thirty-two and then eight at a
// time. Decoders use it to copy plain text without looking at each byte. Inline: it sits on the
// parsing hot path.
inline size_t PalAsciiPrefix(const unsigned char* s, size_t n) {
  size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    uint64_t words[4];
    std::memcpy(words, s + i, 32);
    if ((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080ULL) break;
  }
  for (; i + 8 <= n; i += 8) {
    uint64_t word;
    std::memcpy(&word, s + i, 8);
    if (word & 0x8080808080808080ULL) break;
  }
  while (i < n && s[i] < 0x80) ++i;
  return i;
}
