/*
 * Software drawing for generated artwork: 8-bit RGBA colour helpers, a Canvas holding a row-major
 * pixel vector, a 5 x 7 bitmap font, and encoders that turn a canvas into PNG or JPEG bytes and
 * write them to a file. Shape, text and scaled drawing all end in Canvas::Blend, which composites
 * source-over and drops pixels off the canvas, so shapes may hang over any edge. Rectangles blend
 * whole pixels, while circles, rings, polygons, lines and rounded rectangles go through Cover,
 * which samples a 4 x 4 grid in each pixel of a bounding box and blends by the share inside. Text
 * is one FillRect per set glyph cell, and the encoders read the finished pixels.
 */
#include "artkit.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

namespace artkit {

namespace {

// Saturates to 0..255, e.g. 300 becomes 255 and -4 becomes 0.
uint8_t Clamp8(int v) { return uint8_t(std::clamp(v, 0, 255)); }

// 4 per axis gives 16 samples, so coverage moves in steps of 16 out of 256.
constexpr int kSamples = 4;  // per axis, for anti-aliased shapes

}  // namespace

// t runs from 0 (all a) to 256 (all b); e.g. channels 100 and 200 at t = 128 give 100 + 100 * 128
// / 256 = 150, and values outside 0..256 are clamped after extrapolating.
Rgba Mix(Rgba a, Rgba b, int t) {
  auto m = [t](int x, int y) { return Clamp8(x + ((y - x) * t) / 256); };
  return Rgba{m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

// Percent is scaled to 0..256, e.g. 50 gives 128; the target keeps c's alpha so only the colour
// moves.
Rgba Darker(Rgba c, int percent) { return Mix(c, Rgba{0, 0, 0, c.a}, percent * 256 / 100); }
Rgba Lighter(Rgba c, int percent) { return Mix(c, Rgba{255, 255, 255, c.a}, percent * 256 / 100); }

Rgba Contrast(Rgba c) {
  // Integer luma with weights summing to 1000; e.g. (200, 200, 200) gives 200, above 150, so
  // near-black is chosen.
  int luma = (c.r * 299 + c.g * 587 + c.b * 114) / 1000;
  return luma > 150 ? Rgba{16, 16, 16, 255} : Rgba{255, 255, 255, 255};
}

// The pixel count is computed in size_t so large canvases don't overflow int.
Canvas::Canvas(int width, int height, Rgba fill)
    : w_(width), h_(height), px_(size_t(width) * size_t(height), fill) {}

void Canvas::Set(int x, int y, Rgba c) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
  px_[size_t(y) * size_t(w_) + size_t(x)] = c;
}

// Source-over compositing with coverage in 0..256; larger values count as 256.
void Canvas::Blend(int x, int y, Rgba c, int coverage) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_ || coverage <= 0) return;
  Rgba& d = px_[size_t(y) * size_t(w_) + size_t(x)];
  // e.g. alpha 255 at coverage 128 gives sa = 127.
  int sa = c.a * std::min(coverage, 256) / 256;  // 0..255
  if (sa == 0) return;
  int da = d.a;
  // Output alpha is the source plus the share of the destination still showing; 127 over an opaque
  // pixel gives 127 + 255 * 128 / 255 = 255.
  int oa = sa + da * (255 - sa) / 255;
  if (oa == 0) {
    d = Rgba{0, 0, 0, 0};
    return;
  }
  // Each channel is the alpha-weighted sum of source and visible destination divided by the output
  // alpha, so stored colour is not premultiplied.
  auto ch = [&](int s, int dd) { return Clamp8((s * sa + dd * da * (255 - sa) / 255) / oa); };
  d = Rgba{ch(c.r, d.r), ch(c.g, d.g), ch(c.b, d.b), uint8_t(oa)};
}

// EncodePng uses this to choose between RGB and RGBA.
bool Canvas::HasAlpha() const {
  return std::any_of(px_.begin(), px_.end(), [](Rgba p) { return p.a != 255; });
}

