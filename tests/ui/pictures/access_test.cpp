// Picture access through the library holder, the shell's picture loaders and the drawing helpers,
// against the real ZorvTesraImage.dll beside the test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "CImageLibrary.h"
#include "DrawHelpers.h"
#include "ProcessState.h"
#include "artkit.h"
#include "pal/com.h"
#include "pal/files.h"
#include "pal/gdi.h"
#include "pal/keptpictures.h"
#include "pal/module.h"
#include "pal/picture.h"
#include "pal/shellops.h"

namespace {

constexpr uint32_t kBackground = 0xFF204060;  // opaque, in no picture

// A memory DC over a fresh bitmap filled with kBackground.
class Canvas {
 public:
  Canvas(int w, int h) : w_(w), h_(h) {
    std::vector<uint32_t> fill(size_t(w) * size_t(h), kBackground);
    bitmap_ = PalCreateBitmapFromPixels(w, h, fill.data());
    dc_ = CreateCompatibleDC(nullptr);
    old_ = SelectObject(dc_, bitmap_);
  }
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
    DeleteObject(bitmap_);
  }
  HDC dc() const { return dc_; }
  uint32_t At(int x, int y) const { return PalGetBitmapSurface(bitmap_)->row(y)[x] & 0xFFFFFFu; }
  bool Untouched() const {
    auto s = PalGetBitmapSurface(bitmap_);
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x)
        if (s->row(y)[x] != kBackground) return false;
    return true;
  }
  // True when the w x h block at (x, y) shows the bitmap's top-left block laid over the
  // background: its colour where it is opaque, the background where it is transparent (pixels in
  // between are not compared).
  bool Shows(HBITMAP bm, int x, int y, int w, int h) const {
    auto src = PalGetBitmapSurface(bm);
    for (int yy = 0; yy < h; ++yy)
      for (int xx = 0; xx < w; ++xx) {
        const uint32_t p = src->row(yy)[xx], alpha = p >> 24;
        if (alpha == 0xFF && At(x + xx, y + yy) != (p & 0xFFFFFFu)) return false;
        if (alpha == 0 && At(x + xx, y + yy) != (kBackground & 0xFFFFFFu)) return false;
      }
    return true;
  }

 private:
  int w_, h_;
  HBITMAP bitmap_;
  HDC dc_;
  HGDIOBJ old_;
};

SIZE BitmapSize(HBITMAP bm) {
  BITMAP info = {};
  if (GetObject(bm, sizeof info, &info) != int(sizeof info)) return SIZE{0, 0};
  return SIZE{info.bmWidth, info.bmHeight};
}

class PictureAccess : public ::testing::Test {
 protected:
  void SetUp() override {
    CoInitializeEx(nullptr, 0);
    g_pImageLibrary = new CImageLibrary();
    ASSERT_NE(g_pImageLibrary->GetModule(), nullptr);
  }
  void TearDown() override {
    delete g_pImageLibrary;
    g_pImageLibrary = nullptr;
    CoUninitialize();
  }
  CImageLibrary& lib() { return *g_pImageLibrary; }
};

TEST(ProcessState, StartsIdleWithNoPageAndNoLibrary) {
  EXPECT_EQ(g_bBusy, 0);
  EXPECT_EQ(g_szCurrentAid[0], u'\0');
  EXPECT_EQ(g_hInstance, nullptr);
  EXPECT_EQ(g_pImageLibrary, nullptr);
}

// The program finds pictures with the platform's resource look-up: identifier and type "GIF".
TEST(PictureLibraryModule, FoundByIdentifierAndTypeGif) {
  HMODULE module = LoadLibrary(u"ZorvTesraImage.dll");
  ASSERT_NE(module, nullptr);
  auto bytes = [&](UINT id, LPCWSTR type) -> const uint8_t* {
    HRSRC res = FindResource(module, MAKEINTRESOURCE(id), type);
    if (!res || SizeofResource(module, res) < 4) return nullptr;
    return static_cast<const uint8_t*>(LockResource(LoadResource(module, res)));
  };
  const uint8_t* jpeg = bytes(60101, u"GIF");
  ASSERT_NE(jpeg, nullptr);
  EXPECT_TRUE(jpeg[0] == 0xFF && jpeg[1] == 0xD8);
  const uint8_t* png = bytes(40000, u"GIF");
  ASSERT_NE(png, nullptr);
  EXPECT_TRUE(png[0] == 0x89 && png[1] == 'P' && png[2] == 'N' && png[3] == 'G');
  EXPECT_EQ(bytes(30015, u"GIF"), nullptr);
  EXPECT_EQ(bytes(60101, u"JPEG"), nullptr);
  FreeLibrary(module);
}

