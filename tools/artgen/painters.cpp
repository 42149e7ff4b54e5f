#include "painters.h"

#include "countries.h"
#include "emoji.h"
#include "figures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace artgen {

using artkit::Point;

// The section bars and their titles, in identifier order.
constexpr Section kSections[] = {
    {23011, "Medals", 0xC9A227},          {23012, "About Lorvane 2010", 0x7B4FA0},
    {23013, "News", 0xC0392B},            {23014, "News Release", 0x8E2A20},
    {23015, "Schedule & Result", 0x2E8B57}, {23016, "Setting", 0x607080},
    {23017, "Today's Sports", 0xE07B20},  {23018, "Weather", 0x3A8FD0},
    {23022, "Country", 0x178F8F},         {23023, "Participants", 0x8B5A2B},
    {23024, "Sports", 0x2456B8},          {23025, "Venue", 0x6B7F1E},
    {23026, "Kesta News", 0xB03A7A},      {23027, "Sports News", 0x4B3DA8},
    {23028, "Feature Stories", 0xD0607A}, {23029, "Help", 0x3F7F8F},
};

const Section* SectionOf(uint32_t bar) {
  for (const Section& s : kSections)
    if (s.bar == bar) return &s;
  return nullptr;
}

// ---- drawing aids ---------------------------------------------------------------------------

// The artwork cannot be drawn without its source; the build stops with the reason.
[[noreturn]] void Fatal(const std::string& why) {
  std::fprintf(stderr, "zorv-artgen: %s\n", why.c_str());
  std::exit(1);
}

// An emoji of the colour font fitted into a size x size box centred on (cx, cy).
void Emoji(Canvas& c, const std::u32string& seq, double cx, double cy, int size) {
  Canvas pic = artkit::EmojiFont::Shared().Picture(seq);
  if (pic.width() == 0) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%04X", unsigned(seq[0]));
    Fatal(std::string("the colour emoji font has no picture for ") + hex);
  }
  double f = std::min(double(size) / pic.width(), double(size) / pic.height());
  int w = std::max(1, int(std::lround(pic.width() * f)));
  int h = std::max(1, int(std::lround(pic.height() * f)));
  c.DrawScaled(pic, int(std::lround(cx - w / 2.0)), int(std::lround(cy - h / 2.0)), w, h);
}

// A soft drop shadow for a rounded face, drawn before the face.
void SoftShadow(Canvas& c, int x, int y, int w, int h, int r) {
  for (int k = 3; k >= 1; --k)
    c.FillRoundRect(x - k + 2, y - k + 3, w + 2 * k - 4, h + 2 * k - 4, r + k, RgbHex(0x000000, 34));
}

// The one face of every button, tile and bar: a rounded rectangle with a vertical gradient, a
// glassy highlight on its upper half and a thin light rim, as touch programs of the time drew
// them. Drawn blended, so what lies below shows through the rounded corners.
void GlossyFace(Canvas& c, int x, int y, int w, int h, int r, Rgba top, Rgba bottom, bool gloss, Rgba rim) {
  if (w <= 0 || h <= 0) return;
  Canvas face(w, h);
  face.VGradient(0, 0, w, h, top, bottom);
  if (gloss) face.VGradient(0, 0, w, h / 2, RgbHex(0xFFFFFF, 70), RgbHex(0xFFFFFF, 16));
  face.Frame(0, 0, w, h, 1, rim);
  face.FillRect(1, h - 2, w - 2, 1, RgbHex(0x000000, 50));
  face.ClipRoundCorners(r);
  c.DrawScaled(face, x, y, w, h);
}

// A symbol of the artwork: the colour font's emoji, or a figure drawn from the artwork's own
// shapes where the font's picture shows something else.
struct Symbol {
  const char32_t* emoji;
  void (*drawn)(Canvas&) = nullptr;  // when set, drawn instead of the emoji
};

Canvas SymbolPicture(const Symbol& s) {
  if (s.drawn) return DrawnFigure(s.drawn);
  Canvas pic = artkit::EmojiFont::Shared().Picture(s.emoji);
  if (pic.width() == 0) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%04X", unsigned(s.emoji[0]));
    Fatal(std::string("the colour emoji font has no picture for ") + hex);
  }
  return pic;
}

// The symbol fitted into a size x size box centred on (cx, cy).
void DrawSymbol(Canvas& c, const Symbol& s, double cx, double cy, int size) {
  Canvas pic = SymbolPicture(s);
  double f = std::min(double(size) / pic.width(), double(size) / pic.height());
  int w = std::max(1, int(std::lround(pic.width() * f)));
  int h = std::max(1, int(std::lround(pic.height() * f)));
  c.DrawScaled(pic, int(std::lround(cx - w / 2.0)), int(std::lround(cy - h / 2.0)), w, h);
}

// ---- palette of the sections ---------------------------------------------------------------

