// Text: one rule for measuring and drawing, ellipsis, word breaks and the calculated rectangle.
// The font files are pinned, so results never depend on what fontconfig would pick.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "gdi_test_util.h"
#include "pal/trace.h"

using gdi_test::Canvas;

namespace {

constexpr const char* kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kCjk = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

class GdiText : public ::testing::Test {
 protected:
  void SetUp() override {
    PalSetFontFiles(kRegular, kBold);
    PalSetCjkFontFile(kCjk);
    font_ = CreateFont(28, 0, 0, 0, FW_NORMAL, 0, 0, 0, 1, 3, 2, 1, 18, u"Tahoma");
    ASSERT_NE(font_, nullptr);
  }
  void TearDown() override { DeleteObject(font_); }

  // A canvas with the test font selected and transparent white-on-black text.
  void Prepare(Canvas& c, HFONT font = nullptr) {
    SelectObject(c.dc, font ? font : font_);
    SetBkMode(c.dc, TRANSPARENT);
    SetTextColor(c.dc, RGB(255, 255, 255));
  }
  int Width(const std::u16string& s) {
    Canvas c(1, 1);
    Prepare(c);
    SIZE sz{};
    EXPECT_TRUE(GetTextExtentPoint32(c.dc, s.c_str(), static_cast<int>(s.size()), &sz));
    return sz.cx;
  }
  // The test face at a cell height of its own.
  static HFONT FontAt(int cell) { return CreateFont(cell, 0, 0, 0, FW_NORMAL, 0, 0, 0, 1, 3, 2, 1, 18, u"Tahoma"); }
  // The text's width in the test face at that cell height.
  int WidthAt(const std::u16string& s, int cell) {
    HFONT f = FontAt(cell);
    Canvas c(1, 1);
    Prepare(c, f);
    SIZE sz{};
    GetTextExtentPoint32(c.dc, s.c_str(), static_cast<int>(s.size()), &sz);
    DeleteObject(f);
    return static_cast<int>(sz.cx);
  }
  static bool SamePixels(const Canvas& a, const Canvas& b) {
    if (a.surface->width() != b.surface->width() || a.surface->height() != b.surface->height())
      return false;
    for (int y = 0; y < a.surface->height(); ++y)
      for (int x = 0; x < a.surface->width(); ++x)
        if (a.Raw(x, y) != b.Raw(x, y)) return false;
    return true;
  }
  static bool AnyInk(const Canvas& c, int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (c.At(x, y) != RGB(0, 0, 0)) return true;
    return false;
  }

