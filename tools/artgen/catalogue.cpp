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


const char* const kSports[15] = {"AS", "BT", "BS", "CC", "CU", "FS", "FR", "IH",
                                 "LG", "NC", "ST", "SN", "SJ", "SB", "SS"};

const char* const kWeather[17] = {"clr",  "sun", "bliz",  "pc",   "mcdy",   "cldy",
                                  "ts",   "unst", "fog",  "lv",   "shwrs",  "rain",
                                  "h-rain", "r-s", "l-s", "snow", "wind"};

uint32_t Hash(const std::string& s) {
  uint32_t h = 2166136261u;  // FNV-1a
  for (unsigned char ch : s) h = (h ^ ch) * 16777619u;
  return h;
}

// Hue in degrees, saturation and value in percent.
Rgba Hsv(int hue, int sat, int val) {
  double h = (hue % 360) / 60.0, s = sat / 100.0, v = val / 100.0;
  double c = v * s, x = c * (1 - std::fabs(std::fmod(h, 2.0) - 1)), m = v - c;
  double r = 0, g = 0, b = 0;
  switch (int(h)) {
    case 0: r = c, g = x; break;
    case 1: r = x, g = c; break;
    case 2: g = c, b = x; break;
    case 3: g = x, b = c; break;
    case 4: r = x, b = c; break;
    default: r = c, b = x; break;
  }
  return Rgba{uint8_t(std::lround((r + m) * 255)), uint8_t(std::lround((g + m) * 255)),
              uint8_t(std::lround((b + m) * 255)), 255};
}

Rgba IdColour(uint32_t id) { return Hsv(int(Hash(std::to_string(id)) % 360), 45, 62); }

std::string IdText(uint32_t id) { return std::to_string(id); }

// The identifier in small type in a corner, where it fits; so a screenshot names every picture.
void Tag(Canvas& c, uint32_t id, bool right = true, bool bottom = true, Rgba colour = kWhite) {
  std::string t = IdText(id);
  int tw = artkit::TextWidth(t, 1), th = artkit::TextHeight(1);
  if (tw + 4 > c.width() || th + 2 > c.height()) return;
  int x = right ? c.width() - tw - 3 : 3;
  int y = bottom ? c.height() - th - 2 : 2;
  if (th + 4 > c.height()) y = (c.height() - th) / 2;
  // Dark under light type, light under dark type.
  int luma = (colour.r * 299 + colour.g * 587 + colour.b * 114) / 1000;
  Rgba shadow = luma > 100 ? RgbHex(0x000000, 140) : RgbHex(0xFFFFFF, 110);
  artkit::DrawText(c, x + 1, y + 1, t, 1, shadow);
  artkit::DrawText(c, x, y, t, 1, colour);
}

void Bevel(Canvas& c, Rgba base) {
  c.FillRect(0, 0, c.width(), 1, artkit::Lighter(base, 45));
  c.FillRect(0, c.height() - 1, c.width(), 1, artkit::Darker(base, 45));
}

// ---- families -------------------------------------------------------------------------------

void PaintGeneric(Canvas& c, uint32_t id, const char* caption) {
  Rgba base = IdColour(id);
  c.VGradient(0, 0, c.width(), c.height(), artkit::Lighter(base, 12), artkit::Darker(base, 18));
  if (c.width() >= 6 && c.height() >= 6) c.Frame(0, 0, c.width(), c.height(), 1, artkit::Darker(base, 50));
  // Tall pictures carry a caption and their identifier; short ones one or the other.
  bool tall = c.height() >= 40;
  int th = artkit::TextHeight(1);
  bool captioned = caption && *caption &&
                   artkit::DrawTextCentred(c, 2, 2, c.width() - 4, c.height() - (tall ? th + 6 : 4),
                                           caption, 4, kWhite, kShadow);
  if (tall)
    Tag(c, id);
  else if (!captioned)
    artkit::DrawTextCentred(c, 1, 1, c.width() - 2, c.height() - 2, IdText(id), 3, kWhite, kShadow);
}

void PaintSectionBar(Canvas& c, uint32_t id) {
  const Section* s = SectionOf(id);
  Rgba base = RgbHex(s->rgb);
  c.HGradient(0, 0, c.width(), c.height(), artkit::Lighter(base, 18), artkit::Darker(base, 30));
  Bevel(c, base);
  artkit::DrawTextCentred(c, 10, 0, c.width() - 60, c.height(), s->title, 3, kWhite, kShadow);
  Tag(c, id);
}

// Heading bands: a blue band with a lit top edge; the caption names the band's role.
void PaintBand(Canvas& c, uint32_t id, Rgba top, Rgba bottom, const char* caption) {
  c.VGradient(0, 0, c.width(), c.height(), top, bottom);
  c.FillRect(0, 0, c.width(), 2, artkit::Lighter(top, 40));
  c.FillRect(0, c.height() - 2, c.width(), 2, artkit::Darker(bottom, 40));
  if (caption)
    artkit::DrawTextCentred(c, 8, 4, c.width() - 16, c.height() - 8, caption, 2,
                            RgbHex(0xFFFFFF, 90));
  Tag(c, id);
}

