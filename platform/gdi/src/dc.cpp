// Device contexts, object selection, bitmaps, brushes, pens, pixels, fills and lines.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "gdi_internal.h"
#include "pal/checks.h"

using namespace pal::gdi;

namespace pal::gdi {

bool Snapshot(HDC dc, DCState* out) {
  auto d = LookupAs<DC>(dc, Kind::DC);
  if (!d) return false;
  std::lock_guard<std::mutex> lock(d->mutex);
  *out = d->state;
  return out->surface != nullptr;
}

// Returns the surface's full extent, narrowed to the clip rectangle when one is set. For example,
// a 100x50 surface with clip {10,10,200,20} gives {10,10,100,20}. The state must have a surface,
// and every caller here takes the surface mutex before calling.
RECT DrawableBox(const DCState& st) {
  RECT box{0, 0, st.surface->width(), st.surface->height()};
  if (st.hasClip) Intersect(&box, box, st.clip);
  return box;
}

}  // namespace pal::gdi

namespace {

// Starts every DC on a white stock brush, a black stock pen and the system font, drawing black
// text on an opaque white background. It stores each handle for GetCurrentObject and SelectObject,
// and the looked-up object for drawing. CheckObjectsRestored compares against these same stock
// handles.
std::shared_ptr<DC> NewDC() {
  auto d = std::make_shared<DC>();
  d->brushHandle = StockHandle(WHITE_BRUSH);
  d->penHandle = StockHandle(BLACK_PEN);
  d->fontHandle = StockHandle(SYSTEM_FONT);
  d->state.brush = LookupAs<Brush>(d->brushHandle, Kind::Brush);
  d->state.pen = LookupAs<Pen>(d->penHandle, Kind::Pen);
  d->state.font = LookupAs<Font>(d->fontHandle, Kind::Font);
  d->state.textColor = RGB(0, 0, 0);
  d->state.bkColor = RGB(255, 255, 255);
  d->state.bkMode = OPAQUE;
  return d;
}

// On a known handle, moves the DC's lock into the caller's `lock`, so the DC stays locked until
// the caller's scope ends. On an unknown handle, `lock` stays empty and null is returned.
template <class T>
std::shared_ptr<T> WithDC(HDC dc, std::unique_lock<std::mutex>* lock) {
  auto d = LookupAs<DC>(dc, Kind::DC);
  if (d) *lock = std::unique_lock<std::mutex>(d->mutex);
  return d;
}

#ifdef ZORV_CHECKS
// DCs on a window or the screen (not memory DCs) this thread made and has not deleted.
thread_local size_t t_surfaceDCs = 0;

// A DC on a window or the screen (what BeginPaint and GetDC hand out) is given back as it was
// handed out: whatever the code selected into it was selected out again. A memory DC is the
// code's own and may be dropped as it stands.
void CheckObjectsRestored(DC& d) {
  // Memory DCs are exempt. For other DCs the three handles are compared in order, so only the
  // first one still selected is named.
  std::lock_guard<std::mutex> lock(d.mutex);
  if (d.memory) return;
  const char* left = nullptr;
  if (d.brushHandle != StockHandle(WHITE_BRUSH)) left = "brush";
  else if (d.penHandle != StockHandle(BLACK_PEN)) left = "pen";
  else if (d.fontHandle != StockHandle(SYSTEM_FONT)) left = "font";
  if (left) PalCheckFailed("a device context was given back with a %s still selected into it", left);
}
#endif

}  // namespace

// ---- DCs ----------------------------------------------------------------------------------------

HDC CreateCompatibleDC(HDC) {
  // The argument is ignored. A memory DC starts on the stock bitmap, so a stock bitmap that cannot
  // be found means no DC. Memory DCs are never counted in t_surfaceDCs.
  auto d = NewDC();
  d->memory = true;
  d->bitmapHandle = StockBitmapHandle();
  d->bitmap = LookupAs<Bitmap>(d->bitmapHandle, Kind::Bitmap);
  if (!d->bitmap) return nullptr;
  d->state.surface = d->bitmap->surface;
  return static_cast<HDC>(Insert(d));
}