  HFONT font_ = nullptr;
};

TEST_F(GdiText, ExtentIsTheSumOfCharacterWidthsAndTheCellHeight) {
  Canvas c(1, 1);
  Prepare(c);
  const std::u16string samples[] = {u"Hello, World", u"A & B", u"WAVE To, 1.23", u"iiiWWW ...",
                                    u"Zürich – Ærø"};
  for (const std::u16string& s : samples) {
    SIZE sz{};
    ASSERT_TRUE(GetTextExtentPoint32(c.dc, s.c_str(), static_cast<int>(s.size()), &sz));
    int sum = 0;
    for (char16_t ch : s) {
      INT w = -1;
      ASSERT_TRUE(GetCharWidth32(c.dc, ch, ch, &w));
      sum += w;
    }
    EXPECT_EQ(sz.cx, sum);
    EXPECT_GT(sz.cx, 0);
    EXPECT_EQ(sz.cy, 28);
  }
  TEXTMETRIC tm{};
  ASSERT_TRUE(GetTextMetrics(c.dc, &tm));
  EXPECT_EQ(tm.tmHeight, 28);
  EXPECT_EQ(tm.tmAscent + tm.tmDescent, 28);
  EXPECT_GT(tm.tmAscent, tm.tmDescent);

  // Other heights, bold, and the em-height form.
  HFONT bold = CreateFont(28, 0, 0, 0, FW_BOLD, 0, 0, 0, 1, 3, 2, 1, 18, u"Tahoma");
  HFONT em = CreateFont(-28, 0, 0, 0, FW_NORMAL, 0, 0, 0, 1, 3, 2, 1, 18, u"Anything");
  HFONT small = CreateFont(22, 0, 0, 0, FW_NORMAL, 0, 0, 0, 1, 3, 2, 1, 18, u"");
  SIZE regular{}, b{}, e{}, s{};
  GetTextExtentPoint32(c.dc, u"Medal", 5, &regular);
  SelectObject(c.dc, bold);
  GetTextExtentPoint32(c.dc, u"Medal", 5, &b);
  SelectObject(c.dc, em);
  GetTextExtentPoint32(c.dc, u"Medal", 5, &e);
  SelectObject(c.dc, small);
  GetTextExtentPoint32(c.dc, u"Medal", 5, &s);
  SelectObject(c.dc, font_);
  EXPECT_GT(b.cx, regular.cx);
  EXPECT_EQ(b.cy, 28);
  EXPECT_GT(e.cy, 28);  // 28 pixels per em is a taller cell than 28 pixels
  EXPECT_EQ(s.cy, 22);
  EXPECT_LT(s.cx, regular.cx);
  DeleteObject(bold);
  DeleteObject(em);
  DeleteObject(small);
}

TEST_F(GdiText, DrawingPlacesGlyphsWhereMeasuringSaid) {
  // "ab" drawn at once equals "a" and then "b" at the measured advance of "a".
  Canvas whole(80, 30), parts(80, 30);
  Prepare(whole);
  Prepare(parts);
  EXPECT_TRUE(TextOut(whole.dc, 3, 1, u"ab", 2));
  EXPECT_TRUE(TextOut(parts.dc, 3, 1, u"a", 1));
  EXPECT_TRUE(TextOut(parts.dc, 3 + Width(u"a"), 1, u"b", 1));
  EXPECT_TRUE(SamePixels(whole, parts));
  EXPECT_TRUE(AnyInk(whole, 0, 0, 80, 30));

  // DT_CENTER | DT_VCENTER | DT_SINGLELINE lands where the extent puts it.
  Canvas centred(120, 60), manual(120, 60);
  Prepare(centred);
  Prepare(manual);
  RECT r{10, 5, 110, 55};
  EXPECT_EQ(DrawText(centred.dc, u"Ski", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE),
            (50 - 28) / 2 + 28);
  TextOut(manual.dc, 10 + (100 - Width(u"Ski")) / 2, 5 + (50 - 28) / 2, u"Ski", 3);
  EXPECT_TRUE(SamePixels(centred, manual));
}

TEST_F(GdiText, SizesOfOneFaceAndGlyphsDrawnAfterTheCachesWereForgottenDrawAsBefore) {
  // Latin from the sans face and Hangul from the CJK face under it, at two sizes that share the
  // faces' files.
  const std::u16string text = u"Ski \uC2A4\uD0A4 Rink";
  HFONT small = CreateFont(14, 0, 0, 0, FW_NORMAL, 0, 0, 0, 1, 3, 2, 1, 18, u"Tahoma");
  auto draw = [&](HFONT font) {
    auto c = std::make_unique<Canvas>(220, 32);
    Prepare(*c, font);
    EXPECT_TRUE(TextOut(c->dc, 2, 1, text.c_str(), static_cast<int>(text.size())));
    return c;
  };
  const auto large0 = draw(nullptr), small0 = draw(small);
  EXPECT_TRUE(AnyInk(*large0, 0, 0, 220, 32));
  EXPECT_FALSE(SamePixels(*large0, *small0));

  // Five thousand Han characters at once: far more glyphs than the caches keep, so the next call
  // starts from empty caches. Then both sizes are made again, the small one last, before the
  // large one draws.
  std::u16string han;
  for (char16_t ch = 0x4E00; ch < 0x4E00 + 5000; ++ch) han += ch;
  {
    Canvas c(100, 32);
    Prepare(c);
    RECT r{0, 0, 100, 32};
    DrawText(c.dc, han.c_str(), static_cast<int>(han.size()), &r, DT_SINGLELINE);
  }
  EXPECT_GT(Width(u" "), 0);
  {
    Canvas c(1, 1);
    Prepare(c, small);
    SIZE sz{};
    EXPECT_TRUE(GetTextExtentPoint32(c.dc, u" ", 1, &sz));
  }
  const auto large1 = draw(nullptr), small1 = draw(small);
  EXPECT_TRUE(SamePixels(*small0, *small1));
  EXPECT_TRUE(SamePixels(*large0, *large1));
  DeleteObject(small);
}

TEST_F(GdiText, ColourOrderBackgroundModeAndClipping) {
  Canvas c(60, 30, RGB(0, 0, 255));
  Prepare(c);
  SetTextColor(c.dc, RGB(255, 0, 0));
  SetBkColor(c.dc, RGB(0, 255, 0));
  SetBkMode(c.dc, OPAQUE);
  EXPECT_TRUE(TextOut(c.dc, 0, 0, u"\u2588 ", 2));  // full block: solid text colour inside
  const int w = Width(u"\u2588"), space = Width(u" ");
  EXPECT_EQ(c.At(w / 2, 14), RGB(255, 0, 0));
  // Opaque mode filled the cell with the background colour, nothing beyond it.
  EXPECT_EQ(c.At(w + space / 2, 0), RGB(0, 255, 0));
  EXPECT_EQ(c.At(w + space / 2, 27), RGB(0, 255, 0));
  EXPECT_EQ(c.At(w + space / 2, 28), RGB(0, 0, 255));
  EXPECT_EQ(c.At(w + space + 1, 14), RGB(0, 0, 255));

  // DrawText clips to its rectangle.
  Canvas d(100, 30);
  Prepare(d);
  RECT r{10, 0, 30, 30};
  DrawText(d.dc, u"WWWWWWWW", -1, &r, DT_SINGLELINE);
  EXPECT_TRUE(AnyInk(d, 10, 0, 30, 30));
  EXPECT_FALSE(AnyInk(d, 0, 0, 10, 30));
  EXPECT_FALSE(AnyInk(d, 30, 0, 100, 30));
}

TEST_F(GdiText, EndEllipsisUsesTheLongestPrefixThatFits) {
  const std::u16string text = u"Hello World";
  const int full = Width(text);
  struct Case {
    int width;
    std::u16string shown;
  } cases[] = {
      {full, text},                                  // fits exactly: no ellipsis
      {Width(u"Hello") + Width(u"..."), u"Hello..."},  // prefix plus dots fit exactly
      {Width(u"Hello") + Width(u"...") - 1, u"Hell..."},
      {Width(u"..."), u"..."},
  };
  for (const Case& k : cases) {
    Canvas drawn(200, 28), expected(200, 28);
    Prepare(drawn);
    Prepare(expected);
    RECT r{0, 0, k.width, 28};
    DrawText(drawn.dc, text.c_str(), -1, &r, DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER);
    TextOut(expected.dc, 0, 0, k.shown.c_str(), static_cast<int>(k.shown.size()));
    // The expected text is clipped the same way (it fits by construction).
    EXPECT_TRUE(SamePixels(drawn, expected)) << k.width;
  }
}

// A text wider than its cell is drawn in the next smaller size of the same face that fits, and
// cut with an ellipsis at the smallest size allowed; it is never drawn outside the cell.
TEST_F(GdiText, FittedTextShrinksThenCutsAndStaysInItsCell) {
  const std::u16string count = u"330", longer = u"Cross-Country Skiing";
  auto widthAt = [&](const std::u16string& t, int cell) { return WidthAt(t, cell); };
  struct Case {
    std::u16string text;
    int width;
    int cell;             // the cell height it is drawn in
    std::u16string shown;  // what is drawn at that size
  } cases[] = {
      {count, Width(count), 28, count},                     // fits as it is
      {count, widthAt(count, 24), 24, count},               // fits a few sizes smaller
      {count, widthAt(count, 24) + 1, 24, count},
      {longer, widthAt(longer, 20), 20, longer},
      {longer, widthAt(u"Cross", 16) + widthAt(u"...", 16), 16, u"Cross..."},  // even 16 is too wide
      {u"", 10, 28, u""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.text.begin(), k.text.end()) + " in " + std::to_string(k.width));
    Canvas drawn(400, 60), expected(400, 60);
    Prepare(drawn);
    const RECT cellRect{10, 10, 10 + k.width, 38};
    EXPECT_EQ(PalDrawFittedText(drawn.dc, k.text.c_str(), -1, &cellRect, DT_LEFT | DT_VCENTER, 16), k.cell);
    HFONT f = CreateFont(k.cell, 0, 0, 0, FW_NORMAL, 0, 0, 0, 1, 3, 2, 1, 18, u"Tahoma");
    Prepare(expected, f);
    TextOut(expected.dc, 10, 10 + (28 - k.cell) / 2, k.shown.c_str(), static_cast<int>(k.shown.size()));
    EXPECT_TRUE(SamePixels(drawn, expected));
    EXPECT_FALSE(AnyInk(drawn, 10 + k.width, 0, 400, 60));
    EXPECT_FALSE(AnyInk(drawn, 0, 0, 10, 60));
    DeleteObject(f);
  }
}