// The icon of each section, on its header bar and its main-menu tile.
Symbol SectionIcon(uint32_t bar) {
  switch (bar) {
    case 23011: return {U"\U0001F3C5"};  // sports medal
    case 23012: return {U"\U0001F3D4"};  // snow-capped mountain
    case 23013: return {U"\U0001F4F0"};  // newspaper
    case 23014: return {U"\U0001F4E2"};  // loudspeaker
    // The font's calendar names a month of its own; the games' page names none.
    case 23015: return {nullptr, DrawCalendarPage};
    case 23016: return {U"\u2699"};      // gear
    case 23017: return {U"\u23F1"};      // stopwatch
    case 23018: return {U"\u26C5"};      // sun behind cloud
    case 23022: return {U"\U0001F310"};  // globe with meridians
    case 23023: return {U"\U0001F465"};  // two people
    case 23024: return {U"\U0001F3BF"};  // skis
    case 23025: return {U"\U0001F3DF"};  // stadium
    case 23026: return {U"\U0001F5DE"};  // rolled-up newspaper
    case 23027: return {U"\U0001F3C6"};  // trophy
    case 23028: return {U"\U0001F4D6"};  // open book
    default: return {U"\u2753"};         // question mark (help)
  }
}

// ---- families -------------------------------------------------------------------------------

// Section header bar: the section's colour on the left fading into the dark band, its icon and
// its name in white.
void PaintSectionBar(Canvas& c, uint32_t id) {
  const Section* s = SectionOf(id);
  Rgba base = RgbHex(s->rgb);
  c.Clear(RgbHex(0, 0));
  Canvas band(c.width(), c.height());
  // One easing curve across the whole bar: the colour fades quickly out of the section's colour
  // and settles into the dark band on the right, without a step anywhere (two gradients meeting
  // in the middle showed as a seam on every screen).
  const int w = c.width();
  for (int x = 0; x < w; ++x) {
    const double u = w > 1 ? double(x) / (w - 1) : 0, eased = 1 - (1 - u) * (1 - u);
    band.FillRect(x, 0, 1, c.height(), artkit::Mix(base, RgbHex(0x0C2542), int(std::lround(eased * 256))));
  }
  band.VGradient(0, 0, c.width(), c.height() / 2, RgbHex(0xFFFFFF, 60), RgbHex(0xFFFFFF, 12));
  band.Frame(0, 0, c.width(), c.height(), 1, RgbHex(0xFFFFFF, 60));
  band.ClipRoundCorners(8);
  c.DrawScaled(band, 0, 0, c.width(), c.height());
  DrawSymbol(c, SectionIcon(id), 22, c.height() / 2.0, 26);
  std::string title = s->title;
  artkit::DrawLabel(c, 44, 0, c.width() - 60, c.height(), title, 20, kWhite, true, kShadow);
}

// Bands that screens write on (sub-title, combo box, drop-down rows) carry no words of their own.
void PaintBand(Canvas& c, Rgba top, Rgba bottom) {
  c.Clear(RgbHex(0, 0));
  GlossyFace(c, 0, 0, c.width(), c.height(), std::min(10, c.height() / 3), top, bottom);
}

void PaintPanel(Canvas& c, int headerHeight) {
  c.Fill(kNavy);
  c.VGradient(2, 2, c.width() - 4, c.height() - 4, RgbHex(0x10304F), RgbHex(0x081E36));
  if (headerHeight > 0)
    GlossyFace(c, 2, 2, c.width() - 4, headerHeight, 6, RgbHex(0x2C5E94), RgbHex(0x163B66));
  c.Frame(0, 0, c.width(), c.height(), 1, RgbHex(0x4B7DB4));
  c.Frame(1, 1, c.width() - 2, c.height() - 2, 1, RgbHex(0x0A1A2C));
}

// The snowflake of the event's emblem.
void Snowflake(Canvas& c, double cx, double cy, double r, double width, Rgba col) {
  for (int k = 0; k < 6; ++k) {
    double a = k * M_PI / 3;
    double ex = cx + std::sin(a) * r, ey = cy - std::cos(a) * r;
    c.Line(cx, cy, ex, ey, width, col);
    for (double t : {0.45, 0.72}) {
      double bx = cx + std::sin(a) * r * t, by = cy - std::cos(a) * r * t;
      double len = r * (t < 0.5 ? 0.3 : 0.22);
      for (int side : {-1, 1}) {
        double b = a + side * M_PI / 4;
        c.Line(bx, by, bx + std::sin(b) * len, by - std::cos(b) * len, width * 0.8, col);
      }
    }
  }
  c.FillCircle(cx, cy, width * 1.1, col);
}

// The event's emblem: a snowflake in a ring with the event's name; the second picture in gold.
void PaintEmblem(Canvas& c, bool gold) {
  const double cx = c.width() / 2.0, cy = c.height() / 2.0 - 10, r = c.width() * 0.3;
  Rgba ring = gold ? RgbHex(0xE0B440) : RgbHex(0x6FB8F0);
  c.Clear(RgbHex(0, 0));
  c.FillCircle(cx, cy, r + 4, RgbHex(0x0B2644));
  c.Ring(cx, cy, r, r + 4, 0, 360, ring);
  Snowflake(c, cx, cy, r * 0.8, std::max(2.0, r / 12), gold ? RgbHex(0xFFF1C4) : kWhite);
  artkit::DrawLabel(c, 0, c.height() - 26, c.width(), 20, "LORVANE 2010", 15, ring, true);
}

