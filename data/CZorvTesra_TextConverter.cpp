/*
 * Converts the page document's UTF-8 bytes to wide text and percent-codes parameter text.
 * Utf8ToUnicode copies runs of ASCII in bulk and decodes other sequences one at a time. It stops
 * at the source's first NUL, its end, or a full destination. Both UrlDecode forms go through the
 * pointer overload, which rewrites its input in place because decoding never lengthens text.
 * UrlEncode builds a new string from a table of characters it keeps.
 */
#include "CZorvTesra_TextConverter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "pal/wstr.h"

namespace {

constexpr WORD kNoHexDigit = 0xFFFF;

// Maps each byte value to its digit value, accepting both letter cases; any other byte maps to
// kNoHexDigit.
constexpr std::array<WORD, 256> MakeHexTable() {
  std::array<WORD, 256> t{};
  for (auto& v : t) v = kNoHexDigit;
  for (int c = '0'; c <= '9'; ++c) t[c] = static_cast<WORD>(c - '0');
  for (int c = 'A'; c <= 'F'; ++c) t[c] = static_cast<WORD>(c - 'A' + 10);
  for (int c = 'a'; c <= 'f'; ++c) t[c] = static_cast<WORD>(c - 'a' + 10);
  return t;
}
constexpr std::array<WORD, 256> kHex = MakeHexTable();

constexpr std::array<bool, 256> MakeKeepTable() {
  std::array<bool, 256> t{};
  for (int c = '0'; c <= '9'; ++c) t[c] = true;
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = true;
  for (int c = 'a'; c <= 'z'; ++c) t[c] = true;
  return t;
}
constexpr std::array<bool, 256> kKeep = MakeKeepTable();
constexpr char kDigits[] = "0123456789ABCDEF";

// Characters above 255 cannot index the table and are never hex digits.
WORD HexValue(char16_t c) { return c < 256 ? kHex[c] : kNoHexDigit; }

}  // namespace

unsigned CZorvTesra_TextConverter::Utf8ToUnicode(const char* src, WCHAR* dst, unsigned cbDst) const {
  // A null source counts as empty, and the longer overload then returns 0.
  return Utf8ToUnicode(src, src ? std::strlen(src) : 0, dst, cbDst);
}

unsigned CZorvTesra_TextConverter::Utf8ToUnicode(const char* src, size_t srcBytes, WCHAR* dst,
                                                 unsigned cbDst) const {
  // Below two bytes not even the terminator fits.
  if (src == nullptr || dst == nullptr || cbDst < 2) return 0;
  const auto* s = reinterpret_cast<const unsigned char*>(src);
  const void* nul = std::memchr(src, 0, srcBytes);
  const size_t n = nul ? static_cast<size_t>(static_cast<const char*>(nul) - src) : srcBytes;
  // One character is held back for the terminator: a cbDst of 10 or 11 allows 4 characters and the
  // NUL.
  const size_t maxChars = cbDst / 2 - 1;
  size_t i = 0;
  size_t k = 0;
  while (i < n && k < maxChars) {
    // Runs of ASCII, most of a document, are copied without further tests.
    const size_t run = PalAsciiPrefix(s + i, std::min(n - i, maxChars - k));
    for (size_t j = 0; j < run; ++j) dst[k + j] = static_cast<char16_t>(s[i + j]);
    i += run;
    k += run;
    if (i >= n || k >= maxChars) break;
    const unsigned b = s[i];
    char16_t c;
    if (b < 0x80) {
      c = static_cast<char16_t>(b);
      i += 1;
    } else if (b >= 0xE0) {
      // For example, E2 82 AC gives (2 << 12) | (2 << 6) | 0x2C = 0x20AC.
      if (n - i < 3) break;  // cut short by the end of the text
      c = static_cast<char16_t>(((b & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F));
      i += 3;
    } else {
      // For example, C3 A9 gives (3 << 6) | 0x29 = 0xE9.
      if (n - i < 2) break;
      c = static_cast<char16_t>(((b & 0x1F) << 6) | (s[i + 1] & 0x3F));
      i += 2;
    }
    dst[k++] = c;
  }
  dst[k] = 0;
  // The count is in bytes, two per character.
  return static_cast<unsigned>(2 * k);
}

std::u16string CZorvTesra_TextConverter::UrlDecode(std::u16string_view text) const {
  std::u16string out(text);
  UrlDecodeInPlace(out);
  return out;
}

void CZorvTesra_TextConverter::UrlDecodeInPlace(std::u16string& text) const {
  text.resize(UrlDecodeInPlace(text.data(), text.size()));
}

size_t CZorvTesra_TextConverter::UrlDecodeInPlace(WCHAR* text, size_t size) const {
  // Only '%' is special: a text without one is left as it is. Otherwise the decoded text, never
  // longer, is written over the text in the same pass that reads it.
  char16_t* const begin = text;
  const char16_t* const end = begin + size;
  const char16_t* in = begin;
  while (in != end && *in != u'%') ++in;
  if (in == end) return size;
  // Everything before the first '%' is already in its final place.
  char16_t* out = begin + (in - begin);
  // `in` is at a '%' here and after every escape or kept '%'.
  while (in != end) {
    // A '%' needs two characters after it, so "a%41%zz%4" becomes "aA%zz%4".
    if (end - in > 2) {
      const WORD hi = HexValue(in[1]);
      const WORD lo = HexValue(in[2]);
      if (hi != kNoHexDigit && lo != kNoHexDigit) {
        *out++ = static_cast<char16_t>(hi * 16 + lo);
        in += 3;
      } else {
        *out++ = *in++;
      }
    } else {
      *out++ = *in++;
    }
    while (in != end && *in != u'%') *out++ = *in++;
  }
  return static_cast<size_t>(out - begin);
}

std::u16string CZorvTesra_TextConverter::UrlEncode(std::u16string_view text) const {
  std::u16string out;
  // Reserves the worst case, where every character becomes three.
  out.reserve(text.size() * 3);
  for (char16_t c : text) {
    // For example, a blank becomes "%20", while characters from 256 up stay unescaped.
    if (c < 256 && !kKeep[c]) {
      out.push_back(u'%');
      out.push_back(static_cast<char16_t>(kDigits[c >> 4]));
      out.push_back(static_cast<char16_t>(kDigits[c & 15]));
    } else {
      out.push_back(c);
    }
  }
  return out;
}
