// Decoders (PNG, JPEG, GIF): valid pictures, truncated and damaged data, oversized headers;
// bitmaps with premultiplied colour; scaled drawing with alpha. Fixtures are made here with the
// encoders of the same libraries.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>
#include <stdio.h>
#include <jpeglib.h>

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "gdi_test_util.h"
#include "pal/files.h"
#include "pal/picture.h"

using gdi_test::Canvas;
using Bytes = std::vector<uint8_t>;

namespace {

// Straight-alpha 0xAARRGGBB pixels to PNG bytes.
Bytes MakePng(int w, int h, const std::vector<uint32_t>& argb) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = w;
  image.height = h;
  image.format = PNG_FORMAT_BGRA;
  png_alloc_size_t size = 0;
  EXPECT_TRUE(png_image_write_get_memory_size(image, size, 0, argb.data(), 0, nullptr));
  Bytes out(size);
  EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, argb.data(), 0, nullptr));
  out.resize(size);
  return out;
}

Bytes MakeJpeg(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* mem = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &mem, &size);
  c.image_width = w;
  c.image_height = h;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 100, TRUE);
  jpeg_start_compress(&c, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(w) * 3);
  for (int x = 0; x < w; ++x) {
    row[x * 3] = r;
    row[x * 3 + 1] = g;
    row[x * 3 + 2] = b;
  }
  while (c.next_scanline < c.image_height) {
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&c, &p, 1);
  }
  jpeg_finish_compress(&c);
  Bytes out(mem, mem + size);
  jpeg_destroy_compress(&c);
  std::free(mem);
  return out;
}

int GifWrite(GifFileType* gif, const GifByteType* data, int n) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + n);
  return n;
}

// A w x h GIF whose pixels are palette indices; colour 0 red, 1 blue, 2 green, 3 white.
Bytes MakeGif(int w, int h, const std::vector<uint8_t>& indices, int transparent, bool interlace) {
  Bytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, GifWrite, &error);
  EXPECT_NE(gif, nullptr);
  GifColorType colors[4] = {{255, 0, 0}, {0, 0, 255}, {0, 255, 0}, {255, 255, 255}};
  ColorMapObject* map = GifMakeMapObject(4, colors);
  EGifSetGifVersion(gif, true);
  EXPECT_EQ(EGifPutScreenDesc(gif, w, h, 2, 0, map), GIF_OK);
  if (transparent >= 0) {
    GraphicsControlBlock gcb{};
    gcb.TransparentColor = transparent;
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext);
  }
  EXPECT_EQ(EGifPutImageDesc(gif, 0, 0, w, h, interlace, nullptr), GIF_OK);
  std::vector<GifPixelType> line(w);
  auto put = [&](int y) {
    for (int x = 0; x < w; ++x) line[x] = indices[y * w + x];
    EXPECT_EQ(EGifPutLine(gif, line.data(), w), GIF_OK);
  };
  if (interlace) {
    const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
    for (int p = 0; p < 4; ++p)
      for (int y = start[p]; y < h; y += step[p]) put(y);
  } else {
    for (int y = 0; y < h; ++y) put(y);
  }
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return out;
}

bool Decodes(const Bytes& b, PalPicture* pic) { return PalDecodePicture(b.data(), b.size(), pic); }

