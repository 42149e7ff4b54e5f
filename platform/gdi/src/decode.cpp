// PNG (libpng), JPEG (libjpeg-turbo) and GIF (giflib) decoding from memory.
//
// Every decoder checks the declared size against kPalPictureMaxSide and kPalPictureMaxPixels
// before it allocates, and treats any error of the library (a truncated stream, a bad checksum,
// corrupt entropy data, and for JPEG any warning) as a failed decode: a picture is either whole
// or absent.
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

// Both sides within bounds and the whole picture within the pixel budget, checked from the
// declared size before anything is allocated or decoded.
bool PixelsOk(uint64_t w, uint64_t h) { return SideOk(w, h) && w * h <= kPalPictureMaxPixels; }

uint32_t Premultiply(uint32_t p) {
  const uint32_t a = p >> 24;
  if (a == 255) return p;
  if (a == 0) return 0;
  uint32_t out = a << 24;
  for (int shift = 0; shift < 24; shift += 8) out |= ((((p >> shift) & 0xFF) * a + 127) / 255) << shift;
  return out;
}

// ---- PNG ------------------------------------------------------------------------------------------
// The row-by-row API, so that reading stops after the last row: image data beyond it (which a
// hostile file can make inflate to gigabytes) is never inflated, and neither are its checksums.

struct PngSource {
  const uint8_t* data;
  size_t size;
  size_t pos;
  png_uint_32 height = 0;  // set once the header is read
  bool interlaced = false;
  bool rowsComplete = false;
};

void PngRead(png_structp png, png_bytep buffer, size_t count) {
  auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
  // Once the last row (of the last pass) is in, libpng goes on inflating whatever image data
  // follows, only to find the stream's end; that reading is cut short here.
  if (src->height > 0 && (src->interlaced ? png_get_current_pass_number(png) >= 7
                                          : png_get_current_row_number(png) >= src->height)) {
    src->rowsComplete = true;
    png_error(png, "rows complete");
  }
  if (count > src->size - src->pos) png_error(png, "truncated");
  std::memcpy(buffer, src->data + src->pos, count);
  src->pos += count;
}
[[noreturn]] void PngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngWarning(png_structp, png_const_charp) {}  // a warning leaves a usable picture

// libpng stops reading once the pixels are in, so a file cut inside its closing chunk would
// pass; a whole file ends with the IEND chunk (possibly followed by junk some tools append).
bool HasPngEnd(const uint8_t* data, size_t size) {
  static const uint8_t kEnd[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
  if (size < 8 + sizeof kEnd) return false;
  for (size_t i = size - sizeof kEnd + 1; i-- > 8;)
    if (std::memcmp(data + i, kEnd, sizeof kEnd) == 0) return true;
  return false;
}

// Only trivially destructible locals live in this frame (libpng leaves by longjmp); `out` and
// `rows` belong to the caller.
bool ReadPng(png_structp png, png_infop info, PngSource* src, PalPicture* out, std::vector<png_bytep>* rows) {
  if (setjmp(png_jmpbuf(png))) return src->rowsComplete;
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  if (!PixelsOk(width, height)) return false;
  src->interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
  const int colour = png_get_color_type(png, info);
  // Bytes B G R A: a little-endian 0xAARRGGBB word, opaque where the file has no alpha.
  png_set_expand(png);
  png_set_strip_16(png);
  if (!(colour & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
  png_set_bgr(png);
  if (!(colour & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) return false;
  out->width = static_cast<int>(width);
  out->height = static_cast<int>(height);
  out->pixels.assign(static_cast<size_t>(width) * height, 0);
  rows->resize(height);
  for (png_uint_32 y = 0; y < height; ++y)
    (*rows)[y] = reinterpret_cast<png_bytep>(out->pixels.data() + static_cast<size_t>(y) * width);
  src->height = height;
  png_read_image(png, rows->data());
  return true;
}

bool DecodePng(const uint8_t* data, size_t size, PalPicture* out) {
  if (!HasPngEnd(data, size)) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  PngSource src{data, size, 0};
  png_set_read_fn(png, &src, PngRead);
  png_set_user_limits(png, kPalPictureMaxSide, kPalPictureMaxSide);
  // Text and profile chunks are inflated too; none of them needs more than this.
  png_set_chunk_malloc_max(png, 1u << 20);
  png_set_chunk_cache_max(png, 256);
  std::vector<png_bytep> rows;
  const bool ok = ReadPng(png, info, &src, out, &rows);
  png_destroy_read_struct(&png, &info, nullptr);
  return ok;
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
  // A progressive picture keeps all its coefficients while it is read; the budget bounds them.
  cinfo.mem->max_memory_to_use = 64L * 1024 * 1024;
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK ||
      !PixelsOk(cinfo.image_width, cinfo.image_height)) {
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
// The first image of a GIF into `out` (the screen's size, transparent where the image does not
// reach), with `transparent` the colour index that stays clear (-1: none).
bool DecodeGifImage(GifFileType* gif, int transparent, PalPicture* out) {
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

bool DecodeGif(const uint8_t* data, size_t size, PalPicture* out) {
  GifSource src{data, size, 0};
  int error = 0;
  GifCloser closer{DGifOpen(&src, GifRead, &error)};
  GifFileType* gif = closer.gif;
  if (!gif || !PixelsOk(static_cast<uint64_t>(gif->SWidth), static_cast<uint64_t>(gif->SHeight)))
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
    return DecodeGifImage(gif, transparent, out);
  }
}

// The whole device file, opened beneath the device root like every other device file.
bool ReadDeviceFile(LPCWSTR devicePath, std::vector<uint8_t>* bytes) {
  HANDLE f = CreateFile(devicePath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                        nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD high = 0;
  const DWORD size = GetFileSize(f, &high);
  bool ok = false;
  if (size != INVALID_FILE_SIZE && high == 0 && size > 0 && size <= kPalPictureMaxFileBytes) {
    bytes->resize(size);
    DWORD got = 0;
    ok = ReadFile(f, bytes->data(), size, &got, nullptr) && got == size;
  }
  CloseHandle(f);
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
  uint32_t all = 0xFF000000u;
  for (uint32_t& p : out->pixels) {
    all &= p;
    p = Premultiply(p);
  }
  out->opaque = (all >> 24) == 0xFF;
  return true;
}

bool PalDecodePictureFile(LPCWSTR devicePath, PalPicture* out) {
  if (out) *out = PalPicture{};
  std::vector<uint8_t> bytes;
  if (!out || !devicePath || !ReadDeviceFile(devicePath, &bytes)) return false;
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
