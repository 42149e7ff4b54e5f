// Invalidation, WM_PAINT generation, window DCs, default painting and the composition of the
// screen from the windows' surfaces.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "wm_private.h"

namespace wm {

namespace {

constexpr uint32_t kBlack = 0xFF000000u;

// Depth first, parent before children, topmost first: the first visible window of this thread
// that has something to paint. A transparent window waits for the siblings beneath it, whose
// drawing it shows.
WindowRecord* FindPaintLocked(WindowRecord* r, DWORD tid, HWND filter) {
  if (!(r->style & WS_VISIBLE)) return nullptr;
  if (r->threadId == tid && r->wm && !IsRectEmpty(&State(*r).update) &&
      (!filter || r->hwnd == filter || pal::IsDescendantLocked(filter, r->hwnd)))
    return r;
  for (auto it = r->children.rbegin(); it != r->children.rend(); ++it)
    if (WindowRecord* c = Rec(*it))
      if (WindowRecord* f = FindPaintLocked(c, tid, filter)) {
        if (f->exStyle & WS_EX_TRANSPARENT)
          for (auto below = std::next(it); below != r->children.rend(); ++below)
            if (WindowRecord* b = Rec(*below))
              if (WindowRecord* g = FindPaintLocked(b, tid, filter)) return g;
        return f;
      }
  return nullptr;
}

// One window's share of the screen: the pixels it shows (screen coordinates, already clipped to
// its ancestors and to its surface) and where its surface's origin lies on the screen.
struct Layer {
  RECT shown;
  const PalSurface* surface;
  LONG left, top;
};

// Every window draws its whole surface, so each screen pixel comes from the topmost window that
// shows there; only what no window covers is black.
void CollectLayersLocked(WindowRecord* r, const RECT& clip, std::vector<Layer>& layers) {
  if (!(r->style & WS_VISIBLE)) return;
  RECT sr = ScreenRectLocked(r);
  RECT vis;
  if (!IntersectRect(&vis, &sr, &clip)) return;
  if (PalSurfaceRef surf = SurfaceLocked(r)) {
    // The surface stays the window's while the window lock is held.
    const RECT extent{sr.left, sr.top, sr.left + surf->width(), sr.top + surf->height()};
    RECT shown;
    if (IntersectRect(&shown, &vis, &extent)) layers.push_back(Layer{shown, surf.get(), sr.left, sr.top});
  }
  for (HWND h : r->children)  // bottom first
    if (WindowRecord* c = Rec(h)) CollectLayersLocked(c, vis, layers);
}

// A row copied as it is, with the alpha byte set: the screen is always opaque. Done in blocks of
// eight so that the compiler turns it into vector instructions (as fast as a plain memory copy).
void CopyOpaque(uint32_t* __restrict to, const uint32_t* __restrict from, size_t n) {
  size_t i = 0;
  for (; i + 8 <= n; i += 8)
    for (size_t j = 0; j < 8; ++j) to[i + j] = from[i + j] | kBlack;
  for (; i < n; ++i) to[i] = from[i] | kBlack;
}

// Where a composition writes: the rows of the screen surface, the display's own memory, or a
// surface that stands at (left, top) of the screen. Rows and columns are screen coordinates.
struct ScreenTarget {
  PalSurface* surface = nullptr;
  uint32_t* memory = nullptr;  // rows of `width` pixels, packed
  int width = 0;
  LONG left = 0, top = 0;