TEST(GdiPicture, PngKeepsAlphaAsPremultipliedColour) {
  // Opaque red, half green, transparent white, opaque blue / three more.
  const std::vector<uint32_t> px = {0xFFFF0000u, 0x8000FF00u, 0x00FFFFFFu,
                                    0xFF0000FFu, 0xFF123456u, 0x40FF8000u};
  Bytes png = MakePng(3, 2, px);
  EXPECT_EQ(PalSniffPicture(png.data(), png.size()), PalPictureFormat::Png);
  PalPicture pic;
  ASSERT_TRUE(Decodes(png, &pic));
  EXPECT_EQ(pic.width, 3);
  EXPECT_EQ(pic.height, 2);
  const std::vector<uint32_t> expected = {0xFFFF0000u, 0x80008000u, 0x00000000u,
                                          0xFF0000FFu, 0xFF123456u, 0x40402000u};
  EXPECT_EQ(pic.pixels, expected);
  EXPECT_FALSE(pic.opaque);

  // The bitmap carries the same pixels; a blit lays them over what is there by their alpha.
  HBITMAP bmp = PalCreateBitmapFromPicture(png.data(), png.size());
  ASSERT_NE(bmp, nullptr);
  BITMAP bm{};
  ASSERT_EQ(GetObject(bmp, sizeof bm, &bm), (int)sizeof bm);
  EXPECT_EQ(bm.bmWidth, 3);
  EXPECT_EQ(bm.bmHeight, 2);
  Canvas dst(3, 2, RGB(255, 255, 255));
  HDC mem = CreateCompatibleDC(dst.dc);
  HGDIOBJ old = SelectObject(mem, bmp);
  EXPECT_TRUE(BitBlt(dst.dc, 0, 0, 3, 2, mem, 0, 0, SRCCOPY));
  EXPECT_EQ(dst.Raw(2, 0), 0xFFFFFFFFu);  // transparent: the white below
  EXPECT_EQ(dst.Raw(1, 0), 0xFF7FFF7Fu);  // half green over white
  EXPECT_EQ(dst.Raw(0, 0), 0xFFFF0000u);  // opaque: the picture's own
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(bmp);
}

TEST(GdiPicture, JpegAndGifDecode) {
  Bytes jpg = MakeJpeg(16, 8, 200, 100, 50);
  EXPECT_EQ(PalSniffPicture(jpg.data(), jpg.size()), PalPictureFormat::Jpeg);
  PalPicture pic;
  ASSERT_TRUE(Decodes(jpg, &pic));
  EXPECT_EQ(pic.width, 16);
  EXPECT_EQ(pic.height, 8);
  EXPECT_TRUE(pic.opaque);
  const uint32_t p = pic.pixels[8 * 4 + 8];
  EXPECT_EQ(p >> 24, 0xFFu);
  EXPECT_NEAR(static_cast<int>(p >> 16 & 0xFF), 200, 3);
  EXPECT_NEAR(static_cast<int>(p >> 8 & 0xFF), 100, 3);
  EXPECT_NEAR(static_cast<int>(p & 0xFF), 50, 3);

  for (bool interlace : {false, true}) {
    // 3 x 9 so that every interlace pass has rows; index 3 is transparent.
    std::vector<uint8_t> idx;
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 3; ++x) idx.push_back(static_cast<uint8_t>((x + y) % 4));
    Bytes gif = MakeGif(3, 9, idx, 3, interlace);
    EXPECT_EQ(PalSniffPicture(gif.data(), gif.size()), PalPictureFormat::Gif);
    ASSERT_TRUE(Decodes(gif, &pic)) << interlace;
    ASSERT_EQ(pic.width, 3);
    ASSERT_EQ(pic.height, 9);
    const uint32_t colour[4] = {0xFFFF0000u, 0xFF0000FFu, 0xFF00FF00u, 0u};
    for (int i = 0; i < 27; ++i) EXPECT_EQ(pic.pixels[i], colour[idx[i]]) << i;
    EXPECT_FALSE(pic.opaque);
  }
}