void PaintPanel(Canvas& c, uint32_t id, const char* caption) {
  c.Fill(kNavy);
  c.VGradient(0, 0, c.width(), std::min(c.height(), 40), RgbHex(0x15345A), kNavy);
  c.Frame(0, 0, c.width(), c.height(), 2, RgbHex(0x3C6A9C));
  c.Frame(3, 3, c.width() - 6, c.height() - 6, 1, RgbHex(0x1C3A5E));
  if (caption)
    artkit::DrawTextCentred(c, 10, 6, c.width() - 20, c.height() - 12, caption, 2,
                            RgbHex(0x9CC8F0, 140));
  Tag(c, id, true, false, RgbHex(0x9CC8F0));
}

void PaintBackground(Canvas& c, uint32_t id, Rgba top, Rgba bottom) {
  c.VGradient(0, 0, c.width(), c.height(), top, bottom);
  for (int k = -c.height(); k < c.width(); k += 48)  // faint diagonal stripes
    c.Line(k, c.height(), k + c.height(), 0, 10, RgbHex(0xFFFFFF, 10));
  artkit::DrawTextCentred(c, 0, c.height() / 2 - 40, c.width(), 80, "ZORVTESRA", 8,
                          RgbHex(0xFFFFFF, 28));
  std::string t = IdText(id);
  artkit::DrawText(c, c.width() - artkit::TextWidth(t, 2) - 10, c.height() - 24, t, 2,
                   RgbHex(0xFFFFFF, 120));
}

void PaintSummaryLabel(Canvas& c, uint32_t id, const char* word) {
  c.Fill(kNavy);
  c.FillRoundRect(0, 0, c.width(), c.height(), 5, RgbHex(0x2A5F9A));
  artkit::DrawTextCentred(c, 2, 1, c.width() - 4, c.height() - 2, word, 2, kWhite);
}

void PaintDialogButton(Canvas& c, uint32_t id, const char* word, bool pressed) {
  c.Fill(kBlack);  // the dialog body behind the button
  Rgba top = pressed ? RgbHex(0x2A6FC9) : RgbHex(0xE8ECF0);
  Rgba bottom = pressed ? RgbHex(0x143A6E) : RgbHex(0x9AA4AE);
  Canvas face(c.width() - 4, c.height() - 4);
  face.VGradient(0, 0, face.width(), face.height(), top, bottom);
  face.ClipRoundCorners(12);
  c.DrawScaled(face, 2, 2, face.width(), face.height());
  artkit::DrawTextCentred(c, 6, 4, c.width() - 12, c.height() - 16, word, 4,
                          pressed ? kWhite : RgbHex(0x1A2430));
  Tag(c, id, true, true, pressed ? kWhite : RgbHex(0x1A2430));
}

// Main-menu tiles: section colour, a large initial in a disc and the section name.
void PaintTile(Canvas& c, uint32_t id, const char* name, uint32_t rgb, bool pressed) {
  Rgba base = RgbHex(rgb);
  if (pressed) base = artkit::Darker(base, 35);
  c.VGradient(0, 0, c.width(), c.height(), artkit::Lighter(base, 20), artkit::Darker(base, 25));
  c.Frame(0, 0, c.width(), c.height(), 2, pressed ? kWhite : artkit::Darker(base, 50));
  double cx = c.width() / 2.0, cy = 62;
  c.FillCircle(cx, cy, 40, RgbHex(0xFFFFFF, pressed ? 70 : 50));
  std::string initial(1, name[0]);
  artkit::DrawTextCentred(c, int(cx) - 30, int(cy) - 30, 60, 60, initial, 7, kWhite, kShadow);
  artkit::DrawTextCentred(c, 4, 112, c.width() - 8, 30, name, 2, kWhite, kShadow);
  Tag(c, id, true, false);
}

