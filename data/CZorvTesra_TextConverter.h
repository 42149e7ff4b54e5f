// Text conversions of the response parser: the page document's UTF-8 bytes to wide text, and the
// percent-coding of the request parameters that the document carries.
#pragma once

#include <string>
#include <string_view>

#include "pal/types.h"

class CZorvTesra_TextConverter {
 public:
  // Decodes NUL-terminated UTF-8 into `dst` (`cbDst` bytes). One, two and three byte sequences
  // are decoded without further validation; a sequence cut short by the terminator ends the
  // text. Never reads past the source's NUL and always terminates the output when at least one
  // character fits. Returns the bytes written without the terminator.
  unsigned Utf8ToUnicode(const char* src, WCHAR* dst, unsigned cbDst) const;
  // The same for a source of `srcBytes` bytes that need not be terminated: decoding stops at a
  // NUL within them as it does at the terminator.
  unsigned Utf8ToUnicode(const char* src, size_t srcBytes, WCHAR* dst, unsigned cbDst) const;

  // "%41" -> 'A' for every '%' followed by two hexadecimal digits; everything else is kept.
  // Each decoded byte becomes one character (no UTF-8 joining); '+' stays '+'.
  std::u16string UrlDecode(std::u16string_view text) const;
  // The same, decoding `text` where it stands.
  void UrlDecodeInPlace(std::u16string& text) const;
  // The same for the `size` characters at `text`; returns the decoded length.
  size_t UrlDecodeInPlace(WCHAR* text, size_t size) const;

  // Letters and digits stay, any other character below 256 becomes "%XX", the rest stays.
  std::u16string UrlEncode(std::u16string_view text) const;
};
