/*
 * Converts between 8-bit text and UTF-16 for Latin-1 and UTF-8. The ANSI and OEM code pages are
 * both treated as Latin-1. Each conversion counts the units or bytes needed and stores them only
 * when a destination size is given. It flags overflow instead of writing past the end. Size
 * queries, errors and the terminator are handled by one shared ending.
 */
#include "pal/codepage.h"

#include <string>

#include "pal/wstr.h"
#include "utf.h"

namespace {

bool isAnsi(UINT cp) { return cp == CP_ACP || cp == CP_OEMCP || cp == CP_LATIN1; }

// Shared ending: size query, overflow, terminator.
template <typename T>
int finish(T* dst, int cap, size_t needed, size_t stored, bool overflow) {
  // A count above INT_MAX cannot be returned as an int, so it fails as an invalid parameter, even
  // for a size query.
  if (needed > 0x7FFFFFFF) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // A zero capacity is a size query: the needed count is returned and nothing is written.
  if (cap == 0) return static_cast<int>(needed);
  if (overflow) {
    // A cut result is still terminated, and the call fails with insufficient buffer.
    dst[stored < static_cast<size_t>(cap) ? stored : cap - 1] = 0;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // The terminator is written only when room is left. With an explicit source length that holds no
  // NUL, a result that exactly fills the buffer stays unterminated and its count is returned.
  if (stored < static_cast<size_t>(cap)) dst[stored] = 0;
  return static_cast<int>(needed);
}

}  // namespace

UINT GetACP() { return CP_LATIN1; }

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int cbSrc, LPWSTR dst,
                        int cchDst) {
  if (!src || cbSrc < -1 || cchDst < 0 || (cchDst > 0 && !dst) || cbSrc == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (!isAnsi(codePage) && codePage != CP_UTF8) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // With -1 the source's own NUL is converted too, so the counts include it: "ab" needs 3.
  const size_t n = cbSrc == -1 ? std::char_traits<char>::length(src) + 1 : static_cast<size_t>(cbSrc);
  const auto* bytes = reinterpret_cast<const uint8_t*>(src);
  const bool storing = cchDst > 0;
  // While storing, keep one place for the terminator of a cut result.
  const size_t cap = storing ? static_cast<size_t>(cchDst) : 0;
  size_t needed = 0, stored = 0;
  bool overflow = false;
  auto put = [&](char32_t cp) {
    const size_t units = pal::Utf16Units(cp);
    needed += units;
    if (!storing || overflow) return;
    if (stored + units > cap) {
      overflow = true;
      return;
    }
    pal::PutUtf16(dst + stored, cp);
    stored += units;
  };
  if (isAnsi(codePage)) {
    // In Latin-1 each byte is its own code point, one UTF-16 unit.
    for (size_t i = 0; i < n; ++i) put(bytes[i]);
  } else {
    pal::DecodeUtf8(bytes, n, put);
  }
  // With cchDst 2 and two surrogate pairs, the first pair fills both places and the second
  // overflows. The terminator then replaces the first pair's low half.
  if (overflow && stored == cap) --stored;  // the terminator takes the last place
  return finish(dst, cchDst, needed, stored, overflow);
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int cchSrc, LPSTR dst, int cbDst,
                        LPCSTR defaultChar, BOOL* usedDefault) {
  if (!src || cchSrc < -1 || cbDst < 0 || (cbDst > 0 && !dst) || cchSrc == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (!isAnsi(codePage) && codePage != CP_UTF8) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // UTF-8 takes no default character, so asking for one fails.
  if (codePage == CP_UTF8 && (defaultChar || usedDefault)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const size_t n = cchSrc == -1 ? WStrLen(src) + 1 : static_cast<size_t>(cchSrc);
  const bool storing = cbDst > 0;
  const size_t cap = storing ? static_cast<size_t>(cbDst) : 0;
  size_t needed = 0, stored = 0;
  bool overflow = false;
  auto putBytes = [&](const char* b, size_t count) {
    needed += count;
    if (!storing || overflow) return;
    if (stored + count > cap) {
      overflow = true;
      return;
    }
    for (size_t i = 0; i < count; ++i) dst[stored++] = b[i];
  };
  if (isAnsi(codePage)) {
    const char replacement = defaultChar ? defaultChar[0] : '?';
    BOOL replaced = FALSE;
    for (size_t i = 0; i < n; ++i) {
      char b;
      // A code point above 0xFF has no Latin-1 byte. It becomes the default character's first
      // byte, or '?' when none is given.
      if (src[i] <= 0xFF) {
        b = static_cast<char>(src[i]);
      } else {
        b = replacement;
        replaced = TRUE;
      }
      putBytes(&b, 1);
    }
    if (usedDefault) *usedDefault = replaced;
  } else {
    pal::DecodeUtf16(src, n, [&](char32_t cp) {
      char b[4];
      pal::PutUtf8(b, cp);
      putBytes(b, pal::Utf8Bytes(cp));
    });
  }
  if (overflow && stored == cap) --stored;
  return finish(dst, cbDst, needed, stored, overflow);
}
