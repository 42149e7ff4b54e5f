#include "figures.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace artgen {

namespace {

using artkit::Point;
using artkit::Rgba;
using artkit::RgbHex;

// A limb or a pole: a line with round ends.
void Limb(Canvas& c, double x0, double y0, double x1, double y1, double width, Rgba col) {
  c.Line(x0, y0, x1, y1, width, col);
  c.FillCircle(x0, y0, width / 2, col);
  c.FillCircle(x1, y1, width / 2, col);
}

// A helmet seen from the side, its visor towards `facing` degrees (0 right, 90 down).
void Helmet(Canvas& c, double cx, double cy, double r, Rgba shell, double facing) {
  const Rgba visor = RgbHex(0x1A2230);
  c.FillCircle(cx, cy, r + 1.5, visor);  // an outline, so a white helmet shows on a light face too
  c.FillCircle(cx, cy, r, shell);
  c.Ring(cx, cy, r * 0.55, r, facing - 50 + 90, facing + 50 + 90, visor);
  c.FillCircle(cx - r * 0.3, cy - r * 0.35, r * 0.22, RgbHex(0xFFFFFF, 150));  // a gleam
}

// Short white streaks behind something moving to the right, ending at x.
void SpeedStreaks(Canvas& c, double x, const std::vector<double>& ys) {
  for (size_t i = 0; i < ys.size(); ++i) {
    const double len = 14 + 6 * double(i % 2);
    c.Line(x - len, ys[i], x, ys[i], 3, RgbHex(0x9FB4CC, 220));
  }
}

const Rgba kRunner = RgbHex(0x20262E);
const Rgba kSteel = RgbHex(0xD8DEE6);

}  // namespace

void DrawBobsled(Canvas& c) {
  // The crew first: shoulders and helmets of four, the brakeman at the back, the pilot in front;
  // the shell hides their bodies.
  const double heads[4] = {34, 54, 74, 94};
  const Rgba suits[2] = {RgbHex(0x1F3F8A), RgbHex(0x2A55B0)};
  for (int k = 0; k < 4; ++k) {
    const double x = heads[k], y = 52 + (k == 3 ? 2 : 0);
    c.FillCircle(x - 3, y + 13, 11, suits[k % 2]);
    Helmet(c, x, y, 9, k == 3 ? RgbHex(0xF2C230) : RgbHex(0xF4F6F8), 15);
  }
  // The shell: open on top behind the cowling, a pointed nose to the right.
  const Rgba red = RgbHex(0xD6312B);
  c.FillPolygon({{8, 62}, {92, 62}, {104, 56}, {114, 60}, {122, 70}, {124, 80}, {116, 90}, {102, 94},
                 {16, 94}, {8, 86}},
                red);
  c.FillPolygon({{10, 74}, {123, 74}, {123, 79}, {10, 79}}, RgbHex(0xF4F6F8));  // the stripe
  c.FillPolygon({{96, 60}, {108, 58}, {116, 64}, {104, 66}}, RgbHex(0xFFFFFF, 120));  // the gleam
  c.FillPolygon({{8, 62}, {92, 62}, {92, 65}, {8, 65}}, RgbHex(0x8E1C18));  // the cockpit's rim
  // Runners under it, turned up at the front.
  for (double x : {26.0, 92.0}) c.Line(x, 92, x, 100, 4, kRunner);
  c.Line(14, 101, 104, 101, 4, kRunner);
  c.Line(103, 101, 118, 92, 4, kRunner);
}

void DrawLuge(Canvas& c) {
  // The sled: a seat on two runners whose front ends curl up towards the feet.
  const Rgba seat = RgbHex(0x2F64C8);
  c.FillPolygon({{30, 82}, {84, 82}, {90, 86}, {84, 90}, {30, 90}}, seat);
  for (double x : {40.0, 76.0}) c.Line(x, 88, x, 96, 4, kRunner);
  c.Line(28, 97, 90, 97, 4, kRunner);
  c.Line(88, 97, 100, 88, 4, kRunner);
  // The rider on the back, feet first, the head raised to see the track.
  const Rgba suit = RgbHex(0xF2C230), dark = RgbHex(0xB8860B);
  Limb(c, 66, 80, 108, 80, 11, dark);                // legs, straight out in front
  c.FillPolygon({{104, 75}, {120, 71}, {122, 76}, {106, 85}}, RgbHex(0x20262E));  // feet, toes pointed
  Limb(c, 34, 72, 68, 80, 17, suit);                 // the body
  Limb(c, 36, 76, 64, 86, 6, dark);                  // an arm along the side
  Helmet(c, 24, 64, 10, RgbHex(0xF4F6F8), -35);      // face up and forward
  SpeedStreaks(c, 14, {78, 88});
}

void DrawSkeleton(Canvas& c) {
  // The sled: a flat steel tray on straight runners.
  c.FillPolygon({{38, 86}, {100, 86}, {100, 92}, {38, 92}}, RgbHex(0x8A96A6));
  c.Line(34, 97, 104, 97, 4, kRunner);
  for (double x : {44.0, 94.0}) c.Line(x, 91, x, 96, 4, kRunner);
  // The rider face down, head first, the chin just above the front of the sled.
  const Rgba suit = RgbHex(0xE8453C), dark = RgbHex(0x9E2620);
  Limb(c, 54, 80, 16, 80, 11, dark);                 // legs trailing behind
  c.FillPolygon({{8, 74}, {14, 74}, {16, 88}, {10, 88}}, RgbHex(0x20262E));  // feet, toes down
  Limb(c, 94, 78, 54, 80, 17, suit);                 // the body
  Limb(c, 90, 84, 66, 88, 6, dark);                  // arms tucked along the sides
  Helmet(c, 108, 78, 10, RgbHex(0xF4F6F8), 40);      // face forward and down
  SpeedStreaks(c, 6, {70, 90});
}