TEST_F(GdiText, WordBreaksAndTheCalculatedRectangle) {
  Canvas c(1, 1);
  Prepare(c);
  const int two = Width(u"aaa aaa");
  struct Case {
    std::u16string text;
    int width;
    int lines;
    int right;  // expected right edge (left is 0)
  } cases[] = {
      {u"aaa aaa aaa", two, 2, two},          // "aaa aaa" fits exactly
      {u"aaa aaa aaa", two - 1, 3, two - 1},  // now the second word moves down
      {u"aaa   bbb", Width(u"aaa"), 2, Width(u"aaa")},  // spaces at a break vanish
      {u"a\nb", 500, 2, 500},
      {u"a\r\nb", 500, 2, 500},
      {u"a\n\nb", 500, 3, 500},
      {u"a\n", 500, 1, 500},
      {u"", 500, 0, 500},
  };
  for (const Case& k : cases) {
    RECT r{0, 10, k.width, 11};
    int h = DrawText(c.dc, k.text.c_str(), -1, &r, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_EQ(h, 28 * k.lines) << k.width;
    EXPECT_EQ(r.top, 10);
    EXPECT_EQ(r.bottom, 10 + 28 * k.lines);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, k.right);
  }
  // Single-line measuring takes the text's width; CR and LF do not break it.
  RECT s{0, 0, 1000, 0};
  EXPECT_EQ(DrawText(c.dc, u"A & B\nC", -1, &s, DT_CALCRECT | DT_SINGLELINE), 28);
  EXPECT_EQ(s.right, Width(u"A & B\nC"));
  EXPECT_EQ(Width(u"A & B\nC"), Width(u"A & BC"));
}