TEST_F(PictureAccess, SizesOfPresentAndMissingPictures) {
  struct Case {
    UINT id;
    int w, h;
  } cases[] = {{23019, 452, 60}, {40000, 54, 36}, {60101, 96, 96}, {30015, 0, 0}, {23007, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(lib().GetImageWidth(c.id, u"GIF"), c.w) << c.id;
    EXPECT_EQ(lib().GetImageHeight(c.id, u"GIF"), c.h) << c.id;
  }
  // The type is part of the look-up (compared ignoring case).
  EXPECT_EQ(lib().GetImageWidth(23019, u"gif"), 452);
  EXPECT_EQ(lib().GetImageWidth(23019, u"PNG"), 0);
}

TEST_F(PictureAccess, LoadImageGivesAnImageOrNone) {
  IImage* image = reinterpret_cast<IImage*>(1);
  EXPECT_FALSE(lib().LoadImage(30015, u"GIF", &image));
  EXPECT_EQ(image, nullptr);
  ASSERT_TRUE(lib().LoadImage(60101, u"GIF", &image));  // the JPEG frames decode too
  ImageInfo info = {};
  EXPECT_EQ(image->GetImageInfo(&info), S_OK);
  EXPECT_EQ(info.Width, 96u);
  EXPECT_EQ(info.Flags, 0u);  // a JPEG is opaque
  image->Release();
  ASSERT_TRUE(lib().LoadImage(23246, u"GIF", &image));  // a page button: transparent around its face
  EXPECT_EQ(image->GetImageInfo(&info), S_OK);
  EXPECT_EQ(info.Flags, static_cast<UINT>(IMAGE_INFO_HAS_ALPHA));
  image->Release();
}

TEST_F(PictureAccess, LoadBitmapGivesTheStatedSizeOrNull) {
  HBITMAP bm = lib().LoadBitmap(23019);
  ASSERT_NE(bm, nullptr);
  SIZE s = BitmapSize(bm);
  EXPECT_EQ(s.cx, 452);
  EXPECT_EQ(s.cy, 60);
  DeleteObject(bm);
  EXPECT_EQ(lib().LoadBitmap(30015), nullptr);
}

TEST_F(PictureAccess, DrawImageScalesIntoTheRectangleAndBlendsAlpha) {
  Canvas c(100, 100);
  RECT r = {10, 10, 82, 82};
  lib().DrawImage(c.dc(), &r, 40000, u"GIF");  // 54 x 36 flag stretched to 72 x 72
  EXPECT_EQ(c.At(9, 40), kBackground & 0xFFFFFF);
  EXPECT_EQ(c.At(82, 40), kBackground & 0xFFFFFF);
  EXPECT_NE(c.At(11, 11), kBackground & 0xFFFFFF);
  EXPECT_NE(c.At(80, 80), kBackground & 0xFFFFFF);

  // The pressed overlay of a navigation button is half transparent and fully transparent in its
  // corners: the background shows there, blended in the middle.
  Canvas o(72, 72);
  RECT all = {0, 0, 72, 72};
  lib().DrawImage(o.dc(), &all, 23251, u"GIF");
  EXPECT_EQ(o.At(0, 0), kBackground & 0xFFFFFF);
  uint32_t mid = o.At(20, 36);
  EXPECT_NE(mid, kBackground & 0xFFFFFF);
  EXPECT_GT(mid & 0xFF, kBackground & 0xFF);      // lighter than the background
  EXPECT_LT(mid & 0xFF, 0xF0u);                   // but not the opaque white of the overlay
}

TEST_F(PictureAccess, MissingPicturesDrawNothing) {
  Canvas c(40, 40);
  RECT r = {0, 0, 40, 40};
  lib().DrawImage(c.dc(), &r, 30015, u"GIF");
  EXPECT_EQ(DrawImageById(c.dc(), 0, 0, 0, 0, 30015), 0u);
  DrawGifCentered(c.dc(), 0, 0, 40, 40, 30015);
  EXPECT_TRUE(c.Untouched());
}

TEST_F(PictureAccess, ShellResourceBitmapIsPremultiplied) {
  HMODULE module = lib().GetModule();
  EXPECT_EQ(Shell_LoadImageResource(nullptr, 40000), nullptr);
  EXPECT_EQ(Shell_LoadImageResource(module, 30015), nullptr);
  HBITMAP medal = Shell_LoadImageResource(module, 50000);
  ASSERT_NE(medal, nullptr);
  auto s = PalGetBitmapSurface(medal);
  EXPECT_EQ(s->row(0)[0] & 0xFFFFFFu, 0u) << "a fully transparent corner is black";
  EXPECT_NE(s->row(15)[15] & 0xFFFFFFu, 0u);
  DeleteObject(medal);
}

// Wherever a picture with transparent parts is put down (a blit, a scaled blit, a keyed blit,
// the drawing helpers, the image object), what was below shows where the picture is transparent
// and the picture's own colour where it is opaque: no path draws its transparent parts as a box.
TEST_F(PictureAccess, TransparentPartsStayTransparentOnEveryPath) {
  constexpr UINT kMedal = 50000;  // a round medal: transparent corners, opaque middle
  HMODULE module = lib().GetModule();
  HRSRC res = FindResource(module, MAKEINTRESOURCE(kMedal), u"GIF");
  ASSERT_NE(res, nullptr);
  PalPicture pic;
  ASSERT_TRUE(PalDecodePicture(LockResource(LoadResource(module, res)), SizeofResource(module, res), &pic));
  const int w = pic.width, h = pic.height;
  size_t transparent = 0;
  for (uint32_t p : pic.pixels) transparent += (p >> 24) == 0;
  ASSERT_GT(transparent, 0u) << "the test needs a picture with transparent parts";

  auto withBitmap = [](HDC dc, HBITMAP bm, auto blit) {
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, bm);
    blit(mem);
    SelectObject(mem, old);
    DeleteDC(mem);
  };
  constexpr int kAt = 5;  // where every path puts the picture's top-left corner
  const struct {
    const char* path;
    int scale;
    std::function<void(HDC)> draw;
  } paths[] = {
      {"BitBlt", 1,
       [&](HDC dc) {
         HBITMAP bm = LibraryBitmap(kMedal);
         withBitmap(dc, bm, [&](HDC mem) { BitBlt(dc, kAt, kAt, w, h, mem, 0, 0, SRCCOPY); });
         DeleteObject(bm);
       }},
      {"StretchBlt twice the size", 2,
       [&](HDC dc) {
         HBITMAP bm = LibraryBitmap(kMedal);
         withBitmap(dc, bm, [&](HDC mem) { StretchBlt(dc, kAt, kAt, 2 * w, 2 * h, mem, 0, 0, w, h, SRCCOPY); });
         DeleteObject(bm);
       }},
      {"TransparentImage", 1,
       [&](HDC dc) {
         HBITMAP bm = LibraryBitmap(kMedal);
         TransparentImage(dc, kAt, kAt, w, h, bm, 0, 0, w, h, RGB(255, 0, 255));
         DeleteObject(bm);
       }},
      {"Shell_LoadImageResource", 1,
       [&](HDC dc) {
         HBITMAP bm = Shell_LoadImageResource(module, kMedal);
         DrawBitmap(dc, kAt, kAt, 0, 0, bm);
         DeleteObject(bm);
       }},
      {"StretchBitmap", 2,
       [&](HDC dc) {
         HBITMAP bm = LibraryBitmap(kMedal);
         StretchBitmap(dc, kAt, kAt, kAt + 2 * w, kAt + 2 * h, bm);
         DeleteObject(bm);
       }},
      {"DrawImageById", 1, [&](HDC dc) { DrawImageById(dc, kAt, kAt, 0, 0, kMedal); }},
      {"DrawGifCentered", 1, [&](HDC dc) { DrawGifCentered(dc, kAt, kAt, kAt + w, kAt + h, kMedal); }},
      {"image Draw", 1,
       [&](HDC dc) {
         RECT r{kAt, kAt, kAt + w, kAt + h};
         lib().DrawImage(dc, &r, kMedal, u"GIF");
       }},
  };
  for (const auto& path : paths) {
    SCOPED_TRACE(path.path);
    Canvas c(2 * w + 2 * kAt, 2 * h + 2 * kAt);
    path.draw(c.dc());
    int wrong = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint32_t p = pic.pixels[size_t(y) * w + x];
        const uint32_t shown = c.At(kAt + path.scale * x, kAt + path.scale * y);
        if ((p >> 24) == 0 && shown != (kBackground & 0xFFFFFFu)) ++wrong;
        if ((p >> 24) == 0xFF && shown != (p & 0xFFFFFFu)) ++wrong;
      }
    EXPECT_EQ(wrong, 0);
  }
}

