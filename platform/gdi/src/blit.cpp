// BitBlt, StretchBlt, TransparentImage and AlphaBlend: one clipped, nearest-neighbour engine.
//
// A source that blends on blits (a picture with transparent parts) is laid over the destination
// by its premultiplied alpha where a copy or a keyed copy would replace pixels: its transparent
// parts never show as black.
//
// Destination pixel d of a span of length dw reads source pixel s0 + ((2 d + 1) * sw) / (2 dw),
// which is s0 + d when the sizes match. The mapping never decreases, so the destination pixels
// whose source lies inside the source surface form one run per axis; everything outside that
// run, or outside the DC's drawable box, stays as it was.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "gdi_internal.h"

using namespace pal::gdi;

namespace {

enum class Op { Copy, Key, Alpha, KeyAlpha };

struct Span {
  int64_t dst0 = 0;  // first destination coordinate
  std::vector<int> src;  // source coordinate of each destination coordinate in the run
};

// Maps one axis: destination [pos, pos + len) clipped to [lo, hi), source [spos, spos + slen)
// clipped to [0, limit).
Span MapAxis(int64_t pos, int64_t len, int64_t lo, int64_t hi, int64_t spos, int64_t slen,
             int64_t limit) {
  Span span;
  int64_t dBegin = std::max<int64_t>(0, lo - pos);
  int64_t dEnd = std::min<int64_t>(len, hi - pos);
  // At the same size the source coordinate is spos + d; lengths of int range keep the products
  // within 64 bits.
  const bool same = slen == len;
  const bool narrow = len <= INT32_MAX && slen <= INT32_MAX;
  for (int64_t d = dBegin; d < dEnd; ++d) {
    int64_t s = same ? spos + d
                : narrow ? spos + (2 * d + 1) * slen / (2 * len)
                         : spos + static_cast<int64_t>((static_cast<__int128>(2 * d + 1) * slen) / (2 * len));
    if (s < 0) continue;
    if (s >= limit) break;
    if (span.src.empty()) span.dst0 = pos + d;
    span.src.push_back(static_cast<int>(s));
  }
  return span;
}

inline uint32_t Div255(uint32_t v) { return (v + 1 + (v >> 8)) >> 8; }

inline uint32_t Over(uint32_t s, uint32_t d, uint32_t constAlpha, bool srcAlpha) {
  uint32_t sa = srcAlpha ? Div255((s >> 24) * constAlpha) : constAlpha;
  uint32_t inv = 255 - sa;
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    uint32_t sc = (s >> shift) & 0xFF;
    if (!srcAlpha) sc = Div255(sc * constAlpha);
    else if (constAlpha != 255) sc = Div255(sc * constAlpha);
    uint32_t dc = (d >> shift) & 0xFF;
    out |= std::min<uint32_t>(255, sc + Div255(dc * inv)) << shift;
  }
  uint32_t da = d >> 24;
  out |= std::min<uint32_t>(255, sa + Div255(da * inv)) << 24;
  return out;
}

// Premultiplied source over the destination at full strength; exact at alpha 0 and 255.
inline uint32_t OverPremultiplied(uint32_t s, uint32_t d) {
  const uint32_t sa = s >> 24;
  if (sa == 0xFF) return s;
  if (sa == 0) return d;
  return Over(s, d, 255, true);
}

struct Params {
  int x, y, w, h, sx, sy, sw, sh;
  Op op = Op::Copy;
  uint32_t key = 0;  // RGB of the colour key, as a surface pixel without alpha
  uint32_t constAlpha = 255;
  bool srcAlpha = false;
};

// Premultiplied source over the destination at full strength, pixel for pixel what
// Over(s, d, 255, true) gives: an opaque source pixel replaces the destination and a source pixel
// of all zeros leaves it, so only the pixels in between are blended.
inline uint32_t OverFull(uint32_t s, uint32_t d) {
  if (s >= 0xFF000000u) return s;
  if (s == 0) return d;
  return Over(s, d, 255, true);
}

// OverFull along a run: opaque stretches are copied whole, the rest goes pixel by pixel.
void OverFullRun(uint32_t* __restrict d, const uint32_t* __restrict s, size_t n) {
  size_t i = 0;
  while (i < n) {
    size_t opaqueEnd = i;
    while (opaqueEnd < n && s[opaqueEnd] >= 0xFF000000u) ++opaqueEnd;
    if (opaqueEnd > i) {
      std::memcpy(d + i, s + i, (opaqueEnd - i) * sizeof(uint32_t));
      i = opaqueEnd;
      continue;
    }
    if (s[i] != 0) d[i] = Over(s[i], d[i], 255, true);
    ++i;
  }
}