// A null surface gives no DC. Under ZORV_CHECKS, the per-thread count grows only when Insert
// actually produced a handle.
HDC PalCreateSurfaceDC(PalSurfaceRef surface) {
  if (!surface) return nullptr;
  auto d = NewDC();
  d->memory = false;
  d->windowSurface = surface;
  d->state.surface = std::move(surface);
  HDC handle = static_cast<HDC>(Insert(d));
#ifdef ZORV_CHECKS
  if (handle) ++t_surfaceDCs;
#endif
  return handle;
}

// Without ZORV_CHECKS, nothing is counted and this is always 0.
size_t PalGdiSurfaceDCsOpen() {
#ifdef ZORV_CHECKS
  return t_surfaceDCs;
#else
  return 0;
#endif
}

BOOL DeleteDC(HDC dc) {
#ifdef ZORV_CHECKS
  auto d = LookupAs<DC>(dc, Kind::DC);
  if (!d) return FALSE;
  CheckObjectsRestored(*d);
  // Only a non-memory DC recorded for this thread lowers the count, and the count never drops
  // below zero.
  if (!d->memory && d->thread == std::this_thread::get_id() && t_surfaceDCs > 0) --t_surfaceDCs;
#else
  if (!Lookup(dc, Kind::DC)) return FALSE;
#endif
  return Remove(dc) ? TRUE : FALSE;
}

PalSurfaceRef PalGetDCSurface(HDC dc) {
  DCState st;
  if (!Snapshot(dc, &st)) return nullptr;
  return st.surface;
}

PalSurfaceRef PalGetBitmapSurface(HBITMAP bitmap) {
  auto b = LookupAs<Bitmap>(bitmap, Kind::Bitmap);
  return b ? b->surface : nullptr;
}

// Stores both the handle and the resolved object, and returns the previous handle so the caller
// can select it back. Selecting a bitmap also switches the DC's drawing surface. Unknown objects
// and DC handles give null, and the DC is left unchanged.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  ObjectRef o = Lookup(object);
  if (!o) return nullptr;
  std::unique_lock<std::mutex> lock;
  auto d = WithDC<DC>(dc, &lock);
  if (!d) return nullptr;
  HGDIOBJ previous = nullptr;
  switch (o->kind) {
    case Kind::Bitmap:
      // Returning here leaves the DC's selection untouched.
      if (!d->memory) return nullptr;  // a DC on a window surface keeps its surface
      previous = d->bitmapHandle;
      d->bitmapHandle = object;
      d->bitmap = std::static_pointer_cast<Bitmap>(o);
      d->state.surface = d->bitmap->surface;
      break;
    case Kind::Brush:
      previous = d->brushHandle;
      d->brushHandle = object;
      d->state.brush = std::static_pointer_cast<Brush>(o);
      break;
    case Kind::Pen:
      previous = d->penHandle;
      d->penHandle = object;
      d->state.pen = std::static_pointer_cast<Pen>(o);
      break;
    case Kind::Font:
      previous = d->fontHandle;
      d->fontHandle = object;
      d->state.font = std::static_pointer_cast<Font>(o);
      break;
    case Kind::DC:
      return nullptr;
  }
  return previous;
}

BOOL DeleteObject(HGDIOBJ object) {
  ObjectRef o = Lookup(object);
  // DC handles are refused here; DeleteDC removes those.
  if (!o || o->kind == Kind::DC) return FALSE;
  // A DC that still has the object selected holds its own reference, so the object lives on
  // until that DC selects something else or is deleted.
  return Remove(object) ? TRUE : FALSE;
}

HGDIOBJ GetStockObject(int which) { return StockHandle(which); }

HGDIOBJ GetCurrentObject(HDC dc, UINT type) {
  std::unique_lock<std::mutex> lock;
  auto d = WithDC<DC>(dc, &lock);
  if (!d) return nullptr;
  switch (type) {
    // A DC on a window or the screen has no selected bitmap to report, so it reports null.
    case OBJ_BITMAP: return d->memory ? d->bitmapHandle : nullptr;
    case OBJ_BRUSH: return d->brushHandle;
    case OBJ_PEN: return d->penHandle;
    case OBJ_FONT: return d->fontHandle;
    default: return nullptr;
  }
}