TEST(GdiPicture, TruncatedOrDamagedDataFails) {
  std::vector<uint32_t> px(24 * 24);
  for (size_t i = 0; i < px.size(); ++i) px[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u);
  std::vector<uint8_t> idx(24 * 24);
  for (size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<uint8_t>(i * 7 % 4);
  struct Fixture {
    const char* name;
    Bytes bytes;
  } fixtures[] = {
      {"png", MakePng(24, 24, px)},
      {"jpeg", MakeJpeg(24, 24, 10, 20, 30)},
      {"gif", MakeGif(24, 24, idx, -1, false)},
  };
  PalPicture pic;
  for (const Fixture& f : fixtures) {
    ASSERT_TRUE(Decodes(f.bytes, &pic)) << f.name;
    // Cut anywhere from inside the header to just before the end.
    for (size_t keep : {size_t{4}, size_t{12}, f.bytes.size() / 3, f.bytes.size() / 2,
                        f.bytes.size() - 3}) {
      Bytes cut(f.bytes.begin(), f.bytes.begin() + static_cast<long>(keep));
      EXPECT_FALSE(Decodes(cut, &pic)) << f.name << " cut to " << keep;
      EXPECT_EQ(pic.width, 0);
      EXPECT_TRUE(pic.pixels.empty());
    }
  }
  // Damage in the middle of the compressed data of a PNG breaks its checksum.
  Bytes png = fixtures[0].bytes;
  png[png.size() / 2] ^= 0x5A;
  EXPECT_FALSE(Decodes(png, &pic));
  // Not a picture at all.
  const Bytes junk = {'h', 'e', 'l', 'l', 'o'};
  EXPECT_FALSE(Decodes(junk, &pic));
  EXPECT_FALSE(PalDecodePicture(nullptr, 0, &pic));
  EXPECT_EQ(PalCreateBitmapFromPicture(junk.data(), junk.size()), nullptr);
}

// Random damage anywhere in a valid file: each decode either succeeds with a whole picture of
// the declared size or fails; it never crashes (the sanitizer build watches the memory).
TEST(GdiPicture, RandomDamageNeverCrashes) {
  std::vector<uint32_t> px(20 * 12);
  for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint32_t>(i * 2246822519u);
  std::vector<uint8_t> idx(20 * 12);
  for (size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<uint8_t>(i * 5 % 4);
  const Bytes fixtures[] = {MakePng(20, 12, px), MakeJpeg(20, 12, 90, 40, 200),
                            MakeGif(20, 12, idx, 2, true)};
  std::mt19937 rng(20260212);
  PalPicture pic;
  for (const Bytes& f : fixtures) {
    for (int round = 0; round < 400; ++round) {
      Bytes b = f;
      const int flips = 1 + static_cast<int>(rng() % 4);
      for (int k = 0; k < flips; ++k) b[rng() % b.size()] = static_cast<uint8_t>(rng());
      if (Decodes(b, &pic)) {
        EXPECT_EQ(pic.pixels.size(), static_cast<size_t>(pic.width) * pic.height);
        EXPECT_LE(pic.width, kPalPictureMaxSide);
      } else {
        EXPECT_TRUE(pic.pixels.empty());
      }
    }
  }
}

TEST(GdiPicture, SizesAboveTheLimitAreRefused) {
  const int limit = kPalPictureMaxSide;
  PalPicture pic;
  EXPECT_TRUE(Decodes(MakePng(limit, 1, std::vector<uint32_t>(limit, 0xFF00FF00u)), &pic));
  EXPECT_EQ(pic.width, limit);
  EXPECT_FALSE(Decodes(MakePng(limit + 1, 1, std::vector<uint32_t>(limit + 1, 0xFF00FF00u)), &pic));
  EXPECT_FALSE(Decodes(MakePng(1, limit + 1, std::vector<uint32_t>(limit + 1, 0xFF00FF00u)), &pic));
  EXPECT_FALSE(Decodes(MakeJpeg(limit + 1, 8, 1, 2, 3), &pic));
  EXPECT_TRUE(Decodes(MakeJpeg(limit, 8, 1, 2, 3), &pic));

  // A GIF whose screen claims 60000 x 60000 (the rest of the file is tiny).
  Bytes gif = MakeGif(2, 2, {0, 1, 2, 0}, -1, false);
  gif[6] = 0x60;
  gif[7] = 0xEA;
  gif[8] = 0x60;
  gif[9] = 0xEA;
  EXPECT_FALSE(Decodes(gif, &pic));
  // A frame larger than the limit inside a small screen.
  Bytes frame = MakeGif(2, 2, {0, 1, 2, 0}, -1, false);
  for (size_t i = 13 + 12; i + 9 < frame.size(); ++i) {
    if (frame[i] == 0x2C) {  // image separator: patch the frame's width
      frame[i + 5] = 0xFF;
      frame[i + 6] = 0xFF;
      break;
    }
  }
  EXPECT_FALSE(Decodes(frame, &pic));
}

// A PNG chunk: length, type, data, CRC.
void PutChunk(Bytes& out, const char* type, const Bytes& data) {
  const uint32_t n = static_cast<uint32_t>(data.size());
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(n >> shift));
  Bytes body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  const uLong crc = crc32(0, body.data(), static_cast<uInt>(body.size()));
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(crc >> shift));
}

