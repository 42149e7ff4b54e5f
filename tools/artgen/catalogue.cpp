#include "catalogue.h"

#include "countries.h"
#include "emoji.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace artgen {

using artkit::Canvas;
using artkit::Point;
using artkit::Rgba;
using artkit::RgbHex;

namespace {

// ---- palette --------------------------------------------------------------------------------

constexpr Rgba kNavy = RgbHex(0x06192D);  // the dark navy behind scrolled content
constexpr Rgba kLightBlue = RgbHex(0xBFDDFA);
constexpr Rgba kGreen = RgbHex(0x80AD2B);
constexpr Rgba kWhite = RgbHex(0xFFFFFF);
constexpr Rgba kBlack = RgbHex(0x000000);
constexpr Rgba kShadow = RgbHex(0x000000, 140);
// The sub-title band (23225): white titles on most screens, the news headline in black.
constexpr Rgba kSubTitleTop = RgbHex(0x6AA4E4);
constexpr Rgba kSubTitleBottom = RgbHex(0x3470B4);

struct Section {
  uint32_t bar;  // 452 x 36 list-row bar
  const char* title;
  uint32_t rgb;
};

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
void GlossyFace(Canvas& c, int x, int y, int w, int h, int r, Rgba top, Rgba bottom,
                bool gloss = true, Rgba rim = RgbHex(0xFFFFFF, 70)) {
  if (w <= 0 || h <= 0) return;
  Canvas face(w, h);
  face.VGradient(0, 0, w, h, top, bottom);
  if (gloss) face.VGradient(0, 0, w, h / 2, RgbHex(0xFFFFFF, 70), RgbHex(0xFFFFFF, 16));
  face.Frame(0, 0, w, h, 1, rim);
  face.FillRect(1, h - 2, w - 2, 1, RgbHex(0x000000, 50));
  face.ClipRoundCorners(r);
  c.DrawScaled(face, x, y, w, h);
}

// ---- palette of the sections ---------------------------------------------------------------

// The icon of each section, on its header bar and its main-menu tile.
const char32_t* SectionIcon(uint32_t bar) {
  switch (bar) {
    case 23011: return U"\U0001F3C5";  // sports medal
    case 23012: return U"\U0001F3D4";  // snow-capped mountain
    case 23013: return U"\U0001F4F0";  // newspaper
    case 23014: return U"\U0001F4E2";  // loudspeaker
    case 23015: return U"\U0001F4C5";  // calendar
    case 23016: return U"\u2699";      // gear
    case 23017: return U"\u23F1";      // stopwatch
    case 23018: return U"\u26C5";      // sun behind cloud
    case 23022: return U"\U0001F310";  // globe with meridians
    case 23023: return U"\U0001F465";  // two people
    case 23024: return U"\U0001F3BF";  // skis
    case 23025: return U"\U0001F3DF";  // stadium
    case 23026: return U"\U0001F5DE";  // rolled-up newspaper
    case 23027: return U"\U0001F3C6";  // trophy
    case 23028: return U"\U0001F4D6";  // open book
    default: return U"\u2753";         // question mark (help)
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
  band.HGradient(0, 0, c.width(), c.height(), base, RgbHex(0x0C2542));
  band.HGradient(0, 0, c.width() / 2, c.height(), base, artkit::Mix(base, RgbHex(0x0C2542), 200));
  band.VGradient(0, 0, c.width(), c.height() / 2, RgbHex(0xFFFFFF, 60), RgbHex(0xFFFFFF, 12));
  band.Frame(0, 0, c.width(), c.height(), 1, RgbHex(0xFFFFFF, 60));
  band.ClipRoundCorners(8);
  c.DrawScaled(band, 0, 0, c.width(), c.height());
  Emoji(c, SectionIcon(id), 22, c.height() / 2.0, 26);
  std::string title = s->title;
  artkit::DrawLabel(c, 44, 0, c.width() - 60, c.height(), title, 20, kWhite, true, kShadow);
}

// Bands that screens write on (sub-title, combo box, drop-down rows) carry no words of their own.
void PaintBand(Canvas& c, Rgba top, Rgba bottom) {
  c.Clear(RgbHex(0, 0));
  GlossyFace(c, 0, 0, c.width(), c.height(), std::min(10, c.height() / 3), top, bottom);
}

void PaintPanel(Canvas& c, int headerHeight = 0) {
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
  Emoji(c, SectionIcon(bar), c.width() / 2.0 - 1, 64 + (pressed ? 2 : 0), 76);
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

// Each sport's figure: the emoji that shows it, and a second, smaller one in the lower right
// corner where two sports would otherwise look alike (the sled sports, the skating sports). Found
// by the sport's code; which picture shows which code comes from the program's code list.
struct SportArt {
  const char* code;
  const char32_t* figure;
  const char32_t* badge;  // or nullptr
  bool mirrored;
  int tiltDegrees;        // ski jumping: the skier leans forward into the flight
  uint32_t rgb;           // the tile's colour
};

const SportArt kSportArt[] = {
    {"AS", U"\u26F7", nullptr, false, 0, 0x2F6FB5},                   // alpine skiing: skier
    {"BT", U"\U0001F3AF", U"\U0001F3BF", false, 0, 0x3B7F4A},         // biathlon: target, skis
    {"BS", U"\U0001F6F7", U"\U0001F465", false, 0, 0x8A4FB0},         // bobsleigh: sled, crew
    {"CC", U"\U0001F3BF", nullptr, false, 0, 0x2E8B7A},               // cross-country: skis
    {"CU", U"\U0001F94C", nullptr, false, 0, 0xB0403A},               // curling: stone
    {"FS", U"\u26F8", nullptr, false, 0, 0xC04E8A},                   // figure skating: skate
    {"FR", U"\U0001F938", U"\u26F7", false, 0, 0xD07A20},             // freestyle skiing: somersault
    {"IH", U"\U0001F3D2", nullptr, false, 0, 0x3A5FC0},               // ice hockey: stick, puck
    {"LG", U"\U0001F6F7", nullptr, true, 0, 0x6A5AC8},                // luge: sled
    {"NC", U"\u26F7", U"\U0001F3BF", true, 0, 0x2A8FA8},              // Nordic combined
    {"ST", U"\u26F8", U"\U0001F3C1", true, 0, 0xA8483C},              // short track: skate, finish
    {"SN", U"\U0001F6F7", U"\U0001FA96", false, 0, 0x5A6A7A},         // skeleton: sled, helmet
    {"SJ", U"\u26F7", nullptr, false, -30, 0x1F7FB8},                 // ski jumping: flying skier
    {"SB", U"\U0001F3C2", nullptr, false, 0, 0x2E9A5A},               // snowboard
    {"SS", U"\u26F8", U"\u23F1", false, 0, 0xC08A1E},                 // speed skating: stopwatch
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
  Canvas pic = artkit::EmojiFont::Shared().Picture(art.figure);
  if (pic.width() == 0) Fatal("the colour emoji font has no figure for a sport");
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

void PaintBusyFrame(Canvas& c, int frame) {
  c.Fill(kNavy);
  c.FillCircle(48, 48, 44, RgbHex(0x0E2A4A));
  c.Ring(48, 48, 42, 44, 0, 360, RgbHex(0x2A5F9A));
  for (int k = 0; k < 8; ++k) {
    double a = k * M_PI / 4 - M_PI / 2;
    int age = (frame - k + 8) % 8;  // 0: the lit dot, then fading behind it
    Rgba col = artkit::Mix(RgbHex(0xFFFFFF), RgbHex(0x1F4F80), std::min(256, age * 48));
    c.FillCircle(48 + std::cos(a) * 28, 48 + std::sin(a) * 28, age == 0 ? 8 : 6.5 - age * 0.4, col);
  }
  Snowflake(c, 48, 48, 12, 2, RgbHex(0xBFDDFA));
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
void PaintArrowButton(Canvas& c, int dir, bool pressed, const char* caption = nullptr) {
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

// ---- the table ------------------------------------------------------------------------------

// Every picture of the library: identifiers first..last at one size and format.
struct PictureRange {
  uint32_t first;
  uint32_t last;
  int width;
  int height;
  Format format = Format::Png;
};

constexpr uint32_t kSports = codes::kSportCount, kCountries = codes::kCountryCount;

const PictureRange kPictureRanges[] = {
    {23002, 23002, 424, 10},
    {23003, 23004, 52, 52},
    {23005, 23005, 8, 8},
    {23006, 23006, 2, 2},
    {23011, 23018, 452, 36},
    {23019, 23019, 452, 60},
    {23020, 23020, 196, 132},
    {23021, 23021, 226, 680},
    {23022, 23029, 452, 36},
    {23034, 23034, 44, 24},  // date
    {23035, 23035, 60, 24},  // event
    {23050, 23050, 34, 18},  // rank
    {23054, 23054, 90, 24},  // discipline
    {23057, 23057, 60, 24},  // status
    {23060, 23060, 44, 24},  // unit
    {23061, 23061, 60, 24},  // venue
    {23065, 23066, 20, 28},
    {23070, 23070, 452, 474},
    {23071, 23071, 452, 98},
    {23073, 23073, 452, 70},
    {23079, 23079, 452, 400},
    {23080, 23080, 452, 600},
    {23084, 23084, 452, 180},
    {23085, 23085, 452, 80},
    {23106, 23106, 452, 80},
    {23118, 23119, 160, 60},
    {23125, 23128, 196, 44},
    {23131, 23132, 160, 60},
    {23138, 23139, 24, 26},
    {23140, 23141, 157, 158},
    {23142, 23145, 133, 158},
    {23146, 23146, 34, 38},
    {23147, 23148, 133, 158},
    {23149, 23149, 34, 38},
    {23150, 23150, 64, 28},
    {23161, 23162, 132, 132},
    {23163, 23164, 133, 158},
    {23165, 23165, 34, 38},
    {23168, 23171, 133, 158},
    {23172, 23172, 452, 318},
    {23173, 23173, 84, 62},   // Alert
    {23174, 23174, 136, 62},  // Confirm
    {23175, 23175, 154, 62},  // Question
    {23176, 23176, 144, 62},  // Warning
    {23177, 23177, 108, 62},  // Notice
    {23178, 23179, 160, 60},
    {23180, 23180, 452, 476},
    {23181, 23181, 98, 32},
    {23190, 23193, 26, 34},
    {23196, 23196, 14, 2},
    {23197, 23197, 14, 504},
    {23203, 23205, 452, 60},
    {23206, 23207, 28, 20},
    {23208, 23208, 4, 24},
    {23211, 23211, 452, 120},
    {23220, 23221, 480, 748},
    {23225, 23225, 452, 60},
    {23226, 23226, 424, 60},
    {23240, 23240, 480, 96},
    {23241, 23250, 72, 72},
    {23251, 23255, 36, 36},
    {24003, 24003, 88, 64},
    {24005, 24008, 148, 146},
    {24009, 24012, 148, 150},
    {24013, 24013, 452, 424},
    {24014, 24014, 14, 14},
    {24100, 24101, 74, 30},
    {24102, 24103, 76, 30},
    {24104, 24109, 70, 70},
    {30000, 30000 + kSports - 1, 108, 108},
    {30100, 30100 + kSports - 1, 108, 108},
    {30400, 30400 + kSports - 1, 62, 62},
    {30500, 30500 + kSports - 1, 62, 62},
    {40000, 40000 + kCountries - 1, 54, 36},
    {40300, 40300 + kCountries - 1, 72, 48},
    {50000, 50002, 30, 30},
    // Weather: the small pictures among the large ones.
    {60001, 60001, 150, 138},
    {60002, 60002, 75, 69},
    {60003, 60007, 150, 138},
    {60008, 60008, 75, 69},
    {60009, 60013, 150, 138},
    {60014, 60014, 75, 69},
    {60015, 60017, 150, 138},
    {60101, 60108, 96, 96, Format::Jpeg},
};

std::vector<Picture> BuildCatalogue() {
  std::vector<Picture> v;
  for (const PictureRange& r : kPictureRanges) {
    for (uint32_t id = r.first; id <= r.last; ++id) v.push_back({id, r.width, r.height, r.format});
  }
  std::sort(v.begin(), v.end(), [](const Picture& a, const Picture& b) { return a.id < b.id; });
  return v;
}


// ---- pictures drawn in one piece ----

void PaintHeadingRule(Canvas& c) {  // a thin rule under a heading
  c.HGradient(0, 0, c.width(), c.height(), RgbHex(0x6FB8F0, 0), RgbHex(0x6FB8F0));
  c.HGradient(c.width() / 2, 0, c.width() - c.width() / 2, c.height(), RgbHex(0x6FB8F0),
              RgbHex(0x6FB8F0, 0));
  c.FillRect(0, 0, c.width(), c.height(), RgbHex(0, 0));
  for (int x = 0; x < c.width(); ++x) {
    int d = std::abs(2 * x - c.width());
    c.FillRect(x, 3, 1, 4, RgbHex(0x6FB8F0, uint8_t(255 - 255 * d / c.width())));
  }
}

void PaintCalendarMarker(Canvas& c, bool today) {  // today, or a day with events
  c.Clear(RgbHex(0, 0));
  c.Ring(26, 26, 21, 25, 0, 360, today ? RgbHex(0xF08A00) : kGreen);
  c.FillCircle(26, 26, 21, RgbHex(today ? 0xF08A00 : 0x80AD2B, 60));
}

void PaintListDot(Canvas& c) {
  c.Fill(kNavy);
  c.FillCircle(4, 4, 3.5, kLightBlue);
}

void PaintClockButton(Canvas& c, bool pressed) {  // the symbol alone, over the time bar
  c.Clear(RgbHex(0, 0));
  Rgba col = pressed ? RgbHex(0xF08A00) : kLightBlue;
  c.Ring(10, 14, 6.5, 9, 0, 360, col);
  c.Line(10, 14, 10, 8.5, 1.6, col);
  c.Line(10, 14, 13.5, 15.5, 1.6, col);
}

void PaintMedalTableHeads(Canvas& c) {  // the medal table's column heads, over its columns
  // The picture stands at the list's left edge, right above its first row, so its x is the
  // list's: the list cells start at 34 rank, 68 flag, 160 code, 232 gold, 276 silver,
  // 320 bronze and 392 total. Each medal stands over the start of its count (counts are
  // drawn from their cell's left edge), the words over their columns; the heads fill the
  // whole height.
  PaintPanel(c);
  GlossyFace(c, 2, 2, c.width() - 4, c.height() - 4, 6, RgbHex(0x2C5E94), RgbHex(0x163B66));
  const int middle = c.height() / 2;
  auto centred = [&](const char* text, int centre, int px) {
    artkit::DrawLabelAt(c, centre - artkit::LabelWidth(text, px) / 2, middle + 6, text, px, kWhite);
  };
  centred("Rank", 51, 14);      // over the rank, 34..68
  centred("Country", 150, 16);  // over the flag and the code, 68..232
  static const char32_t* const kMedal[3] = {U"\U0001F947", U"\U0001F948", U"\U0001F949"};
  static const int kMedalX[3] = {232, 276, 320};
  // A count's figures are 16 pixels wide in the list's 28-pixel face: the medal is centred
  // between the middle of a one-figure and of a two-figure count.
  constexpr int kSymbol = 32, kCountMiddle = 12;
  for (int i = 0; i < 3; ++i) Emoji(c, kMedal[i], kMedalX[i] + kCountMiddle, middle, kSymbol);
  artkit::DrawLabelAt(c, 392, middle + 6, "Total", 16, kWhite);
}

void PaintCloseButton(Canvas& c, bool pressed) {  // a round face with a cross, nothing around it
  c.Clear(RgbHex(0, 0));
  Rgba col = pressed ? RgbHex(0xF08A00) : kLightBlue;
  c.FillCircle(12, 13, 11.5, col);
  c.Line(7, 8, 17, 18, 2.5, kNavy);
  c.Line(17, 8, 7, 18, 2.5, kNavy);
}

void PaintYearPill(Canvas& c) {  // a small pill with the event's year
  c.Clear(RgbHex(0, 0));
  GlossyFace(c, 0, 0, c.width(), c.height(), 13, RgbHex(0xE84A4A), RgbHex(0xA82222));
  artkit::DrawLabel(c, 2, 0, c.width() - 4, c.height(), "2010", 16, kWhite);
}

void PaintMessageFrame(Canvas& c) {  // message-dialog frame: a title strip over a black body
  c.Fill(kBlack);
  c.VGradient(0, 0, c.width(), 62, RgbHex(0xB4BAC2), RgbHex(0x6E757E));
  c.VGradient(0, 0, c.width(), 31, RgbHex(0xFFFFFF, 60), RgbHex(0xFFFFFF, 14));
  c.Frame(0, 0, c.width(), c.height(), 1, RgbHex(0xA8AEB6));
}

void PaintMessageTitle(Canvas& c, int kind) {
  static const char* const kTitles[5] = {"Alert", "Confirm", "Question", "Warning", "Notice"};
  c.VGradient(0, 0, c.width(), c.height(), RgbHex(0xB4BAC2), RgbHex(0x6E757E));
  c.VGradient(0, 0, c.width(), 31, RgbHex(0xFFFFFF, 60), RgbHex(0xFFFFFF, 14));
  c.FillRect(0, 0, c.width(), 1, RgbHex(0xA8AEB6));  // the frame's rim runs on above the title
  artkit::DrawLabel(c, 4, 0, c.width() - 8, c.height(), kTitles[kind], 26, kWhite, true, kShadow);
}

void PaintHistoryButton(Canvas& c) {
  c.Clear(RgbHex(0, 0));
  GlossyFace(c, 0, 0, c.width(), c.height(), 8, RgbHex(0x4A94EA), RgbHex(0x184C92));
  artkit::DrawLabel(c, 4, 0, c.width() - 8, c.height(), "History", 17, kWhite, true, kShadow);
}

void PaintDarkRule(Canvas& c) {
  c.Fill(RgbHex(0x1C2C40));
  c.FillRect(6, 0, 2, c.height(), RgbHex(0x3C5470));
}

void PaintTickerBackground(Canvas& c) {
  // The flowing text's background runs over the sub-title band 23225 (at 14..466), from
  // x 17, 34 or 68 and as wide as its window or narrower: it is the band's middle, flat at both
  // ends, fading out over its last pixels, so it leaves no edge of its own on the band and
  // the band's rounded ends show where the text's window runs on past it.
  Canvas band(452, c.height());
  PaintBand(band, kSubTitleTop, kSubTitleBottom);
  c.Clear(RgbHex(0, 0));
  constexpr int kFade = 8;
  for (int x = 0; x < c.width(); ++x) {
    const int edge = std::min(x, c.width() - 1 - x);
    for (int y = 0; y < c.height(); ++y) {
      Rgba p = band.At(x + (band.width() - c.width()) / 2, y);
      if (edge < kFade) p.a = uint8_t(p.a * (edge + 1) / (kFade + 1));
      c.Set(x, y, p);
    }
  }
}

void PaintNavigationBar(Canvas& c) {
  c.VGradient(0, 0, c.width(), c.height(), RgbHex(0x22364E), RgbHex(0x050E1A));
  c.FillRect(0, 0, c.width(), 1, RgbHex(0x6A8AB0));
  c.FillRect(0, 1, c.width(), 1, RgbHex(0x000000));
}

void PaintSelectionFrame(Canvas& c) {  // icon-grid selection frame: open in the middle
  c.Clear(RgbHex(0, 0));
  c.FillRoundRect(0, 0, c.width(), c.height(), 10, RgbHex(0xFFD23F, 110));
  for (int y = 6; y < c.height() - 6; ++y)
    for (int x = 6; x < c.width() - 6; ++x) c.Set(x, y, RgbHex(0, 0));
  c.Frame(3, 3, c.width() - 6, c.height() - 6, 3, RgbHex(0xFFD23F));
}

void PaintDialHand(Canvas& c) {
  c.Clear(RgbHex(0, 0));
  c.FillCircle(7, 7, 6.5, RgbHex(0xF08A00));
}

// ---- which painter draws which picture ----

// The painter of the pictures `first`..`last`; it is handed the picture's own identifier.
struct Painter {
  uint32_t first;
  uint32_t last;
  void (*paint)(Canvas& c, uint32_t id);
};

using P = Painter;
const Painter kPainters[] = {
    P{50000, 50002, [](Canvas& c, uint32_t id) { PaintMedal(c, int(id - 50000)); }},
    P{60001, 60017, [](Canvas& c, uint32_t id) { PaintWeather(c, int(id - 60001)); }},
    P{60101, 60108, [](Canvas& c, uint32_t id) { PaintBusyFrame(c, int(id - 60101)); }},
    P{23241, 23245, [](Canvas& c, uint32_t id) { PaintNavButton(c, int(id - 23240), false); }},
    P{23246, 23250, [](Canvas& c, uint32_t id) { PaintNavButton(c, int(id - 23245), true); }},
    P{23251, 23255, [](Canvas& c, uint32_t) { PaintNavOverlay(c); }},
    P{23002, 23002, [](Canvas& c, uint32_t) { PaintHeadingRule(c); }},
    P{23003, 23004, [](Canvas& c, uint32_t id) { PaintCalendarMarker(c, id == 23003); }},
    P{23005, 23005, [](Canvas& c, uint32_t) { PaintListDot(c); }},
    P{23006, 23006, [](Canvas& c, uint32_t) { c.Fill(kLightBlue); }},
    P{23019, 23019, [](Canvas& c, uint32_t) { PaintBand(c, RgbHex(0x1E6E9E), RgbHex(0x0C3458)); }},
    P{23020, 23020, [](Canvas& c, uint32_t) { PaintLandscape(c); }},
    P{23021, 23021, [](Canvas& c, uint32_t) { PaintPanel(c); }},
    P{23034, 23034, [](Canvas& c, uint32_t) { PaintSummaryLabel(c, "Date"); }},
    P{23035, 23035, [](Canvas& c, uint32_t) { PaintSummaryLabel(c, "Event"); }},
    P{23050, 23050, [](Canvas& c, uint32_t) { PaintSummaryLabel(c, "Rank"); }},
    P{23054, 23054, [](Canvas& c, uint32_t) { PaintSummaryLabel(c, "Discipline"); }},
    P{23057, 23057, [](Canvas& c, uint32_t) { PaintSummaryLabel(c, "Status"); }},
    P{23060, 23060, [](Canvas& c, uint32_t) { PaintSummaryLabel(c, "Unit"); }},
    P{23061, 23061, [](Canvas& c, uint32_t) { PaintSummaryLabel(c, "Venue"); }},
    P{23065, 23066, [](Canvas& c, uint32_t id) { PaintClockButton(c, id == 23066); }},
    P{23073, 23073, [](Canvas& c, uint32_t) { PaintMedalTableHeads(c); }},
    P{23071, 23071, [](Canvas& c, uint32_t) { PaintPanel(c, 0); }},
    P{23085, 23085, [](Canvas& c, uint32_t) { PaintPanel(c, 0); }},
    P{23106, 23106, [](Canvas& c, uint32_t) { PaintPanel(c, 0); }},
    P{23070, 23070, [](Canvas& c, uint32_t) { PaintPanel(c); }},
    P{23079, 23080, [](Canvas& c, uint32_t) { PaintPanel(c); }},
    P{23084, 23084, [](Canvas& c, uint32_t) { PaintPanel(c); }},
    P{23180, 23180, [](Canvas& c, uint32_t) { PaintPanel(c); }},
    P{23211, 23211, [](Canvas& c, uint32_t) { PaintPanel(c); }},
    P{23118, 23119, [](Canvas& c, uint32_t id) { PaintDialogButton(c, "OK", id == 23119); }},
    P{23131, 23132, [](Canvas& c, uint32_t id) { PaintDialogButton(c, "YES", id == 23132); }},
    P{23178, 23179, [](Canvas& c, uint32_t id) { PaintDialogButton(c, "CANCEL", id == 23179); }},
    P{23125, 23125, [](Canvas& c, uint32_t) { PaintArrowButton(c, -1, false, "BY COUNTRY"); }},
    P{23128, 23128, [](Canvas& c, uint32_t) { PaintArrowButton(c, -1, true, "BY COUNTRY"); }},
    P{23127, 23127, [](Canvas& c, uint32_t) { PaintArrowButton(c, -1, false, "BY SPORT"); }},
    P{23126, 23126, [](Canvas& c, uint32_t) { PaintArrowButton(c, -1, true, "BY SPORT"); }},
    P{23138, 23139, [](Canvas& c, uint32_t id) { PaintCloseButton(c, id == 23139); }},
    P{23140, 23141, [](Canvas& c, uint32_t id) { PaintTile(c, id, "Lorvane 2010", 23012, id == 23141); }},
    P{23142, 23143, [](Canvas& c, uint32_t id) { PaintTile(c, id, "Help", 23029, id == 23143); }},
    P{23144, 23145, [](Canvas& c, uint32_t id) { PaintTile(c, id, "Medals", 23011, id == 23145); }},
    P{23147, 23148, [](Canvas& c, uint32_t id) { PaintTile(c, id, "News", 23013, id == 23148); }},
    P{23163, 23164, [](Canvas& c, uint32_t id) { PaintTile(c, id, "Schedule", 23015, id == 23164); }},
    P{23168, 23169, [](Canvas& c, uint32_t id) { PaintTile(c, id, "Today", 23017, id == 23169); }},
    P{23170, 23171, [](Canvas& c, uint32_t id) { PaintTile(c, id, "Weather", 23018, id == 23171); }},
    P{23146, 23146, [](Canvas& c, uint32_t) { PaintBadge(c); }},
    P{23149, 23149, [](Canvas& c, uint32_t) { PaintBadge(c); }},
    P{23165, 23165, [](Canvas& c, uint32_t) { PaintBadge(c); }},
    P{23150, 23150, [](Canvas& c, uint32_t) { PaintYearPill(c); }},
    P{23161, 23162, [](Canvas& c, uint32_t id) { PaintEmblem(c, id == 23162); }},
    P{23172, 23172, [](Canvas& c, uint32_t) { PaintMessageFrame(c); }},
    P{23173, 23177, [](Canvas& c, uint32_t id) { PaintMessageTitle(c, int(id - 23173)); }},
    P{23181, 23181, [](Canvas& c, uint32_t) { PaintHistoryButton(c); }},
    P{23190, 23191, [](Canvas& c, uint32_t id) { PaintArrowButton(c, 0, id == 23191); }},
    P{23192, 23193, [](Canvas& c, uint32_t id) { PaintArrowButton(c, 1, id == 23193); }},
    P{23196, 23196, [](Canvas& c, uint32_t) { c.Fill(RgbHex(0xD8E2EC)); }},
    P{23197, 23197, [](Canvas& c, uint32_t) { PaintDarkRule(c); }},
    // The combo box writes its light blue text on 23203, grey on a normal drop-down row 23204
    // and dark blue on the selected row 23205; the time bar (23203 again) takes light blue text.
    P{23203, 23203, [](Canvas& c, uint32_t) { PaintBand(c, RgbHex(0x24476E), RgbHex(0x0E2540)); }},
    P{23204, 23204, [](Canvas& c, uint32_t) { PaintBand(c, RgbHex(0x2E3A48), RgbHex(0x1A232E)); }},
    P{23205, 23205, [](Canvas& c, uint32_t) { PaintBand(c, RgbHex(0xD6EAFC), RgbHex(0x8CBCEA)); }},
    P{23206, 23207, [](Canvas& c, uint32_t id) { PaintArrowButton(c, 2, id == 23206); }},
    P{23208, 23208, [](Canvas& c, uint32_t) { c.Fill(RgbHex(0x8898A8)); }},
    P{23220, 23220, [](Canvas& c, uint32_t) { PaintMenuBackground(c); }},
    P{23221, 23221, [](Canvas& c, uint32_t) { PaintScreenBackground(c); }},
    // Sub-title band: most screens write white on it, the news article black; a middle blue
    // carries both.
    P{23225, 23225, [](Canvas& c, uint32_t) { PaintBand(c, kSubTitleTop, kSubTitleBottom); }},
    P{23226, 23226, [](Canvas& c, uint32_t) { PaintTickerBackground(c); }},
    P{23240, 23240, [](Canvas& c, uint32_t) { PaintNavigationBar(c); }},
    P{24003, 24003, [](Canvas& c, uint32_t) { PaintSelectionFrame(c); }},
    P{24005, 24006, [](Canvas& c, uint32_t id) { PaintQuadrant(c, 1, id == 24006, "3-6"); }},
    P{24007, 24008, [](Canvas& c, uint32_t id) { PaintQuadrant(c, 2, id == 24008, "6-9"); }},
    P{24009, 24010, [](Canvas& c, uint32_t id) { PaintQuadrant(c, 3, id == 24010, "9-12"); }},
    P{24011, 24012, [](Canvas& c, uint32_t id) { PaintQuadrant(c, 0, id == 24012, "0-3"); }},
    P{24013, 24013, [](Canvas& c, uint32_t) { PaintDialFace(c); }},
    P{24014, 24014, [](Canvas& c, uint32_t) { PaintDialHand(c); }},
    P{24100, 24101, [](Canvas& c, uint32_t id) { PaintToggle(c, "AM", id == 24101); }},
    P{24102, 24103, [](Canvas& c, uint32_t id) { PaintToggle(c, "PM", id == 24103); }},
    P{24104, 24105, [](Canvas& c, uint32_t id) { PaintPageButton(c, id == 24104); }},
    P{24106, 24107, [](Canvas& c, uint32_t id) { PaintArrowButton(c, 0, id == 24107); }},
    P{24108, 24109, [](Canvas& c, uint32_t id) { PaintArrowButton(c, 1, id == 24109); }},
};

void PaintById(Canvas& c, const Picture& p) {
  const uint32_t id = p.id;
  if (SectionOf(id)) return PaintSectionBar(c, id);
  if (id >= 30000 && id <= 30599 && id % 100 < uint32_t(codes::kSportCount)) {
    int state = int((id - 30000) / 100);  // 0, 1, 4, 5
    return PaintSport(c, int(id % 100), state == 4 ? 2 : state == 5 ? 3 : state);
  }
  if (id >= 40000 && id < 40000u + codes::kCountryCount) return PaintFlag(c, int(id - 40000));
  if (id >= 40300 && id < 40300u + codes::kCountryCount) return PaintFlag(c, int(id - 40300));
  for (const Painter& painter : kPainters) {
    if (id >= painter.first && id <= painter.last) return painter.paint(c, id);
  }
  Fatal("no artwork for picture " + std::to_string(id));
}

}  // namespace

const std::vector<Picture>& Catalogue() {
  static const std::vector<Picture> all = BuildCatalogue();
  return all;
}

Canvas Paint(const Picture& p) {
  Canvas c(p.width, p.height, kNavy);
  PaintById(c, p);
  c.AvoidColourKey();
  return c;
}

bool Render(const Picture& p, std::vector<uint8_t>& bytes) {
  Canvas c = Paint(p);
  if (p.format == Format::Jpeg) return artkit::EncodeJpeg(c, 88, bytes);
  return artkit::EncodePng(c, bytes);
}

}  // namespace artgen