// A winter view (mountains under a clear sky), for the screen picture that shows the host city.
void PaintLandscape(Canvas& c) {
  const double w = c.width(), h = c.height();
  c.VGradient(0, 0, c.width(), c.height(), RgbHex(0x3E82C8), RgbHex(0xBFDDF5));
  c.FillCircle(w * 0.8, h * 0.22, h * 0.09, RgbHex(0xFFF4C8));
  c.FillPolygon({{0, h * 0.75}, {w * 0.22, h * 0.38}, {w * 0.4, h * 0.62}, {w * 0.58, h * 0.28},
                 {w * 0.82, h * 0.6}, {w, h * 0.45}, {w, h}, {0, h}},
                RgbHex(0x5A7398));
  c.FillPolygon({{w * 0.22, h * 0.38}, {w * 0.28, h * 0.48}, {w * 0.2, h * 0.46}}, kWhite);
  c.FillPolygon({{w * 0.58, h * 0.28}, {w * 0.66, h * 0.4}, {w * 0.6, h * 0.38}, {w * 0.52, h * 0.37}},
                kWhite);
  c.FillPolygon({{0, h * 0.85}, {w * 0.35, h * 0.74}, {w * 0.7, h * 0.82}, {w, h * 0.76}, {w, h}, {0, h}},
                RgbHex(0xF2F6FA));
  for (int k = 0; k < 5; ++k) {  // a few firs on the snow
    double x = w * (0.1 + 0.2 * k), y = h * (0.9 - 0.03 * (k % 2)), s = h * 0.1;
    c.FillPolygon({{x, y - s}, {x + s * 0.4, y}, {x - s * 0.4, y}}, RgbHex(0x1F5A3A));
  }
}

// The colour of the main-menu background at a height; tiles paint their corners with it.
Rgba MenuBackgroundAt(int y) { return artkit::Mix(RgbHex(0x0F3560), RgbHex(0x04142A), y * 256 / 748); }

void PaintMenuBackground(Canvas& c) {
  for (int y = 0; y < c.height(); ++y) c.FillRect(0, y, c.width(), 1, MenuBackgroundAt(y));
  // A header with the event's emblem and name above the tiles (which start at y 121).
  Canvas head(c.width(), 104);
  head.VGradient(0, 0, head.width(), head.height(), RgbHex(0x1D5C9C), RgbHex(0x0F3560));
  c.DrawScaled(head, 0, 0, head.width(), head.height());
  c.FillRect(0, 104, c.width(), 2, RgbHex(0x6FB8F0, 140));
  Snowflake(c, 56, 52, 32, 4, kWhite);
  artkit::DrawLabel(c, 104, 14, 360, 40, "Lorvane 2010", 34, kWhite, true, kShadow);
  artkit::DrawLabel(c, 104, 58, 360, 30, "Winter Games", 22, RgbHex(0xBFDDFA), false);
  // Mountains along the foot of the program area, below the last row of tiles.
  const double w = c.width(), base = 653;
  c.FillPolygon({{0, base}, {0, base - 10}, {w * 0.18, base - 34}, {w * 0.34, base - 14},
                 {w * 0.55, base - 44}, {w * 0.78, base - 16}, {w, base - 30}, {w, base}},
                RgbHex(0xFFFFFF, 26));
  c.FillRect(0, int(base), c.width(), c.height() - int(base), RgbHex(0xFFFFFF, 26));
}

void PaintScreenBackground(Canvas& c) {
  c.VGradient(0, 0, c.width(), c.height(), RgbHex(0x0D2E52), kNavy);
  Snowflake(c, c.width() - 70, c.height() - 120, 120, 10, RgbHex(0xFFFFFF, 10));
}

void PaintSummaryLabel(Canvas& c, const char* word) {
  c.Fill(kNavy);
  GlossyFace(c, 0, 0, c.width(), c.height(), 5, RgbHex(0x3B77B8), RgbHex(0x1E4C82));
  artkit::DrawLabel(c, 2, 0, c.width() - 4, c.height(), word, 14, kWhite);
}

void PaintDialogButton(Canvas& c, const char* word, bool pressed) {
  c.Fill(kBlack);  // the dialog body behind the button
  if (pressed)
    GlossyFace(c, 2, 2, c.width() - 4, c.height() - 4, 12, RgbHex(0x2A6FC9), RgbHex(0x133A70));
  else
    GlossyFace(c, 2, 2, c.width() - 4, c.height() - 4, 12, RgbHex(0xE9EDF1), RgbHex(0x9AA4AE));
  artkit::DrawLabel(c, 8, 2, c.width() - 16, c.height() - 4, word, 26,
                    pressed ? kWhite : RgbHex(0x1A2430));
}