void PaintBadge(Canvas& c, uint32_t id) {
  c.Clear(RgbHex(0, 0));
  c.FillCircle(17, 19, 16, RgbHex(0xD62E2E));
  c.FillCircle(17, 19, 12.5, RgbHex(0xE84A4A));
  artkit::DrawTextCentred(c, 4, 8, 26, 22, "NEW", 2, kWhite);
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

void PaintNavButton(Canvas& c, uint32_t id, int button, bool enabled) {
  Rgba top = enabled ? RgbHex(0x3C86E0) : RgbHex(0x6A737D);
  Rgba bottom = enabled ? RgbHex(0x1B4F95) : RgbHex(0x444B53);
  c.VGradient(0, 0, c.width(), c.height(), top, bottom);
  c.Frame(0, 0, c.width(), c.height(), 2, enabled ? RgbHex(0x8CC0FF) : RgbHex(0x7D858E));
  NavSymbol(c, button, 0, 0, c.width(), enabled ? kWhite : RgbHex(0x9AA3AD),
            artkit::Mix(top, bottom, 180));
  c.ClipRoundCorners(12);
  Tag(c, id, true, true, enabled ? kWhite : RgbHex(0xB0B8C0));
}

// Pressed overlays are half transparent so the button below shows through.
void PaintNavOverlay(Canvas& c, uint32_t id, int button) {
  c.Clear(RgbHex(0, 0));
  c.FillCircle(18, 18, 17, RgbHex(0xFFFFFF, 70));
  c.Ring(18, 18, 14, 17, 0, 360, RgbHex(0xFFE27A, 200));
  artkit::DrawTextCentred(c, 0, 0, 36, 36, std::to_string(button), 2, RgbHex(0xFFE27A, 230));
}

// The artwork cannot be drawn without its source; the build stops with the reason.
[[noreturn]] void Fatal(const std::string& why) {
  std::fprintf(stderr, "zorv-artgen: %s\n", why.c_str());
  std::exit(1);
}

// Flags the emoji font does not carry, drawn from their definitions.
void PaintDrawnFlag(Canvas& c, const std::string& code) {
  const double w = c.width(), h = c.height();
  if (code == "AHO") {
    // White, a red pale down the middle, a blue fess across it with five white stars.
    c.Fill(kWhite);
    c.FillRect(int(w * 4 / 9), 0, int(std::lround(w / 9)), int(h), RgbHex(0xCE1126));
    c.FillRect(0, int(h * 4 / 9), int(w), int(std::lround(h / 9)) + 1, RgbHex(0x012A87));
    for (int k = 0; k < 5; ++k) {
      double a = k * 2 * M_PI / 5 - M_PI / 2;
      double sx = w / 2 + std::cos(a) * w * 0.12, sy = h / 2 + std::sin(a) * h * 0.04 + 0.5;
      c.FillCircle(sx, sy, std::max(0.8, h / 48), kWhite);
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
  const Country& country = kCountryFlags[index];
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

Rgba SportColour(int index) { return Hsv(index * 24, 65, 72); }

void PaintSport(Canvas& c, uint32_t id, int index, int state) {
  // state 0 normal, 1 second state, 2 small, 3 small on a selected row
  const char* code = kSports[index];
  Rgba col = SportColour(index);
  int w = c.width();
  int r = w / 8;
  Rgba back = state == 1 ? kWhite : state == 3 ? kLightBlue : col;
  Rgba ink = state == 1 ? col : state == 3 ? kNavy : kWhite;
  c.Fill(kNavy);
  c.FillRoundRect(1, 1, w - 2, c.height() - 2, r, back);
  if (state == 1 || state == 3) c.Frame(1, 1, w - 2, c.height() - 2, std::max(2, w / 30), col);
  int scale = w >= 100 ? 6 : 3;
  artkit::DrawTextCentred(c, 0, 0, w, c.height() - (w >= 100 ? 14 : 6), code, scale, ink);
  if (w >= 100) {
    artkit::DrawTextCentred(c, 0, c.height() - 22, w, 12, IdText(id), 1, ink);
  }
}

void PaintMedal(Canvas& c, uint32_t id, int index) {
  static const uint32_t kMetal[3] = {0xD4AF37, 0xC0C0C0, 0xCD7F32};
  static const char* const kLetter[3] = {"G", "S", "B"};
  Rgba metal = RgbHex(kMetal[index]);
  c.Clear(RgbHex(0, 0));
  c.FillCircle(15, 15, 14.5, artkit::Darker(metal, 35));
  c.FillCircle(15, 15, 12, metal);
  c.FillCircle(11, 10, 4, RgbHex(0xFFFFFF, 70));
  artkit::DrawTextCentred(c, 0, 1, 30, 28, kLetter[index], 2, artkit::Darker(metal, 65));
}

// ---- weather --------------------------------------------------------------------------------

void Sun(Canvas& c, double cx, double cy, double r) {
  for (int k = 0; k < 8; ++k) {
    double a = k * M_PI / 4;
    c.Line(cx + std::cos(a) * r * 1.25, cy + std::sin(a) * r * 1.25, cx + std::cos(a) * r * 1.7,
           cy + std::sin(a) * r * 1.7, r * 0.22, RgbHex(0xFFD23F));
  }
  c.FillCircle(cx, cy, r, RgbHex(0xFFC21A));
}

void Cloud(Canvas& c, double cx, double cy, double s, Rgba col) {
  c.FillCircle(cx - 0.45 * s, cy + 0.1 * s, 0.35 * s, col);
  c.FillCircle(cx + 0.05 * s, cy - 0.15 * s, 0.5 * s, col);
  c.FillCircle(cx + 0.5 * s, cy + 0.12 * s, 0.33 * s, col);
  c.FillRoundRect(int(cx - 0.8 * s), int(cy), int(1.6 * s), int(0.45 * s), int(0.2 * s), col);
}

void Drops(Canvas& c, double cx, double y, double s, int n, Rgba col) {
  for (int i = 0; i < n; ++i) {
    double x = cx - 0.6 * s + (n > 1 ? 1.2 * s * i / (n - 1) : 0.6 * s);
    c.Line(x + 0.06 * s, y + (i % 2) * 0.12 * s, x - 0.06 * s, y + 0.3 * s + (i % 2) * 0.12 * s,
           0.07 * s, col);
  }
}

void Flakes(Canvas& c, double cx, double y, double s, int n) {
  for (int i = 0; i < n; ++i) {
    double x = cx - 0.6 * s + (n > 1 ? 1.2 * s * i / (n - 1) : 0.6 * s);
    double yy = y + 0.15 * s + (i % 2) * 0.15 * s, r = 0.11 * s;
    for (int k = 0; k < 3; ++k) {
      double a = k * M_PI / 3;
      c.Line(x - std::cos(a) * r, yy - std::sin(a) * r, x + std::cos(a) * r, yy + std::sin(a) * r,
             0.04 * s, kWhite);
    }
  }
}

void WindLines(Canvas& c, double x, double y, double s, Rgba col) {
  for (int i = 0; i < 3; ++i) {
    double yy = y + i * 0.22 * s, len = (i == 1 ? 1.3 : 1.0) * s;
    c.Line(x, yy, x + len, yy, 0.07 * s, col);
    c.Ring(x + len, yy - 0.08 * s, 0.05 * s, 0.12 * s, 0, 180, col);
  }
}

void PaintWeather(Canvas& c, uint32_t id, int index) {
  double s = c.width() / 150.0;  // the three small pictures are half size
  c.VGradient(0, 0, c.width(), c.height(), RgbHex(0x2F6FB5), RgbHex(0x8FC0EC));
  double cx = 75 * s, cy = 58 * s, u = 44 * s;  // u: cloud size
  Rgba grey = RgbHex(0xE6EBF0), dark = RgbHex(0x6C7683);
  Rgba rain = RgbHex(0x1E5BD8);
  switch (index) {
    case 0:  // clr: clear night
      c.FillCircle(cx, cy, 30 * s, RgbHex(0xF4F1D0));
      c.FillCircle(cx + 14 * s, cy - 9 * s, 26 * s, RgbHex(0x3F7BBE));
      break;
    case 1: Sun(c, cx, cy, 24 * s); break;
    case 2:  // bliz
      Cloud(c, cx, cy - 10 * s, u, dark);
      Flakes(c, cx, cy + 14 * s, u, 5);
      WindLines(c, 18 * s, cy + 38 * s, 0.8 * u, kWhite);
      break;
    case 3:  // pc
      Sun(c, cx - 18 * s, cy - 12 * s, 20 * s);
      Cloud(c, cx + 14 * s, cy + 10 * s, 0.8 * u, grey);
      break;
    case 4:  // mcdy
      Sun(c, cx - 26 * s, cy - 20 * s, 13 * s);
      Cloud(c, cx + 4 * s, cy, 1.1 * u, grey);
      break;
    case 5:  // cldy
      Cloud(c, cx - 16 * s, cy - 10 * s, 0.8 * u, dark);
      Cloud(c, cx + 10 * s, cy + 6 * s, u, grey);
      break;
    case 6:  // ts
      Cloud(c, cx, cy - 8 * s, u, dark);
      c.FillPolygon({{cx - 4 * s, cy + 12 * s}, {cx + 10 * s, cy + 12 * s}, {cx + 2 * s, cy + 26 * s},
                     {cx + 12 * s, cy + 26 * s}, {cx - 8 * s, cy + 50 * s}, {cx - 2 * s, cy + 32 * s},
                     {cx - 12 * s, cy + 32 * s}},
                    RgbHex(0xFFE23A));
      break;
    case 7:  // unst
      Sun(c, cx - 22 * s, cy - 16 * s, 15 * s);
      Cloud(c, cx + 6 * s, cy, 0.9 * u, grey);
      Drops(c, cx + 6 * s, cy + 22 * s, 0.5 * u, 2, rain);
      break;
    case 8:  // fog
      for (int i = 0; i < 5; ++i)
        c.Line(cx - 48 * s + (i % 2) * 10 * s, cy - 30 * s + i * 15 * s, cx + 48 * s - (i % 2) * 10 * s,
               cy - 30 * s + i * 15 * s, 6 * s, RgbHex(0xE6EBF0, 220));
      break;
    case 9:  // lv
      Cloud(c, cx, cy - 16 * s, 0.9 * u, grey);
      for (int i = 0; i < 3; ++i)
        c.Line(cx - 40 * s, cy + 14 * s + i * 12 * s, cx + 40 * s, cy + 14 * s + i * 12 * s, 5 * s,
               RgbHex(0xE6EBF0, 200));
      break;
    case 10:  // shwrs
      Sun(c, cx + 24 * s, cy - 20 * s, 12 * s);
      Cloud(c, cx - 4 * s, cy - 4 * s, u, grey);
      Drops(c, cx - 4 * s, cy + 20 * s, u, 3, rain);
      break;
    case 11:  // rain
      Cloud(c, cx, cy - 8 * s, u, grey);
      Drops(c, cx, cy + 16 * s, u, 5, rain);
      break;
    case 12:  // h-rain
      Cloud(c, cx, cy - 8 * s, u, dark);
      Drops(c, cx, cy + 16 * s, u, 8, rain);
      break;
    case 13:  // r-s
      Cloud(c, cx, cy - 8 * s, u, grey);
      Drops(c, cx - 18 * s, cy + 16 * s, 0.5 * u, 2, rain);
      Flakes(c, cx + 20 * s, cy + 14 * s, 0.5 * u, 2);
      break;
    case 14:  // l-s
      Cloud(c, cx, cy - 8 * s, u, grey);
      Flakes(c, cx, cy + 14 * s, 0.6 * u, 2);
      break;
    case 15:  // snow
      Cloud(c, cx, cy - 8 * s, u, grey);
      Flakes(c, cx, cy + 14 * s, u, 5);
      break;
    default:  // wind
      WindLines(c, cx - 50 * s, cy - 20 * s, 80 * s, kWhite);
      break;
  }
  std::string label = kWeather[index];
  int scale = s >= 1 ? 2 : 1;
  int ty = c.height() - artkit::TextHeight(scale) - int(6 * s);
  artkit::DrawText(c, int(6 * s) + 1, ty + 1, label, scale, kShadow);
  artkit::DrawText(c, int(6 * s), ty, label, scale, kWhite);
  Tag(c, id, true, false);
}

void PaintBusyFrame(Canvas& c, uint32_t id, int frame) {
  c.Fill(kNavy);
  c.FillCircle(48, 48, 44, RgbHex(0x0E2A4A));
  for (int k = 0; k < 8; ++k) {
    double a = k * M_PI / 4 - M_PI / 2;
    int age = (frame - k + 8) % 8;  // 0: the lit dot, then fading behind it
    Rgba col = artkit::Mix(RgbHex(0xFFFFFF), RgbHex(0x1F4F80), std::min(256, age * 48));
    c.FillCircle(48 + std::cos(a) * 30, 48 + std::sin(a) * 30, age == 0 ? 8 : 6, col);
  }
  artkit::DrawTextCentred(c, 30, 30, 36, 36, std::to_string(frame + 1), 3, kLightBlue);
}

void PaintDialFace(Canvas& c, uint32_t id) {
  c.Fill(kNavy);
  double cx = c.width() / 2.0, cy = c.height() / 2.0;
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
    artkit::DrawTextCentred(c, int(cx + std::sin(a) * 145) - 20, int(cy - std::cos(a) * 145) - 20, 40,
                            40, kHours[k], 4, kWhite);
  }
  Tag(c, id, true, true, kLightBlue);
}

// A quarter of the dial: quadrant q (0 top-right .. 3 top-left, clockwise), normal or selected.
void PaintQuadrant(Canvas& c, uint32_t id, int q, bool selected, const char* hours) {
  c.Fill(kNavy);
  double cx = (q == 0 || q == 1) ? 0 : c.width();
  double cy = (q == 0 || q == 3) ? c.height() : 0;
  Rgba col = selected ? RgbHex(0xF08A00) : RgbHex(0x2A5F9A);
  double from = q * 90.0, to = from + 90.0;
  c.Ring(cx, cy, 30, std::min(c.width(), c.height()) - 4.0, from, to, col);
  double mx = cx + ((q == 0 || q == 1) ? 1 : -1) * 82, my = cy + ((q == 0 || q == 3) ? -1 : 1) * 82;
  artkit::DrawTextCentred(c, int(mx) - 30, int(my) - 14, 60, 28, hours, 3, kWhite, kShadow);
  Tag(c, id, q == 0 || q == 1, q == 0 || q == 3);
}

void PaintToggle(Canvas& c, uint32_t id, const char* word, bool on) {
  c.Fill(kNavy);
  Rgba col = on ? kGreen : RgbHex(0x5A6470);
  c.FillRoundRect(0, 0, c.width(), c.height(), 8, col);
  artkit::DrawTextCentred(c, 14, 2, c.width() - 16, c.height() - 4, word, 2, kWhite);
}

void PaintArrowButton(Canvas& c, uint32_t id, int dir, bool pressed, const char* caption = nullptr) {
  // dir: 0 left, 1 right, 2 down, -1 none
  Rgba base = pressed ? RgbHex(0xF08A00) : RgbHex(0x2A5F9A);
  c.Fill(kNavy);
  c.FillRoundRect(0, 0, c.width(), c.height(), std::min(c.width(), c.height()) / 5, base);
  double w = c.width(), h = c.height();
  Rgba ink = kWhite;
  if (dir == 0) c.FillPolygon({{w * 0.3, h * 0.5}, {w * 0.65, h * 0.25}, {w * 0.65, h * 0.75}}, ink);
  if (dir == 1) c.FillPolygon({{w * 0.7, h * 0.5}, {w * 0.35, h * 0.25}, {w * 0.35, h * 0.75}}, ink);
  if (dir == 2) c.FillPolygon({{w * 0.25, h * 0.3}, {w * 0.75, h * 0.3}, {w * 0.5, h * 0.72}}, ink);
  if (caption) artkit::DrawTextCentred(c, 4, 4, c.width() - 8, c.height() - 16, caption, 3, ink);
  if (c.width() >= 60) Tag(c, id);
}

// News paging buttons: the screen writes the page number over them, dark grey on the light face
// of the page on display (24104), white on the others (24105); so they carry no word of their own.
void PaintPageButton(Canvas& c, uint32_t id, bool current) {
  c.Fill(kNavy);
  Rgba top = current ? RgbHex(0xE8F2FC) : RgbHex(0x3C86E0);
  Rgba bottom = current ? kLightBlue : RgbHex(0x1B4F95);
  Canvas face(c.width(), c.height());
  face.VGradient(0, 0, face.width(), face.height(), top, bottom);
  face.Frame(0, 0, face.width(), face.height(), 2, current ? RgbHex(0x6FA8E0) : RgbHex(0x8CC0FF));
  face.ClipRoundCorners(12);
  c.DrawScaled(face, 0, 0, face.width(), face.height());
  Tag(c, id, true, true, current ? RgbHex(0x1A2430) : kWhite);
}

// ---- the table ------------------------------------------------------------------------------

std::vector<Picture> BuildCatalogue() {
  std::vector<Picture> v;
  auto add = [&](uint32_t id, int w, int h, Format f = Format::Png) { v.push_back({id, w, h, f}); };
  auto range = [&](uint32_t first, uint32_t last, int w, int h, Format f = Format::Png) {
    for (uint32_t id = first; id <= last; ++id) add(id, w, h, f);
  };
  add(23002, 424, 10);
  range(23003, 23004, 52, 52);
  add(23005, 8, 8);
  add(23006, 2, 2);
  range(23011, 23018, 452, 36);
  add(23019, 452, 60);
  add(23020, 196, 132);
  add(23021, 226, 680);
  range(23022, 23029, 452, 36);
  add(23034, 44, 24);  // date
  add(23035, 60, 24);  // event
  add(23050, 34, 18);  // rank
  add(23054, 90, 24);  // discipline
  add(23057, 60, 24);  // status
  add(23060, 44, 24);  // unit
  add(23061, 60, 24);  // venue
  range(23065, 23066, 20, 28);
  add(23070, 452, 474);
  add(23071, 452, 98);
  add(23073, 452, 70);
  add(23079, 452, 400);
  add(23080, 452, 600);
  add(23084, 452, 180);
  add(23085, 452, 80);
  add(23106, 452, 80);
  add(23118, 160, 60);
  range(23125, 23128, 196, 44);
  range(23131, 23132, 160, 60);
  range(23138, 23139, 24, 26);
  range(23140, 23141, 157, 158);
  range(23142, 23145, 133, 158);
  add(23146, 34, 38);
  range(23147, 23148, 133, 158);
  add(23149, 34, 38);
  add(23150, 64, 28);
  range(23161, 23162, 132, 132);
  range(23163, 23164, 133, 158);
  add(23165, 34, 38);
  range(23168, 23171, 133, 158);
  add(23172, 452, 318);
  add(23173, 84, 62);   // Alert
  add(23174, 136, 62);  // Confirm
  add(23175, 154, 62);  // Question
  add(23176, 144, 62);  // Warning
  add(23177, 108, 62);  // Notice
  range(23178, 23179, 160, 60);
  add(23180, 452, 476);
  add(23181, 98, 32);
  range(23190, 23193, 26, 34);
  add(23196, 14, 2);
  add(23197, 14, 504);
  range(23203, 23205, 452, 60);
  range(23206, 23207, 28, 20);
  add(23208, 4, 24);
  add(23211, 452, 120);
  range(23220, 23221, 480, 748);
  add(23225, 452, 60);
  add(23226, 424, 60);
  add(23240, 480, 96);
  range(23241, 23250, 72, 72);
  range(23251, 23255, 36, 36);
  add(24003, 88, 64);
  range(24005, 24008, 148, 146);
  range(24009, 24012, 148, 150);
  add(24013, 452, 424);
  add(24014, 14, 14);
  range(24100, 24101, 74, 30);
  range(24102, 24103, 76, 30);
  range(24104, 24109, 70, 70);
  range(30000, 30014, 108, 108);
  range(30100, 30114, 108, 108);
  range(30400, 30414, 62, 62);
  range(30500, 30514, 62, 62);
  range(40000, 40118, 54, 36);
  range(40300, 40418, 72, 48);
  range(50000, 50002, 30, 30);
  for (uint32_t id = 60001; id <= 60017; ++id) {
    bool small = id == 60002 || id == 60008 || id == 60014;
    add(id, small ? 75 : 150, small ? 69 : 138);
  }
  range(60101, 60108, 96, 96, Format::Jpeg);
  std::sort(v.begin(), v.end(), [](const Picture& a, const Picture& b) { return a.id < b.id; });
  return v;
}

void PaintById(Canvas& c, const Picture& p) {
  uint32_t id = p.id;
  if (SectionOf(id)) return PaintSectionBar(c, id);
  if (id >= 30000 && id <= 30514) {
    int state = int((id - 30000) / 100);  // 0, 1, 4, 5
    return PaintSport(c, id, int(id % 100), state == 4 ? 2 : state == 5 ? 3 : state);
  }
  if (id >= 40000 && id <= 40118) return PaintFlag(c, int(id - 40000));
  if (id >= 40300 && id <= 40418) return PaintFlag(c, int(id - 40300));
  if (id >= 50000 && id <= 50002) return PaintMedal(c, id, int(id - 50000));
  if (id >= 60001 && id <= 60017) return PaintWeather(c, id, int(id - 60001));
  if (id >= 60101 && id <= 60108) return PaintBusyFrame(c, id, int(id - 60101));
  if (id >= 23241 && id <= 23245) return PaintNavButton(c, id, int(id - 23240), false);
  if (id >= 23246 && id <= 23250) return PaintNavButton(c, id, int(id - 23245), true);
  if (id >= 23251 && id <= 23255) return PaintNavOverlay(c, id, int(id - 23250));
  switch (id) {
    case 23002:
      c.HGradient(0, 0, c.width(), c.height(), RgbHex(0x3C6A9C), kLightBlue);
      return Tag(c, id, true, false, kNavy);
    case 23003:  // calendar marker: today
    case 23004:  // calendar marker: a day with events
      c.Clear(RgbHex(0, 0));
      c.Ring(26, 26, 20, 25, 0, 360, id == 23003 ? RgbHex(0xF08A00) : kGreen);
      c.FillCircle(26, 26, 20, RgbHex(id == 23003 ? 0xF08A00 : 0x80AD2B, 60));
      return;
    case 23005:
      c.Fill(kNavy);
      c.FillCircle(4, 4, 3.5, kLightBlue);
      return;
    case 23006: return c.Fill(kLightBlue);
    case 23019: return PaintBand(c, id, RgbHex(0x1E6E7E), RgbHex(0x0C3440), "HEADING BAR");
    case 23020: return PaintGeneric(c, id, "PICTURE");
    case 23021: return PaintGeneric(c, id, "PANEL");
    case 23034: return PaintSummaryLabel(c, id, "Date");
    case 23035: return PaintSummaryLabel(c, id, "Event");
    case 23050: return PaintSummaryLabel(c, id, "Rank");
    case 23054: return PaintSummaryLabel(c, id, "Discipline");
    case 23057: return PaintSummaryLabel(c, id, "Status");
    case 23060: return PaintSummaryLabel(c, id, "Unit");
    case 23061: return PaintSummaryLabel(c, id, "Venue");
    case 23065:
    case 23066: {  // clock button
      c.Fill(kNavy);
      Rgba col = id == 23066 ? RgbHex(0xF08A00) : kLightBlue;
      c.Ring(10, 14, 6.5, 9, 0, 360, col);
      c.Line(10, 14, 10, 8.5, 1.6, col);
      c.Line(10, 14, 13.5, 15.5, 1.6, col);
      return;
    }
    case 23070: return PaintPanel(c, id, "BODY PANEL");
    case 23071: return PaintPanel(c, id, "MY COUNTRY");
    case 23073: {
      PaintPanel(c, id, nullptr);
      static const char* const kCols[6] = {"Rank", "Country", "G", "S", "B", "Total"};
      static const int kX[6] = {10, 90, 240, 290, 340, 385};
      for (int i = 0; i < 6; ++i) artkit::DrawText(c, kX[i], 28, kCols[i], 2, kLightBlue);
      return;
    }
    case 23079: return PaintPanel(c, id, "PANEL");
    case 23080: return PaintPanel(c, id, "PANEL");
    case 23084: return PaintPanel(c, id, "PANEL");
    case 23085: return PaintPanel(c, id, "SECTION");
    case 23106: return PaintPanel(c, id, "PAGES");
    case 23211: return PaintPanel(c, id, "FOOTER");
    case 23180: return PaintPanel(c, id, nullptr);
    case 23118: return PaintDialogButton(c, id, "OK", false);
    case 23131: return PaintDialogButton(c, id, "YES", false);
    case 23132: return PaintDialogButton(c, id, "YES", true);
    case 23178: return PaintDialogButton(c, id, "CANCEL", false);
    case 23179: return PaintDialogButton(c, id, "CANCEL", true);
    case 23125: return PaintArrowButton(c, id, -1, false, "BY COUNTRY");
    case 23128: return PaintArrowButton(c, id, -1, true, "BY COUNTRY");
    case 23127: return PaintArrowButton(c, id, -1, false, "BY SPORT");
    case 23126: return PaintArrowButton(c, id, -1, true, "BY SPORT");
    case 23138:
    case 23139: {  // close button
      c.Fill(kNavy);
      Rgba col = id == 23139 ? RgbHex(0xF08A00) : kLightBlue;
      c.FillCircle(12, 13, 11.5, col);
      c.Line(7, 8, 17, 18, 2.5, kNavy);
      c.Line(17, 8, 7, 18, 2.5, kNavy);
      return;
    }
    case 23140: return PaintTile(c, id, "About", 0x7B4FA0, false);
    case 23141: return PaintTile(c, id, "About", 0x7B4FA0, true);
    case 23142: return PaintTile(c, id, "Help", 0x3F7F8F, false);
    case 23143: return PaintTile(c, id, "Help", 0x3F7F8F, true);
    case 23144: return PaintTile(c, id, "Medals", 0xC9A227, false);
    case 23145: return PaintTile(c, id, "Medals", 0xC9A227, true);
    case 23147: return PaintTile(c, id, "News", 0xC0392B, false);
    case 23148: return PaintTile(c, id, "News", 0xC0392B, true);
    case 23163: return PaintTile(c, id, "Schedule", 0x2E8B57, false);
    case 23164: return PaintTile(c, id, "Schedule", 0x2E8B57, true);
    case 23168: return PaintTile(c, id, "Today", 0xE07B20, false);
    case 23169: return PaintTile(c, id, "Today", 0xE07B20, true);
    case 23170: return PaintTile(c, id, "Weather", 0x3A8FD0, false);
    case 23171: return PaintTile(c, id, "Weather", 0x3A8FD0, true);
    case 23146:
    case 23149:
    case 23165: return PaintBadge(c, id);
    case 23150: return PaintGeneric(c, id, "LABEL");
    case 23161:
    case 23162: return PaintGeneric(c, id, id == 23161 ? "EMBLEM" : "EMBLEM 2");
    case 23172:
      c.Fill(kBlack);
      c.VGradient(0, 0, c.width(), 62, RgbHex(0xA8AEB6), RgbHex(0x6E757E));
      c.Frame(0, 0, c.width(), c.height(), 1, RgbHex(0xA8AEB6));
      return Tag(c, id, true, true, RgbHex(0x808890));
    case 23173:
    case 23174:
    case 23175:
    case 23176:
    case 23177: {
      static const char* const kTitles[5] = {"Alert", "Confirm", "Question", "Warning", "Notice"};
      c.VGradient(0, 0, c.width(), c.height(), RgbHex(0xA8AEB6), RgbHex(0x6E757E));
      artkit::DrawTextCentred(c, 2, 0, c.width() - 4, c.height(), kTitles[id - 23173], 3, kWhite,
                              kShadow);
      return;
    }
    case 23181:
      c.VGradient(0, 0, c.width(), c.height(), RgbHex(0x3C86E0), RgbHex(0x1B4F95));
      artkit::DrawTextCentred(c, 2, 2, c.width() - 4, c.height() - 4, "History", 2, kWhite, kShadow);
      return;
    case 23190: return PaintArrowButton(c, id, 0, false);
    case 23191: return PaintArrowButton(c, id, 0, true);
    case 23192: return PaintArrowButton(c, id, 1, false);
    case 23193: return PaintArrowButton(c, id, 1, true);
    case 23196: return c.Fill(RgbHex(0xD8E2EC));
    case 23197:
      c.Fill(RgbHex(0x1C2C40));
      c.FillRect(6, 0, 2, c.height(), RgbHex(0x3C5470));
      return;
    // The combo box writes its light blue text on 23203, grey on a normal drop-down row 23204 and
    // dark blue on the selected row 23205; the time bar (23203 again) takes light blue text too.
    case 23203: return PaintBand(c, id, RgbHex(0x24476E), RgbHex(0x0E2540), nullptr);
    case 23204: return PaintBand(c, id, RgbHex(0x2E3A48), RgbHex(0x1A232E), nullptr);
    case 23205: return PaintBand(c, id, RgbHex(0xBFDDFA), RgbHex(0x6FA8E0), nullptr);
    case 23206: return PaintArrowButton(c, id, 2, true);
    case 23207: return PaintArrowButton(c, id, 2, false);
    case 23208: return c.Fill(RgbHex(0x8898A8));
    case 23220: return PaintBackground(c, id, RgbHex(0x0B2644), kNavy);
    case 23221: return PaintBackground(c, id, RgbHex(0x0D3A3F), kNavy);
    // Sub-title band: most screens write white on it, the news article black; a middle blue
    // carries both.
    case 23225: return PaintBand(c, id, RgbHex(0x5A96DC), RgbHex(0x3470B4), nullptr);
    case 23226: return PaintBand(c, id, RgbHex(0x3A4FA0), RgbHex(0x1A2860), nullptr);
    case 23240:
      c.VGradient(0, 0, c.width(), c.height(), RgbHex(0x1A2A40), RgbHex(0x05101E));
      c.FillRect(0, 0, c.width(), 2, RgbHex(0x4A6A90));
      return Tag(c, id, true, true, RgbHex(0x6A8AB0));
    case 24003:  // icon-grid selection frame: open in the middle
      c.Clear(RgbHex(0, 0));
      c.FillRoundRect(0, 0, c.width(), c.height(), 10, RgbHex(0xFFD23F, 110));
      for (int y = 6; y < c.height() - 6; ++y)
        for (int x = 6; x < c.width() - 6; ++x) c.Set(x, y, RgbHex(0, 0));
      c.Frame(3, 3, c.width() - 6, c.height() - 6, 3, RgbHex(0xFFD23F));
      return;
    case 24005: return PaintQuadrant(c, id, 1, false, "3-6");
    case 24006: return PaintQuadrant(c, id, 1, true, "3-6");
    case 24007: return PaintQuadrant(c, id, 2, false, "6-9");
    case 24008: return PaintQuadrant(c, id, 2, true, "6-9");
    case 24009: return PaintQuadrant(c, id, 3, false, "9-12");
    case 24010: return PaintQuadrant(c, id, 3, true, "9-12");
    case 24011: return PaintQuadrant(c, id, 0, false, "0-3");
    case 24012: return PaintQuadrant(c, id, 0, true, "0-3");
    case 24013: return PaintDialFace(c, id);
    case 24014:
      c.Fill(kNavy);
      c.FillCircle(7, 7, 6.5, RgbHex(0xF08A00));
      return;
    case 24100: return PaintToggle(c, id, "AM", false);
    case 24101: return PaintToggle(c, id, "AM", true);
    case 24102: return PaintToggle(c, id, "PM", false);
    case 24103: return PaintToggle(c, id, "PM", true);
    case 24104: return PaintPageButton(c, id, true);
    case 24105: return PaintPageButton(c, id, false);
    case 24106: return PaintArrowButton(c, id, 0, false);
    case 24107: return PaintArrowButton(c, id, 0, true);
    case 24108: return PaintArrowButton(c, id, 1, false);
    case 24109: return PaintArrowButton(c, id, 1, true);
    default: return PaintGeneric(c, id, nullptr);
  }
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
