// Figures the artwork draws from its own shapes where the colour emoji font has none that fits:
// the sleds of the three sliding sports with their riders, the long-bladed speed skate, the
// biathlete with a rifle, and a calendar page that names no month. Each is drawn in colour on a
// transparent square canvas, to be fitted like an emoji picture.
#pragma once

#include "artkit.h"

namespace artgen {

using artkit::Canvas;

// The side of the square canvas the figures are drawn on.
constexpr int kFigureCanvas = 128;

void DrawBobsled(Canvas& c);        // a bobsled with its crew of four
void DrawLuge(Canvas& c);           // a luge sled, its rider on the back, feet first
void DrawSkeleton(Canvas& c);       // a skeleton sled, its rider face down, head first
void DrawSpeedSkate(Canvas& c);     // a low boot on a long blade
void DrawBiathlete(Canvas& c);      // a cross-country skier with a rifle on the back
void DrawCalendarPage(Canvas& c);   // a calendar page: a grid of days, one marked, no words

// The figure drawn and trimmed to its painted pixels, as the emoji font's pictures are.
Canvas DrawnFigure(void (*draw)(Canvas&));

}  // namespace artgen