// Main-menu tiles: the section's colour, its icon large and its name under it.
void PaintTile(Canvas& c, uint32_t id, const char* name, uint32_t bar, bool pressed) {
  const Section* s = SectionOf(bar);
  // Each tile's top edge on the menu, so its corners take the background's colour there.
  int top = 295;  // news, the host city and weather
  if (id == 23144 || id == 23145 || id == 23163 || id == 23164 || id == 23168 || id == 23169)
    top = 121;  // medals, schedule, today
  if (id == 23142 || id == 23143) top = 468;  // help
  for (int y = 0; y < c.height(); ++y) c.FillRect(0, y, c.width(), 1, MenuBackgroundAt(top + y));
  Rgba base = RgbHex(s->rgb);
  if (pressed) base = artkit::Darker(base, 30);
  SoftShadow(c, 2, 2, c.width() - 4, c.height() - 4, 14);
  GlossyFace(c, 2, 2, c.width() - 6, c.height() - 6, 14, artkit::Lighter(base, 18),
             artkit::Darker(base, 30), !pressed,
             pressed ? RgbHex(0xFFFFFF, 200) : RgbHex(0xFFFFFF, 80));
  DrawSymbol(c, SectionIcon(bar), c.width() / 2.0 - 1, 64 + (pressed ? 2 : 0), 76);
  artkit::DrawLabel(c, 6, 114, c.width() - 14, 32, name, 20, kWhite, true, kShadow);
}

void PaintBadge(Canvas& c) {
  c.Clear(RgbHex(0, 0));
  c.FillCircle(17, 19, 16, RgbHex(0xFFFFFF));
  c.FillCircle(17, 19, 14.5, RgbHex(0xD62E2E));
  artkit::DrawLabel(c, 4, 9, 26, 20, "NEW", 11, kWhite);
}

// Navigation buttons 1-5: home, back, reload, parent page, history. `back` is the button's own
// colour, for the house's door.
void NavSymbol(Canvas& c, int button, double x, double y, double s, Rgba col, Rgba back) {
  auto P = [&](double u, double v) { return Point{x + u * s, y + v * s}; };
  switch (button) {
    case 1:  // home: a house with a chimney and a door, unlike the parent page's arrow
      c.FillPolygon({P(0.64, 0.24), P(0.72, 0.24), P(0.72, 0.4), P(0.64, 0.4)}, col);
      c.FillPolygon({P(0.14, 0.52), P(0.5, 0.2), P(0.86, 0.52)}, col);
      c.FillPolygon({P(0.24, 0.5), P(0.76, 0.5), P(0.76, 0.8), P(0.24, 0.8)}, col);
      c.FillPolygon({P(0.44, 0.6), P(0.56, 0.6), P(0.56, 0.8), P(0.44, 0.8)}, back);
      break;
    case 2:  // back
      c.FillPolygon({P(0.18, 0.5), P(0.5, 0.22), P(0.5, 0.78)}, col);
      c.FillPolygon({P(0.48, 0.41), P(0.82, 0.41), P(0.82, 0.59), P(0.48, 0.59)}, col);
      break;
    case 3:  // reload
      c.Ring(x + 0.5 * s, y + 0.5 * s, 0.18 * s, 0.28 * s, 45, 330, col);
      c.FillPolygon({P(0.5, 0.12), P(0.72, 0.25), P(0.5, 0.38)}, col);
      break;
    case 4:  // parent page: an arrow up to a bar
      c.FillPolygon({P(0.22, 0.16), P(0.78, 0.16), P(0.78, 0.24), P(0.22, 0.24)}, col);
      c.FillPolygon({P(0.5, 0.3), P(0.76, 0.56), P(0.24, 0.56)}, col);
      c.FillPolygon({P(0.42, 0.54), P(0.58, 0.54), P(0.58, 0.84), P(0.42, 0.84)}, col);
      break;
    default:  // history list
      for (int i = 0; i < 3; ++i) {
        double v = 0.28 + 0.22 * i;
        c.FillCircle(x + 0.25 * s, y + (v + 0.04) * s, 0.05 * s, col);
        c.FillPolygon({P(0.36, v), P(0.8, v), P(0.8, v + 0.08), P(0.36, v + 0.08)}, col);
      }
      break;
  }
}

void PaintNavButton(Canvas& c, int button, bool enabled) {
  c.Clear(RgbHex(0, 0));
  Rgba top = enabled ? RgbHex(0x4A94EA) : RgbHex(0x4A525C);
  Rgba bottom = enabled ? RgbHex(0x184C92) : RgbHex(0x2A3038);
  GlossyFace(c, 1, 1, c.width() - 2, c.height() - 2, 14, top, bottom, enabled,
             enabled ? RgbHex(0xA8D0FF, 160) : RgbHex(0xFFFFFF, 40));
  NavSymbol(c, button, 6, 6, c.width() - 12, enabled ? kWhite : RgbHex(0x7D858E),
            artkit::Mix(top, bottom, 150));
}

// Pressed overlays are half transparent so the button below shows through: a light glow.
void PaintNavOverlay(Canvas& c) {
  c.Clear(RgbHex(0, 0));
  for (int k = 0; k < 6; ++k) c.FillCircle(18, 18, 17.5 - k * 2.5, RgbHex(0xFFFFFF, 22));
  c.Ring(18, 18, 15.5, 17.5, 0, 360, RgbHex(0xFFE27A, 200));
}

