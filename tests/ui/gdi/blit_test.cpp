// Pixel-exact tests of surfaces, blits, fills, lines and the handle table on tiny bitmaps.
#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

#include "gdi_test_util.h"

using gdi_test::Canvas;

namespace {

// A 2 x 2 source: R G / B Y.
void PaintQuad(Canvas& c) {
  c.Set(0, 0, RGB(255, 0, 0));
  c.Set(1, 0, RGB(0, 255, 0));
  c.Set(0, 1, RGB(0, 0, 255));
  c.Set(1, 1, RGB(255, 255, 0));
}

TEST(GdiColour, ColorrefIsRedInTheLowByte) {
  EXPECT_EQ(PalColorToArgb(RGB(6, 25, 45)), 0xFF06192Du);
  EXPECT_EQ(PalColorToArgb(0x2D1906), 0xFF06192Du);  // the same navy written the other way
  EXPECT_EQ(PalColorToArgb(0xFADDBF), 0xFFBFDDFAu);  // light blue, not orange
  EXPECT_EQ(PalArgbToColor(0xFF80AD2Bu), 0x2BAD80u);

  Canvas c(2, 1, RGB(255, 255, 255));
  HBRUSH navy = CreateSolidBrush(RGB(6, 25, 45));
  RECT r{0, 0, 1, 1};
  EXPECT_NE(FillRect(c.dc, &r, navy), 0);
  EXPECT_EQ(c.Raw(0, 0), 0xFF06192Du);
  EXPECT_EQ(GetPixel(c.dc, 0, 0), RGB(6, 25, 45));
  EXPECT_EQ(GetPixel(c.dc, 1, 0), RGB(255, 255, 255));
  DeleteObject(navy);
}

struct ClipCase {
  const char* name;
  int x, y, w, h, sx, sy;
  const char* expected;  // destination 4 x 4, initially white
};

TEST(GdiBitBlt, ClipsSourceAndDestinationAtEveryEdge) {
  const ClipCase cases[] = {
      {"inside", 1, 1, 2, 2, 0, 0, "WWWW|WRGW|WBYW|WWWW"},
      {"dest left+top", -1, -1, 2, 2, 0, 0, "YWWW|WWWW|WWWW|WWWW"},
      {"dest right+bottom", 3, 3, 2, 2, 0, 0, "WWWW|WWWW|WWWW|WWWR"},
      {"dest right only", 3, 0, 2, 2, 0, 0, "WWWR|WWWB|WWWW|WWWW"},
      {"dest bottom only", 0, 3, 2, 2, 0, 0, "WWWW|WWWW|WWWW|RGWW"},
      {"source before left+top", 0, 0, 3, 3, -1, -1, "WWWW|WRGW|WBYW|WWWW"},
      {"source past right+bottom", 1, 1, 3, 3, 1, 1, "WWWW|WYWW|WWWW|WWWW"},
      {"source far outside", 0, 0, 2, 2, 5, 5, "WWWW|WWWW|WWWW|WWWW"},
      {"dest far outside", 100, -100, 2, 2, 0, 0, "WWWW|WWWW|WWWW|WWWW"},
      {"zero size", 0, 0, 0, 2, 0, 0, "WWWW|WWWW|WWWW|WWWW"},
  };
  Canvas src(2, 2);
  PaintQuad(src);
  for (const ClipCase& k : cases) {
    Canvas dst(4, 4, RGB(255, 255, 255));
    EXPECT_TRUE(BitBlt(dst.dc, k.x, k.y, k.w, k.h, src.dc, k.sx, k.sy, SRCCOPY)) << k.name;
    EXPECT_EQ(dst.Map(), k.expected) << k.name;
  }
}

TEST(GdiBitBlt, HonoursTheClipRectangleAndWritesOpaquePixels) {
  Canvas src(4, 4, RGB(255, 0, 0));
  src.surface->row(0)[0] = 0x00FF0000u;  // alpha 0 in the source is ignored
  Canvas dst(4, 4, RGB(255, 255, 255));
  EXPECT_EQ(IntersectClipRect(dst.dc, 1, 0, 3, 2), SIMPLEREGION);
  RECT box;
  EXPECT_EQ(GetClipBox(dst.dc, &box), SIMPLEREGION);
  EXPECT_EQ(box.left, 1);
  EXPECT_EQ(box.bottom, 2);
  EXPECT_TRUE(BitBlt(dst.dc, -1, 0, 4, 4, src.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(dst.Map(), "WRRW|WRRW|WWWW|WWWW");
  EXPECT_TRUE(PalSetClipRect(dst.dc, nullptr));
  EXPECT_TRUE(BitBlt(dst.dc, 0, 3, 1, 1, src.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(dst.Raw(0, 3), 0xFFFF0000u);
  EXPECT_FALSE(BitBlt(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, 0x00EE0086));  // SRCPAINT: unsupported
}

TEST(GdiBitBlt, OverlappingCopyWithinOneSurface) {
  Canvas c(4, 1);
  c.Set(0, 0, RGB(255, 0, 0));
  c.Set(1, 0, RGB(0, 255, 0));
  c.Set(2, 0, RGB(0, 0, 255));
  EXPECT_TRUE(BitBlt(c.dc, 1, 0, 3, 1, c.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(c.Map(), "RRGB");
}

// A new surface's rows hold their fill only once touched, and a row drawn over whole is never
// filled first: whatever the order of partial and whole writes, every pixel not drawn shows the
// colour the surface last had there. (White, so that memory never written cannot pass for it.)
TEST(GdiSurface, UntouchedPixelsKeepTheColourLastGivenToThem) {
  const COLORREF black = RGB(0, 0, 0), red = RGB(255, 0, 0);
  Canvas rgby(4, 1);
  rgby.Set(0, 0, red);
  rgby.Set(1, 0, RGB(0, 255, 0));
  rgby.Set(2, 0, RGB(0, 0, 255));
  rgby.Set(3, 0, RGB(255, 255, 0));
  Canvas keyed(4, 1, RGB(255, 0, 255));
  keyed.Set(0, 0, red);
  keyed.Set(2, 0, RGB(0, 255, 0));
  auto fill = [](HDC dc, RECT r, COLORREF c) {
    HBRUSH b = CreateSolidBrush(c);
    FillRect(dc, &r, b);
    DeleteObject(b);
  };
  struct Case {
    const char* what;
    std::function<void(HDC)> draw;
    const char* expected;
  } cases[] = {
      {"nothing drawn", [](HDC) {}, "WWWW|WWWW|WWWW"},
      {"whole fill, then a pixel", [&](HDC dc) { fill(dc, {0, 0, 4, 3}, black), fill(dc, {1, 1, 2, 2}, red); },
       "KKKK|KRKK|KKKK"},
      {"whole row copied", [&](HDC dc) { BitBlt(dc, 0, 1, 4, 1, rgby.dc, 0, 0, SRCCOPY); }, "WWWW|RGBY|WWWW"},
      {"part of a row copied", [&](HDC dc) { BitBlt(dc, 1, 2, 2, 1, rgby.dc, 0, 0, SRCCOPY); }, "WWWW|WWWW|WRGW"},
      {"whole row stretched", [&](HDC dc) { StretchBlt(dc, 0, 0, 4, 1, rgby.dc, 0, 0, 2, 1, SRCCOPY); },
       "RRGG|WWWW|WWWW"},
      {"keyed copy over an untouched row",
       [&](HDC dc) { TransparentImage(dc, 0, 0, 4, 1, keyed.dc, 0, 0, 4, 1, RGB(255, 0, 255)); }, "RWGW|WWWW|WWWW"},
      {"whole fill clipped to a part", [&](HDC dc) { IntersectClipRect(dc, 0, 0, 2, 3), fill(dc, {0, 0, 4, 3}, black); },
       "KKWW|KKWW|KKWW"},
      {"rows copied within the surface",
       [&](HDC dc) { fill(dc, {0, 0, 4, 1}, black), BitBlt(dc, 0, 1, 4, 2, dc, 0, 0, SRCCOPY); }, "KKKK|KKKK|WWWW"},
  };
  std::vector<PalSurfaceRef> kept;  // each case on memory no earlier case has written
  for (const Case& k : cases) {
    PalSurfaceRef fresh = PalCreateSurface(4, 3, 0xFFFFFFFFu);
    kept.push_back(fresh);
    HDC dc = PalCreateSurfaceDC(fresh);
    k.draw(dc);
    std::string map;
    for (int y = 0; y < 3; ++y) {
      if (y) map += '|';
      for (int x = 0; x < 4; ++x) map += Canvas::Letter(GetPixel(dc, x, y));
    }
    EXPECT_EQ(map, k.expected) << k.what;
    DeleteDC(dc);
  }
}

// A whole-surface copy between bitmaps of one size may share the pixels (a window painted from its
// back buffer); it must still behave as a copy whichever side is drawn on later, give opaque
// pixels from a source with other alpha, and leave a DIB section's bits its own.
TEST(GdiBitBlt, AWholeCopyStaysACopy) {
  const COLORREF red = RGB(255, 0, 0), green = RGB(0, 255, 0), blue = RGB(0, 0, 255);
  auto fill = [](HDC dc, RECT r, COLORREF c) {
    HBRUSH b = CreateSolidBrush(c);
    FillRect(dc, &r, b);
    DeleteObject(b);
  };
  // Opaque, every pixel drawn: a back buffer as a screen leaves it.
  Canvas redSheet(3, 2, red);
  auto drawnRed = [&](Canvas& c) { BitBlt(c.dc, 0, 0, c.Pixels().width(), c.Pixels().height(), redSheet.dc, 0, 0, SRCCOPY); };
  {
    Canvas src = Canvas::Fresh(3, 2), dst = Canvas::Fresh(3, 2);
    drawnRed(src);
    ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 3, 2, src.dc, 0, 0, SRCCOPY));
    fill(src.dc, {0, 0, 1, 1}, blue);  // the source drawn on after the copy
    EXPECT_EQ(dst.Map(), "RRR|RRR");
    EXPECT_EQ(src.Map(), "BRR|RRR");
    ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 3, 2, src.dc, 0, 0, SRCCOPY));
    fill(dst.dc, {0, 1, 3, 2}, green);  // the copy drawn on after the copy
    EXPECT_EQ(src.Map(), "BRR|RRR");
    EXPECT_EQ(dst.Map(), "BRR|GGG");
  }
  {
    Canvas src(2, 1), dst = Canvas::Fresh(2, 1);
    src.surface->row(0)[0] = 0x00FF0000u;  // red without alpha
    src.surface->row(0)[1] = 0x8000FF00u;
    ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(dst.Raw(0, 0), 0xFFFF0000u);
    EXPECT_EQ(dst.Raw(1, 0), 0xFF00FF00u);
    EXPECT_EQ(src.Raw(0, 0), 0x00FF0000u);
  }
  {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = 2;
    bi.bmiHeader.biHeight = -1;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bits, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, dib);
    Canvas src = Canvas::Fresh(2, 1);
    drawnRed(src);
    ASSERT_TRUE(BitBlt(dc, 0, 0, 2, 1, src.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(dc, 1, 0), red);
    static_cast<uint32_t*>(bits)[1] = 0xFF0000FFu;  // written through the bits
    EXPECT_EQ(GetPixel(dc, 1, 0), blue);
    EXPECT_EQ(src.At(1, 0), red);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(dib);
  }
}

TEST(GdiStretchBlt, NearestNeighbourMapping) {
  struct Case {
    int srcW, dstW;
    const char* expected;
  } cases[] = {
      {3, 6, "RRGGBBKK"},  // doubling
      {3, 2, "RBKKKKKK"},  // d0 -> 0, d1 -> (3*3)/4 = 2
      {4, 2, "GYKKKKKK"},  // d0 -> 4/4 = 1, d1 -> 12/4 = 3
      {3, 3, "RGBKKKKK"},  // identity
      {1, 8, "RRRRRRRR"},
  };
  Canvas src(4, 1);
  src.Set(0, 0, RGB(255, 0, 0));
  src.Set(1, 0, RGB(0, 255, 0));
  src.Set(2, 0, RGB(0, 0, 255));
  src.Set(3, 0, RGB(255, 255, 0));
  for (const Case& k : cases) {
    Canvas dst(8, 1);
    EXPECT_TRUE(StretchBlt(dst.dc, 0, 0, k.dstW, 1, src.dc, 0, 0, k.srcW, 1, SRCCOPY));
    EXPECT_EQ(dst.Map(), k.expected) << k.srcW << " -> " << k.dstW;
  }
  // Vertically as well, and a source reaching past the bitmap leaves those rows alone.
  Canvas tall(1, 4, RGB(255, 255, 255));
  Canvas col(1, 2);
  col.Set(0, 0, RGB(255, 0, 0));
  col.Set(0, 1, RGB(0, 0, 255));
  EXPECT_TRUE(StretchBlt(tall.dc, 0, 0, 1, 4, col.dc, 0, 0, 1, 4, SRCCOPY));
  EXPECT_EQ(tall.Map(), "R|B|W|W");
  EXPECT_FALSE(StretchBlt(tall.dc, 0, 0, -1, 4, col.dc, 0, 0, 1, 2, SRCCOPY));

  // Both ways at once: a slight widening (pieces of consecutive pixels) with repeated rows, a
  // repeated row landing in the clip, and a keyed stretch over a white canvas.
  Canvas quad(3, 2);
  quad.Set(0, 0, RGB(255, 0, 0));
  quad.Set(1, 0, RGB(0, 255, 0));
  quad.Set(2, 0, RGB(0, 0, 255));
  quad.Set(0, 1, RGB(255, 255, 0));
  quad.Set(1, 1, RGB(255, 0, 255));
  quad.Set(2, 1, RGB(255, 255, 255));
  Canvas wide(4, 4);
  EXPECT_TRUE(StretchBlt(wide.dc, 0, 0, 4, 4, quad.dc, 0, 0, 3, 2, SRCCOPY));
  EXPECT_EQ(wide.Map(), "RGGB|RGGB|YMMW|YMMW");
  Canvas clipped(4, 4, RGB(255, 255, 255));
  IntersectClipRect(clipped.dc, 1, 1, 4, 3);
  EXPECT_TRUE(StretchBlt(clipped.dc, 0, 0, 4, 4, quad.dc, 0, 0, 3, 2, SRCCOPY));
  EXPECT_EQ(clipped.Map(), "WWWW|WGGB|WMMW|WWWW");
  Canvas keyed(4, 4, RGB(255, 255, 255));
  EXPECT_TRUE(TransparentImage(keyed.dc, 0, 0, 4, 4, quad.dc, 0, 0, 3, 2, RGB(0, 255, 0)));
  EXPECT_EQ(keyed.Map(), "RWWB|RWWB|YMMW|YMMW");
}

TEST(GdiTransparentImage, KeyColourLeavesTheDestinationUntouched) {
  Canvas src(4, 1);
  src.surface->row(0)[0] = 0xFFFF00FFu;  // the key
  src.surface->row(0)[1] = 0x00FF00FFu;  // the key with another alpha: still the key
  src.surface->row(0)[2] = 0xFFFF00FEu;  // one off: drawn
  src.Set(3, 0, RGB(0, 255, 0));
  for (bool fromBitmap : {false, true}) {
    Canvas dst(4, 1, RGB(255, 255, 255));
    HANDLE source = fromBitmap ? static_cast<HANDLE>(src.bitmap) : static_cast<HANDLE>(src.dc);
    EXPECT_TRUE(TransparentImage(dst.dc, 0, 0, 4, 1, source, 0, 0, 4, 1, RGB(255, 0, 255)));
    EXPECT_EQ(dst.Map(), "WW?G") << fromBitmap;
    EXPECT_EQ(dst.Raw(2, 0), 0xFFFF00FEu);
  }
  // Stretched, with the key excluded after mapping; the source offset selects the rows.
  Canvas tall(1, 3);
  tall.Set(0, 0, RGB(255, 0, 0));
  tall.Set(0, 1, RGB(255, 0, 255));
  tall.Set(0, 2, RGB(0, 0, 255));
  Canvas dst(1, 4, RGB(255, 255, 255));
  EXPECT_TRUE(TransparentImage(dst.dc, 0, 0, 1, 4, tall.dc, 0, 1, 1, 2, RGB(255, 0, 255)));
  EXPECT_EQ(dst.Map(), "W|W|B|B");
  HBRUSH notASource = CreateSolidBrush(0);
  EXPECT_FALSE(TransparentImage(dst.dc, 0, 0, 1, 1, notASource, 0, 0, 1, 1, 0));
  DeleteObject(notASource);
}

TEST(GdiAlphaBlend, PremultipliedSourceOverAndConstantAlpha) {
  Canvas src(2, 1);
  src.surface->row(0)[0] = 0x80800000u;  // half-transparent red, premultiplied
  src.surface->row(0)[1] = 0x00000000u;  // fully transparent
  Canvas dst(2, 1, RGB(255, 255, 255));
  BLENDFUNCTION perPixel{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  EXPECT_TRUE(AlphaBlend(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, 2, 1, perPixel));
  EXPECT_EQ(dst.Raw(0, 0), 0xFFFF7F7Fu);
  EXPECT_EQ(dst.Raw(1, 0), 0xFFFFFFFFu);

  Canvas red(1, 1, RGB(255, 0, 0));
  Canvas black(1, 1);
  BLENDFUNCTION constant{AC_SRC_OVER, 0, 128, 0};
  EXPECT_TRUE(AlphaBlend(black.dc, 0, 0, 1, 1, red.dc, 0, 0, 1, 1, constant));
  EXPECT_EQ(black.Raw(0, 0), 0xFF800000u);
}

// A picture with transparent parts, blitted at its size and stretched (which reads through the
// column table): opaque runs replace, zero pixels leave the destination, the rest blends; a pixel
// with alpha 0 but colour (not premultiplied) adds its colour, as blending it gives.
TEST(GdiBitBlt, APictureWithTransparentPartsBlendsPixelForPixel) {
  const uint32_t bg = 0xFF405060u;
  const std::vector<uint32_t> px = {0xFF112233u, 0xFF445566u, 0u,          0u,
                                    0x80402010u, 0x00102030u, 0xFF778899u, 0u};
  const std::vector<uint32_t> want = {0xFF112233u, 0xFF445566u, bg,          bg,
                                      0xFF5F473Fu, 0xFF507090u, 0xFF778899u, bg};
  HBITMAP picture = PalCreateBitmapFromPixels(8, 1, px.data());
  ASSERT_NE(picture, nullptr);
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, picture);
  for (int scale : {1, 2}) {
    Canvas dst(8 * scale, 1, PalArgbToColor(bg));
    EXPECT_TRUE(StretchBlt(dst.dc, 0, 0, 8 * scale, 1, mem, 0, 0, 8, 1, SRCCOPY));
    for (int x = 0; x < 8 * scale; ++x) EXPECT_EQ(dst.Raw(x, 0), want[x / scale]) << scale << " " << x;
  }
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(picture);
}

TEST(GdiFillAndLines, FillClipsAndLinesExcludeTheirEndPoint) {
  Canvas c(4, 3);
  HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  RECT big{-5, 1, 2, 99};
  EXPECT_NE(FillRect(c.dc, &big, white), 0);
  EXPECT_EQ(c.Map(), "KKKK|WWKK|WWKK");
  RECT empty{3, 0, 3, 3};
  EXPECT_NE(FillRect(c.dc, &empty, white), 0);
  EXPECT_NE(FillRect(c.dc, &big, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))), 0);
  EXPECT_EQ(c.Map(), "KKKK|WWKK|WWKK");

  Canvas l(4, 3);
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HGDIOBJ oldPen = SelectObject(l.dc, red);
  EXPECT_EQ(oldPen, GetStockObject(BLACK_PEN));
  POINT prev{-1, -1};
  EXPECT_TRUE(MoveToEx(l.dc, 0, 0, &prev));
  EXPECT_TRUE(LineTo(l.dc, 4, 0));  // exclusive end, but x 0..3 are all inside
  EXPECT_TRUE(LineTo(l.dc, 4, 2));  // starts at (4, 0): outside, clipped
  MoveToEx(l.dc, -2, 2, nullptr);
  EXPECT_TRUE(LineTo(l.dc, 2, 2));
  EXPECT_EQ(l.Map(), "RRRR|KKKK|RRKK");
  SelectObject(l.dc, oldPen);
  DeleteObject(red);
}

TEST(GdiObjects, DefaultsSelectionAndStaleHandles) {
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAP bm{};
  ASSERT_EQ(GetObject(GetCurrentObject(dc, OBJ_BITMAP), sizeof bm, &bm), (int)sizeof bm);
  EXPECT_EQ(bm.bmWidth, 1);
  EXPECT_EQ(bm.bmHeight, 1);
  EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
  EXPECT_EQ(GetBkColor(dc), RGB(255, 255, 255));
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
  EXPECT_EQ(SetTextColor(dc, 0xFADDBF), RGB(0, 0, 0));
  EXPECT_EQ(GetTextColor(dc), 0xFADDBFu);

  // A bitmap deleted while selected keeps working in that DC, but its handle is dead.
  HBITMAP b = CreateCompatibleBitmap(dc, 3, 2);
  HGDIOBJ old = SelectObject(dc, b);
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(GetObject(b, sizeof bm, &bm), (int)sizeof bm);
  EXPECT_EQ(bm.bmWidth, 3);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  EXPECT_TRUE(DeleteObject(b));
  EXPECT_FALSE(DeleteObject(b));
  EXPECT_EQ(GetObject(b, sizeof bm, &bm), 0);
  EXPECT_EQ(SelectObject(dc, b), nullptr);
  RECT r{0, 0, 3, 2};
  EXPECT_NE(FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))), 0);
  EXPECT_EQ(GetPixel(dc, 2, 1), RGB(255, 255, 255));
  EXPECT_EQ(SelectObject(dc, old), b);
  EXPECT_TRUE(DeleteDC(dc));

  // Every call on a dead DC fails softly.
  EXPECT_FALSE(DeleteDC(dc));
  EXPECT_EQ(FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))), 0);
  EXPECT_FALSE(BitBlt(dc, 0, 0, 1, 1, dc, 0, 0, SRCCOPY));
  EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_BRUSH)), nullptr);
  EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);
  EXPECT_EQ(SetTextColor(dc, 0), CLR_INVALID);
  EXPECT_FALSE(LineTo(dc, 1, 1));
  // Stock objects survive DeleteObject; a bad kind fails.
  EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(GetObjectType(GetStockObject(WHITE_BRUSH)), (DWORD)OBJ_BRUSH);
  EXPECT_EQ(SelectObject(reinterpret_cast<HDC>(GetStockObject(WHITE_BRUSH)), b), nullptr);
  EXPECT_EQ(CreateCompatibleBitmap(nullptr, 0, 5), nullptr);
  EXPECT_EQ(CreateCompatibleBitmap(nullptr, 100000, 100000), nullptr);
}

