// UTF-8 to wide text: the page document's bytes become wide text through this conversion. The
// source ends at its NUL and the destination has exactly the bytes the caller names (odd sizes,
// and sizes too small for even the terminator, included); nothing is read or written outside.
#include <cstring>
#include <memory>
#include <vector>

#include "CZorvTesra_TextConverter.h"
#include "fuzz_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks a destination size for the cut case; the rest is the text.
  const unsigned small = data[0];
  std::vector<char> src(data + 1, data + size);
  src.push_back('\0');
  const size_t textLength = std::strlen(src.data());
  // An exact-size source copy: a read past its NUL is caught.
  std::unique_ptr<char[]> exact(new char[textLength + 1]);
  std::memcpy(exact.get(), src.data(), textLength + 1);

  CZorvTesra_TextConverter converter;
  for (unsigned cb : {0u, 1u, 2u, 3u, small, static_cast<unsigned>(2 * textLength + 1),
                      static_cast<unsigned>(2 * textLength + 2)}) {
    // An exact-size destination; never a zero-length allocation the converter could be handed.
    std::unique_ptr<char16_t[]> dst(new char16_t[cb / 2 + 1]);
    for (unsigned i = 0; i <= cb / 2; ++i) dst[i] = u'#';
    const unsigned written = converter.Utf8ToUnicode(exact.get(), dst.get(), cb);
    fuzzutil::Check(written % 2 == 0, "odd byte count written");
    if (cb < 2) {
      fuzzutil::Check(written == 0, "wrote into a buffer without room for the terminator");
      continue;
    }
    fuzzutil::Check(written + 2 <= cb, "wrote past the destination");
    fuzzutil::Check(dst[written / 2] == u'\0', "output not terminated");
    fuzzutil::Check(written / 2 <= textLength, "more characters than source bytes");
  }
  return 0;
}