// Flags the emoji font does not carry, drawn from their definitions.
void PaintDrawnFlag(Canvas& c, const std::string& code) {
  const double w = c.width(), h = c.height();
  if (code == "AHO") {
    // White, a red pale down the middle, a blue fess across it with five white stars in an oval.
    c.Fill(kWhite);
    c.FillRect(int(w * 4 / 9), 0, int(std::lround(w / 9)), int(h), RgbHex(0xCE1126));
    c.FillRect(0, int(h * 0.37), int(w), int(std::lround(h * 0.26)), RgbHex(0x012A87));
    const double r = h * 0.055;
    for (int k = 0; k < 5; ++k) {
      double a = k * 2 * M_PI / 5 - M_PI / 2;
      double sx = w / 2 + std::cos(a) * w * 0.13, sy = h / 2 + std::sin(a) * h * 0.075;
      std::vector<Point> star;
      for (int q = 0; q < 10; ++q) {
        double b = q * M_PI / 5 - M_PI / 2, rr = q % 2 ? r * 0.45 : r;
        star.push_back({sx + std::cos(b) * rr, sy + std::sin(b) * rr});
      }
      c.FillPolygon(star, kWhite);
    }
    return;
  }
  if (code == "TPE") {
    // The Olympic flag of Chinese Taipei: white, a blue-edged plum blossom around the rings.
    c.Fill(kWhite);
    const double cx = w / 2, cy = h * 0.47, r = h * 0.34;
    for (int k = 0; k < 5; ++k) {
      double a = k * 2 * M_PI / 5 - M_PI / 2;
      c.FillCircle(cx + std::cos(a) * r * 0.55, cy + std::sin(a) * r * 0.55, r * 0.5,
                   RgbHex(0x0038A8));
    }
    for (int k = 0; k < 5; ++k) {
      double a = k * 2 * M_PI / 5 - M_PI / 2;
      c.FillCircle(cx + std::cos(a) * r * 0.55, cy + std::sin(a) * r * 0.55, r * 0.4,
                   RgbHex(0xCE1126));
    }
    c.FillCircle(cx, cy, r * 0.42, kWhite);
    c.Ring(cx, cy - r * 0.12, r * 0.16, r * 0.24, 0, 360, RgbHex(0xFFFFFF));
    c.FillCircle(cx, cy - r * 0.12, r * 0.15, RgbHex(0x0038A8));
    c.Ring(cx, cy - r * 0.12, r * 0.09, r * 0.15, 0, 360, kWhite);
    c.FillCircle(cx, cy - r * 0.12, r * 0.08, RgbHex(0xCE1126));
    return;
  }
  // No country, or one the server did not name: a neutral flag, a white field with the five
  // rings in grey.
  c.Fill(RgbHex(0xF2F2F2));
  const double r = h * 0.13, step = r * 2.3, cx = w / 2, cy = h / 2;
  for (int k = 0; k < 5; ++k) {
    double x = cx + (k - 2) * step / 2 * (k % 2 ? 1 : 1), y = cy + (k % 2 ? r * 0.9 : -r * 0.3);
    c.Ring(x, y, r * 0.78, r, 0, 360, RgbHex(0x8A8F96));
  }
}

void PaintFlag(Canvas& c, int index) {
  const std::string code = CountryCode(index);
  const Country* entry = FlagOf(code);
  if (entry == nullptr) Fatal("no flag is defined for the country code " + code);
  const Country& country = *entry;
  if (!*country.region) {
    PaintDrawnFlag(c, country.code);
  } else {
    Canvas flag = artkit::EmojiFont::Shared().Flag(country.region);
    if (flag.width() == 0)
      Fatal(std::string("the colour emoji font has no flag for ") + country.code + " (" +
            country.region + ")");
    c.Fill(kWhite);  // under the font's soft edges
    c.DrawScaled(flag, 0, 0, c.width(), c.height());
  }
  c.Frame(0, 0, c.width(), c.height(), 1, RgbHex(0x000000, 70));
}

// ---- sports ---------------------------------------------------------------------------------

// Each sport's figure, and a second, smaller emoji in the lower right corner where two sports
// would otherwise look alike (the long-track and the short-track skate, Nordic combined beside
// alpine skiing, freestyle). The sliding sports, the speed skate and the biathlete are drawn:
// the font's sled is a toboggan, its skate a figure skate and it has no rifle. Found by the
// sport's code; which picture shows which code comes from the program's code list.
struct SportArt {
  const char* code;
  Symbol figure;
  const char32_t* badge;  // or nullptr
  bool mirrored;
  int tiltDegrees;        // ski jumping: the skier leans forward into the flight
  uint32_t rgb;           // the tile's colour
};

