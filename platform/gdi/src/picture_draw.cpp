// Scaled drawing of a decoded picture: bilinear filtering on premultiplied colour, then
// source-over onto the surface. At its own size the filter is the identity.
#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "gdi_internal.h"
#include "pal/picture.h"

using namespace pal::gdi;

namespace {

struct Tap {
  int i0, i1;
  uint32_t w;  // weight of i1, 0..256
};

// Destination coordinate d of dn maps to source (d + 1/2) * sn / dn - 1/2 (pixel centres).
std::vector<Tap> Taps(int64_t d0, int64_t d1, int64_t origin, int64_t dn, int sn) {
  std::vector<Tap> taps;
  taps.reserve(static_cast<size_t>(std::max<int64_t>(0, d1 - d0)));
  for (int64_t d = d0; d < d1; ++d) {
    // Fixed point with 8 fractional bits.
    const int64_t pos = ((2 * (d - origin) + 1) * sn * 256) / (2 * dn) - 128;
    int64_t i0 = pos >> 8;
    uint32_t w = static_cast<uint32_t>(pos & 0xFF);
    if (pos < 0) {
      i0 = 0;
      w = 0;
    }
    int64_t i1 = i0 + 1;
    if (i0 >= sn - 1) {
      i0 = sn - 1;
      i1 = sn - 1;
      w = 0;
    }
    taps.push_back({static_cast<int>(i0), static_cast<int>(i1), w});
  }
  return taps;
}

inline uint32_t Lerp(uint32_t a, uint32_t b, uint32_t w) {
  // Per channel: a + (b - a) * w / 256 on four 8-bit channels.
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const uint32_t ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
    out |= ((ca * (256 - w) + cb * w + 128) >> 8) << shift;
  }
  return out;
}

inline uint32_t Div255(uint32_t v) { return (v + 1 + (v >> 8)) >> 8; }

// Premultiplied source over the destination; the result is opaque.
inline uint32_t Over(uint32_t s, uint32_t d) {
  const uint32_t sa = s >> 24;
  if (sa == 0) return d;
  if (sa == 255) return s;
  const uint32_t inv = 255 - sa;
  uint32_t v = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8)
    v |= std::min<uint32_t>(255, ((s >> shift) & 0xFF) + Div255(((d >> shift) & 0xFF) * inv)) << shift;
  return v;
}

// n premultiplied source pixels over n destination pixels, as Over does pixel by pixel; four at a
// time where the processor has 16-bit lanes (a 255 - a weight fits them, and so does the sum
// before Div255's shifts).
void OverRun(uint32_t* __restrict out, const uint32_t* __restrict in, size_t n) {
  size_t x = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1), full = _mm_set1_epi32(255);
  const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
  for (; x + 4 <= n; x += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + x));
    const __m128i sa = _mm_srli_epi32(s, 24);
    const __m128i inv = _mm_sub_epi32(full, sa);
    const __m128i inv16 = _mm_packs_epi32(inv, inv);
    const __m128i pairs = _mm_unpacklo_epi16(inv16, inv16);
    auto part = [&](__m128i dc, __m128i sc, __m128i w) {
      const __m128i v = _mm_mullo_epi16(dc, w);
      const __m128i div = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, one), _mm_srli_epi16(v, 8)), 8);
      return _mm_add_epi16(sc, div);
    };
    const __m128i lo = part(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi32(pairs, pairs));
    const __m128i hi = part(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi32(pairs, pairs));
    const __m128i blended = _mm_or_si128(_mm_packus_epi16(lo, hi), alpha);  // packing caps each channel at 255
    const __m128i clear = _mm_cmpeq_epi32(sa, zero), solid = _mm_cmpeq_epi32(sa, full);
    const __m128i rest = _mm_andnot_si128(_mm_or_si128(clear, solid), blended);
    const __m128i result = _mm_or_si128(_mm_or_si128(_mm_and_si128(clear, d), _mm_and_si128(solid, s)), rest);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), result);
  }
#endif
  for (; x < n; ++x) out[x] = Over(in[x], out[x]);
}

}  // namespace

bool PalDrawPicture(HDC dc, const RECT& dst, const PalPicture& pic) {
  if (pic.width <= 0 || pic.height <= 0 ||
      pic.pixels.size() != static_cast<size_t>(pic.width) * pic.height)
    return false;
  DCState st;
  if (!Snapshot(dc, &st)) return false;
  const int64_t dw = static_cast<int64_t>(dst.right) - dst.left;
  const int64_t dh = static_cast<int64_t>(dst.bottom) - dst.top;
  if (dw <= 0 || dh <= 0) return true;
  std::lock_guard<std::mutex> lock(st.surface->mutex());
  RECT r;
  if (!Intersect(&r, dst, DrawableBox(st))) return true;
  const size_t width = static_cast<size_t>(r.right - r.left);
  if (dw == pic.width && dh == pic.height) {
    // At its own size every tap has weight 0: the filter gives the source pixel itself.
    for (LONG y = r.top; y < r.bottom; ++y) {
      const uint32_t* in = pic.pixels.data() + static_cast<size_t>(y - dst.top) * pic.width + (r.left - dst.left);
      OverRun(st.surface->OpaqueRow(static_cast<int>(y)) + r.left, in, width);
    }
    return true;
  }
  const std::vector<Tap> cols = Taps(r.left, r.right, dst.left, dw, pic.width);
  const std::vector<Tap> rows = Taps(r.top, r.bottom, dst.top, dh, pic.height);
  for (size_t y = 0; y < rows.size(); ++y) {
    const Tap& ty = rows[y];
    const uint32_t* s0 = pic.pixels.data() + static_cast<size_t>(ty.i0) * pic.width;
    const uint32_t* s1 = pic.pixels.data() + static_cast<size_t>(ty.i1) * pic.width;
    uint32_t* out = st.surface->OpaqueRow(static_cast<int>(r.top + static_cast<LONG>(y))) + r.left;
    for (size_t x = 0; x < cols.size(); ++x) {
      const Tap& tx = cols[x];
      const uint32_t top = Lerp(s0[tx.i0], s0[tx.i1], tx.w);
      const uint32_t bottom = Lerp(s1[tx.i0], s1[tx.i1], tx.w);
      out[x] = Over(Lerp(top, bottom, ty.w), out[x]);
    }
  }
  return true;
}