// A wrapped text is drawn in the largest size, down to two thirds of its own, at which its words
// fit; a word too wide even then is broken at the edge and makes the text no smaller. The size
// chosen is the one measuring (DT_CALCRECT) and PalWrappedCellHeight report, and the lines drawn
// are the text wrapped in a font of that size.
TEST_F(GdiText, WrappedTextShrinksUntilItsWordsFit) {
  auto fontAt = FontAt;
  auto widthAt = [&](const std::u16string& t, int cell) { return WidthAt(t, cell); };
  const int smallest = PalSmallestWrappedCell(28);
  EXPECT_EQ(smallest, 19);
  const int longWord = widthAt(u"crossqualification", 19) - 1;  // too wide even at 19
  struct Case {
    const char* what;
    std::u16string text;
    int width;
    bool shrinks;  // drawn smaller than 28
    bool broken;   // a word is broken at the edge
  } cases[] = {
      {"every word fits", u"Biathlon - Men's 10 km Sprint", widthAt(u"Biathlon", 28), false, false},
      {"one word a little too wide", u"Biathlon - Men's 10 km Sprint", widthAt(u"Biathlon", 28) - 10, true, false},
      {"a caption of one long word", u"Ski Mountaineering", widthAt(u"Mountaineering", 22), true, false},
      {"too wide even at two thirds", u"crossqualification round", longWord, false, true},
      {"one word fits smaller, one never", u"Mountaineering crossqualification", longWord, true, true},
      {"a character wider than the line", u"W", 3, false, true},
      {"Han breaks between characters", u"\u5317\u4EAC\u51AC\u5B63\u5965\u8FD0", 60, false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Canvas measure(1, 1);
    Prepare(measure);
    const int cell = PalWrappedCellHeight(measure.dc, k.text.c_str(), -1, k.width);
    EXPECT_EQ(cell < 28, k.shrinks);
    EXPECT_GE(cell, smallest);
    // Every word that fits at two thirds fits at the size chosen, and one of them would not at
    // one pixel of height more.
    std::vector<char> starts;
    PalLineStarts(k.text.c_str(), k.text.size(), &starts);
    bool broken = false, tightAbove = false;
    for (size_t from = 0, p = 1; p <= k.text.size(); ++p) {
      if (!starts[p]) continue;
      size_t to = p;
      while (to > from && k.text[to - 1] == u' ') --to;
      const std::u16string word = k.text.substr(from, to - from);
      from = p;
      if (widthAt(word, smallest) > k.width) {
        broken = true;
        continue;
      }
      EXPECT_LE(widthAt(word, cell), k.width);
      if (widthAt(word, cell + 1) > k.width) tightAbove = true;
    }
    EXPECT_EQ(broken, k.broken);
    if (k.shrinks) {
      EXPECT_TRUE(tightAbove);
    }

    RECT calc{0, 0, k.width, 0};
    const int h = DrawText(measure.dc, k.text.c_str(), -1, &calc, DT_CALCRECT | DT_WORDBREAK);
    Canvas drawn(200, 300), expected(200, 300);
    Prepare(drawn);
    HFONT f = fontAt(cell);
    Prepare(expected, f);
    RECT a{10, 10, 10 + k.width, 290};
    DrawText(drawn.dc, k.text.c_str(), -1, &a, DT_WORDBREAK | DT_NOCLIP);
    std::vector<PalTextLine> lines;
    ASSERT_TRUE(PalWrapTextInDC(expected.dc, k.text.c_str(), -1, k.width, 0, &lines));
    for (size_t i = 0; i < lines.size(); ++i)
      TextOut(expected.dc, 10, 10 + static_cast<int>(i) * cell, k.text.c_str() + lines[i].start,
              static_cast<int>(lines[i].length));
    EXPECT_EQ(h, static_cast<int>(lines.size()) * cell);
    EXPECT_TRUE(SamePixels(drawn, expected));
    DeleteObject(f);
  }
  // Single-line text keeps its size.
  Canvas c(1, 1);
  Prepare(c);
  RECT one{0, 0, 20, 0};
  EXPECT_EQ(DrawText(c.dc, u"Mountaineering", -1, &one, DT_CALCRECT | DT_SINGLELINE), 28);
}

// What the text observer hears of a wrapped text: each line as the part of the whole text it shows
// (the ellipsis of a cut line not counted), that the text is wrapped, and the font's own cell
// height even where the text is drawn smaller.
TEST_F(GdiText, TheObserverHearsWhichPartOfTheTextEachLineShows) {
  struct Heard {
    std::vector<PalDrawnText> lines;
    std::vector<std::u16string> shown;
  } heard;
  PalSetTextObserver(
      [](const PalDrawnText& line, void* context) {
        auto* h = static_cast<Heard*>(context);
        h->lines.push_back(line);
        h->shown.emplace_back(line.line);
      },
      &heard);
  Canvas c(300, 200);
  Prepare(c);
  const std::u16string text = u"Biathlon - Men's 12.5 km Pursuit, final standings";
  RECT box{10, 10, 10 + Width(u"Biathlon - Men's"), 10 + 2 * 28};
  DrawText(c.dc, text.c_str(), -1, &box, DT_WORDBREAK | DT_END_ELLIPSIS);
  PalSetTextObserver(nullptr, nullptr);
  ASSERT_EQ(heard.lines.size(), 2u);
  EXPECT_EQ(heard.shown[0], u"Biathlon - Men's");
  for (size_t i = 0; i < heard.lines.size(); ++i) {
    const PalDrawnText& line = heard.lines[i];
    EXPECT_TRUE(line.wrapped);
    EXPECT_EQ(line.fontCell, 28);
    ASSERT_LE(line.start + line.length, text.size());
    const std::u16string part = text.substr(line.start, line.length);
    EXPECT_EQ(heard.shown[i], i == 0 ? part : part + u"...");
  }
  EXPECT_EQ(heard.lines[1].start, text.find(u"12.5"));
}

// Texts of one set drawn in one size: each drawn no larger than the set's height, which is the
// largest at which every one fits.
TEST_F(GdiText, FittedTextsOfASetShareTheLargestSizeAtWhichAllFit) {
  Canvas c(400, 60);
  Prepare(c);
  const RECT narrow{10, 10, 10 + Width(u"108") - 8, 38}, wide{100, 10, 300, 38};
  const int alone = PalFittedCellHeight(c.dc, u"104", -1, &wide, 14);
  const int tight = PalFittedCellHeight(c.dc, u"108", -1, &narrow, 14);
  EXPECT_EQ(alone, 28);
  EXPECT_LT(tight, 28);
  EXPECT_EQ(PalFittedCellHeight(c.dc, u"104", -1, &wide, 14, tight), tight);
  EXPECT_EQ(PalDrawFittedText(c.dc, u"104", -1, &wide, DT_LEFT | DT_VCENTER, 14, tight), tight);
}

// The wrap routine on a table of texts, every UTF-16 unit 10 pixels wide except the second half
// of a surrogate pair, which advances by 0.
TEST(TextWrap, LinesOfATable) {
  struct Row {
    const char16_t* text;
    int width;
    std::vector<std::u16string> lines;
  } rows[] = {
      {u"", 372, {u""}},
      {u"one line", 372, {u"one line"}},
      {u"first\nsecond", 372, {u"first", u"second"}},
      {u"first\r\nsecond\rthird", 372, {u"first", u"second", u"third"}},
      {u"\n\n", 372, {u"", u"", u""}},
      {u"aaaa bbbb", 60, {u"aaaa", u"bbbb"}},           // overflows inside bbbb: back to the space
      {u"aaaaa bb", 50, {u"aaaaa", u"bb"}},             // overflows at the space itself
      {u"aaaa   ", 40, {u"aaaa"}},                      // spaces at the end hang past the edge
      {u"ski-jumping", 60, {u"ski-", u"jumpin", u"g"}},  // after a hyphen, then at the edge
      {u"aaaaaaa", 60, {u"aaaaaa", u"a"}},              // no opportunity: broken at the edge
      {u"aa bbbbbbbb", 60, {u"aa", u"bbbbbb", u"bb"}},
      {u"W", 5, {u"W"}},                                // one character wider than the line
      {u"\u5317\u4EAC\u51AC\u5B63\u5965\u8FD0\u4F1A", 30,  // Han: between any two
       {u"\u5317\u4EAC\u51AC", u"\u5B63\u5965\u8FD0", u"\u4F1A"}},
      {u"\u6ED1\u96EA\u3002\u6BD4\u8D5B", 20,  // a full stop never starts a line
       {u"\u6ED1", u"\u96EA\u3002", u"\u6BD4\u8D5B"}},
      {u"\u30B9\u30AD\u30FC\u30B8\u30E3\u30F3\u30D7", 30,  // Kana
       {u"\u30B9\u30AD\u30FC", u"\u30B8\u30E3\u30F3", u"\u30D7"}},
      {u"\uD55C\uAD6D \uC2A4\uD0A4 \uACBD\uAE30", 30,  // Hangul: at spaces and between syllables
       {u"\uD55C\uAD6D", u"\uC2A4\uD0A4", u"\uACBD\uAE30"}},
      {u"\uD55C\uAD6D\uC2A4\uD0A4", 30, {u"\uD55C\uAD6D\uC2A4", u"\uD0A4"}},
      {u"\u0E2A\u0E01\u0E35", 20, {u"\u0E2A", u"\u0E01\u0E35"}},  // Thai: a vowel mark stays on
      {u"Lorvane 2010 \u5317\u4EAC", 80, {u"Lorvane", u"2010 \u5317\u4EAC"}},
      {u"\U00020BB7\U00020BB7\U00020BB7", 20,  // a pair is never split
       {u"\U00020BB7\U00020BB7", u"\U00020BB7"}},
  };
  for (const Row& row : rows) {
    const std::u16string text(row.text);
    SCOPED_TRACE(std::string(text.begin(), text.end()) + " width " + std::to_string(row.width));
    std::vector<int> advances;
    for (char16_t c : text) advances.push_back(c >= 0xDC00 && c <= 0xDFFF ? 0 : 10);
    std::vector<PalTextLine> lines;
    PalWrapText(text.data(), text.size(), advances.data(), row.width, 0, &lines);
    std::vector<std::u16string> got;
    for (const PalTextLine& l : lines) got.push_back(text.substr(l.start, l.length));
    EXPECT_EQ(got, row.lines);
  }
}

// Characters of no width never overflow a line, yet no line holds more units than the limit.
TEST(TextWrap, ALineEndsAtTheUnitLimit) {
  for (const std::u16string& text : {[] {
                                        std::u16string words;
                                        for (int i = 0; i < 300; ++i) words += u"abcd ";
                                        return words;
                                      }(),
                                      std::u16string(3000, u'\u200B'), std::u16string(3000, u'x')}) {
    const std::vector<int> none(text.size(), 0);
    std::vector<PalTextLine> lines;
    PalWrapText(text.data(), text.size(), none.data(), 372, 511, &lines);
    EXPECT_GT(lines.size(), 2u);
    size_t shown = 0;
    for (const PalTextLine& l : lines) {
      EXPECT_LE(l.length, 511u);
      shown += l.length;
    }
    EXPECT_GE(shown, text.size() - lines.size());  // at most the spaces at the breaks are left out
  }
}

// Random text of every kind of unit (lone surrogate halves, marks, line feeds, spaces), random
// advances and widths: the lines stay in order, inside the text, and within the width and the
// unit limit unless they hold a single character.
TEST(TextWrap, HostileTextKeepsItsLinesInOrderAndInBounds) {
  const char16_t pool[] = {u'a', u' ', u'\n', u'\r', u'-', 0xD842, 0xDFB7, 0x5317, 0x0E01, 0x0E35,
                           0x0301, 0x200B, 0x3002, 0x2028, u'\t', 0xAC00};
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  for (int round = 0; round < 500; ++round) {
    std::u16string text(next(120), u'a');
    for (char16_t& c : text) c = pool[next(sizeof pool / sizeof pool[0])];
    std::vector<int> advances(text.size());
    for (int& a : advances) a = static_cast<int>(next(30));
    const int width = static_cast<int>(next(110)) - 5;
    const size_t limit = next(20);
    std::vector<PalTextLine> lines;
    PalWrapText(text.data(), text.size(), advances.data(), width, limit, &lines);
    ASSERT_FALSE(lines.empty());
    size_t end = 0;
    for (const PalTextLine& l : lines) {
      ASSERT_GE(l.start, end) << round;
      ASSERT_LE(l.start + l.length, text.size()) << round;
      end = l.start + l.length;
      int w = 0;
      for (size_t i = l.start; i < end; ++i) w += advances[i];
      // A character with its marks (or a surrogate pair) is never split: alone it may be wider.
      int characters = 0;
      for (size_t i = l.start; i < end; ++i) {
        const bool pairEnd = i > l.start && text[i] >= 0xDC00 && text[i] <= 0xDFFF && text[i - 1] >= 0xD800 &&
                             text[i - 1] <= 0xDBFF;
        const bool mark = i > l.start && (text[i] == 0x0E35 || text[i] == 0x0301);
        if (!pairEnd && !mark) ++characters;
      }
      if (characters > 1) {
        EXPECT_LE(w, width) << round;
        if (limit > 0) {
          EXPECT_LE(l.length, limit) << round;
        }
      }
    }
  }
}

// A Han sentence without spaces wraps inside its rectangle instead of running past it.
TEST_F(GdiText, HanTextWrapsInsideItsRectangle) {
  const std::u16string text =
      u"\u5317\u4EAC\u51AC\u5B63\u5965\u8FD0\u4F1A\u6ED1\u96EA\u6BD4\u8D5B\u5C06\u5728"
      u"\u4E0A\u5348\u5341\u70B9\u5F00\u59CB\u3002";
  Canvas c(400, 300);
  Prepare(c);
  RECT r{10, 0, 160, 300};
  const int h = DrawText(c.dc, text.c_str(), -1, &r, DT_WORDBREAK | DT_NOCLIP);
  EXPECT_GE(h, 28 * 4);
  EXPECT_TRUE(AnyInk(c, 10, 0, 160, 28));
  EXPECT_FALSE(AnyInk(c, 160, 0, 400, 300));
  RECT calc{10, 0, 160, 0};
  DrawText(c.dc, text.c_str(), -1, &calc, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_EQ(calc.right, 160);
  EXPECT_EQ(calc.bottom, h);
}

TEST_F(GdiText, CalculatedRectangleBreaksTheSameWayWhenDrawn) {
  const std::u16string text =
      u"The men's downhill starts at 11:00 on the upper course, weather permitting.";
  Canvas a(260, 400), b(260, 400);
  Prepare(a);
  Prepare(b);
  RECT calc{5, 5, 205, 5};
  const int h = DrawText(a.dc, text.c_str(), -1, &calc, DT_CALCRECT | DT_WORDBREAK);
  ASSERT_GT(h, 28);
  RECT again = calc;
  DrawText(a.dc, text.c_str(), -1, &again, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_EQ(again.bottom, calc.bottom);
  EXPECT_EQ(again.right, calc.right);

  RECT tight = calc, loose{5, 5, 205, 400};
  DrawText(a.dc, text.c_str(), -1, &tight, DT_WORDBREAK);
  DrawText(b.dc, text.c_str(), -1, &loose, DT_WORDBREAK);
  EXPECT_TRUE(SamePixels(a, b));  // nothing of the text fell below the calculated rectangle
  EXPECT_TRUE(AnyInk(a, 0, calc.bottom - 28, 260, calc.bottom));

  // Vertically centred word-wrapped text is centred as a block.
  Canvas centred(260, 400), shifted(260, 400);
  Prepare(centred);
  Prepare(shifted);
  RECT box{5, 5, 205, 395};
  DrawText(centred.dc, text.c_str(), -1, &box, DT_WORDBREAK | DT_CENTER | DT_VCENTER);
  RECT moved{5, 5 + (390 - h) / 2, 205, 395};
  DrawText(shifted.dc, text.c_str(), -1, &moved, DT_WORDBREAK | DT_CENTER);
  EXPECT_TRUE(SamePixels(centred, shifted));
}

// The same text measured in turn at other widths, in another font and by another rule: each
// call breaks it afresh, as the first round did, whatever was laid out just before.
TEST_F(GdiText, EachCallLaysTheTextOutForItsOwnWidthFontAndRule) {
  const std::u16string text = u"Slalom, giant slalom and super-G on the lower course.";
  HFONT big = CreateFont(40, 0, 0, 0, FW_NORMAL, 0, 0, 0, 1, 3, 2, 1, 18, u"Tahoma");
  ASSERT_NE(big, nullptr);
  Canvas c(1, 1);
  struct Call {
    HFONT font;
    int width;
    UINT rule;
  } calls[] = {{font_, 120, DT_WORDBREAK}, {font_, 400, DT_WORDBREAK}, {big, 120, DT_WORDBREAK},
               {font_, 120, DT_SINGLELINE}, {font_, 120, DT_WORDBREAK}};
  auto measure = [&](const Call& k) {
    Prepare(c, k.font);
    RECT r{0, 0, k.width, 0};
    DrawText(c.dc, text.c_str(), -1, &r, DT_CALCRECT | k.rule);
    return std::make_pair(r.right, r.bottom);
  };
  std::vector<std::pair<LONG, LONG>> first;
  for (const Call& k : calls) first.push_back(measure(k));
  EXPECT_GT(first[0].second, first[1].second);  // narrower: more lines
  EXPECT_GT(first[2].second, first[0].second);  // larger font: more and taller lines
  EXPECT_EQ(first[3].second, 28);               // one line
  EXPECT_EQ(first[4], first[0]);
  for (size_t i = std::size(calls); i-- > 0;) EXPECT_EQ(measure(calls[i]), first[i]) << i;
  SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(big);
}

TEST_F(GdiText, SurrogatePairsAreOneCharacterAndLoneHalvesAreReplaced) {
  const std::u16string pair = u"\U0001F600";  // two UTF-16 units, one character
  ASSERT_EQ(pair.size(), 2u);
  EXPECT_EQ(Width(u"a" + pair + u"b"), Width(u"a") + Width(pair) + Width(u"b"));
  const std::u16string lone = {u'x', char16_t(0xD800), u'y'};
  EXPECT_EQ(Width(lone), Width(u"x\uFFFDy"));
  Canvas c(1, 1);
  Prepare(c);
  INT w = -1;
  EXPECT_TRUE(GetCharWidth32(c.dc, 0xDC00, 0xDC00, &w));
  EXPECT_EQ(w, Width(u"\uFFFD"));
  EXPECT_FALSE(GetCharWidth32(c.dc, 0x41, 0x10000, &w));
  // Cutting a pair with an ellipsis never leaves half of it behind.
  Canvas drawn(200, 28), expected(200, 28);
  Prepare(drawn);
  Prepare(expected);
  const std::u16string text = u"ab" + pair + pair + pair;
  RECT r{0, 0, Width(u"ab" + pair) + Width(u"..."), 28};
  DrawText(drawn.dc, text.c_str(), -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS);
  const std::u16string shown = u"ab" + pair + u"...";
  TextOut(expected.dc, 0, 0, shown.c_str(), static_cast<int>(shown.size()));
  EXPECT_TRUE(SamePixels(drawn, expected));
}

TEST_F(GdiText, WorkerThreadsDrawTextIntoOneBackBuffer) {
  // The busy animation and each flowing text draw on threads of their own, sometimes into a
  // buffer the UI thread is painting from.
  Canvas shared(200, 120);
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t) {
    workers.emplace_back([&shared, t] {
      HDC dc = CreateCompatibleDC(nullptr);
      SelectObject(dc, shared.bitmap);
      HFONT f = CreateFont(20 + 4 * t, 0, 0, 0, t % 2 ? FW_BOLD : FW_NORMAL, 0, 0, 0, 1, 3, 2, 1,
                           18, u"Tahoma");
      HGDIOBJ old = SelectObject(dc, f);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, RGB(255, 255, 255));
      for (int i = 0; i < 50; ++i) {
        RECT r{0, t * 30, 200, t * 30 + 30};
        DrawText(dc, u"Ticker \u00e9\u00e8 \u4e2d 123", -1, &r, DT_SINGLELINE | DT_VCENTER);
        SIZE sz;
        GetTextExtentPoint32(dc, u"Ticker", 6, &sz);
      }
      SelectObject(dc, old);
      DeleteObject(f);
      DeleteDC(dc);
    });
  }
  for (auto& w : workers) w.join();
  for (int t = 0; t < 4; ++t) EXPECT_TRUE(AnyInk(shared, 0, t * 30, 200, t * 30 + 30)) << t;
}

TEST_F(GdiText, MissingFontFileDrawsNothingAndSaysSo) {
  PalTraceCapture trace;
  PalSetFontFiles("/nonexistent/NoSuchFont.ttf", nullptr);
  Canvas c(60, 30);
  Prepare(c);
  SIZE sz{};
  EXPECT_TRUE(GetTextExtentPoint32(c.dc, u"abc", 3, &sz));
  EXPECT_EQ(sz.cx, 0);
  EXPECT_EQ(sz.cy, 28);  // the cell height still holds, so layouts keep their lines
  RECT r{0, 0, 60, 30};
  EXPECT_EQ(DrawText(c.dc, u"abc def", -1, &r, DT_WORDBREAK), 28);
  EXPECT_FALSE(AnyInk(c, 0, 0, 60, 30));
  EXPECT_TRUE(trace.contains(u"NoSuchFont.ttf"));
  PalSetFontFiles(kRegular, kBold);
  EXPECT_TRUE(GetTextExtentPoint32(c.dc, u"abc", 3, &sz));
  EXPECT_GT(sz.cx, 0);
}

TEST_F(GdiText, DefaultFontAndStaleHandles) {
  HDC dc = CreateCompatibleDC(nullptr);
  SIZE sz{};
  ASSERT_TRUE(GetTextExtentPoint32(dc, u"abc", 3, &sz));
  EXPECT_EQ(sz.cy, kPalSystemFontHeight);
  EXPECT_EQ(sz.cx, Width(u"abc"));  // the system font is the same face at 28
  LOGFONT lf{};
  EXPECT_EQ(GetObject(font_, sizeof lf, &lf), (int)sizeof lf);
  EXPECT_EQ(lf.lfHeight, 28);
  EXPECT_EQ(lf.lfFaceName[0], u'T');
  DeleteDC(dc);
  EXPECT_FALSE(GetTextExtentPoint32(dc, u"abc", 3, &sz));
  RECT r{0, 0, 10, 10};
  EXPECT_EQ(DrawText(dc, u"abc", 3, &r, 0), 0);
  EXPECT_FALSE(TextOut(dc, 0, 0, u"abc", 3));
}

// A headline from the server may mix Latin, Hangul and Han. The sans face has no Hangul or Han;
// they come from the CJK face, so no character draws as the missing-glyph box, and the text still
// draws exactly where its measured widths put it.
class MixedScripts : public GdiText {
 protected:
  static constexpr char16_t kText[] = u"Lorvane 2010 \uC2A4\uD0A4 \uACBD\uAE30 \u6ED1\u96EA \u7AF6\u6280";
  static constexpr char16_t kUnassigned = 0x0378;  // in no font: always the missing-glyph box

  // One character drawn alone, in the font given.
  void DrawAlone(Canvas& c, char16_t ch, HFONT font) {
    Prepare(c, font);
    TextOut(c.dc, 2, 2, &ch, 1);
  }
  // How many characters of kText draw exactly as the missing-glyph box does.
  int Boxes(HFONT font) {
    Canvas box(40, 36);
    DrawAlone(box, kUnassigned, font);
    EXPECT_TRUE(AnyInk(box, 0, 0, 40, 36));
    int boxes = 0;
    for (const char16_t* p = kText; *p; ++p) {
      if (*p == u' ') continue;
      Canvas one(40, 36);
      DrawAlone(one, *p, font);
      EXPECT_TRUE(AnyInk(one, 0, 0, 40, 36)) << int(*p);
      if (SamePixels(one, box)) ++boxes;
    }
    return boxes;
  }
};

TEST_F(MixedScripts, DrawNoMissingGlyphBox) {
  EXPECT_EQ(Boxes(font_), 0);
  // Without the CJK face the Hangul and Han characters come from the installed faces.
  PalSetCjkFontFile(nullptr);
  EXPECT_EQ(Boxes(font_), 0);
  PalSetCjkFontFile(kCjk);
}

// Characters that neither configured face has (Han beyond the 16-bit range, written as a surrogate
// pair; Thai) come from an installed face: they draw ink and not the missing-glyph box, in
// measuring and drawing alike. Latin keeps the pinned face.
TEST_F(MixedScripts, CharactersNoConfiguredFaceHasComeFromAnInstalledFace) {
  Canvas box(60, 36);
  DrawAlone(box, kUnassigned, font_);
  const int latin = Width(u"Lorvane");
  for (const std::u16string& text : {std::u16string(u"\U00020BB7"), std::u16string(u"\u0E01"),
                                     std::u16string(u"\u0E2A\u0E01\u0E35")}) {
    SCOPED_TRACE(text.size());
    Canvas c(60, 36);
    Prepare(c);
    ASSERT_TRUE(TextOut(c.dc, 2, 2, text.c_str(), static_cast<int>(text.size())));
    EXPECT_TRUE(AnyInk(c, 0, 0, 60, 36));
    EXPECT_FALSE(SamePixels(c, box));
    const int w = Width(text);
    EXPECT_GT(w, 0);
    EXPECT_FALSE(AnyInk(c, 2 + w + 2, 0, 60, 36));
  }
  EXPECT_EQ(Width(u"Lorvane"), latin);
  // A combining mark advances by nothing: it is drawn over its character.
  EXPECT_EQ(Width(u"\u0E01\u0E35"), Width(u"\u0E01"));
  EXPECT_EQ(Width(u"e\u0301"), Width(u"e"));
}

// Thai comes from a fallback face at the size of the text around it, and a wrapped line that
// holds it is made as tall as its stacked marks need: the text's ink stays inside the rectangle
// DT_CALCRECT reports, and Latin lines keep the font's cell height.
TEST_F(MixedScripts, FallbackFacesDrawAtTheSizeOfTheirTextWithTheLineHeightTheyNeed) {
  auto inkRows = [&](const std::u16string& s, RECT* box) {
    Canvas c(400, 200);
    Prepare(c);
    RECT r{10, 10, 390, 190};
    DrawText(c.dc, s.c_str(), -1, &r, DT_WORDBREAK | DT_NOCLIP);
    int top = 200, bottom = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 400; ++x)
        if (c.At(x, y) != RGB(0, 0, 0)) {
          top = std::min(top, y);
          bottom = std::max(bottom, y + 1);
        }
    *box = RECT{10, 10, 390, 10};
    DrawText(c.dc, s.c_str(), -1, box, DT_CALCRECT | DT_WORDBREAK);
    return std::make_pair(top, bottom);
  };
  RECT latinBox{}, thaiBox{}, tallBox{};
  const auto latin = inkRows(u"xo", &latinBox);
  const auto thai = inkRows(u"\u0E01\u0E19", &thaiBox);                        // two consonants, no marks
  const auto tall = inkRows(u"\u0E17\u0E35\u0E48\u0E19\u0E35\u0E48", &tallBox);  // vowel and tone marks stacked
  EXPECT_EQ(latinBox.bottom - latinBox.top, 28);
  // A Thai consonant stands about as tall as a Latin x-height letter: not small print.
  EXPECT_GE((thai.second - thai.first) * 10, (latin.second - latin.first) * 9);
  EXPECT_GE(tall.first, tallBox.top);
  EXPECT_LE(tall.second, tallBox.bottom);
}