const SportArt kSportArt[] = {
    {"AS", {U"\u26F7"}, nullptr, false, 0, 0x2F6FB5},                   // alpine skiing: skier
    {"BT", {nullptr, DrawBiathlete}, nullptr, false, 0, 0x3B7F4A},       // biathlon: skier, rifle
    {"BS", {nullptr, DrawBobsled}, nullptr, false, 0, 0x8A4FB0},         // bobsleigh: sled, crew
    {"CC", {U"\U0001F3BF"}, nullptr, false, 0, 0x2E8B7A},               // cross-country: skis
    {"CU", {U"\U0001F94C"}, nullptr, false, 0, 0xB0403A},               // curling: stone
    {"FS", {U"\u26F8"}, nullptr, false, 0, 0xC04E8A},                   // figure skating: skate
    {"FR", {U"\U0001F938"}, U"\u26F7", false, 0, 0xD07A20},             // freestyle skiing: somersault
    {"IH", {U"\U0001F3D2"}, nullptr, false, 0, 0x3A5FC0},               // ice hockey: stick, puck
    {"LG", {nullptr, DrawLuge}, nullptr, false, 0, 0x6A5AC8},            // luge: feet first
    {"NC", {U"\u26F7"}, U"\U0001F3BF", true, 0, 0x2A8FA8},              // Nordic combined
    {"ST", {nullptr, DrawSpeedSkate}, U"\U0001F3C1", true, 0, 0xA8483C}, // short track: finish
    {"SN", {nullptr, DrawSkeleton}, nullptr, false, 0, 0x5A6A7A},        // skeleton: head first
    {"SJ", {U"\u26F7"}, nullptr, false, -30, 0x1F7FB8},                 // ski jumping: flying skier
    {"SB", {U"\U0001F3C2"}, nullptr, false, 0, 0x2E9A5A},               // snowboard
    {"SS", {nullptr, DrawSpeedSkate}, U"\u23F1", false, 0, 0xC08A1E},   // speed skating: stopwatch
};

// The art of sport picture `index` (30000 + index and its sister families).
const SportArt& SportArtAt(int index) {
  const std::string code = CodeText(codes::kSportCodes[index]);
  for (const SportArt& art : kSportArt)
    if (code == art.code) return art;
  Fatal("no sport figure is defined for the sport code " + code);
}

// Rotates about the centre (bilinear), for the leaning ski jumper.
Canvas Rotated(const Canvas& src, int degrees) {
  const double a = degrees * M_PI / 180, cs = std::cos(a), sn = std::sin(a);
  Canvas out(src.width(), src.height());
  const double cx = src.width() / 2.0, cy = src.height() / 2.0;
  for (int y = 0; y < out.height(); ++y)
    for (int x = 0; x < out.width(); ++x) {
      double u = cs * (x + 0.5 - cx) + sn * (y + 0.5 - cy) + cx - 0.5;
      double v = -sn * (x + 0.5 - cx) + cs * (y + 0.5 - cy) + cy - 0.5;
      int u0 = int(std::floor(u)), v0 = int(std::floor(v));
      double fu = u - u0, fv = v - v0;
      double r = 0, g = 0, b = 0, al = 0;
      for (int k = 0; k < 4; ++k) {
        int uu = u0 + (k & 1), vv = v0 + (k >> 1);
        double wgt = ((k & 1) ? fu : 1 - fu) * ((k >> 1) ? fv : 1 - fv);
        if (uu < 0 || vv < 0 || uu >= src.width() || vv >= src.height()) continue;
        Rgba p = src.At(uu, vv);
        r += p.r * p.a * wgt, g += p.g * p.a * wgt, b += p.b * p.a * wgt, al += p.a * wgt;
      }
      if (al > 0.5)
        out.Set(x, y, Rgba{uint8_t(std::lround(r / al)), uint8_t(std::lround(g / al)),
                           uint8_t(std::lround(b / al)), uint8_t(std::lround(al))});
    }
  return out;
}

Canvas Mirrored(const Canvas& src) {
  Canvas out(src.width(), src.height());
  for (int y = 0; y < src.height(); ++y)
    for (int x = 0; x < src.width(); ++x) out.Set(src.width() - 1 - x, y, src.At(x, y));
  return out;
}

void SportFigure(Canvas& c, const SportArt& art, double cx, double cy, int size) {
  Canvas pic = SymbolPicture(art.figure);
  if (art.mirrored) pic = Mirrored(pic);
  if (art.tiltDegrees) {
    // Square the picture first so the rotation keeps it whole.
    int side = int(std::max(pic.width(), pic.height()) * 1.2);
    Canvas sq(side, side);
    sq.DrawScaled(pic, (side - pic.width()) / 2, (side - pic.height()) / 2, pic.width(), pic.height());
    pic = Rotated(sq, art.tiltDegrees);
  }
  double f = std::min(double(size) / pic.width(), double(size) / pic.height());
  int w = int(std::lround(pic.width() * f)), h = int(std::lround(pic.height() * f));
  c.DrawScaled(pic, int(std::lround(cx - w / 2.0)), int(std::lround(cy - h / 2.0)), w, h);
}