// Library pictures are decoded once and kept; every load still hands out a bitmap of its own,
// equal to a fresh decode of the resource, and an image draws exactly as a fresh one would.
TEST_F(PictureAccess, KeptPicturesGiveFreshEqualBitmapsAndImages) {
  HMODULE module = lib().GetModule();
  HRSRC res = FindResource(module, MAKEINTRESOURCE(23251), u"GIF");
  ASSERT_NE(res, nullptr);
  PalPicture fresh;
  ASSERT_TRUE(PalDecodePicture(LockResource(LoadResource(module, res)), SizeofResource(module, res), &fresh));
  auto equalsFresh = [&](HBITMAP bm) {
    auto s = PalGetBitmapSurface(bm);
    if (!s || s->width() != fresh.width || s->height() != fresh.height) return false;
    return std::equal(fresh.pixels.begin(), fresh.pixels.end(), s->pixels());
  };

  HBITMAP first = Shell_LoadImageResource(module, 23251);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(equalsFresh(first));
  const size_t kept = PalKeptPictureCount();
  // The caller draws over its bitmap: later loads do not see it.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, first);
  RECT all = {0, 0, fresh.width, fresh.height};
  FillSolid(dc, all, RGB(255, 0, 0));
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(first);
  for (int i = 0; i < 3; ++i) {
    HBITMAP again = lib().LoadBitmap(23251);
    EXPECT_TRUE(equalsFresh(again));
    DeleteObject(again);
  }
  EXPECT_EQ(PalKeptPictureCount(), kept);

  Canvas drawn(72, 72), expected(72, 72);
  RECT r = {0, 0, 72, 72};
  lib().DrawImage(drawn.dc(), &r, 23251, u"GIF");
  lib().DrawImage(drawn.dc(), &r, 23251, u"GIF");  // twice: blended twice, as before
  PalDrawPicture(expected.dc(), r, fresh);
  PalDrawPicture(expected.dc(), r, fresh);
  for (int y = 0; y < 72; ++y)
    for (int x = 0; x < 72; ++x) ASSERT_EQ(drawn.At(x, y), expected.At(x, y)) << x << "," << y;
}