TEST_F(MixedScripts, MeasureAsTheyDraw) {
  const int n = static_cast<int>(std::char_traits<char16_t>::length(kText));
  Canvas whole(420, 36), pieces(420, 36);
  Prepare(whole);
  Prepare(pieces);
  SIZE sz{};
  ASSERT_TRUE(GetTextExtentPoint32(whole.dc, kText, n, &sz));
  ASSERT_TRUE(TextOut(whole.dc, 2, 2, kText, n));
  // Each character at the pen position its measured widths give.
  int pen = 2;
  for (int i = 0; i < n; ++i) {
    INT w = 0;
    ASSERT_TRUE(GetCharWidth32(pieces.dc, kText[i], kText[i], &w));
    EXPECT_GT(w, 0) << i;
    TextOut(pieces.dc, pen, 2, kText + i, 1);
    pen += w;
  }
  EXPECT_EQ(sz.cx, pen - 2);
  EXPECT_TRUE(SamePixels(whole, pieces));
  RECT r{0, 0, 1000, 0};
  DrawText(whole.dc, kText, n, &r, DT_SINGLELINE | DT_CALCRECT);
  EXPECT_EQ(r.right, sz.cx);
  // Nothing is drawn right of the measured width.
  EXPECT_FALSE(AnyInk(whole, 2 + sz.cx + 1, 0, 420, 36));
}