void PaintSport(Canvas& c, int index, int state) {
  // state 0 normal, 1 second state (chosen), 2 small, 3 small on a selected row
  const SportArt& art = SportArtAt(index);
  const int w = c.width(), h = c.height();
  const bool large = w >= 100;
  const int r = large ? 16 : 10;
  Rgba base = RgbHex(art.rgb);
  c.Fill(kNavy);
  if (state == 1 || state == 3) {
    // The chosen look: a light face with a ring of the sport's colour.
    GlossyFace(c, 1, 1, w - 2, h - 2, r, RgbHex(0xF4F8FC), RgbHex(0xBFD6EC), true,
               RgbHex(0xFFFFFF, 220));
    c.FillRoundRect(1, 1, w - 2, h - 2, r, RgbHex(0, 0));
    Canvas ring(w - 2, h - 2);
    ring.Frame(0, 0, ring.width(), ring.height(), large ? 4 : 3, base);
    ring.ClipRoundCorners(r);
    c.DrawScaled(ring, 1, 1, ring.width(), ring.height());
  } else {
    GlossyFace(c, 1, 1, w - 2, h - 2, r, artkit::Lighter(base, 20), artkit::Darker(base, 35));
  }
  const int figure = large ? 76 : 44;
  SportFigure(c, art, w / 2.0, h / 2.0 - (art.badge ? w * 0.03 : 0), figure);
  if (art.badge) {
    const double bs = large ? 34 : 20, bx = w - bs / 2 - (large ? 8 : 4), by = h - bs / 2 - (large ? 8 : 4);
    c.FillCircle(bx, by, bs * 0.62, RgbHex(0xFFFFFF, 235));
    c.Ring(bx, by, bs * 0.62 - 1.2, bs * 0.62, 0, 360, artkit::Darker(base, 20));
    Emoji(c, art.badge, bx, by, int(bs * 0.82));
  }
}

// The medals: the colour font's gold, silver and bronze medals.
void PaintMedal(Canvas& c, int index) {
  static const char32_t* const kMedal[3] = {U"\U0001F947", U"\U0001F948", U"\U0001F949"};
  c.Clear(RgbHex(0, 0));
  Emoji(c, kMedal[index], c.width() / 2.0, c.height() / 2.0, c.width());
}

// ---- weather --------------------------------------------------------------------------------

// The weather codes' pictures: the colour font's weather symbols on a sky, with a second symbol
// where one alone would not tell the code (blizzard, rain and snow).
void PaintWeather(Canvas& c, int index) {
  struct Art {
    const char32_t* main;
    const char32_t* extra;
  };
  static const Art kArt[17] = {
      {U"\U0001F319", nullptr},        // clr: clear (night)
      {U"\u2600", nullptr},            // sun
      {U"\U0001F328", U"\U0001F32C"},  // bliz: snow cloud, wind
      {U"\u26C5", nullptr},            // pc: partly cloudy
      {U"\U0001F325", nullptr},        // mcdy: mostly cloudy
      {U"\u2601", nullptr},            // cldy
      {U"\u26C8", nullptr},            // ts: thunderstorm
      {U"\U0001F324", nullptr},        // unst: unsettled
      {U"\U0001F32B", nullptr},        // fog
      {U"\U0001F301", nullptr},        // lv: low visibility
      {U"\U0001F326", nullptr},        // shwrs: showers
      {U"\U0001F327", nullptr},        // rain
      {U"\u2614", nullptr},            // h-rain: heavy rain
      {U"\U0001F327", U"\u2744"},      // r-s: rain and snow
      {U"\U0001F328", nullptr},        // l-s: light snow
      {U"\u2744", nullptr},            // snow
      {U"\U0001F32C", nullptr},        // wind
  };
  const double s = c.width() / 150.0;  // the three small pictures are half size
  const bool night = index == 0;
  c.VGradient(0, 0, c.width(), c.height(), night ? RgbHex(0x0E2248) : RgbHex(0x2F6FB5),
              night ? RgbHex(0x2A4C86) : RgbHex(0x9CCAF0));
  if (night)
    for (auto [x, y] : {std::pair{22, 24}, {118, 30}, {40, 96}, {126, 100}, {80, 14}})
      c.FillCircle(x * s, y * s, 1.6 * s, RgbHex(0xFFFFFF, 200));
  const Art& art = kArt[index];
  if (art.extra) {
    Emoji(c, art.main, 62 * s, 62 * s, int(96 * s));
    Emoji(c, art.extra, 112 * s, 100 * s, int(50 * s));
  } else {
    Emoji(c, art.main, 75 * s, 69 * s, int(104 * s));
  }
}

// The busy animation's frames are JPEG pictures and so opaque: the spinner lays only the disc of
// radius 46 about their centre over the page (its round panel), so the frames draw their face
// and its light rim right out to that radius. What lies outside is never seen.
void PaintBusyFrame(Canvas& c, int frame) {
  constexpr double kCentre = 48, kPanel = 46;
  c.Fill(kBlack);
  c.FillCircle(kCentre, kCentre, kPanel + 1.5, RgbHex(0x8CC8F4));  // the rim, past the panel's edge
  Canvas face(c.width(), c.height());
  face.VGradient(0, 0, face.width(), face.height(), RgbHex(0x24588C), RgbHex(0x0A2440));
  Canvas disc(c.width(), c.height());
  disc.FillCircle(kCentre, kCentre, kPanel - 2.5, kWhite);
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) {
      Rgba p = face.At(x, y);
      c.Blend(x, y, p, disc.At(x, y).a + (disc.At(x, y).a == 255 ? 1 : 0));
    }
  for (int k = 0; k < 8; ++k) {
    double a = k * M_PI / 4 - M_PI / 2;
    int age = (frame - k + 8) % 8;  // 0: the lit dot, then fading behind it
    Rgba col = artkit::Mix(RgbHex(0xFFFFFF), RgbHex(0x2E6496), std::min(256, age * 48));
    c.FillCircle(kCentre + std::cos(a) * 29, kCentre + std::sin(a) * 29, age == 0 ? 8 : 6.5 - age * 0.4, col);
  }
  Snowflake(c, kCentre, kCentre, 12, 2, RgbHex(0xBFDDFA));
}

