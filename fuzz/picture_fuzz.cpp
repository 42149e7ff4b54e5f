// The picture decoders (attachments are pictures the server sends). One executable per format:
// the input's first bytes are overwritten with that format's signature, so every run reaches the
// decoder the target is named for. A decode either fails with nothing kept, or gives a picture
// within the size limits whose pixels are premultiplied.
#include <algorithm>
#include <cstring>
#include <vector>

#include "fuzz_util.h"
#include "pal/picture.h"

namespace {

#if defined(ZORV_FUZZ_PICTURE_PNG)
const uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
#elif defined(ZORV_FUZZ_PICTURE_JPEG)
const uint8_t kSignature[] = {0xFF, 0xD8, 0xFF};
#elif defined(ZORV_FUZZ_PICTURE_GIF)
const uint8_t kSignature[] = {'G', 'I', 'F', '8', '9', 'a'};
#else
#error "pick a picture format"
#endif

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1024 * 1024) return 0;  // a larger picture only costs time, not coverage
  std::vector<uint8_t> bytes(data, data + size);
  const size_t n = std::min(sizeof kSignature, bytes.size());
  if (n > 0) std::memcpy(bytes.data(), kSignature, n);
#if defined(ZORV_FUZZ_PICTURE_GIF)
  if (size > 4 && (data[4] == '7')) bytes[4] = '7';  // GIF87a as well
#endif

  PalPicture picture;
  picture.width = 7;
  picture.pixels.assign(3, 1);
  const bool ok = PalDecodePicture(bytes.data(), bytes.size(), &picture);
  if (!ok) {
    fuzzutil::Check(picture.width == 0 && picture.height == 0 && picture.pixels.empty(),
                    "a failed decode left a picture behind");
    return 0;
  }
  fuzzutil::Check(picture.width >= 1 && picture.height >= 1 && picture.width <= kPalPictureMaxSide &&
                      picture.height <= kPalPictureMaxSide,
                  "picture size out of bounds");
  fuzzutil::Check(picture.pixels.size() == static_cast<size_t>(picture.width) * picture.height,
                  "pixel count differs from the size");
  for (uint32_t p : picture.pixels) {
    const uint32_t a = p >> 24;
    fuzzutil::Check(((p >> 16) & 0xFF) <= a && ((p >> 8) & 0xFF) <= a && (p & 0xFF) <= a,
                    "colour above alpha (not premultiplied)");
  }
  return 0;
}
