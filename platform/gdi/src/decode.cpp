// PNG (libpng), JPEG (libjpeg-turbo) and GIF (giflib) decoding from memory.
//
// Every decoder checks the declared size against kPalPictureMaxSide before it allocates, and
// treats any error or warning of the library (a truncated stream, a bad checksum, corrupt
// entropy data) as a failed decode: a picture is either whole or absent.
#include <gif_lib.h>
#include <png.h>
#include <stdio.h>  // jpeglib.h needs FILE
#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>

#include "gdi_internal.h"
#include "pal/files.h"
#include "pal/picture.h"

namespace {

bool SideOk(uint64_t w, uint64_t h) {
  return w >= 1 && h >= 1 && w <= static_cast<uint64_t>(kPalPictureMaxSide) &&
         h <= static_cast<uint64_t>(kPalPictureMaxSide);
}

uint32_t Premultiply(uint32_t p) {
  const uint32_t a = p >> 24;
  if (a == 255) return p;
  if (a == 0) return 0;
  uint32_t out = a << 24;
  for (int shift = 0; shift < 24; shift += 8) out |= ((((p >> shift) & 0xFF) * a + 127) / 255) << shift;
  return out;
}

// ---- PNG ------------------------------------------------------------------------------------------
// The simplified API keeps libpng's longjmp inside the library and reports failure by result.

// libpng stops reading once the pixels are in, so a file cut inside its closing chunk would
// pass; a whole file ends with the IEND chunk (possibly followed by junk some tools append).
bool HasPngEnd(const uint8_t* data, size_t size) {
  static const uint8_t kEnd[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
  if (size < 8 + sizeof kEnd) return false;
  for (size_t i = size - sizeof kEnd + 1; i-- > 8;)
    if (std::memcmp(data + i, kEnd, sizeof kEnd) == 0) return true;
  return false;
}

bool DecodePng(const uint8_t* data, size_t size, PalPicture* out) {
  if (!HasPngEnd(data, size)) return false;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) return false;
  if (!SideOk(image.width, image.height)) {
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_BGRA;  // bytes B G R A: a little-endian 0xAARRGGBB word
  out->width = static_cast<int>(image.width);
  out->height = static_cast<int>(image.height);
  out->pixels.assign(static_cast<size_t>(out->width) * out->height, 0);
  if (!png_image_finish_read(&image, nullptr, out->pixels.data(), 0, nullptr) ||
      (image.warning_or_error & 3) > 1) {
    png_image_free(&image);
    return false;
  }
  png_image_free(&image);
  return true;
}

// ---- JPEG -----------------------------------------------------------------------------------------

struct JpegError {
  jpeg_error_mgr mgr;
  jmp_buf jump;
};

[[noreturn]] void JpegErrorExit(j_common_ptr cinfo) {
  longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}
void JpegSilent(j_common_ptr) {}

// A progressive stream with thousands of tiny scans costs a full pass each; real pictures have
// a dozen or so.
constexpr int kMaxJpegScans = 256;
void JpegProgress(j_common_ptr cinfo) {
  if (cinfo->is_decompressor &&
      reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxJpegScans)
    JpegErrorExit(cinfo);
}

// Only trivially destructible locals live in this frame, so the longjmp from the error
// handler skips no destructor. `out` belongs to the caller.
bool DecodeJpeg(const uint8_t* data, size_t size, PalPicture* out) {
  jpeg_decompress_struct cinfo;
  JpegError err;
  jpeg_progress_mgr progress;
  std::memset(&cinfo, 0, sizeof cinfo);
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegErrorExit;
  err.mgr.output_message = JpegSilent;
  progress.progress_monitor = JpegProgress;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  cinfo.progress = &progress;
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK ||
      !SideOk(cinfo.image_width, cinfo.image_height)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  cinfo.out_color_space = JCS_EXT_BGRA;  // alpha filled with 0xFF
  jpeg_start_decompress(&cinfo);
  if (cinfo.output_components != 4 || cinfo.output_width != cinfo.image_width) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  out->width = static_cast<int>(cinfo.output_width);
  out->height = static_cast<int>(cinfo.output_height);
  out->pixels.assign(static_cast<size_t>(out->width) * out->height, 0);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = reinterpret_cast<JSAMPROW>(out->pixels.data() +
                                              static_cast<size_t>(cinfo.output_scanline) * out->width);
    if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) break;
  }
  const bool whole = cinfo.output_scanline == cinfo.output_height;
  if (whole) jpeg_finish_decompress(&cinfo);
  // A truncated or corrupt stream is only a warning to libjpeg (it pads with grey); here it is
  // damage.
  const bool clean = whole && err.mgr.num_warnings == 0;
  jpeg_destroy_decompress(&cinfo);
  return clean;
}

// ---- GIF ------------------------------------------------------------------------------------------

struct GifSource {
  const uint8_t* data;
  size_t size;
  size_t pos;
};

int GifRead(GifFileType* gif, GifByteType* buffer, int count) {
  auto* src = static_cast<GifSource*>(gif->UserData);
  if (count <= 0) return 0;
  size_t n = std::min<size_t>(static_cast<size_t>(count), src->size - src->pos);
  std::memcpy(buffer, src->data + src->pos, n);
  src->pos += n;
  return static_cast<int>(n);
}

struct GifCloser {
  GifFileType* gif;
  ~GifCloser() {
    int error = 0;
    if (gif) DGifCloseFile(gif, &error);
  }
};