void Canvas::FillRect(int x, int y, int w, int h, Rgba c) {
  // Clips to the canvas first; a zero or negative size leaves the loops empty, and each pixel is
  // blended rather than overwritten.
  int x0 = std::max(x, 0), y0 = std::max(y, 0);
  int x1 = std::min(x + w, w_), y1 = std::min(y + h, h_);
  for (int yy = y0; yy < y1; ++yy)
    for (int xx = x0; xx < x1; ++xx) Blend(xx, yy, c);
}

void Canvas::Frame(int x, int y, int w, int h, int t, Rgba c) {
  // Top and bottom bands span the full width and the sides fill only the rows between them, so no
  // pixel is blended twice and translucent corners match the edges.
  FillRect(x, y, w, t, c);
  FillRect(x, y + h - t, w, t, c);
  FillRect(x, y + t, t, h - 2 * t, c);
  FillRect(x + w - t, y + t, t, h - 2 * t, c);
}

void Canvas::VGradient(int x, int y, int w, int h, Rgba top, Rgba bottom) {
  // One row per step, t running from 0 at the first row to 256 at the last; e.g. h = 3 gives 0,
  // 128 and 256, and h = 1 uses top alone.
  for (int i = 0; i < h; ++i)
    FillRect(x, y + i, w, 1, Mix(top, bottom, h > 1 ? i * 256 / (h - 1) : 0));
}

void Canvas::HGradient(int x, int y, int w, int h, Rgba left, Rgba right) {
  // Same as VGradient, column by column from left to right.
  for (int i = 0; i < w; ++i)
    FillRect(x + i, y, 1, h, Mix(left, right, w > 1 ? i * 256 / (w - 1) : 0));
}

// Blends c into each pixel of the inclusive box, clipped to the canvas, by the share of a 4 x 4
// sample grid that inside accepts; pixel (x, y) spans x..x+1 in the coordinates inside receives.
template <typename Inside>
void Canvas::Cover(int x0, int y0, int x1, int y1, Rgba c, Inside inside) {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, w_ - 1);
  y1 = std::min(y1, h_ - 1);
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      int hits = 0;
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx)
          if (inside(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples)) ++hits;
      // e.g. 8 of 16 samples inside gives coverage 128; pixels with no hit are left untouched.
      if (hits) Blend(x, y, c, hits * 256 / (kSamples * kSamples));
    }
  }
}

void Canvas::FillCircle(double cx, double cy, double r, Rgba c) {
  // The box grows by one pixel each way because int() truncates toward zero.
  Cover(int(cx - r) - 1, int(cy - r) - 1, int(cx + r) + 1, int(cy + r) + 1, c,
        [&](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; });
}

void Canvas::Ring(double cx, double cy, double r0, double r1, double fromDeg, double toDeg, Rgba c) {
  Cover(int(cx - r1) - 1, int(cy - r1) - 1, int(cx + r1) + 1, int(cy + r1) + 1, c,
        [&](double x, double y) {
          double d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
          if (d2 < r0 * r0 || d2 > r1 * r1) return false;
          // Degrees clockwise from "up", 0..360.
          double deg = std::atan2(x - cx, cy - y) * 180.0 / M_PI;
          if (deg < 0) deg += 360.0;
          return deg >= fromDeg && deg <= toDeg;
        });
}

void Canvas::FillPolygon(const std::vector<Point>& pts, Rgba c) {
  // Fewer than three points enclose nothing.
  if (pts.size() < 3) return;
  double minX = pts[0].x, maxX = pts[0].x, minY = pts[0].y, maxY = pts[0].y;
  for (const Point& p : pts) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  Cover(int(minX) - 1, int(minY) - 1, int(maxX) + 1, int(maxY) + 1, c, [&](double x, double y) {
    bool in = false;  // even-odd rule
    // j starts at the last point, so the closing edge from last to first is tested too.
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
      const Point& a = pts[i];
      const Point& b = pts[j];
      // An edge counts when it straddles the sample's y and crosses to its right; the straddle
      // test also skips horizontal edges, whose slope would divide by zero.
      if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
  });
}