// The bound holds whatever is loaded; the least recently used pictures go, a picture larger than
// the bound is still loaded (just not kept), and everything still loads right afterwards.
TEST_F(PictureAccess, KeptPicturesStayWithinTheirBound) {
  const size_t bar = 452u * 60u * 4u;  // 23019
  PalSetKeptPictureLimit(bar + 2 * 54u * 36u * 4u);
  for (UINT id : {23019u, 40000u, 23011u, 60101u, 23019u, 50000u, 23011u}) {
    HBITMAP bm = lib().LoadBitmap(id);
    EXPECT_NE(bm, nullptr) << id;
    DeleteObject(bm);
    EXPECT_LE(PalKeptPictureBytes(), bar + 2 * 54u * 36u * 4u) << id;
  }
  PalSetKeptPictureLimit(100);
  EXPECT_EQ(PalKeptPictureBytes(), 0u);
  EXPECT_EQ(PalKeptPictureCount(), 0u);
  EXPECT_EQ(lib().GetImageWidth(23019, u"GIF"), 452);
  EXPECT_EQ(PalKeptPictureCount(), 0u);
  PalSetKeptPictureLimit(kPalKeptPictureBytes);
  EXPECT_EQ(lib().GetImageWidth(23019, u"GIF"), 452);
  EXPECT_EQ(PalKeptPictureCount(), 1u);
}