// One destination pixel from source pixel v.
inline void CombinePixel(const Params& p, uint32_t& d, uint32_t v) {
  switch (p.op) {
    case Op::Copy: d = v | 0xFF000000u; break;
    case Op::Key:
      if ((v & 0xFFFFFFu) != p.key) d = v | 0xFF000000u;
      break;
    case Op::Alpha:
      d = p.srcAlpha && p.constAlpha == 255 ? OverFull(v, d) : Over(v, d, p.constAlpha, p.srcAlpha);
      break;
    case Op::KeyAlpha:
      if ((v & 0xFFFFFFu) != p.key) d = OverPremultiplied(v, d);
      break;
  }
}

// n pixels of a source row onto n consecutive destination pixels.
void CombineRun(const Params& p, uint32_t* __restrict d, const uint32_t* __restrict s, size_t n) {
  switch (p.op) {
    case Op::Copy:
      for (size_t i = 0; i < n; ++i) d[i] = s[i] | 0xFF000000u;
      break;
    case Op::Key:
      // Branch-free so the compiler can vectorise the list paint's hot loop.
      for (size_t i = 0; i < n; ++i) {
        const uint32_t v = s[i], old = d[i];
        d[i] = (v & 0xFFFFFFu) != p.key ? (v | 0xFF000000u) : old;
      }
      break;
    case Op::Alpha:
      if (p.srcAlpha && p.constAlpha == 255) {
        OverFullRun(d, s, n);
      } else {
        for (size_t i = 0; i < n; ++i) d[i] = Over(s[i], d[i], p.constAlpha, p.srcAlpha);
      }
      break;
    case Op::KeyAlpha:
      for (size_t i = 0; i < n; ++i)
        if ((s[i] & 0xFFFFFFu) != p.key) d[i] = OverPremultiplied(s[i], d[i]);
      break;
  }
}

// A source that blends on blits is laid over the destination where the operation would replace.
void BlendBySourceAlpha(const PalSurface& src, Params& p) {
  if (!src.blendsOnBlit()) return;
  if (p.op == Op::Copy) {
    p.op = Op::Alpha;
    p.srcAlpha = true;
    p.constAlpha = 255;
  } else if (p.op == Op::Key) {
    p.op = Op::KeyAlpha;
  }
}

// A plain copy of a whole opaque surface onto a whole surface of its size (a window painted from
// its back buffer) shares the pixels instead: each copies them only when it is written.
bool ShareWhole(const Params& p, PalSurface& src, PalSurface& out, const Span& cols, const Span& rows) {
  return p.op == Op::Copy && &src != &out && p.sw == p.w && p.sh == p.h && cols.dst0 == 0 && rows.dst0 == 0 &&
         cols.src.size() == static_cast<size_t>(out.width()) && rows.src.size() == static_cast<size_t>(out.height()) &&
         cols.src.front() == 0 && rows.src.front() == 0 && out.ShareFrom(src);
}

// The source rows a blit reads; a blit within one surface reads from a copy of the rows it needs.
class SourceRows {
 public:
  SourceRows(const PalSurface& src, bool sameSurface, const Span& rows) : from_(src), stride_(src.width()) {
    if (!sameSurface) return;
    const int minRow = rows.src.front(), maxRow = rows.src.back();
    copy_.reserve(static_cast<size_t>(maxRow - minRow + 1) * stride_);
    for (int y = minRow; y <= maxRow; ++y) copy_.insert(copy_.end(), from_.row(y), from_.row(y) + stride_);
    copyTop_ = minRow;
  }
  const uint32_t* operator()(int y) const {
    return copy_.empty() ? from_.row(y) : copy_.data() + static_cast<size_t>(y - copyTop_) * stride_;
  }

 private:
  const PalSurface& from_;
  const int stride_;
  std::vector<uint32_t> copy_;
  int copyTop_ = 0;
};

// The columns as pieces of consecutive source pixels: one piece at the same width, long pieces for
// a slight stretch. Empty when a stretch repeats most pixels: those read through the column table.
struct Piece {
  size_t at, len;
  int from;
};
std::vector<Piece> ColumnPieces(const Span& cols) {
  std::vector<Piece> pieces;
  const size_t n = cols.src.size();
  for (size_t i = 0; i < n; ++i) {
    if (!pieces.empty() && cols.src[i] == cols.src[i - 1] + 1) {
      ++pieces.back().len;
    } else {
      pieces.push_back(Piece{i, 1, cols.src[i]});
      if (pieces.size() > n / 4 + 1) return {};
    }
  }
  return pieces;
}