void DrawSpeedSkate(Canvas& c) {
  // A low-cut boot on a blade far longer than the boot, held by two short tubes.
  const Rgba boot = RgbHex(0x1C2A44);
  for (double x : {42.0, 88.0}) c.Line(x, 76, x, 90, 7, RgbHex(0x8C96A2));
  c.FillPolygon({{32, 36}, {50, 36}, {60, 52}, {86, 58}, {98, 64}, {100, 74}, {94, 80}, {30, 80}, {26, 66}},
                boot);
  c.FillPolygon({{34, 44}, {52, 44}, {60, 58}, {40, 66}}, RgbHex(0xE8453C));  // the stripe
  c.FillPolygon({{60, 56}, {86, 62}, {84, 66}, {58, 60}}, RgbHex(0xFFFFFF, 90));  // laces' gleam
  c.FillPolygon({{30, 78}, {96, 78}, {94, 82}, {30, 82}}, RgbHex(0x0E1522));      // the sole
  // The blade: straight, its front end rounded.
  c.FillPolygon({{5, 88}, {118, 88}, {125, 90.5}, {123, 96}, {5, 96}}, RgbHex(0x4A5462));  // its edge
  c.FillPolygon({{6, 89}, {118, 89}, {124, 91}, {122, 95}, {6, 95}}, kSteel);
}

void DrawBiathlete(Canvas& c) {
  const Rgba suit = RgbHex(0xE8453C), legs = RgbHex(0x1F3F8A), pole = RgbHex(0x2A2F38);
  const Rgba ski = RgbHex(0x20262E), skin = RgbHex(0xE8BE96);
  // The back arm and pole, the back leg and ski (behind the body).
  Limb(c, 70, 44, 58, 58, 7, RgbHex(0xB8322B));
  Limb(c, 58, 58, 48, 66, 6, RgbHex(0xB8322B));
  c.Line(48, 66, 20, 104, 2.5, pole);
  Limb(c, 58, 70, 44, 86, 10, legs);
  Limb(c, 44, 86, 30, 100, 9, legs);
  c.Line(4, 98, 70, 106, 3, ski);
  // The body leaning into the stride.
  Limb(c, 58, 68, 76, 42, 15, suit);
  // The rifle on the back, along the body: the stock at the hips, the barrel past the head.
  const double ux = 0.57, uy = -0.82, bx = -0.82, by = -0.57, off = 9;
  auto at = [&](double along) { return Point{58 + ux * along + bx * off, 68 + uy * along + by * off}; };
  const Point s0 = at(-6), s1 = at(12), m0 = at(14), m1 = at(20), muzzle = at(56);
  c.Line(s0.x, s0.y, s1.x, s1.y, 9, RgbHex(0x9A5E2C));
  c.Line(s1.x, s1.y, muzzle.x, muzzle.y, 4, RgbHex(0x15181D));
  c.Line(m0.x, m0.y, m1.x, m1.y, 7, RgbHex(0x3A3F48));
  // The head with its cap.
  c.FillCircle(84, 30, 8, skin);
  c.FillPolygon({{75, 28}, {78, 21}, {86, 19}, {93, 24}, {92, 28}}, legs);
  // The front leg and ski, the front arm reaching forward with its pole planted.
  Limb(c, 60, 70, 78, 84, 10, legs);
  Limb(c, 78, 84, 82, 104, 9, legs);
  c.Line(50, 108, 118, 108, 3, ski);
  c.Line(116, 108, 124, 103, 3, ski);
  Limb(c, 76, 44, 90, 56, 7, suit);
  Limb(c, 90, 56, 100, 58, 6, suit);
  c.Line(100, 58, 90, 108, 2.5, pole);
}

void DrawCalendarPage(Canvas& c) {
  // A page with a coloured head and two binder rings over a grid of days, one of them marked.
  c.FillRoundRect(10, 18, 108, 102, 12, RgbHex(0xFFFFFF));
  Canvas head(108, 30);
  head.Fill(RgbHex(0xD6312B));
  head.ClipRoundCorners(12);
  c.DrawScaled(head, 10, 18, 108, 24);
  c.FillRect(10, 34, 108, 10, RgbHex(0xD6312B));
  for (int x : {36, 92}) c.FillRoundRect(x - 4, 8, 8, 22, 4, RgbHex(0x4A525C));
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 5; ++col) {
      const int x = 20 + col * 19, y = 54 + row * 15;
      const bool marked = row == 2 && col == 1;
      c.FillRect(x, y, 13, 10, marked ? RgbHex(0x2E8B57) : RgbHex(0xC8D0DA));
    }
  c.Ring(20 + 19 + 6.5, 54 + 30 + 5, 10, 12.5, 0, 360, RgbHex(0x2E8B57));
}

Canvas DrawnFigure(void (*draw)(Canvas&)) {
  Canvas full(kFigureCanvas, kFigureCanvas);
  draw(full);
  int x0 = full.width(), y0 = full.height(), x1 = -1, y1 = -1;
  for (int y = 0; y < full.height(); ++y)
    for (int x = 0; x < full.width(); ++x)
      if (full.At(x, y).a != 0) {
        x0 = std::min(x0, x), y0 = std::min(y0, y);
        x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
  if (x1 < 0) return full;
  Canvas out(x1 - x0 + 1, y1 - y0 + 1);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) out.Set(x - x0, y - y0, full.At(x, y));
  return out;
}

}  // namespace artgen