TEST(GdiObjects, LiveObjectsAreCounted) {
  const size_t before = PalGdiObjectCount();
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP b = CreateCompatibleBitmap(dc, 2, 2);
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  EXPECT_EQ(PalGdiObjectCount(), before + 3);
  GetStockObject(BLACK_PEN);
  EXPECT_EQ(PalGdiObjectCount(), before + 3);
  HGDIOBJ old = SelectObject(dc, b);
  EXPECT_TRUE(DeleteObject(b));  // still selected: the handle is gone, the pixels stay
  EXPECT_EQ(PalGdiObjectCount(), before + 2);
  EXPECT_FALSE(DeleteObject(b));  // a second delete is refused, not a double free
  SelectObject(dc, old);
  DeleteObject(brush);
  DeleteDC(dc);
  EXPECT_EQ(PalGdiObjectCount(), before);
}

TEST(GdiObjects, SixteenBitDibSectionsKeepExactColours) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = 3;
  bi.bmiHeader.biHeight = 2;  // bottom-up
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 16;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  EXPECT_NE(bits, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, dib);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));  // starts opaque black
  HBRUSH navy = CreateSolidBrush(RGB(6, 25, 45));
  HBRUSH key = CreateSolidBrush(RGB(255, 0, 255));
  RECT left{0, 0, 1, 2}, right{1, 0, 3, 2};
  FillRect(dc, &left, navy);
  FillRect(dc, &right, key);
  EXPECT_EQ(GetPixel(dc, 0, 1), RGB(6, 25, 45));
  EXPECT_EQ(GetPixel(dc, 2, 1), RGB(255, 0, 255));
  SelectObject(dc, old);
  DeleteObject(navy);
  DeleteObject(key);
  DeleteObject(dib);
  DeleteDC(dc);
}

