/*
 * Implements the drawing helpers over plain GDI. Each blit selects the bitmap into a temporary
 * memory DC through WithMemoryDC, which restores the DC's previous bitmap and deletes the DC
 * whatever the blit returns. Pictures fetched from the library or from a file are owned here and
 * deleted once drawn, while bitmaps passed in stay the caller's. A set of fitted texts is drawn at
 * the smallest positive cell height any member needs.
 */
#include "DrawHelpers.h"

#include "CImageLibrary.h"
#include "ProcessState.h"
#include "pal/shellops.h"
#include "pal/wstr.h"

namespace {

// Runs a blit from a memory DC holding the bitmap.
template <typename Blit>
bool WithMemoryDC(HDC dc, HBITMAP bitmap, Blit blit) {
  HDC mem = CreateCompatibleDC(dc);
  if (!mem) return false;
  HGDIOBJ old = SelectObject(mem, bitmap);
  // The blit runs only when the bitmap could be selected; false when the DC cannot be made or the
  // selection fails.
  bool ok = old != nullptr && blit(mem);
  // The previous bitmap goes back before DeleteDC, so the bitmap is no longer selected into this
  // DC and the caller can delete it.
  if (old) SelectObject(mem, old);
  DeleteDC(mem);
  return ok;
}

}  // namespace

bool BitmapSize(HBITMAP bitmap, int* width, int* height) {
  BITMAP bm = {};
  // GetObject must fill the whole BITMAP; a shorter answer counts as no bitmap, and width and
  // height are left untouched.
  if (!bitmap || GetObject(bitmap, sizeof bm, &bm) != static_cast<int>(sizeof bm)) return false;
  *width = bm.bmWidth;
  *height = bm.bmHeight;
  return true;
}

void FillSolid(HDC dc, const RECT& rect, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

HBITMAP LibraryBitmap(UINT id) { return g_pImageLibrary ? g_pImageLibrary->LoadBitmap(id) : nullptr; }

int DrawBitmap(HDC dc, int x, int y, int width, int height, HBITMAP bitmap) {
  int bw = 0, bh = 0;
  if (!dc || !BitmapSize(bitmap, &bw, &bh)) return 0;
  if (width == 0) width = bw;
  if (height == 0) height = bh;
  WithMemoryDC(dc, bitmap,
               [&](HDC mem) { return BitBlt(dc, x, y, width, height, mem, 0, 0, SRCCOPY); });
  // Returns the height asked for (the bitmap's own when 0), whether or not BitBlt succeeded.
  return height;
}

int StretchBitmap(HDC dc, int left, int top, int right, int bottom, HBITMAP bitmap) {
  int bw = 0, bh = 0;
  if (!dc || !BitmapSize(bitmap, &bw, &bh)) return 0;
  WithMemoryDC(dc, bitmap, [&](HDC mem) {
    return StretchBlt(dc, left, top, right - left, bottom - top, mem, 0, 0, bw, bh, SRCCOPY);
  });
  // Returns the source width, not the drawn one: a 64-wide bitmap stretched into 100 pixels
  // returns 64.
  return bw;
}

DWORD StretchFileBitmap(HDC dc, LPCWSTR path, int x, int y, int width, int height) {
  if (!dc) return 0;
  HBITMAP bitmap = Shell_LoadImageFile(path);
  int bw = 0, bh = 0;
  if (!BitmapSize(bitmap, &bw, &bh)) {
    // A file that loaded but whose size cannot be read is still deleted here, since the caller
    // never sees it.
    if (bitmap) DeleteObject(bitmap);
    return 0;
  }
  if (width == 0) width = bw;
  if (height == 0) height = bh;
  WithMemoryDC(dc, bitmap, [&](HDC mem) {
    return StretchBlt(dc, x, y, width, height, mem, 0, 0, bw, bh, SRCCOPY);
  });
  DeleteObject(bitmap);
  // Low word width, high word height: a 320x240 picture gives 0x00F00140.
  return static_cast<DWORD>(MAKELONG(bw, bh));
}

DWORD DrawImageById(HDC dc, int x, int y, int width, int height, UINT id) {
  if (!dc) return 0;
  HBITMAP bitmap = LibraryBitmap(id);
  int bw = 0, bh = 0;
  if (!BitmapSize(bitmap, &bw, &bh)) {
    if (bitmap) DeleteObject(bitmap);
    return 0;
  }
  // DrawBitmap only borrows the bitmap, so this function deletes it afterwards.
  DrawBitmap(dc, x, y, width, height, bitmap);
  DeleteObject(bitmap);
  return static_cast<DWORD>(MAKELONG(bw, bh));
}

void DrawGifCentered(HDC dc, int left, int top, int right, int bottom, UINT id) {
  if (!dc) return;
  HBITMAP bitmap = LibraryBitmap(id);
  int bw = 0, bh = 0;
  if (BitmapSize(bitmap, &bw, &bh)) {
    // Integer division truncates toward zero, so an oversized picture is shifted by half the
    // excess, rounded toward the rectangle.
    int x = left + (right - left - bw) / 2;
    int y = top + (bottom - top - bh) / 2;
    DrawBitmap(dc, x, y, 0, 0, bitmap);
  }
  // Deleted whether or not it was drawn, because LibraryBitmap hands ownership to the caller.
  if (bitmap) DeleteObject(bitmap);
}

// Each distinct handle is deleted at its first slot, after every later slot holding it is cleared,
// so {a, b, a} deletes a and b once each and leaves all three slots null.
void DeleteBitmapsOnce(HBITMAP* bitmaps, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    HBITMAP bitmap = bitmaps[i];
    if (bitmap == nullptr) continue;
    for (size_t j = i; j < count; ++j) {
      if (bitmaps[j] == bitmap) bitmaps[j] = nullptr;
    }
    DeleteObject(bitmap);
  }
}

void DrawFittedText(HDC dc, LPCWSTR text, const RECT& rect, UINT format, int cellHeight) {
  // A length of -1 makes the platform read the text up to its terminator.
  PalDrawFittedText(dc, text, -1, &rect, format, kSmallestFittedText, cellHeight);
}

int FittedTextHeight(HDC dc, LPCWSTR text, const RECT& rect) {
  return PalFittedCellHeight(dc, text, -1, &rect, kSmallestFittedText);
}

int SetTextHeight(HDC dc, const FittedText* texts, size_t count) {
  int height = 0;
  for (size_t i = 0; i < count; ++i) {
    const int own = FittedTextHeight(dc, texts[i].text, texts[i].rect);
    // Zero heights are skipped and the smallest positive one wins, so 20, 0, 16 give 16; all zeros
    // give 0, the same as passing no cell height.
    if (own > 0 && (height == 0 || own < height)) height = own;
  }
  return height;
}

void DrawFittedTextSet(HDC dc, const FittedText* texts, size_t count, UINT format) {
  const int height = SetTextHeight(dc, texts, count);
  for (size_t i = 0; i < count; ++i) DrawFittedText(dc, texts[i].text, texts[i].rect, format, height);
}

void DrawLineWithin(HDC dc, LPCWSTR text, const RECT& rect, UINT format) {
  if (text == nullptr) return;
  SIZE size{};
  GetTextExtentPoint32(dc, text, static_cast<int>(WStrLen(text)), &size);
  // Only text wider than the rectangle goes through fitting; narrower text is drawn by DrawText on
  // a copy, since DrawText takes a non-const RECT.
  if (size.cx > rect.right - rect.left) {
    DrawFittedText(dc, text, rect, format);
  } else {
    RECT box = rect;
    DrawText(dc, text, -1, &box, format);
  }
}