DWORD GetObjectType(HGDIOBJ object) {
  ObjectRef o = Lookup(object);
  if (!o) return 0;
  switch (o->kind) {
    case Kind::Bitmap: return OBJ_BITMAP;
    case Kind::Brush: return OBJ_BRUSH;
    case Kind::Pen: return OBJ_PEN;
    case Kind::Font: return OBJ_FONT;
    case Kind::DC: return static_cast<DC*>(o.get())->memory ? OBJ_MEMDC : OBJ_DC;
  }
  return 0;
}

// A null buffer asks for the needed size. Too small a buffer gives 0 and nothing is written.
// Brushes and pens always give 0.
int GetObject(HGDIOBJ object, int size, LPVOID buffer) {
  ObjectRef o = Lookup(object);
  if (!o) return 0;
  if (o->kind == Kind::Bitmap) {
    if (!buffer) return static_cast<int>(sizeof(BITMAP));
    if (size < static_cast<int>(sizeof(BITMAP))) return 0;
    auto* b = static_cast<Bitmap*>(o.get());
    BITMAP bm{};
    // The surface's size is read under its mutex.
    std::lock_guard<std::mutex> lock(b->surface->mutex());
    bm.bmWidth = b->surface->width();
    bm.bmHeight = b->surface->height();
    // Each row is four bytes per pixel, so a 10-pixel-wide bitmap reports 40.
    bm.bmWidthBytes = bm.bmWidth * 4;
    bm.bmPlanes = 1;
    bm.bmBitsPixel = 32;
    bm.bmBits = nullptr;
    std::memcpy(buffer, &bm, sizeof bm);
    return static_cast<int>(sizeof bm);
  }
  if (o->kind == Kind::Font) {
    if (!buffer) return static_cast<int>(sizeof(LOGFONT));
    if (size < static_cast<int>(sizeof(LOGFONT))) return 0;
    std::memcpy(buffer, &static_cast<Font*>(o.get())->logfont, sizeof(LOGFONT));
    return static_cast<int>(sizeof(LOGFONT));
  }
  return 0;
}

// ---- bitmaps, brushes, pens -------------------------------------------------------------------

namespace {

// A null surface (a failed creation) becomes a null handle. `bpp` records the depth the caller
// asked for, while GetObject always reports 32.
HBITMAP NewBitmap(PalSurfaceRef surface, int bpp, bool bottomUp) {
  if (!surface) return nullptr;
  auto b = std::make_shared<Bitmap>();
  b->surface = std::move(surface);
  b->requestedBpp = bpp;
  b->bottomUp = bottomUp;
  return static_cast<HBITMAP>(Insert(b));
}

}  // namespace

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
  return NewBitmap(PalCreateSurface(width, height, 0xFF000000u), 32, false);
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset) {
  // Cleared first so that every failure leaves the caller's pointer null.
  if (bits) *bits = nullptr;
  if (!info || section || usage != DIB_RGB_COLORS) return nullptr;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biBitCount != 16 && h.biBitCount != 24 && h.biBitCount != 32) return nullptr;
  // std::abs of INT32_MIN overflows, so that height is refused before the call.
  if (h.biHeight == INT32_MIN) return nullptr;
  // A negative height means top-down rows: -20 gives 20 rows with bottomUp false, while +20 gives
  // bottomUp true.
  int height = std::abs(h.biHeight);
  PalSurfaceRef s = PalCreateSurface(h.biWidth, height, 0xFF000000u);
  if (!s) return nullptr;
  // The caller receives a pointer straight into the surface's own pixels.
  if (bits) *bits = s->pixels();
  return NewBitmap(std::move(s), h.biBitCount, h.biHeight > 0);
}

HBITMAP PalCreateBitmapFromPixels(int width, int height, const uint32_t* argb) {
  if (!argb) return nullptr;
  return NewBitmap(CreateSurfaceFrom(width, height, argb), 32, false);
}