// Drawn as a rectangle of the given width centred on the segment, with flat ends exactly at the
// endpoints; a zero-length segment draws nothing.
void Canvas::Line(double x0, double y0, double x1, double y1, double width, Rgba c) {
  double dx = x1 - x0, dy = y1 - y0;
  double len = std::sqrt(dx * dx + dy * dy);
  if (len <= 0) return;
  // (nx, ny) is the unit normal scaled to half the width; e.g. a horizontal segment of width 4
  // gives (0, 2).
  double nx = -dy / len * width / 2, ny = dx / len * width / 2;
  FillPolygon({{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}}, c);
}

// A sample is inside when it lies within r of the nearest point of the rectangle shrunk by r on
// each side, and within the rectangle itself; r = 0 gives a plain anti-aliased rectangle.
void Canvas::FillRoundRect(int x, int y, int w, int h, int r, Rgba c) {
  Cover(x, y, x + w - 1, y + h - 1, c, [&](double px, double py) {
    double cx = std::clamp(px, double(x + r), double(x + w - r));
    double cy = std::clamp(py, double(y + r), double(y + h - r));
    return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= double(r) * r && px >= x &&
           px <= x + w && py >= y && py <= y + h;
  });
}

// Multiplies each pixel's alpha by the share of its samples inside a rounded rectangle the size of
// the canvas; interior pixels keep all 16 hits and stay unchanged, corners fade out.
void Canvas::ClipRoundCorners(int r) {
  for (int y = 0; y < h_; ++y) {
    for (int x = 0; x < w_; ++x) {
      int hits = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          double px = x + (sx + 0.5) / kSamples, py = y + (sy + 0.5) / kSamples;
          double cx = std::clamp(px, double(r), double(w_ - r));
          double cy = std::clamp(py, double(r), double(h_ - r));
          if ((px - cx) * (px - cx) + (py - cy) * (py - cy) <= double(r) * r) ++hits;
        }
      }
      Rgba& d = px_[size_t(y) * size_t(w_) + size_t(x)];
      d.a = uint8_t(d.a * hits / (kSamples * kSamples));
    }
  }
}

// Box-filter resize of src into the w x h rectangle at (x, y), blended over what is there.
void Canvas::DrawScaled(const Canvas& src, int x, int y, int w, int h) {
  if (w <= 0 || h <= 0 || src.w_ <= 0 || src.h_ <= 0) return;
  for (int dy = 0; dy < h; ++dy) {
    // Each destination row averages source rows [sy0, sy1), at least one, with 64-bit products;
    // shrinking 4 rows to 2 gives spans 0..2 and 2..4, growing 2 to 4 maps destination rows 0 and
    // 1 to source row 0.
    int sy0 = int(int64_t(dy) * src.h_ / h);
    int sy1 = std::max(sy0 + 1, int(int64_t(dy + 1) * src.h_ / h));
    for (int dx = 0; dx < w; ++dx) {
      int sx0 = int(int64_t(dx) * src.w_ / w);
      int sx1 = std::max(sx0 + 1, int(int64_t(dx + 1) * src.w_ / w));
      int64_t r = 0, g = 0, b = 0, a = 0, n = 0;
      for (int sy = sy0; sy < sy1; ++sy) {
        for (int sx = sx0; sx < sx1; ++sx) {
          Rgba p = src.At(sx, sy);
          // Colour is weighted by alpha so transparent source pixels don't darken the average;
          // alpha itself is a plain mean over n.
          r += p.r * p.a;
          g += p.g * p.a;
          b += p.b * p.a;
          a += p.a;
          ++n;
        }
      }
      // A fully transparent span leaves the destination untouched.
      if (a == 0) continue;
      Blend(x + dx, y + dy, Rgba{uint8_t(r / a), uint8_t(g / a), uint8_t(b / a), uint8_t(a / n)});
    }
  }
}

