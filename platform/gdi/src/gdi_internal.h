// Objects behind GDI handles, the handle table, and the per-call snapshot of a DC's state.
#pragma once

#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "pal/gdi.h"

namespace pal::gdi {

// A surface holding a copy of the pixels (rows top-down), or null for a size out of range. Made
// straight from the pixels, not filled first. Both forms note whether the pixels carry alpha
// (PalSurface::NoteAlphaOfPixels): this one by looking at them.
PalSurfaceRef CreateSurfaceFrom(int width, int height, const uint32_t* pixels);
// A surface reading the given pixels in place until its first write; null for a size out of range.
// `opaque`: whether every pixel has alpha 255, as the caller knows.
PalSurfaceRef CreateSurfaceSharing(int width, int height, std::shared_ptr<const uint32_t> pixels, bool opaque);

enum class Kind : uint8_t { Bitmap = 1, Brush = 2, Pen = 3, Font = 4, DC = 5 };

struct Object {
  explicit Object(Kind k) : kind(k) {}
  virtual ~Object() = default;
  const Kind kind;
  bool stock = false;
  // Recorded where the checks are built (pal/checks.h): the window whose procedure made the
  // object, and the thread that made it.
  HWND maker = nullptr;
  std::thread::id thread;
};
using ObjectRef = std::shared_ptr<Object>;

struct Bitmap : Object {
  Bitmap() : Object(Kind::Bitmap) {}
  PalSurfaceRef surface;
  int requestedBpp = 32;
  bool bottomUp = false;
};

struct Brush : Object {
  Brush() : Object(Kind::Brush) {}
  bool hollow = false;
  COLORREF color = 0;
};

struct Pen : Object {
  Pen() : Object(Kind::Pen) {}
  int style = PS_SOLID;
  int width = 1;
  COLORREF color = 0;
};

class SizedFace;  // text_internal.h
struct Font : Object {
  Font() : Object(Kind::Font) {}
  LOGFONT logfont{};
};

// Everything a drawing call needs from a DC, copied under the DC's lock so the call itself
// runs on surfaces only.
struct DCState {
  PalSurfaceRef surface;
  bool hasClip = false;
  RECT clip{};
  std::shared_ptr<Brush> brush;
  std::shared_ptr<Pen> pen;
  std::shared_ptr<Font> font;
  COLORREF textColor = 0;
  COLORREF bkColor = 0xFFFFFF;
  int bkMode = OPAQUE;
  POINT position{};
};

struct DC : Object {
  DC() : Object(Kind::DC) {}
  std::mutex mutex;
  bool memory = true;     // memory DC (bitmap selectable) or a DC on a given surface
  PalSurfaceRef windowSurface;
  std::shared_ptr<Bitmap> bitmap;
  HGDIOBJ bitmapHandle = nullptr;
  HGDIOBJ brushHandle = nullptr;
  HGDIOBJ penHandle = nullptr;
  HGDIOBJ fontHandle = nullptr;
  DCState state;  // surface is kept current with the bitmap / windowSurface
};

// Handle table. Handles encode slot and generation, so a freed handle never finds a newer object.
HGDIOBJ Insert(ObjectRef object);
ObjectRef Lookup(const void* handle);
ObjectRef Lookup(const void* handle, Kind kind);
bool Remove(const void* handle);  // false for stale or stock handles
template <class T>
std::shared_ptr<T> LookupAs(const void* handle, Kind kind) {
  return std::static_pointer_cast<T>(Lookup(handle, kind));
}

// Stock objects (created on first use, never freed).
HGDIOBJ StockHandle(int which);
HGDIOBJ StockBitmapHandle();  // the 1 x 1 bitmap of a fresh memory DC

// The DC's drawing state, or false for a stale handle.
bool Snapshot(HDC dc, DCState* out);
// Where drawing may touch: the surface's bounds, intersected with the DC's clip rectangle.
RECT DrawableBox(const DCState& st);

bool Intersect(RECT* out, const RECT& a, const RECT& b);

// Locks one or two surfaces in address order (once when both are the same).
class SurfaceLock {
 public:
  explicit SurfaceLock(PalSurface* a, PalSurface* b = nullptr);
  ~SurfaceLock();
  SurfaceLock(const SurfaceLock&) = delete;
  SurfaceLock& operator=(const SurfaceLock&) = delete;

 private:
  std::mutex* first_ = nullptr;
  std::mutex* second_ = nullptr;
};

// Fills a rectangle (already clipped) with an opaque pixel value.
void FillPixels(PalSurface& s, const RECT& r, uint32_t argb);

// Text (text_faces.cpp).
std::shared_ptr<SizedFace> FaceForLogFont(const LOGFONT& lf);
std::shared_ptr<Font> SystemFont();
// Marks that sit on the character before them (Thai vowel and tone marks, Latin accents ...):
// they advance by nothing and a line is never broken before them (textwrap.cpp).
bool IsCombiningMark(uint32_t cp);
// The pieces of a text that no line may be broken inside ("words": from one line-break
// opportunity to the next, without the spaces and line feeds that end them) that are wider than
// `width`, as [start, end) pairs (textwrap.cpp).
void WordsWiderThan(const WCHAR* text, size_t count, const int* advances, int width,
                    std::vector<std::pair<size_t, size_t>>* words);

}  // namespace pal::gdi