// Draws the mapped rows, each from its source row through the pieces or the column table.
void DrawRows(const Params& p, PalSurface& out, const SourceRows& source, const Span& cols, const Span& rows) {
  const std::vector<Piece> pieces = ColumnPieces(cols);
  const size_t n = cols.src.size();
  const int left = static_cast<int>(cols.dst0), right = left + static_cast<int>(n);
  const uint32_t* previous = nullptr;  // the destination row drawn last, for a repeated source row
  for (size_t r = 0; r < rows.src.size(); ++r) {
    const int y = static_cast<int>(rows.dst0 + static_cast<int64_t>(r));
    // A plain copy writes every pixel of its span: the row's old contents are not needed.
    uint32_t* d = (p.op == Op::Copy ? out.RowToOverwrite(y, left, right) : out.OpaqueRow(y)) + left;
    if (p.op == Op::Copy && previous != nullptr && rows.src[r] == rows.src[r - 1]) {
      // A stretched copy repeats the row it has just drawn.
      std::copy(previous, previous + n, d);
    } else if (const uint32_t* s = source(rows.src[r]); !pieces.empty()) {
      for (const Piece& piece : pieces) CombineRun(p, d + piece.at, s + piece.from, piece.len);
    } else {
      for (size_t i = 0; i < n; ++i) CombinePixel(p, d[i], s[cols.src[i]]);
    }
    previous = d;
  }
}

bool Run(const DCState& dst, PalSurface* src, Params p) {
  if (p.w < 0 || p.h < 0 || p.sw < 0 || p.sh < 0) return false;
  if (p.w == 0 || p.h == 0 || p.sw == 0 || p.sh == 0) return true;
  SurfaceLock lock(dst.surface.get(), src);
  BlendBySourceAlpha(*src, p);
  PalSurface& out = *dst.surface;
  const RECT box = DrawableBox(dst);
  Span cols = MapAxis(p.x, p.w, box.left, box.right, p.sx, p.sw, src->width());
  Span rows = MapAxis(p.y, p.h, box.top, box.bottom, p.sy, p.sh, src->height());
  if (cols.src.empty() || rows.src.empty()) return true;
  if (ShareWhole(p, *src, out, cols, rows)) return true;
  DrawRows(p, out, SourceRows(*src, src == &out, rows), cols, rows);
  return true;
}

}  // namespace

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, DWORD rop) {
  DCState d;
  if (!Snapshot(dst, &d)) return FALSE;
  if (rop == BLACKNESS || rop == WHITENESS) {
    if (width < 0 || height < 0) return FALSE;
    std::lock_guard<std::mutex> lock(d.surface->mutex());
    RECT r;
    RECT want{x, y, static_cast<LONG>(static_cast<int64_t>(x) + width),
              static_cast<LONG>(static_cast<int64_t>(y) + height)};
    if (Intersect(&r, want, DrawableBox(d)))
      FillPixels(*d.surface, r, rop == BLACKNESS ? 0xFF000000u : 0xFFFFFFFFu);
    return TRUE;
  }
  if (rop != SRCCOPY) return FALSE;
  DCState s;
  if (!Snapshot(src, &s)) return FALSE;
  Params p{x, y, width, height, sx, sy, width, height};
  return Run(d, s.surface.get(), p) ? TRUE : FALSE;
}

BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int sw,
                int sh, DWORD rop) {
  if (rop != SRCCOPY) return FALSE;
  DCState d, s;
  if (!Snapshot(dst, &d) || !Snapshot(src, &s)) return FALSE;
  Params p{x, y, width, height, sx, sy, sw, sh};
  return Run(d, s.surface.get(), p) ? TRUE : FALSE;
}

BOOL TransparentImage(HDC dst, int x, int y, int width, int height, HANDLE source, int sx, int sy,
                      int sw, int sh, COLORREF key) {
  DCState d;
  if (!Snapshot(dst, &d)) return FALSE;
  PalSurfaceRef srcSurface;
  ObjectRef o = Lookup(source);
  if (!o) return FALSE;
  if (o->kind == Kind::Bitmap) {
    srcSurface = static_cast<Bitmap*>(o.get())->surface;
  } else if (o->kind == Kind::DC) {
    DCState s;
    if (!Snapshot(static_cast<HDC>(source), &s)) return FALSE;
    srcSurface = s.surface;
  } else {
    return FALSE;
  }
  Params p{x, y, width, height, sx, sy, sw, sh};
  p.op = Op::Key;
  p.key = PalColorToArgb(key) & 0xFFFFFFu;
  return Run(d, srcSurface.get(), p) ? TRUE : FALSE;
}

BOOL AlphaBlend(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int sw,
                int sh, BLENDFUNCTION blend) {
  if (blend.BlendOp != AC_SRC_OVER) return FALSE;
  DCState d, s;
  if (!Snapshot(dst, &d) || !Snapshot(src, &s)) return FALSE;
  Params p{x, y, width, height, sx, sy, sw, sh};
  p.op = Op::Alpha;
  p.constAlpha = blend.SourceConstantAlpha;
  p.srcAlpha = (blend.AlphaFormat & AC_SRC_ALPHA) != 0;
  return Run(d, s.surface.get(), p) ? TRUE : FALSE;
}
