// Picture decoding (PNG, JPEG, GIF) and drawing of decoded pictures.
//
// Input is untrusted (server attachments, files): sizes above kPalPictureMaxSide, truncated or
// damaged data and unknown formats all give `false` / null, never a crash or a partial picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pal/gdi.h"

constexpr int kPalPictureMaxSide = 4096;
// Four times the screen's pixels and more: no picture the program shows comes near it, while a
// file that declares a huge picture is refused before it costs time or memory.
constexpr uint64_t kPalPictureMaxPixels = 2048u * 2048u;
constexpr size_t kPalPictureMaxFileBytes = 32u * 1024 * 1024;

enum class PalPictureFormat { Unknown, Png, Jpeg, Gif };

// A decoded picture: rows top-down, stride == width, 0xAARRGGBB with premultiplied colour
// (fully transparent pixels are 0, that is black).
struct PalPicture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  // Every pixel has alpha 255: the decoder notes it as it premultiplies, so whoever makes
  // bitmaps of a kept picture need not look at its pixels again.
  bool opaque = false;
};

// From the signature: PNG 89 50 4E 47, JPEG FF D8 FF, GIF "GIF87a"/"GIF89a".
PalPictureFormat PalSniffPicture(const void* data, size_t size);

// Decodes a whole picture (the first frame of a GIF). On failure `out` is left empty.
bool PalDecodePicture(const void* data, size_t size, PalPicture* out);
// The same for a file given by device path (files larger than kPalPictureMaxFileBytes fail).
bool PalDecodePictureFile(LPCWSTR devicePath, PalPicture* out);

// A 32-bit bitmap of the picture's premultiplied pixels, or null. Where the picture has
// transparent parts, blits lay it over their destination by its alpha, so those parts leave the
// destination as it was (PalCreateBitmapFromPixels).
HBITMAP PalCreateBitmapFromPicture(const void* data, size_t size);
HBITMAP PalCreateBitmapFromPictureFile(LPCWSTR devicePath);

// Draws the whole picture scaled into `dst` (bilinear on premultiplied colour), composited
// source-over onto the DC's surface and clipped to the DC. The result is opaque.
bool PalDrawPicture(HDC dc, const RECT& dst, const PalPicture& picture);