HBITMAP PalCreateBitmapSharingPixels(int width, int height, std::shared_ptr<const uint32_t> argb, bool opaque) {
  if (!argb) return nullptr;
  return NewBitmap(CreateSurfaceSharing(width, height, std::move(argb), opaque), 32, false);
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto b = std::make_shared<Brush>();
  // Only the low 24 bits are kept: 0x01FF0000 becomes 0x00FF0000.
  b->color = color & 0xFFFFFF;
  return static_cast<HBRUSH>(Insert(b));
}

HPEN CreatePen(int style, int width, COLORREF color) {
  if (style < PS_SOLID || style > PS_NULL) return nullptr;
  auto p = std::make_shared<Pen>();
  p->style = style;
  // Widths below 1 become 1, so both 0 and -5 give a one-pixel pen.
  p->width = width < 1 ? 1 : width;
  p->color = color & 0xFFFFFF;
  return static_cast<HPEN>(Insert(p));
}

// ---- text state and clip ------------------------------------------------------------------------

#define PAL_DC_GETTER(Name, field, Type, fail) \
  Type Name(HDC dc) {                           \
    std::unique_lock<std::mutex> lock;          \
    auto d = WithDC<DC>(dc, &lock);             \
    return d ? d->state.field : fail;           \
  }

COLORREF SetTextColor(HDC dc, COLORREF color) {
  std::unique_lock<std::mutex> lock;
  auto d = WithDC<DC>(dc, &lock);
  // An unknown DC gives CLR_INVALID; otherwise the old colour is returned and the new one is
  // stored with its top byte cleared.
  if (!d) return CLR_INVALID;
  COLORREF old = d->state.textColor;
  d->state.textColor = color & 0xFFFFFF;
  return old;
}
COLORREF SetBkColor(HDC dc, COLORREF color) {
  std::unique_lock<std::mutex> lock;
  auto d = WithDC<DC>(dc, &lock);
  if (!d) return CLR_INVALID;
  COLORREF old = d->state.bkColor;
  d->state.bkColor = color & 0xFFFFFF;
  return old;
}
int SetBkMode(HDC dc, int mode) {
  // Any mode other than these two is refused before the DC is even looked up.
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  std::unique_lock<std::mutex> lock;
  auto d = WithDC<DC>(dc, &lock);
  if (!d) return 0;
  int old = d->state.bkMode;
  d->state.bkMode = mode;
  return old;
}
PAL_DC_GETTER(GetTextColor, textColor, COLORREF, CLR_INVALID)
PAL_DC_GETTER(GetBkColor, bkColor, COLORREF, CLR_INVALID)
PAL_DC_GETTER(GetBkMode, bkMode, int, 0)

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  std::unique_lock<std::mutex> lock;
  auto d = WithDC<DC>(dc, &lock);
  if (!d) return ERROR;
  RECT r{left, top, right, bottom};
  // An existing clip can only shrink. For example, {0,0,50,50} then {40,40,100,100} leaves
  // {40,40,50,50}, a SIMPLEREGION. A first clip is stored unclamped to the surface, since
  // DrawableBox clamps later; an empty first clip becomes all zeros.
  if (d->state.hasClip) {
    Intersect(&r, r, d->state.clip);
  } else if (r.left >= r.right || r.top >= r.bottom) {
    r = RECT{0, 0, 0, 0};
  }
  d->state.hasClip = true;
  d->state.clip = r;
  return (r.left < r.right && r.top < r.bottom) ? SIMPLEREGION : NULLREGION;
}

BOOL PalSetClipRect(HDC dc, const RECT* rect) {
  std::unique_lock<std::mutex> lock;
  auto d = WithDC<DC>(dc, &lock);
  if (!d) return FALSE;
  // Replaces the clip rather than intersecting with it, and a null rect removes clipping
  // altogether.
  d->state.hasClip = rect != nullptr;
  if (rect) d->state.clip = *rect;
  return TRUE;
}

int GetClipBox(HDC dc, LPRECT rect) {
  DCState st;
  if (!rect || !Snapshot(dc, &st)) return ERROR;
  std::lock_guard<std::mutex> lock(st.surface->mutex());
  *rect = DrawableBox(st);
  return (rect->left < rect->right) ? SIMPLEREGION : NULLREGION;
}