// A picture decoded again, after other pictures of the library were decoded in between (and the
// library's pages read for them were handed back), has the same pixels.
TEST_F(PictureAccess, APictureDecodedAgainIsTheSame) {
  HMODULE module = LoadLibrary(u"ZorvTesraImage.dll");
  ASSERT_NE(module, nullptr);
  PalSetKeptPictureLimit(100);  // nothing kept: every load decodes
  const PalKeptPicture first = PalResourcePicture(module, 23019, u"GIF");
  ASSERT_NE(first, nullptr);
  for (UINT id : {40000u, 23011u, 60101u, 50000u}) EXPECT_NE(PalResourcePicture(module, id, u"GIF"), nullptr) << id;
  const PalKeptPicture again = PalResourcePicture(module, 23019, u"GIF");
  ASSERT_NE(again, nullptr);
  EXPECT_NE(first, again);
  EXPECT_EQ(first->width, again->width);
  EXPECT_TRUE(first->pixels == again->pixels);
  PalSetKeptPictureLimit(kPalKeptPictureBytes);
  FreeLibrary(module);
}

// A freed library's pictures are gone, kept or not.
TEST(KeptPictures, NothingFromAFreedLibrary) {
  HMODULE module = LoadLibrary(u"ZorvTesraImage.dll");
  ASSERT_NE(module, nullptr);
  HBITMAP bm = Shell_LoadImageResource(module, 40000);
  ASSERT_NE(bm, nullptr);
  DeleteObject(bm);
  ASSERT_NE(PalResourcePicture(module, 40000, u"GIF"), nullptr);
  FreeLibrary(module);
  EXPECT_EQ(Shell_LoadImageResource(module, 40000), nullptr);
  EXPECT_EQ(PalResourcePicture(module, 40000, u"GIF"), nullptr);
}

// ---- drawing helpers on small bitmaps ---------------------------------------------------------

// A 4 x 3 bitmap with a different colour in every pixel.
HBITMAP Pattern() {
  uint32_t px[12];
  for (int i = 0; i < 12; ++i) px[i] = 0xFF000000u | uint32_t(0x101010 * (i + 1));
  return PalCreateBitmapFromPixels(4, 3, px);
}

TEST(DrawHelpers, DrawBitmapWholeOrTopLeftPart) {
  HBITMAP bm = Pattern();
  {
    Canvas c(10, 10);
    EXPECT_EQ(DrawBitmap(c.dc(), 2, 3, 0, 0, bm), 3);
    EXPECT_TRUE(c.Shows(bm, 2, 3, 4, 3));
    EXPECT_EQ(c.At(6, 3), kBackground & 0xFFFFFF);
    EXPECT_EQ(c.At(2, 6), kBackground & 0xFFFFFF);
  }
  {
    Canvas c(10, 10);
    EXPECT_EQ(DrawBitmap(c.dc(), 0, 0, 2, 1, bm), 1);
    EXPECT_TRUE(c.Shows(bm, 0, 0, 2, 1));
    EXPECT_EQ(c.At(2, 0), kBackground & 0xFFFFFF);
    EXPECT_EQ(c.At(0, 1), kBackground & 0xFFFFFF);
  }
  {
    Canvas c(10, 10);
    EXPECT_EQ(DrawBitmap(c.dc(), 0, 0, 0, 0, nullptr), 0);
    EXPECT_TRUE(c.Untouched());
  }
  DeleteObject(bm);
}