  // Pixels [left, right) of row y, for a caller that writes each of them.
  uint32_t* SpanToOverwrite(LONG y, LONG from, LONG to) const {
    const int row = int(y - top), l = int(from - left), r = int(to - left);
    return (surface != nullptr ? surface->RowToOverwrite(row, l, r) : memory + size_t(row) * size_t(width)) + l;
  }
  void FillRow(LONG y, LONG from, LONG to, uint32_t argb) const {
    const int row = int(y - top), l = int(from - left), r = int(to - left);
    if (surface != nullptr) {
      surface->FillRow(row, l, r, argb);
    } else {
      uint32_t* pixels = memory + size_t(row) * size_t(width);
      std::fill(pixels + l, pixels + r, argb);
    }
  }
};

void CopyLayer(const ScreenTarget& screen, const Layer& l, const RECT& area) {
  const size_t n = size_t(area.right - area.left);
  for (LONG y = area.top; y < area.bottom; ++y)
    CopyOpaque(screen.SpanToOverwrite(y, area.left, area.right), l.surface->row(int(y - l.top)) + (area.left - l.left),
               n);
}

void FillBlack(const ScreenTarget& screen, const RECT& area) {
  for (LONG y = area.top; y < area.bottom; ++y) screen.FillRow(y, area.left, area.right, kBlack);
}

void ComposeLayersLocked(const ScreenTarget& screen, const RECT& area, const std::vector<Layer>& layers);

// The layers of every window beneath `target`, bottom first: the walk stops where it reaches the
// target, so neither it, its children nor anything above it is taken. True once it was reached.
bool CollectBelowLocked(WindowRecord* r, const WindowRecord* target, const RECT& clip, std::vector<Layer>& layers) {
  if (r == target) return true;
  if (!(r->style & WS_VISIBLE)) return false;
  RECT sr = ScreenRectLocked(r);
  RECT vis;
  const bool shows = IntersectRect(&vis, &sr, &clip) != FALSE;
  if (shows) {
    if (PalSurfaceRef surf = SurfaceLocked(r)) {
      const RECT extent{sr.left, sr.top, sr.left + surf->width(), sr.top + surf->height()};
      RECT shown;
      if (IntersectRect(&shown, &vis, &extent)) layers.push_back(Layer{shown, surf.get(), sr.left, sr.top});
    }
  }
  for (HWND h : r->children)
    if (WindowRecord* c = Rec(h))
      if (CollectBelowLocked(c, target, shows ? vis : RECT{}, layers)) return true;
  return false;
}

// Draws into `to` (a surface of the window's size) what the windows beneath the window show at
// its place; black where nothing does. Composed as the screen is, so each pixel is copied once.
void DrawBackdropLocked(WindowRecord* r, PalSurface& to) {
  const RECT sr = ScreenRectLocked(r);
  std::vector<Layer> layers;
  if (WindowRecord* desk = Rec(pal::DesktopHandleLocked()))
    for (HWND h : desk->children)
      if (WindowRecord* t = Rec(h))
        if (CollectBelowLocked(t, r, sr, layers)) break;
  std::lock_guard<std::mutex> tl(to.mutex());
  const RECT area{sr.left, sr.top, sr.left + to.width(), sr.top + to.height()};
  ComposeLayersLocked(ScreenTarget{&to, nullptr, 0, sr.left, sr.top}, area, layers);
}

// Composes `area` from `layers` (bottom first). Layers are taken topmost first; each fills what it
// shows of the area still open, which leaves up to four rectangles open around it; what no layer
// shows is black.
void ComposeLayersLocked(const ScreenTarget& screen, const RECT& area, const std::vector<Layer>& layers) {
  static std::vector<RECT> open, next;  // under the window lock: kept from one composition to the next
  open.assign(1, area);
  size_t below = layers.size();  // the layers not yet drawn are [0, below)
  // Many windows cutting the area into many small pieces: the rest is drawn bottom up instead.
  constexpr size_t kMaxPieces = 256;
  while (below > 0 && !open.empty() && open.size() <= kMaxPieces) {
    const Layer& l = layers[--below];
    std::lock_guard<std::mutex> sl(l.surface->mutex());
    next.clear();
    for (const RECT& p : open) {
      RECT x;
      if (!IntersectRect(&x, &p, &l.shown)) {
        next.push_back(p);
        continue;
      }
      CopyLayer(screen, l, x);
      if (p.top < x.top) next.push_back(RECT{p.left, p.top, p.right, x.top});
      if (x.bottom < p.bottom) next.push_back(RECT{p.left, x.bottom, p.right, p.bottom});
      if (p.left < x.left) next.push_back(RECT{p.left, x.top, x.left, x.bottom});
      if (x.right < p.right) next.push_back(RECT{x.right, x.top, p.right, x.bottom});
    }
    open.swap(next);
  }
  for (const RECT& p : open) FillBlack(screen, p);
  for (size_t i = 0; i < below && !open.empty(); ++i) {
    const Layer& l = layers[i];
    std::lock_guard<std::mutex> sl(l.surface->mutex());
    for (const RECT& p : open) {
      RECT x;
      if (IntersectRect(&x, &p, &l.shown)) CopyLayer(screen, l, x);
    }
  }
}

// Composes `area` of the screen from every window.
void ComposeAreaLocked(const ScreenTarget& screen, const RECT& area) {
  static std::vector<Layer> layers;  // under the window lock: kept from one composition to the next
  layers.clear();
  if (WindowRecord* desk = Rec(pal::DesktopHandleLocked()))
    for (HWND h : desk->children)
      if (WindowRecord* t = Rec(h)) CollectLayersLocked(t, area, layers);
  ComposeLayersLocked(screen, area, layers);
}

// The screen surface, brought up to date. While the display memory holds the screen, the dirty
// area is that memory's, so the surface is composed whole, leaving the dirty area as it is.
PalSurfaceRef ComposeLocked() {
  Global& g = G();
  const bool ownSize = g.screen && g.screen->width() == g.screenWidth && g.screen->height() == g.screenHeight;
  if (!ownSize) {
    g.screen = PalCreateSurface(g.screenWidth, g.screenHeight, kBlack);
    if (g.displayGeneration == 0) MarkScreenDirtyLocked();
  }
  if (!g.screen) return nullptr;
  const RECT all{0, 0, g.screen->width(), g.screen->height()};
  std::lock_guard<std::mutex> sl(g.screen->mutex());
  if (g.displayGeneration != 0) {
    ComposeAreaLocked(ScreenTarget{g.screen.get()}, all);
    return g.screen;
  }
  RECT area;
  const bool dirty = IntersectRect(&area, &g.dirty, &all);
  g.dirty = RECT{};
  if (!dirty) return g.screen;
  ComposeAreaLocked(ScreenTarget{g.screen.get()}, area);
  UnionRect(&g.composed, &g.composed, &area);
  return g.screen;
}

// Composes the dirty area straight into the display's memory, when the display offers memory of
// the screen's size; the whole screen when the memory does not hold the last composition. False
// when it offers none.
bool ComposeIntoDisplayLocked(PalBackend* b, RECT* rows, uint32_t** memory) {
  Global& g = G();
  uint64_t generation = 0;
  uint32_t* m = b->Width() == g.screenWidth && b->Height() == g.screenHeight ? b->ScreenMemory(&generation) : nullptr;
  if (m == nullptr || generation == 0) {
    if (g.displayGeneration != 0) MarkScreenDirtyLocked();  // the surface has not followed
    g.displayGeneration = 0;
    return false;
  }
  if (generation != g.displayGeneration) {
    MarkScreenDirtyLocked();
    g.displayGeneration = generation;
  }
  const RECT all{0, 0, g.screenWidth, g.screenHeight};
  RECT area{};
  if (IntersectRect(&area, &g.dirty, &all)) ComposeAreaLocked(ScreenTarget{nullptr, m, g.screenWidth}, area);
  g.dirty = RECT{};
  g.composed = RECT{};
  *rows = area;
  *memory = m;
  return true;
}

}  // namespace

PalSurfaceRef SurfaceLocked(WindowRecord* r) {
  if (!r || r->messageOnly) return nullptr;
  WinState& s = State(*r);
  int w = std::max<LONG>(1, r->rect.right - r->rect.left);
  int h = std::max<LONG>(1, r->rect.bottom - r->rect.top);
  if (!s.surface) {
    s.surface = PalCreateSurface(w, h, kBlack);
  } else if (s.surface->width() != w || s.surface->height() != h) {
    if (w <= kPalMaxSurfaceSide && h <= kPalMaxSurfaceSide && int64_t(w) * h <= kPalMaxSurfacePixels)
      s.surface->Resize(w, h, kBlack);
  }
  return s.surface;
}

void MarkDirtyLocked(const RECT& screenRect) {
  Global& g = G();
  const RECT all{0, 0, g.screenWidth, g.screenHeight};
  RECT r;
  if (IntersectRect(&r, &screenRect, &all)) UnionRect(&g.dirty, &g.dirty, &r);
}

void MarkWindowDirtyLocked(WindowRecord* r) {
  if (r && !r->messageOnly && r->hwnd != pal::DesktopHandleLocked()) MarkDirtyLocked(ScreenRectLocked(r));
}

void MarkScreenDirtyLocked() { G().dirty = RECT{0, 0, G().screenWidth, G().screenHeight}; }

bool ScreenDirtyLocked() { return !IsRectEmpty(&G().dirty); }

void InvalidateLocked(WindowRecord* r, const RECT* rect, bool erase) {
  if (!r || r->messageOnly) return;
  RECT client{0, 0, r->rect.right - r->rect.left, r->rect.bottom - r->rect.top};
  RECT area = client;
  if (rect && !IntersectRect(&area, rect, &client)) return;
  if (IsRectEmpty(&area)) return;
  WinState& s = State(*r);
  UnionRect(&s.update, &s.update, &area);
  s.erase = s.erase || erase;
  pal::WakeRecordThread(*r);
}

void InvalidateTreeLocked(WindowRecord* r) {
  InvalidateLocked(r, nullptr, true);
  for (HWND h : r->children)
    if (WindowRecord* c = Rec(h)) InvalidateTreeLocked(c);
}

void ComposeAndPresent() {
  PalSurfaceRef screen;
  RECT rows;
  PalBackend* b = PalCurrentBackend();
  {
    std::lock_guard<std::mutex> lk(Lock());
    if (!ScreenDirtyLocked()) return;
    uint32_t* memory = nullptr;
    if (b && b->IsOpen() && ComposeIntoDisplayLocked(b, &rows, &memory)) {
      // Composed where the display shows it: presenting copies nothing.
      b->PresentRows(memory, G().screenWidth, G().screenHeight, G().screenWidth, int(rows.top), int(rows.bottom));
      return;
    }
    screen = ComposeLocked();
    rows = G().composed;
    G().composed = RECT{};
  }
  if (!screen || !b || !b->IsOpen()) return;
  if (b->Width() != screen->width() || b->Height() != screen->height()) {
    // The display mode changed: the display follows it.
    b->Close();
    if (!b->Open(screen->width(), screen->height())) return;
  }
  {
    std::lock_guard<std::mutex> sl(screen->mutex());
    b->PresentRows(screen->pixels(), screen->width(), screen->height(), screen->width(), int(rows.top),
                   int(rows.bottom));
  }
}

BOOL PeekPaint(MSG* msg, HWND filter, BOOL) {
  DWORD tid = GetCurrentThreadId();
  bool present = false;
  {
    std::lock_guard<std::mutex> lk(Lock());
    if (WindowRecord* desk = Rec(pal::DesktopHandleLocked())) {
      for (auto it = desk->children.rbegin(); it != desk->children.rend(); ++it) {
        WindowRecord* t = Rec(*it);
        if (!t) continue;
        if (WindowRecord* r = FindPaintLocked(t, tid, filter)) {
          *msg = MSG{};
          msg->hwnd = r->hwnd;
          msg->message = WM_PAINT;
          msg->time = GetTickCount();
          return TRUE;
        }
      }
    }
    // Every window of this thread is painted: show the result.
    present = ScreenDirtyLocked() && OwnsTopLevelLocked(tid);
  }
  if (present) ComposeAndPresent();
  return FALSE;
}

BOOL DefProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      if (BeginPaint(hwnd, &ps)) EndPaint(hwnd, &ps);
      *result = 0;
      return TRUE;
    }
    case WM_ERASEBKGND: {
      WCHAR cls[256];
      WNDCLASS wc{};
      *result = 0;
      if (GetWindowLong(hwnd, GWL_EXSTYLE) & WS_EX_TRANSPARENT) {
        RECT rc;
        GetClientRect(hwnd, &rc);
        PalSurfaceRef backdrop = PalCreateSurface(std::max<LONG>(1, rc.right), std::max<LONG>(1, rc.bottom), kBlack);
        if (!backdrop) return TRUE;
        {
          std::lock_guard<std::mutex> lk(Lock());
          if (WindowRecord* r = Rec(hwnd)) DrawBackdropLocked(r, *backdrop);
        }
        if (HDC from = PalCreateSurfaceDC(backdrop)) {
          BitBlt(reinterpret_cast<HDC>(wParam), 0, 0, rc.right, rc.bottom, from, 0, 0, SRCCOPY);
          DeleteDC(from);
        }
        *result = 1;
        return TRUE;
      }
      if (GetClassName(hwnd, cls, 256) > 0 && GetClassInfo(nullptr, cls, &wc) &&
          reinterpret_cast<uintptr_t>(wc.hbrBackground) > 0x100) {
        RECT rc;
        GetClientRect(hwnd, &rc);
        FillRect(reinterpret_cast<HDC>(wParam), &rc, wc.hbrBackground);
        *result = 1;
      }
      return TRUE;
    }
    case WM_ACTIVATE: {
      // An activated window takes the keyboard focus unless one of its own windows has it.
      if (LOWORD(wParam) != WA_INACTIVE) {
        HWND f = GetFocus();
        if (f != hwnd && !IsChild(hwnd, f)) SetFocus(hwnd);
      }
      *result = 0;
      return TRUE;
    }
    default:
      (void)lParam;
      return FALSE;
  }
}

}  // namespace wm