// ---- pixels, fills, lines -----------------------------------------------------------------------

COLORREF GetPixel(HDC dc, int x, int y) {
  DCState st;
  if (!Snapshot(dc, &st)) return CLR_INVALID;
  std::lock_guard<std::mutex> lock(st.surface->mutex());
  if (x < 0 || y < 0 || x >= st.surface->width() || y >= st.surface->height()) return CLR_INVALID;
  return PalArgbToColor(static_cast<const PalSurface&>(*st.surface).row(y)[x]);
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
  DCState st;
  if (!Snapshot(dc, &st)) return CLR_INVALID;
  std::lock_guard<std::mutex> lock(st.surface->mutex());
  RECT box = DrawableBox(st);
  // Unlike GetPixel, writes honour the clip.
  if (x < box.left || y < box.top || x >= box.right || y >= box.bottom) return CLR_INVALID;
  st.surface->OpaqueRow(y)[x] = PalColorToArgb(color);
  // Returns the requested colour with its top byte cleared, not a value read back from the
  // surface.
  return color & 0xFFFFFF;
}

// Uses the brush passed in, not the one selected into the DC. A hollow brush, or a rectangle
// wholly outside the drawable box, still returns 1 with nothing drawn.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  if (!rect) return 0;
  auto b = LookupAs<Brush>(brush, Kind::Brush);
  DCState st;
  if (!b || !Snapshot(dc, &st)) return 0;
  if (b->hollow) return 1;
  std::lock_guard<std::mutex> lock(st.surface->mutex());
  RECT r;
  if (Intersect(&r, *rect, DrawableBox(st))) FillPixels(*st.surface, r, PalColorToArgb(b->color));
  return 1;
}

BOOL MoveToEx(HDC dc, int x, int y, LPPOINT previous) {
  std::unique_lock<std::mutex> lock;
  auto d = WithDC<DC>(dc, &lock);
  if (!d) return FALSE;
  if (previous) *previous = d->state.position;
  d->state.position = POINT{x, y};
  return TRUE;
}

// The state is copied and the position moved under the DC lock. Drawing then runs with only the
// surface locked, so the position advances even when the pen is null or the line is refused.
BOOL LineTo(HDC dc, int x, int y) {
  DCState st;
  {
    std::unique_lock<std::mutex> lock;
    auto d = WithDC<DC>(dc, &lock);
    if (!d || !d->state.surface) return FALSE;
    st = d->state;
    d->state.position = POINT{x, y};
  }
  if (!st.pen || st.pen->style == PS_NULL) return TRUE;
  const uint32_t argb = PalColorToArgb(st.pen->color);
  std::lock_guard<std::mutex> lock(st.surface->mutex());
  RECT box = DrawableBox(st);
  // Bresenham from the current position up to, not including, the end point.
  int64_t x0 = st.position.x, y0 = st.position.y;
  // Coordinates are 64-bit so `x - x0` cannot overflow for any int pair. A span longer than 1<<20
  // (1048576) returns FALSE.
  constexpr int64_t kFar = 1 << 20;  // no caller draws lines that long; refuse rather than spin
  if (std::llabs(x - x0) > kFar || std::llabs(y - y0) > kFar) return FALSE;
  const int64_t dx = std::llabs(x - x0), dy = -std::llabs(y - y0);
  const int sx = x0 < x ? 1 : -1, sy = y0 < y ? 1 : -1;
  int64_t err = dx + dy;
  // The end point is excluded, so a chain of LineTo calls plots each join once. For example, (0,0)
  // to (3,1) gives dx=3, dy=-1 and err=2, and plots (0,0), (1,0) and (2,1).
  while (!(x0 == x && y0 == y)) {
    // Clipping is tested point by point, so the cost follows the line's length rather than its
    // visible part.
    if (x0 >= box.left && x0 < box.right && y0 >= box.top && y0 < box.bottom)
      st.surface->OpaqueRow(static_cast<int>(y0))[x0] = argb;
    const int64_t e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
  return TRUE;
}