// An RGBA PNG of w x h declared pixels whose one deflate stream holds `rawBytes` bytes of
// filtered rows (zeros: transparent black), however many the rows need.
Bytes MakeRawPng(uint32_t w, uint32_t h, size_t rawBytes) {
  Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  Bytes ihdr;
  for (uint32_t v : {w, h})
    for (int shift = 24; shift >= 0; shift -= 8) ihdr.push_back(static_cast<uint8_t>(v >> shift));
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
  PutChunk(out, "IHDR", ihdr);
  z_stream z{};
  deflateInit(&z, 9);
  Bytes zeros(1 << 20, 0), packed(1 << 16);
  Bytes idat;
  for (size_t done = 0; done < rawBytes || z.avail_out == 0;) {
    const size_t chunk = std::min(zeros.size(), rawBytes - done);
    z.next_in = zeros.data();
    z.avail_in = static_cast<uInt>(chunk);
    done += chunk;
    const int flush = done < rawBytes ? Z_NO_FLUSH : Z_FINISH;
    do {
      z.next_out = packed.data();
      z.avail_out = static_cast<uInt>(packed.size());
      deflate(&z, flush);
      idat.insert(idat.end(), packed.data(), packed.data() + (packed.size() - z.avail_out));
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  PutChunk(out, "IDAT", idat);
  PutChunk(out, "IEND", {});
  return out;
}

TEST(GdiPicture, HugePicturesAreRefusedFromTheirDeclaredSize) {
  PalPicture pic;
  const auto start = std::chrono::steady_clock::now();
  // 4096 x 4096 declared, with little data behind the declaration.
  EXPECT_FALSE(Decodes(MakeRawPng(4096, 4096, 4096), &pic));
  Bytes progressive = MakeJpeg(8, 8, 10, 20, 30);
  for (size_t i = 2; i + 8 < progressive.size(); ++i) {
    if (progressive[i] == 0xFF && progressive[i + 1] == 0xC0) {  // frame header: patch the size
      progressive[i + 1] = 0xC2;
      progressive[i + 5] = progressive[i + 7] = 0x10;
      progressive[i + 6] = progressive[i + 8] = 0x00;
      break;
    }
  }
  EXPECT_FALSE(Decodes(progressive, &pic));
  Bytes gif = MakeGif(2, 2, {0, 1, 2, 0}, -1, false);
  gif[6] = gif[8] = 0x00;  // 4096 x 4096
  gif[7] = gif[9] = 0x10;
  EXPECT_FALSE(Decodes(gif, &pic));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));

  // The budget itself: 4096 x 1024 is taken, one row more is not.
  EXPECT_TRUE(Decodes(MakeRawPng(4096, 1024, 1024 * (1 + 4096 * 4)), &pic));
  EXPECT_FALSE(Decodes(MakeRawPng(4096, 1025, 1025 * (1 + 4096 * 4)), &pic));
}

TEST(GdiPicture, ImageDataAfterTheLastRowIsNotRead) {
  // Two rows of two pixels need 18 bytes; the stream goes on for 256 MiB of zeros.
  const Bytes png = MakeRawPng(2, 2, size_t{256} << 20);
  PalPicture pic;
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(Decodes(png, &pic));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
  EXPECT_EQ(pic.width, 2);
  EXPECT_EQ(pic.pixels, std::vector<uint32_t>(4, 0u));
}