using namespace wm;

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  std::lock_guard<std::mutex> lk(Lock());
  if (!hwnd) {
    if (WindowRecord* desk = Rec(pal::DesktopHandleLocked()))
      for (HWND h : desk->children)
        if (WindowRecord* t = Rec(h)) InvalidateTreeLocked(t);
    return TRUE;
  }
  WindowRecord* r = Rec(hwnd);
  if (!r) return FALSE;
  InvalidateLocked(r, rect, erase != FALSE);
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  std::lock_guard<std::mutex> lk(Lock());
  WindowRecord* r = Rec(hwnd);
  if (!r) return FALSE;
  WinState& s = State(*r);
  RECT& u = s.update;
  if (!rect) {
    u = RECT{};
    s.erase = false;
    return TRUE;
  }
  RECT v = *rect;
  bool coversX = v.left <= u.left && v.right >= u.right;
  bool coversY = v.top <= u.top && v.bottom >= u.bottom;
  if (coversX && coversY) {
    u = RECT{};
    s.erase = false;
  } else if (coversX && v.top <= u.top && v.bottom > u.top) {
    u.top = v.bottom;  // the top band is done
  } else if (coversX && v.bottom >= u.bottom && v.top < u.bottom) {
    u.bottom = v.top;
  } else if (coversY && v.left <= u.left && v.right > u.left) {
    u.left = v.right;
  } else if (coversY && v.right >= u.right && v.left < u.right) {
    u.right = v.left;
  }
  // Anything else leaves a region that is not a rectangle: keep the whole bounding box.
  return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL) {
  std::lock_guard<std::mutex> lk(Lock());
  WindowRecord* r = Rec(hwnd);
  if (!r || r->messageOnly) return FALSE;
  RECT u = State(*r).update;
  if (rect) *rect = u;
  return IsRectEmpty(&u) ? FALSE : TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
  bool paint;
  {
    std::lock_guard<std::mutex> lk(Lock());
    WindowRecord* r = Rec(hwnd);
    if (!r) return FALSE;
    if (r->threadId != GetCurrentThreadId()) {
      pal::WakeRecordThread(*r);  // the owner paints
      return TRUE;
    }
    paint = IsVisibleLocked(r) && r->wm && !IsRectEmpty(&State(*r).update);
  }
  if (paint) SendMessage(hwnd, WM_PAINT, 0, 0);
  ComposeAndPresent();
  return TRUE;
}

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
  if (!ps) return nullptr;
  PalSurfaceRef surface;
  RECT rc;
  bool erase;
  {
    std::lock_guard<std::mutex> lk(Lock());
    WindowRecord* r = Rec(hwnd);
    if (!r || r->messageOnly) return nullptr;
    surface = SurfaceLocked(r);
    WinState& s = State(*r);
    rc = s.update;
    erase = s.erase;
    s.update = RECT{};
    s.erase = false;
    UnionRect(&s.painting, &s.painting, &rc);
  }
  HDC dc = PalCreateSurfaceDC(surface);
  if (!dc) return nullptr;
  PalSetClipRect(dc, &rc);
  std::memset(ps, 0, sizeof *ps);
  ps->hdc = dc;
  ps->rcPaint = rc;
  ps->fErase = erase ? (SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0) : FALSE;
  return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  if (!ps || !ps->hdc) return FALSE;
  DeleteDC(ps->hdc);
  std::lock_guard<std::mutex> lk(Lock());
  WindowRecord* r = Rec(hwnd);
  if (!r || r->messageOnly) return TRUE;
  // The paint DC clipped every drawing to what BeginPaint handed out.
  WinState& s = State(*r);
  if (IsVisibleLocked(r) && !IsRectEmpty(&s.painting)) {
    const RECT sr = ScreenRectLocked(r);
    auto at = [](int64_t v) { return LONG(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    MarkDirtyLocked(RECT{at(int64_t(sr.left) + s.painting.left), at(int64_t(sr.top) + s.painting.top),
                         at(int64_t(sr.left) + s.painting.right), at(int64_t(sr.top) + s.painting.bottom)});
  }
  s.painting = RECT{};
  return TRUE;
}

HDC GetDC(HWND hwnd) {
  PalSurfaceRef surface;
  {
    std::lock_guard<std::mutex> lk(Lock());
    if (!hwnd) {
      surface = ComposeLocked();
    } else {
      WindowRecord* r = Rec(hwnd);
      if (!r || r->messageOnly) return nullptr;
      surface = SurfaceLocked(r);
    }
  }
  return PalCreateSurfaceDC(surface);
}

HDC GetWindowDC(HWND hwnd) { return GetDC(hwnd); }

int ReleaseDC(HWND hwnd, HDC dc) {
  if (!dc) return 0;
  DeleteDC(dc);
  std::lock_guard<std::mutex> lk(Lock());
  if (!hwnd) {
    MarkScreenDirtyLocked();  // drawn on the screen image itself: the windows are shown again
  } else if (WindowRecord* r = Rec(hwnd); IsVisibleLocked(r)) {
    MarkWindowDirtyLocked(r);
  }
  return 1;
}

PalSurfaceRef PalGetScreenSurface() {
  std::lock_guard<std::mutex> lk(Lock());
  return ComposeLocked();
}