TEST(DrawHelpers, StretchBitmapFillsTheRectangle) {
  HBITMAP bm = Pattern();
  Canvas c(12, 12);
  EXPECT_EQ(StretchBitmap(c.dc(), 0, 0, 8, 6, bm), 4);  // twice the size
  auto src = PalGetBitmapSurface(bm);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(c.At(x, y), src->row(y / 2)[x / 2] & 0xFFFFFFu);
  EXPECT_EQ(c.At(8, 0), kBackground & 0xFFFFFF);
  EXPECT_EQ(StretchBitmap(c.dc(), 0, 0, 8, 6, nullptr), 0);
  DeleteObject(bm);
}

class FileBitmaps : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() / ("zorv-pictures-" + std::to_string(getpid()));
    std::filesystem::create_directories(root_);
    PalSetDeviceRoot(root_.c_str());
  }
  void TearDown() override {
    PalSetDeviceRoot(nullptr);
    std::filesystem::remove_all(root_);
  }
  void Write(const char* name, const std::vector<uint8_t>& bytes) {
    artkit::WriteFile((root_ / name).string(), bytes);
  }
  std::filesystem::path root_;
};

TEST_F(FileBitmaps, StretchFileBitmapLoadsStretchesAndReportsTheSize) {
  artkit::Canvas pic(3, 2, artkit::RgbHex(0x10C030));
  pic.Set(0, 0, artkit::RgbHex(0xF01020));
  std::vector<uint8_t> png;
  ASSERT_TRUE(artkit::EncodePng(pic, png));
  Write("pic.png", png);
  Write("broken.png", std::vector<uint8_t>(png.begin(), png.begin() + png.size() / 2));

  Canvas c(10, 10);
  EXPECT_EQ(StretchFileBitmap(c.dc(), u"\\pic.png", 1, 1, 6, 4), DWORD(MAKELONG(3, 2)));
  EXPECT_EQ(c.At(1, 1), 0xF01020u);
  EXPECT_EQ(c.At(2, 2), 0xF01020u);
  EXPECT_EQ(c.At(3, 1), 0x10C030u);
  EXPECT_EQ(c.At(6, 4), 0x10C030u);
  EXPECT_EQ(c.At(7, 1), kBackground & 0xFFFFFF);

  Canvas d(10, 10);
  EXPECT_EQ(StretchFileBitmap(d.dc(), u"\\missing.png", 0, 0, 5, 5), 0u);
  EXPECT_EQ(StretchFileBitmap(d.dc(), u"\\broken.png", 0, 0, 5, 5), 0u);
  EXPECT_EQ(StretchFileBitmap(d.dc(), nullptr, 0, 0, 5, 5), 0u);
  EXPECT_TRUE(d.Untouched());
  EXPECT_EQ(Shell_LoadImageFile(u"\\broken.png"), nullptr);
}

// A picture file is read and decoded on every load: the server replaces files under the same name.
TEST_F(FileBitmaps, PictureFilesAreNeverKept) {
  std::vector<uint8_t> png;
  const size_t kept = PalKeptPictureCount();
  for (uint32_t colour : {0xF01020u, 0x10C030u}) {
    ASSERT_TRUE(artkit::EncodePng(artkit::Canvas(3, 2, artkit::RgbHex(colour)), png));
    Write("pic.png", png);
    HBITMAP bm = Shell_LoadImageFile(u"\\pic.png");
    ASSERT_NE(bm, nullptr);
    EXPECT_EQ(PalGetBitmapSurface(bm)->row(1)[2] & 0xFFFFFFu, colour);
    DeleteObject(bm);
  }
  EXPECT_EQ(PalKeptPictureCount(), kept);
}

TEST_F(FileBitmaps, ShellFileLoaderTakesJpegToo) {
  artkit::Canvas pic(16, 8, artkit::RgbHex(0x3060A0));
  std::vector<uint8_t> jpeg;
  ASSERT_TRUE(artkit::EncodeJpeg(pic, 90, jpeg));
  Write("Photo.JPG", jpeg);
  HBITMAP bm = Shell_LoadImageFile(u"\\photo.jpg");  // names compare ignoring case
  ASSERT_NE(bm, nullptr);
  SIZE s = BitmapSize(bm);
  EXPECT_EQ(s.cx, 16);
  EXPECT_EQ(s.cy, 8);
  DeleteObject(bm);
}