// Face names of East Asian faces (the ticker's default Korean face among them) take the CJK face
// for every character; other names, known or not, take the sans face.
TEST_F(MixedScripts, EastAsianFaceNamesTakeTheCjkFace) {
  auto widthIn = [&](const char16_t* face) {
    HFONT f = CreateFont(28, 0, 0, 0, FW_NORMAL, 0, 0, 0, 1, 3, 2, 1, 18, face);
    Canvas c(1, 1);
    Prepare(c, f);
    SIZE sz{};
    EXPECT_TRUE(GetTextExtentPoint32(c.dc, u"Wimbledon", 9, &sz));
    EXPECT_EQ(Boxes(f), 0) << std::u16string(face).size();
    DeleteObject(f);
    return sz.cx;
  };
  const int sans = widthIn(u"Tahoma");
  const int korean = widthIn(u"\uB3CB\uC6C0");  // 돋움
  EXPECT_NE(korean, sans);
  EXPECT_EQ(widthIn(u"Gulim"), korean);
  EXPECT_EQ(widthIn(u"ms gothic"), korean);
  EXPECT_EQ(widthIn(u"NoSuchFace"), sans);
}

// The engine names the faces it takes characters from, in the order it asks them, and for a
// character the face that draws it: drawn from that face alone (as the sans face, no CJK face),
// the character's ink is the same, pixel for pixel. The em size is given (a negative height), so
// every face draws at the same size and only the baseline moves.
TEST_F(MixedScripts, TheEngineNamesTheFaceEachCharacterIsDrawnFrom) {
  constexpr const char* kGaruda = "/usr/share/fonts/truetype/tlwg/Garuda.ttf";
  const std::vector<PalTextFace> files = PalTextFaceFiles();
  ASSERT_GE(files.size(), 5u);
  const char* const kFirst[] = {kRegular, kCjk, kGaruda, "/usr/share/fonts/truetype/hanazono/HanaMinA.ttf",
                                "/usr/share/fonts/truetype/hanazono/HanaMinB.ttf"};
  for (size_t i = 0; i < std::size(kFirst); ++i) EXPECT_EQ(files[i].file, kFirst[i]) << i;

  // The character's ink, cut to its bounding box, one colour value a pixel.
  auto ink = [](const std::u16string& text) {
    HFONT font = CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, 1, 3, 2, 1, 18, u"Tahoma");
    Canvas c(60, 60);
    SelectObject(c.dc, font);
    SetBkMode(c.dc, TRANSPARENT);
    SetTextColor(c.dc, RGB(255, 255, 255));
    TextOut(c.dc, 10, 10, text.c_str(), static_cast<int>(text.size()));
    int x0 = 60, y0 = 60, x1 = 0, y1 = 0;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 60; ++x)
        if (c.At(x, y) != RGB(0, 0, 0)) {
          x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + 1), y1 = std::max(y1, y + 1);
        }
    std::vector<COLORREF> cut;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) cut.push_back(c.At(x, y));
    cut.push_back(static_cast<COLORREF>(x1 - x0));
    DeleteObject(font);
    return cut;
  };
  const struct {
    char32_t cp;
    std::u16string text;
    const char* file;  // null: any installed face
  } kCases[] = {{U'A', u"A", kRegular},
                {0xD55C, u"\uD55C", kCjk},        // Hangul
                {0x0E01, u"\u0E01", kGaruda},     // Thai: the pinned face, not Hanazono's Thai
                {0x20BB7, u"\U00020BB7", nullptr}};  // Han beyond the 16-bit range
  for (const auto& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.cp));
    const int place = PalTextFaceFor(c.cp);
    ASSERT_GE(place, 0);
    ASSERT_LT(static_cast<size_t>(place), files.size());
    const PalTextFace& face = files[static_cast<size_t>(place)];
    if (c.file != nullptr) {
      EXPECT_EQ(face.file, c.file);
    }
    ASSERT_EQ(face.index, 0);
    const auto drawn = ink(c.text);
    PalSetFontFiles(face.file.c_str(), nullptr);
    PalSetCjkFontFile(nullptr);
    EXPECT_EQ(ink(c.text), drawn);
    PalSetFontFiles(kRegular, kBold);
    PalSetCjkFontFile(kCjk);
  }
  EXPECT_EQ(PalTextFaceFor(kUnassigned), -1);
  EXPECT_EQ(PalTextFaceFor(U'\n'), -1);

  // Without a CJK face the installed faces follow the sans face, and Hangul comes from one of them.
  PalSetCjkFontFile(nullptr);
  const std::vector<PalTextFace> noCjk = PalTextFaceFiles();
  ASSERT_GE(noCjk.size(), 2u);
  EXPECT_EQ(noCjk[0].file, kRegular);
  EXPECT_EQ(noCjk[1].file, kGaruda);
  EXPECT_GE(PalTextFaceFor(0xD55C), 1);
  PalSetCjkFontFile(kCjk);
}

}  // namespace
