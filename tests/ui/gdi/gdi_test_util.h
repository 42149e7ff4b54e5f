// Small helpers for pixel-exact drawing tests.
#pragma once

#include <string>

#include "pal/gdi.h"

namespace gdi_test {

// A memory DC with its own bitmap; frees both.
struct Canvas {
  Canvas(int w, int h, COLORREF fill = RGB(0, 0, 0)) : Canvas(w, h, false) { Fill(fill); }
  // A canvas on a bitmap as CreateCompatibleBitmap makes it, drawn on only through its DC.
  static Canvas Fresh(int w, int h) { return Canvas(w, h, false); }
  ~Canvas() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  void Fill(COLORREF c) {
    for (int y = 0; y < surface->height(); ++y)
      for (int x = 0; x < surface->width(); ++x) surface->row(y)[x] = PalColorToArgb(c);
  }
  void Set(int x, int y, COLORREF c) { surface->row(y)[x] = PalColorToArgb(c); }
  // Read through a const surface: looking never changes how the pixels are held.
  COLORREF At(int x, int y) const { return PalArgbToColor(Pixels().row(y)[x]); }
  uint32_t Raw(int x, int y) const { return Pixels().row(y)[x]; }
  const PalSurface& Pixels() const { return *surface; }
  // One character per pixel, rows joined by '|': the letter of the colour in `legend`
  // ("K" black, "W" white, ...), '?' for anything else.
  std::string Map() const {
    std::string s;
    for (int y = 0; y < Pixels().height(); ++y) {
      if (y) s += '|';
      for (int x = 0; x < surface->width(); ++x) s += Letter(At(x, y));
    }
    return s;
  }
  static char Letter(COLORREF c) {
    switch (c) {
      case RGB(0, 0, 0): return 'K';
      case RGB(255, 255, 255): return 'W';
      case RGB(255, 0, 0): return 'R';
      case RGB(0, 255, 0): return 'G';
      case RGB(0, 0, 255): return 'B';
      case RGB(255, 0, 255): return 'M';
      case RGB(255, 255, 0): return 'Y';
      default: return '?';
    }
  }

  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
  PalSurfaceRef surface;

 private:
  Canvas(int w, int h, bool) {
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateCompatibleBitmap(dc, w, h);
    old = SelectObject(dc, bitmap);
    surface = PalGetBitmapSurface(bitmap);
  }
};

}  // namespace gdi_test