TEST(GdiPicture, ScaledDrawingBlendsPremultipliedColour) {
  // Own size: the filter is the identity, then source-over.
  PalPicture pic;
  pic.width = 2;
  pic.height = 1;
  pic.pixels = {0xFFFF0000u, 0x80008000u};
  Canvas c(4, 2, RGB(255, 255, 255));
  EXPECT_TRUE(PalDrawPicture(c.dc, RECT{0, 0, 2, 1}, pic));
  EXPECT_EQ(c.Raw(0, 0), 0xFFFF0000u);
  EXPECT_EQ(c.Raw(1, 0), 0xFF7FFF7Fu);
  EXPECT_EQ(c.Raw(2, 0), 0xFFFFFFFFu);

  // Doubling: outer pixels clamp to the edge, inner ones mix 3:1.
  Canvas d(4, 1);
  pic.pixels = {0xFF000000u, 0xFFFFFFFFu};
  EXPECT_TRUE(PalDrawPicture(d.dc, RECT{0, 0, 4, 1}, pic));
  EXPECT_EQ(d.Raw(0, 0), 0xFF000000u);
  EXPECT_EQ(d.Raw(1, 0), 0xFF404040u);
  EXPECT_EQ(d.Raw(2, 0), 0xFFBFBFBFu);
  EXPECT_EQ(d.Raw(3, 0), 0xFFFFFFFFu);

  // Partly outside the surface and the clip: only the visible part changes.
  Canvas e(3, 3, RGB(0, 0, 255));
  IntersectClipRect(e.dc, 0, 0, 3, 2);
  pic.pixels = {0xFFFF0000u, 0xFFFF0000u};
  EXPECT_TRUE(PalDrawPicture(e.dc, RECT{-100, 1, 2, 1000}, pic));
  EXPECT_EQ(e.Map(), "BBB|RRB|BBB");
  EXPECT_TRUE(PalDrawPicture(e.dc, RECT{5, 5, 5, 9}, pic));  // empty rectangle

  // Own size, partly off the surface: each visible pixel is its own source pixel.
  PalPicture grid;
  grid.width = 3;
  grid.height = 2;
  grid.pixels = {0xFF000001u, 0xFF000002u, 0xFF000003u, 0xFF000004u, 0xFF000005u, 0xFF000006u};
  Canvas f(2, 2, RGB(0, 0, 0));
  EXPECT_TRUE(PalDrawPicture(f.dc, RECT{-1, -1, 2, 1}, grid));
  EXPECT_EQ(f.Raw(0, 0), 0xFF000005u);
  EXPECT_EQ(f.Raw(1, 0), 0xFF000006u);
  EXPECT_EQ(f.Raw(0, 1), 0xFF000000u);
}

TEST(GdiPicture, SavedSurfaceReadsBackExactly) {
  PalSurfaceRef s = PalCreateSurface(3, 2, 0xFF06192Du);
  s->row(0)[1] = 0xFFFF00FFu;
  s->row(1)[2] = 0xFFFADDBFu;
  const std::string path =
      (std::filesystem::temp_directory_path() / ("zorv-gdi-save-" + std::to_string(::getpid()) + ".png"))
          .string();
  ASSERT_TRUE(PalSaveSurfacePng(*s, path.c_str()));
  std::ifstream in(path, std::ios::binary);
  Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(path);
  PalPicture pic;
  ASSERT_TRUE(Decodes(bytes, &pic));
  EXPECT_EQ(pic.pixels, std::vector<uint32_t>(s->pixels(), s->pixels() + 6));
  EXPECT_FALSE(PalSaveSurfacePng(*s, "/nonexistent-folder/x.png"));
}

TEST(GdiPicture, FilesByDevicePath) {
  namespace fs = std::filesystem;
  fs::path root = fs::temp_directory_path() / ("zorv-gdi-pic-" + std::to_string(::getpid()));
  fs::create_directories(root / "Temp");
  PalSetDeviceRoot(root.c_str());
  Bytes png = MakePng(2, 3, std::vector<uint32_t>(6, 0xFF336699u));
  std::ofstream(root / "Temp" / "a.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  std::ofstream(root / "Temp" / "bad.png", std::ios::binary).write("\x89PNG\r\n\x1a\n", 8);

  HBITMAP b = PalCreateBitmapFromPictureFile(u"\\Temp\\A.PNG");
  ASSERT_NE(b, nullptr);
  BITMAP bm{};
  GetObject(b, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 2);
  EXPECT_EQ(bm.bmHeight, 3);
  DeleteObject(b);
  EXPECT_EQ(PalCreateBitmapFromPictureFile(u"\\Temp\\bad.png"), nullptr);
  EXPECT_EQ(PalCreateBitmapFromPictureFile(u"\\Temp\\missing.png"), nullptr);
  EXPECT_EQ(PalCreateBitmapFromPictureFile(u"\\..\\..\\etc\\passwd"), nullptr);
  EXPECT_EQ(PalCreateBitmapFromPictureFile(nullptr), nullptr);
  PalSetDeviceRoot(nullptr);
  fs::remove_all(root);
}

}  // namespace
