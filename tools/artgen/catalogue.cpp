// The picture library's catalogue: every identifier with its size and format, and which painter
// draws it.
#include "catalogue.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "countries.h"
#include "painters.h"

namespace artgen {

namespace {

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
  // A line that is brightest in the middle and fades out evenly towards both ends, with a soft
  // glow above and below it: one profile across the width, so it never reads as a bar that
  // fills up.
  c.Clear(RgbHex(0, 0));
  const Rgba blue = RgbHex(0x6FB8F0);
  const double half = (c.width() - 1) / 2.0;
  static const int kRowAlpha[10] = {0, 24, 70, 200, 255, 255, 200, 70, 24, 0};
  for (int x = 0; x < c.width(); ++x) {
    const double d = std::abs(x - half) / half;  // 0 in the middle, 1 at the ends
    const double fade = 1 - d * d;               // smooth over the middle, gone at the ends
    for (int y = 0; y < c.height() && y < 10; ++y) {
      Rgba p = blue;
      p.a = uint8_t(std::lround(kRowAlpha[y] * fade));
      c.Set(x, y, p);
    }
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
  // list's: the rank is centred at 34, the flag starts at 68, the code at 160, the gold, silver
  // and bronze counts are centred in 38-pixel columns from 232, 276 and 320, the total starts at
  // 392. Each medal stands over the middle of its count column, the words over their columns, all
  // in one size; the heads fill the whole height.
  PaintPanel(c);
  GlossyFace(c, 2, 2, c.width() - 4, c.height() - 4, 6, RgbHex(0x2C5E94), RgbHex(0x163B66));
  const int middle = c.height() / 2;
  auto centred = [&](const char* text, int centre, int px) {
    artkit::DrawLabelAt(c, centre - artkit::LabelWidth(text, px) / 2, middle + 6, text, px, kWhite);
  };
  centred("Rank", 34, 16);      // over the rank, centred at 34
  centred("Country", 150, 16);  // over the flag and the code, 68..232
  static const char32_t* const kMedal[3] = {U"\U0001F947", U"\U0001F948", U"\U0001F949"};
  static const int kMedalX[3] = {232, 276, 320};
  constexpr int kSymbol = 32, kCountMiddle = 19;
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
