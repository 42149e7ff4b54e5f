// Percent-coding of request parameters that page documents carry. Decoding never grows the text,
// and decoding what was encoded gives back the text.
#include <string>

#include "CZorvTesra_TextConverter.h"
#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Pairs of bytes are wide characters (surrogate halves and NULs included).
  std::u16string text;
  for (size_t i = 0; i + 1 < size; i += 2) text.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
  // And each byte alone as a character, as query text read from a page usually is.
  std::u16string narrow(data, data + size);

  CZorvTesra_TextConverter converter;
  for (const std::u16string& t : {text, narrow}) {
    const std::u16string decoded = converter.UrlDecode(t);
    fuzzutil::Check(decoded.size() <= t.size(), "decoding made the text longer");
    const std::u16string encoded = converter.UrlEncode(t);
    fuzzutil::Check(converter.UrlDecode(encoded) == t, "decode(encode(text)) differs from the text");
  }
  return 0;
}
