// Strict UTF-8 and UTF-16 decoding shared by the string and code-page functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pal {

constexpr char32_t kReplacement = 0xFFFD;

// Calls emit(code point) for each character of the bytes. Overlong forms, surrogates, values
// above U+10FFFF and cut sequences each give one U+FFFD for the longest invalid prefix.
template <typename Emit>
void DecodeUtf8(const uint8_t* s, size_t n, Emit&& emit) {
  size_t i = 0;
  while (i < n) {
    const uint8_t b = s[i];
    if (b < 0x80) {
      emit(static_cast<char32_t>(b));
      ++i;
      continue;
    }
    size_t need;
    char32_t cp;
    uint8_t lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
      need = 1;
      cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      need = 2;
      cp = b & 0x0F;
      if (b == 0xE0) lo = 0xA0;
      if (b == 0xED) hi = 0x9F;  // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
      need = 3;
      cp = b & 0x07;
      if (b == 0xF0) lo = 0x90;
      if (b == 0xF4) hi = 0x8F;
    } else {
      emit(kReplacement);
      ++i;
      continue;
    }
    size_t k = 1;
    bool ok = true;
    for (; k <= need; ++k) {
      if (i + k >= n) {
        ok = false;
        break;
      }
      const uint8_t c = s[i + k];
      const uint8_t l = (k == 1) ? lo : 0x80, h = (k == 1) ? hi : 0xBF;
      if (c < l || c > h) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (c & 0x3F);
    }
    if (ok) {
      emit(cp);
      i += need + 1;
    } else {
      emit(kReplacement);
      i += k;  // skip the lead byte and the valid continuation bytes seen so far
    }
  }
}

// Calls emit(code point) for each character of UTF-16 text; unpaired surrogates give U+FFFD.
template <typename Emit>
void DecodeUtf16(const char16_t* s, size_t n, Emit&& emit) {
  for (size_t i = 0; i < n; ++i) {
    const char16_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      emit(0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (s[i + 1] - 0xDC00));
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      emit(kReplacement);
    } else {
      emit(static_cast<char32_t>(c));
    }
  }
}

inline size_t Utf16Units(char32_t cp) { return cp >= 0x10000 ? 2 : 1; }

inline size_t Utf8Bytes(char32_t cp) {
  return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
}

// Writes the UTF-16 form of cp to out (Utf16Units(cp) units).
inline void PutUtf16(char16_t* out, char32_t cp) {
  if (cp >= 0x10000) {
    cp -= 0x10000;
    out[0] = static_cast<char16_t>(0xD800 + (cp >> 10));
    out[1] = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  } else {
    out[0] = static_cast<char16_t>(cp);
  }
}

// Writes the UTF-8 form of cp to out (Utf8Bytes(cp) bytes).
inline void PutUtf8(char* out, char32_t cp) {
  if (cp < 0x80) {
    out[0] = static_cast<char>(cp);
  } else if (cp < 0x800) {
    out[0] = static_cast<char>(0xC0 | (cp >> 6));
    out[1] = static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (cp >> 12));
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out[0] = static_cast<char>(0xF0 | (cp >> 18));
    out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (cp & 0x3F));
  }
}

inline void AppendUtf16(std::u16string& out, char32_t cp) {
  char16_t buf[2];
  PutUtf16(buf, cp);
  out.append(buf, Utf16Units(cp));
}

inline void AppendUtf8(std::string& out, char32_t cp) {
  char buf[4];
  PutUtf8(buf, cp);
  out.append(buf, Utf8Bytes(cp));
}

}  // namespace pal
