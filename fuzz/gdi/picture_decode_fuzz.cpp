// Picture bytes from the network: decode as PNG, JPEG or GIF, and draw whatever decoded.
#include <cstdint>
#include <cstdlib>

#include "pal/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PalPicture pic;
  if (PalDecodePicture(data, size, &pic)) {
    if (pic.pixels.size() != static_cast<size_t>(pic.width) * pic.height) std::abort();
    static HDC dc = [] {
      HDC d = CreateCompatibleDC(nullptr);
      SelectObject(d, CreateCompatibleBitmap(d, 64, 64));
      return d;
    }();
    PalDrawPicture(dc, RECT{-3, 5, 70, 40}, pic);
  }
  return 0;
}