// The dial's centre lies where the four quadrant pictures meet on the screen: 226 + 216 = 442.
void PaintDialFace(Canvas& c) {
  c.Fill(kNavy);
  double cx = c.width() / 2.0, cy = 216;
  c.FillCircle(cx, cy, 200, RgbHex(0x15345A));
  c.Ring(cx, cy, 194, 200, 0, 360, kLightBlue);
  for (int k = 0; k < 12; ++k) {
    double a = k * M_PI / 6;
    c.Line(cx + std::sin(a) * 172, cy - std::cos(a) * 172, cx + std::sin(a) * 190,
           cy - std::cos(a) * 190, k % 3 == 0 ? 6 : 3, kLightBlue);
  }
  static const char* const kHours[4] = {"0", "3", "6", "9"};
  for (int k = 0; k < 4; ++k) {
    double a = k * M_PI / 2;
    artkit::DrawLabel(c, int(cx + std::sin(a) * 145) - 20, int(cy - std::cos(a) * 145) - 20, 40, 40,
                      kHours[k], 30, kWhite);
  }
}

// A quarter of the dial: quadrant q (0 top-right .. 3 top-left, clockwise), normal or selected.
// Only the quarter ring is drawn; the rest of the square is transparent, so the dial's hour
// numbers (at radius 145) and its ticks show around it.
void PaintQuadrant(Canvas& c, int q, bool selected, const char* hours) {
  c.Clear(RgbHex(0, 0));
  double cx = (q == 0 || q == 1) ? 0 : c.width();
  double cy = (q == 0 || q == 3) ? c.height() : 0;
  Rgba col = selected ? RgbHex(0xF08A00) : RgbHex(0x2A5F9A);
  double from = q * 90.0, to = from + 90.0;
  const double outer = 124;
  c.Ring(cx, cy, 30, outer, from, to, col);
  c.Ring(cx, cy, 30, 30 + (outer - 30) * 0.5, from, to, RgbHex(0xFFFFFF, 24));
  double mx = cx + ((q == 0 || q == 1) ? 1 : -1) * 60, my = cy + ((q == 0 || q == 3) ? -1 : 1) * 60;
  artkit::DrawLabel(c, int(mx) - 34, int(my) - 16, 68, 32, hours, 24, kWhite, true, kShadow);
}

// AM / PM: the screen puts the marker dot (14 x 14) on the chosen one 8 or 9 pixels from its
// left edge, so the word stands to the right of the dot's place on both looks.
void PaintToggle(Canvas& c, const char* word, bool on) {
  c.Clear(RgbHex(0, 0));
  if (on)
    GlossyFace(c, 0, 0, c.width(), c.height(), 8, RgbHex(0x9CD13E), RgbHex(0x5E8A1C));
  else
    GlossyFace(c, 0, 0, c.width(), c.height(), 8, RgbHex(0x6E7884), RgbHex(0x3E4650));
  constexpr int kWordLeft = 26;  // the dot ends at 23
  artkit::DrawLabel(c, kWordLeft, 0, c.width() - kWordLeft - 4, c.height(), word, 18, kWhite, true, kShadow);
}

// Buttons are their rounded face alone: what they are drawn on shows at the corners.
void PaintArrowButton(Canvas& c, int dir, bool pressed, const char* caption) {
  // dir: 0 left, 1 right, 2 down, -1 none
  c.Clear(RgbHex(0, 0));
  int r = std::min(c.width(), c.height()) / 4;
  if (pressed)
    GlossyFace(c, 0, 0, c.width(), c.height(), r, RgbHex(0xFFA630), RgbHex(0xC86A00));
  else
    GlossyFace(c, 0, 0, c.width(), c.height(), r, RgbHex(0x4A8ED8), RgbHex(0x1C4C88));
  double w = c.width(), h = c.height();
  Rgba ink = kWhite;
  if (dir == 0) c.FillPolygon({{w * 0.3, h * 0.5}, {w * 0.65, h * 0.25}, {w * 0.65, h * 0.75}}, ink);
  if (dir == 1) c.FillPolygon({{w * 0.7, h * 0.5}, {w * 0.35, h * 0.25}, {w * 0.35, h * 0.75}}, ink);
  if (dir == 2) c.FillPolygon({{w * 0.25, h * 0.3}, {w * 0.75, h * 0.3}, {w * 0.5, h * 0.72}}, ink);
  if (caption) artkit::DrawLabel(c, 6, 0, c.width() - 12, c.height(), caption, 20, ink, true, kShadow);
}

// News paging buttons: the screen writes the page number over them, dark grey on the light face
// of the page on display (24104), white on the others (24105); so they carry no word of their own.
void PaintPageButton(Canvas& c, bool current) {
  c.Clear(RgbHex(0, 0));
  if (current)
    GlossyFace(c, 0, 0, c.width(), c.height(), 12, RgbHex(0xF2F7FC), RgbHex(0xA9CCEE));
  else
    GlossyFace(c, 0, 0, c.width(), c.height(), 12, RgbHex(0x4A94EA), RgbHex(0x184C92));
}

}  // namespace artgen