TEST(GdiSurfaceDC, DrawsIntoAGivenSurfaceFromSeveralThreads) {
  PalSurfaceRef s = PalCreateSurface(64, 8, 0x00000000u);
  ASSERT_NE(s, nullptr);
  HDC dc = PalCreateSurfaceDC(s);
  EXPECT_EQ(PalGetDCSurface(dc), s);
  HBITMAP other = CreateCompatibleBitmap(nullptr, 1, 1);
  EXPECT_EQ(SelectObject(dc, other), nullptr);  // a DC on a given surface keeps it
  DeleteObject(other);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([dc, t] {
      HBRUSH b = CreateSolidBrush(RGB(t * 60, 0, 0));
      for (int i = 0; i < 200; ++i) {
        RECT r{t * 16, 0, t * 16 + 16, 8};
        FillRect(dc, &r, b);
      }
      DeleteObject(b);
    });
  }
  for (auto& th : threads) th.join();
  for (int t = 0; t < 4; ++t) EXPECT_EQ(s->row(7)[t * 16 + 15], PalColorToArgb(RGB(t * 60, 0, 0)));
  DeleteDC(dc);
  EXPECT_TRUE(s->Resize(2, 2, 0));
  EXPECT_EQ(s->width(), 2);
  EXPECT_FALSE(s->Resize(0, 2, 0));
  EXPECT_EQ(s->width(), 2);
}

}  // namespace