TEST_F(PictureAccess, DrawImageByIdWholeOrLeftPart) {
  HBITMAP ref = lib().LoadBitmap(40000);
  ASSERT_NE(ref, nullptr);
  {
    Canvas c(80, 60);
    EXPECT_EQ(DrawImageById(c.dc(), 5, 6, 0, 0, 40000), DWORD(MAKELONG(54, 36)));
    EXPECT_TRUE(c.Shows(ref, 5, 6, 54, 36));
    EXPECT_EQ(c.At(59, 6), kBackground & 0xFFFFFF);
    EXPECT_EQ(c.At(5, 42), kBackground & 0xFFFFFF);
  }
  {
    Canvas c(80, 60);
    EXPECT_EQ(DrawImageById(c.dc(), 0, 0, 20, 0, 40000), DWORD(MAKELONG(54, 36)));
    EXPECT_TRUE(c.Shows(ref, 0, 0, 20, 36));
    EXPECT_EQ(c.At(20, 0), kBackground & 0xFFFFFF);
  }
  DeleteObject(ref);
}

TEST_F(PictureAccess, DrawGifCentredPlacesThePicture) {
  HBITMAP bar = lib().LoadBitmap(23011);  // 452 x 36
  ASSERT_NE(bar, nullptr);
  {
    Canvas c(480, 100);  // a heading bar in the screens' heading rectangle
    DrawGifCentered(c.dc(), 14, 15, 466, 75, 23011);
    EXPECT_TRUE(c.Shows(bar, 14, 27, 452, 36));
    EXPECT_EQ(c.At(14, 26), kBackground & 0xFFFFFF);
    EXPECT_EQ(c.At(14, 63), kBackground & 0xFFFFFF);
  }
  {
    Canvas c(480, 100);  // exactly the picture's size: drawn at (left, top)
    DrawGifCentered(c.dc(), 3, 4, 455, 40, 23011);
    EXPECT_TRUE(c.Shows(bar, 3, 4, 452, 36));
  }
  {
    // Larger than the rectangle: half the excess (rounded toward zero) left of and above it.
    Canvas c(480, 100);
    DrawGifCentered(c.dc(), 20, 20, 461, 45, 23011);  // 441 x 25: x 20 - 5, y 20 - 5
    EXPECT_TRUE(c.Shows(bar, 15, 15, 452, 36));
  }
  DeleteObject(bar);
}

// Every helper and every library call gives back what it created: the live GDI objects before
// and after are the same, for present and missing pictures alike.
TEST_F(PictureAccess, HelpersLeaveNoGdiObjectBehind) {
  Canvas c(480, 100);
  HBITMAP own = Pattern();
  const size_t before = PalGdiObjectCount();
  for (UINT id : {23011u, 60101u, 30015u}) {
    RECT r = {0, 0, 60, 60};
    lib().DrawImage(c.dc(), &r, id, u"GIF");
    lib().GetImageWidth(id, u"GIF");
    DrawImageById(c.dc(), 0, 0, 0, 0, id);
    DrawGifCentered(c.dc(), 14, 15, 466, 75, id);
    if (HBITMAP bm = lib().LoadBitmap(id)) DeleteObject(bm);
  }
  DrawBitmap(c.dc(), 0, 0, 0, 0, own);
  StretchBitmap(c.dc(), 0, 0, 8, 6, own);
  StretchFileBitmap(c.dc(), u"\\missing.png", 0, 0, 5, 5);
  EXPECT_EQ(PalGdiObjectCount(), before);
  DeleteObject(own);
}

TEST(DrawHelpers, WithoutALibraryEveryPictureIsMissing) {
  ASSERT_EQ(g_pImageLibrary, nullptr);
  Canvas c(20, 20);
  EXPECT_EQ(DrawImageById(c.dc(), 0, 0, 0, 0, 40000), 0u);
  DrawGifCentered(c.dc(), 0, 0, 20, 20, 50000);
  EXPECT_TRUE(c.Untouched());
}

}  // namespace
