// A small raster kit for the picture tools: an RGBA canvas with the few shapes the artwork needs,
// a built-in 5 x 7 bitmap font, and PNG / JPEG encoding through libpng and libjpeg.
// It depends on nothing of the platform layer, so the pictures can be made before anything else
// is built.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace artkit {

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 255;
};

constexpr Rgba RgbHex(uint32_t rgb, uint8_t a = 255) {
  return Rgba{uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), a};
}
Rgba Mix(Rgba a, Rgba b, int t256);  // a + (b - a) * t / 256, alpha included
Rgba Darker(Rgba c, int percent);
Rgba Lighter(Rgba c, int percent);
// Black or white, whichever reads better on c.
Rgba Contrast(Rgba c);

struct Point {
  double x, y;
};

class Canvas {
 public:
  Canvas() = default;
  Canvas(int width, int height, Rgba fill = Rgba{0, 0, 0, 0});

  int width() const { return w_; }
  int height() const { return h_; }
  const std::vector<Rgba>& pixels() const { return px_; }
  Rgba At(int x, int y) const { return px_[size_t(y) * size_t(w_) + size_t(x)]; }
  void Set(int x, int y, Rgba c);
  // Source-over with the colour's own alpha scaled by coverage (0..256).
  void Blend(int x, int y, Rgba c, int coverage = 256);
  bool HasAlpha() const;

  // Blends c over the whole canvas.
  void Fill(Rgba c) { FillRect(0, 0, w_, h_, c); }
  // Overwrites every pixel with c, alpha included.
  void Clear(Rgba c) { px_.assign(px_.size(), c); }
  void FillRect(int x, int y, int w, int h, Rgba c);
  void Frame(int x, int y, int w, int h, int thickness, Rgba c);
  void VGradient(int x, int y, int w, int h, Rgba top, Rgba bottom);
  void HGradient(int x, int y, int w, int h, Rgba left, Rgba right);
  // Shapes are anti-aliased with 4 x 4 samples per pixel.
  void FillCircle(double cx, double cy, double r, Rgba c);
  void Ring(double cx, double cy, double r0, double r1, double fromDeg, double toDeg, Rgba c);
  void FillPolygon(const std::vector<Point>& pts, Rgba c);
  void Line(double x0, double y0, double x1, double y1, double width, Rgba c);
  void FillRoundRect(int x, int y, int w, int h, int radius, Rgba c);
  // Makes everything outside a rounded rectangle of the whole canvas transparent.
  void ClipRoundCorners(int radius);
  // Copies src scaled (box filter when shrinking, nearest when enlarging) into the rectangle.
  void DrawScaled(const Canvas& src, int x, int y, int w, int h);
  // Magenta 0xFF00FF is the transparent key of the program's blits; no picture may carry it.
  void AvoidColourKey();

 private:
  template <typename Inside>
  void Cover(int x0, int y0, int x1, int y1, Rgba c, Inside inside);

  int w_ = 0, h_ = 0;
  std::vector<Rgba> px_;
};

// ---- text in the built-in font -------------------------------------------------------------
// Glyphs are 5 x 7 cells, one cell of spacing; lower case is drawn as upper case.
int TextWidth(std::string_view text, int scale);
int TextHeight(int scale);
void DrawText(Canvas& c, int x, int y, std::string_view text, int scale, Rgba colour);
// The largest scale (at most maxScale, at least 1) at which the text fits in w x h; 0 if none.
int FitScale(std::string_view text, int w, int h, int maxScale);
// Centred in the rectangle at the largest fitting scale up to maxScale; with a one-cell shadow
// when shadow.a != 0. Returns false when the text does not fit at scale 1.
bool DrawTextCentred(Canvas& c, int x, int y, int w, int h, std::string_view text, int maxScale,
                     Rgba colour, Rgba shadow = Rgba{0, 0, 0, 0});

// ---- text in a real face ------------------------------------------------------------------
// DejaVu Sans (the system's package fonts-dejavu-core, the same face the program's text uses),
// anti-aliased, each glyph advancing by whole pixels. Labels are ASCII. A missing font file stops
// the program that draws: artwork with wrong type must not be produced silently.
int LabelWidth(std::string_view text, int px, bool bold = true);
// The largest pixel size (at most maxPx, at least 8) at which the text fits in w x h; 0 if none.
int FitLabel(std::string_view text, int w, int h, int maxPx, bool bold = true);
// Centred in the rectangle (on the capital height) at the largest fitting size up to maxPx; with
// a soft one-pixel shadow when shadow.a != 0. False when the text does not fit at 8 pixels.
bool DrawLabel(Canvas& c, int x, int y, int w, int h, std::string_view text, int maxPx, Rgba colour,
               bool bold = true, Rgba shadow = Rgba{0, 0, 0, 0});
// Draws with the baseline's left end at (x, baseline) at exactly px pixels.
void DrawLabelAt(Canvas& c, int x, int baseline, std::string_view text, int px, Rgba colour,
                 bool bold = true);

// ---- files ----------------------------------------------------------------------------------
// Encoders are deterministic: the same canvas gives the same bytes.
bool EncodePng(const Canvas& c, std::vector<uint8_t>& out);
bool EncodeJpeg(const Canvas& c, int quality, std::vector<uint8_t>& out);
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace artkit