// Exact magenta (255, 0, 255) becomes (254, 0, 254), so no pixel keeps that value.
void Canvas::AvoidColourKey() {
  for (Rgba& p : px_)
    if (p.r == 255 && p.g == 0 && p.b == 255) p.r = p.b = 254;
}

// ---- font -----------------------------------------------------------------------------------

namespace {

// One glyph: its character and seven rows of five cells, '#' marking a set cell.
struct Glyph {
  char ch;
  const char* rows[7];
};

// 5 x 7 cells, '#' set.
const Glyph kGlyphs[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
    {' ', {".....", ".....", ".....", ".....", ".....", ".....", "....."}},
    {'&', {".##..", "#..#.", "#.#..", ".#...", "#.#.#", "#..#.", ".##.#"}},
    {'\'', {"..#..", "..#..", ".#...", ".....", ".....", ".....", "....."}},
    {'-', {".....", ".....", ".....", ".###.", ".....", ".....", "....."}},
    {'.', {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."}},
    {',', {".....", ".....", ".....", ".....", ".##..", "..#..", ".#..."}},
    {'/', {".....", "....#", "...#.", "..#..", ".#...", "#....", "....."}},
    {':', {".....", ".##..", ".##..", ".....", ".##..", ".##..", "....."}},
    {'?', {".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."}},
    {'!', {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."}},
    {'+', {".....", "..#..", "..#..", "#####", "..#..", "..#..", "....."}},
    {'(', {"...#.", "..#..", ".#...", ".#...", ".#...", "..#..", "...#."}},
    {')', {".#...", "..#..", "...#.", "...#.", "...#.", "..#..", ".#..."}},
    {'<', {"...#.", "..#..", ".#...", "#....", ".#...", "..#..", "...#."}},
    {'>', {".#...", "..#..", "...#.", "....#", "...#.", "..#..", ".#..."}},
    {'#', {".#.#.", ".#.#.", "#####", ".#.#.", "#####", ".#.#.", ".#.#."}},
};

// Drawn for characters the table lacks: a hollow box.
const char* const kUnknown[7] = {"#####", "#...#", "#...#", "#...#", "#...#", "#...#", "#####"};

// Lower-case letters fold to upper case before the linear search.
const char* const* GlyphRows(char ch) {
  if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
  for (const Glyph& g : kGlyphs)
    if (g.ch == ch) return g.rows;
  return kUnknown;
}

}  // namespace

int TextWidth(std::string_view text, int scale) {
  if (text.empty()) return 0;
  // Each character takes 5 cells plus a 1-cell gap, and the last gap is dropped; e.g. "AB" at
  // scale 2 is 2 * 12 - 2 = 22.
  return int(text.size()) * 6 * scale - scale;
}

int TextHeight(int scale) { return 7 * scale; }

// One scale x scale block per set cell, advancing 6 * scale per character; clipping is left to
// FillRect.
void DrawText(Canvas& c, int x, int y, std::string_view text, int scale, Rgba colour) {
  for (char ch : text) {
    const char* const* rows = GlyphRows(ch);
    for (int r = 0; r < 7; ++r)
      for (int k = 0; k < 5; ++k)
        if (rows[r][k] == '#') c.FillRect(x + k * scale, y + r * scale, scale, scale, colour);
    x += 6 * scale;
  }
}

// Tries scales from maxScale down to 1 and returns the first that fits both ways; 0 when none
// fits, including when maxScale is below 1.
int FitScale(std::string_view text, int w, int h, int maxScale) {
  for (int s = maxScale; s >= 1; --s)
    if (TextWidth(text, s) <= w && TextHeight(s) <= h) return s;
  return 0;
}

// Centres text in the box at the fitted scale; returns false and draws nothing if even scale 1
// doesn't fit.
bool DrawTextCentred(Canvas& c, int x, int y, int w, int h, std::string_view text, int maxScale,
                     Rgba colour, Rgba shadow) {
  int s = FitScale(text, w, h, maxScale);
  if (s == 0) return false;
  int tx = x + (w - TextWidth(text, s)) / 2;
  int ty = y + (h - TextHeight(s)) / 2;
  // The shadow goes first, offset by half the scale but at least one pixel, and is skipped when
  // fully transparent.
  if (shadow.a) DrawText(c, tx + std::max(1, s / 2), ty + std::max(1, s / 2), text, s, shadow);
  DrawText(c, tx, ty, text, s, colour);
  return true;
}

// ---- PNG ------------------------------------------------------------------------------------

bool EncodePng(const Canvas& c, std::vector<uint8_t>& out) {
  // Opaque canvases are written as RGB, others as RGBA.
  bool alpha = c.HasAlpha();
  int channels = alpha ? 4 : 3;
  std::vector<uint8_t> raw;
  raw.reserve(c.pixels().size() * size_t(channels));
  for (Rgba p : c.pixels()) {
    raw.push_back(p.r);
    raw.push_back(p.g);
    raw.push_back(p.b);
    if (alpha) raw.push_back(p.a);
  }
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = png_uint_32(c.width());
  img.height = png_uint_32(c.height());
  img.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  // The first call, with a null buffer, only reports the size needed; the second writes into a
  // buffer that size. A row stride of 0 means packed rows.
  if (!png_image_write_to_memory(&img, nullptr, &size, 0, raw.data(), 0, nullptr)) return false;
  out.resize(size);
  bool ok = png_image_write_to_memory(&img, out.data(), &size, 0, raw.data(), 0, nullptr) != 0;
  // On failure out ends empty.
  out.resize(ok ? size : 0);
  png_image_free(&img);
  return ok;
}

// ---- JPEG -----------------------------------------------------------------------------------

namespace {

// mgr must stay the first member: libjpeg is given a pointer to it, and JpegFail casts that
// pointer back to the whole struct to reach jump.
struct JpegError {
  jpeg_error_mgr mgr;
  jmp_buf jump;
};

// Replaces libjpeg's default error exit, which ends the process, with a jump back into
// EncodeJpegRaw.
void JpegFail(j_common_ptr cinfo) { longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1); }

// Kept free of objects with destructors: a longjmp out of libjpeg skips them.
bool EncodeJpegRaw(const uint8_t* rgb, int w, int h, int quality, unsigned char** buf,
                   unsigned long* len) {
  jpeg_compress_struct cinfo;
  JpegError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegFail;
  // setjmp returns nonzero when JpegFail jumps back; the compressor is then torn down and failure
  // reported.
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  // libjpeg allocates the output buffer and reports it through buf and len; the caller frees it.
  jpeg_mem_dest(&cinfo, buf, len);
  cinfo.image_width = JDIMENSION(w);
  cinfo.image_height = JDIMENSION(h);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  // TRUE forces baseline-compatible quantisation tables.
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    // Rows are packed RGB, 3 bytes per pixel, so row n starts at n * w * 3.
    JSAMPROW row = const_cast<uint8_t*>(rgb + size_t(cinfo.next_scanline) * size_t(w) * 3);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

}  // namespace

// Alpha is dropped, as JPEG carries none; colour channels are used as stored.
bool EncodeJpeg(const Canvas& c, int quality, std::vector<uint8_t>& out) {
  std::vector<uint8_t> rgb;
  rgb.reserve(c.pixels().size() * 3);
  for (Rgba p : c.pixels()) {
    rgb.push_back(p.r);
    rgb.push_back(p.g);
    rgb.push_back(p.b);
  }
  unsigned char* buf = nullptr;
  unsigned long len = 0;
  bool ok = EncodeJpegRaw(rgb.data(), c.width(), c.height(), quality, &buf, &len);
  if (ok) out.assign(buf, buf + len);
  // buf is released on both paths.
  free(buf);
  return ok;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  // A short write or a failed close each count as failure; fclose runs even after a short write.
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = (std::fclose(f) == 0) && ok;
  return ok;
}

}  // namespace artkit