// The first frame, composed onto the logical screen (transparent where the frame is not).
bool DecodeGif(const uint8_t* data, size_t size, PalPicture* out) {
  GifSource src{data, size, 0};
  int error = 0;
  GifCloser closer{DGifOpen(&src, GifRead, &error)};
  GifFileType* gif = closer.gif;
  if (!gif || !SideOk(static_cast<uint64_t>(gif->SWidth), static_cast<uint64_t>(gif->SHeight)))
    return false;
  int transparent = -1;
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) return false;
    if (type == TERMINATE_RECORD_TYPE) return false;  // no image at all
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* ext = nullptr;
      if (DGifGetExtension(gif, &code, &ext) == GIF_ERROR) return false;
      if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4)
        transparent = (ext[1] & 1) ? ext[4] : -1;
      while (ext) {
        if (DGifGetExtensionNext(gif, &ext) == GIF_ERROR) return false;
      }
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) return false;
    if (DGifGetImageDesc(gif) == GIF_ERROR) return false;
    const GifImageDesc& d = gif->Image;
    if (d.Left < 0 || d.Top < 0 || !SideOk(static_cast<uint64_t>(d.Width), static_cast<uint64_t>(d.Height)))
      return false;
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    if (!map || !map->Colors || map->ColorCount <= 0) return false;
    out->width = gif->SWidth;
    out->height = gif->SHeight;
    out->pixels.assign(static_cast<size_t>(out->width) * out->height, 0);
    std::vector<GifPixelType> line(static_cast<size_t>(d.Width));
    auto putRow = [&](int y) -> bool {
      if (DGifGetLine(gif, line.data(), d.Width) == GIF_ERROR) return false;
      const int sy = d.Top + y;
      if (sy >= out->height) return true;
      uint32_t* row = out->pixels.data() + static_cast<size_t>(sy) * out->width;
      for (int x = 0; x < d.Width && d.Left + x < out->width; ++x) {
        const int index = line[static_cast<size_t>(x)];
        if (index == transparent) continue;
        if (index >= map->ColorCount) return false;
        const GifColorType& c = map->Colors[index];
        row[d.Left + x] = 0xFF000000u | static_cast<uint32_t>(c.Red) << 16 |
                          static_cast<uint32_t>(c.Green) << 8 | c.Blue;
      }
      return true;
    };
    if (d.Interlace) {
      static const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass)
        for (int y = start[pass]; y < d.Height; y += step[pass])
          if (!putRow(y)) return false;
    } else {
      for (int y = 0; y < d.Height; ++y)
        if (!putRow(y)) return false;
    }
    return true;
  }
}

bool ReadHostFile(const std::string& path, std::vector<uint8_t>* bytes) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  bool ok = false;
  if (std::fseek(f, 0, SEEK_END) == 0) {
    long n = std::ftell(f);
    if (n > 0 && static_cast<size_t>(n) <= kPalPictureMaxFileBytes && std::fseek(f, 0, SEEK_SET) == 0) {
      bytes->resize(static_cast<size_t>(n));
      ok = std::fread(bytes->data(), 1, bytes->size(), f) == bytes->size();
    }
  }
  std::fclose(f);
  return ok;
}

}  // namespace

PalPictureFormat PalSniffPicture(const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  if (!p) return PalPictureFormat::Unknown;
  if (size >= 8 && std::memcmp(p, "\x89PNG\r\n\x1a\n", 8) == 0) return PalPictureFormat::Png;
  if (size >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF) return PalPictureFormat::Jpeg;
  if (size >= 6 && (std::memcmp(p, "GIF87a", 6) == 0 || std::memcmp(p, "GIF89a", 6) == 0))
    return PalPictureFormat::Gif;
  return PalPictureFormat::Unknown;
}

bool PalDecodePicture(const void* data, size_t size, PalPicture* out) {
  if (!out) return false;
  *out = PalPicture{};
  const auto* bytes = static_cast<const uint8_t*>(data);
  bool ok = false;
  try {
    switch (PalSniffPicture(data, size)) {
      case PalPictureFormat::Png: ok = DecodePng(bytes, size, out); break;
      case PalPictureFormat::Jpeg: ok = DecodeJpeg(bytes, size, out); break;
      case PalPictureFormat::Gif: ok = DecodeGif(bytes, size, out); break;
      case PalPictureFormat::Unknown: ok = false; break;
    }
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  if (!ok) {
    *out = PalPicture{};
    return false;
  }
  for (uint32_t& p : out->pixels) p = Premultiply(p);
  return true;
}

bool PalDecodePictureFile(LPCWSTR devicePath, PalPicture* out) {
  if (out) *out = PalPicture{};
  std::string host;
  std::vector<uint8_t> bytes;
  if (!out || !devicePath || !PalMapDevicePath(devicePath, host) || !ReadHostFile(host, &bytes))
    return false;
  return PalDecodePicture(bytes.data(), bytes.size(), out);
}

HBITMAP PalCreateBitmapFromPicture(const void* data, size_t size) {
  PalPicture pic;
  if (!PalDecodePicture(data, size, &pic)) return nullptr;
  return PalCreateBitmapFromPixels(pic.width, pic.height, pic.pixels.data());
}

HBITMAP PalCreateBitmapFromPictureFile(LPCWSTR devicePath) {
  PalPicture pic;
  if (!PalDecodePictureFile(devicePath, &pic)) return nullptr;
  return PalCreateBitmapFromPixels(pic.width, pic.height, pic.pixels.data());
}
