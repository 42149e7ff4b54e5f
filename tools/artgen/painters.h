// The painters of the artwork's picture families (section bars, panels, tiles, flags, sport
// figures, weather, buttons) and the palette and drawing aids they share; the catalogue says
// which painter draws which picture.
#pragma once

#include <cstdint>
#include <string>

#include "artkit.h"

namespace artgen {

using artkit::Canvas;
using artkit::Rgba;
using artkit::RgbHex;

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

// The section whose 452 x 36 list-row bar is `bar`, or null.
const Section* SectionOf(uint32_t bar);

// The artwork cannot be drawn without its source; the build stops with the reason.
[[noreturn]] void Fatal(const std::string& why);
// An emoji of the colour font fitted into a size x size box centred on (cx, cy).
void Emoji(Canvas& c, const std::u32string& seq, double cx, double cy, int size);
// The one face of every button, tile and bar (see painters.cpp).
void GlossyFace(Canvas& c, int x, int y, int w, int h, int r, Rgba top, Rgba bottom, bool gloss = true,
                Rgba rim = RgbHex(0xFFFFFF, 70));

void PaintSectionBar(Canvas& c, uint32_t id);
void PaintBand(Canvas& c, Rgba top, Rgba bottom);
void PaintPanel(Canvas& c, int headerHeight = 0);
void PaintEmblem(Canvas& c, bool gold);
void PaintLandscape(Canvas& c);
void PaintMenuBackground(Canvas& c);
void PaintScreenBackground(Canvas& c);
void PaintSummaryLabel(Canvas& c, const char* word);
void PaintDialogButton(Canvas& c, const char* word, bool pressed);
void PaintTile(Canvas& c, uint32_t id, const char* name, uint32_t bar, bool pressed);
void PaintBadge(Canvas& c);
void PaintNavButton(Canvas& c, int button, bool enabled);
void PaintNavOverlay(Canvas& c);
void PaintFlag(Canvas& c, int index);
// state: 0 normal, 1 chosen, 2 small, 3 small on a selected row.
void PaintSport(Canvas& c, int index, int state);
void PaintMedal(Canvas& c, int index);
void PaintWeather(Canvas& c, int index);
void PaintBusyFrame(Canvas& c, int frame);
void PaintDialFace(Canvas& c);
void PaintQuadrant(Canvas& c, int q, bool selected, const char* hours);
void PaintToggle(Canvas& c, const char* word, bool on);
void PaintArrowButton(Canvas& c, int dir, bool pressed, const char* caption = nullptr);
void PaintPageButton(Canvas& c, bool current);

}  // namespace artgen
