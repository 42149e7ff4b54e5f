// The text-bounds audit of the harness: which lines of text it reports, on a bitmap of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pal/gdi.h"
#include "pal/text_audit.h"

namespace {

// Font files handed to PalSetFontFiles before any font is made; the expected findings depend on
// how wide these faces draw the texts.
constexpr const char* kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// One text call on a 200 x 60 bitmap.
struct Case {
  const char* what;
  bool drawText;        // DrawText into rect with format; else ExtTextOut at (rect.left, rect.top)
  RECT rect;
  UINT format;          // DrawText's format, or ExtTextOut's options (rect given when non-zero)
  const char16_t* text;
  // Kinds of finding expected from the one call, in order; empty means the call must report
  // nothing.
  std::vector<PalTextAudit::Kind> want;
};

class TextAudit : public ::testing::Test {
 protected:
  void SetUp() override {
    PalSetFontFiles(kRegular, kBold);
    surface_ = PalCreateSurface(200, 60, 0xFF000000u);
    dc_ = PalCreateSurfaceDC(surface_);
    // Height 20 is the cell that BrokenWord is given below; its two thirds, 14, is the smallest
    // size wrapped text is drawn in.
    font_ = CreateFont(20, 0, 0, 0, FW_NORMAL, 0, 0, 0, 1, 3, 2, 1, 18, u"Tahoma");
    // The old font is kept so TearDown can select it back before the new one is deleted.
    oldFont_ = SelectObject(dc_, font_);
    SetBkMode(dc_, TRANSPARENT);
    SetTextColor(dc_, RGB(255, 255, 255));
  }
  // The old font is selected back first, so font_ is no longer selected into the DC when it is
  // deleted.
  void TearDown() override {
    SelectObject(dc_, oldFont_);
    DeleteDC(dc_);
    DeleteObject(font_);
  }
  void Draw(const Case& c) {
    RECT r = c.rect;
    // The length is counted without the terminator and passed explicitly to both text calls.
    const int n = static_cast<int>(std::char_traits<char16_t>::length(c.text));
    if (c.drawText) {
      DrawText(dc_, c.text, n, &r, c.format);
    } else {
      // A clipping or opaque rectangle is passed only when options are given, e.g. ETO_CLIPPED
      // with {10,10,60,40}; with 0 the text has no rectangle.
      ExtTextOut(dc_, r.left, r.top, c.format, c.format ? &r : nullptr, c.text, static_cast<UINT>(n), nullptr);
    }
  }

  PalSurfaceRef surface_;
  HDC dc_ = nullptr;
  HFONT font_ = nullptr;
  HGDIOBJ oldFont_ = nullptr;
};

using K = PalTextAudit::Kind;
constexpr UINT kLine = DT_SINGLELINE | DT_VCENTER;

TEST_F(TextAudit, ReportsTextOutsideOrCutAndNothingElse) {
  // Ellipsis hides a cut unless the cell is narrower than the ellipsis itself; DT_NOCLIP turns a
  // cut into ink outside; running off the bitmap's right edge is kWindow, while running off its
  // left or bottom is not reported.
  const Case cases[] = {
      {"fits its cell", true, {10, 10, 190, 40}, kLine, u"Kesta", {}},
      {"fits, in Hangul and Han", true, {10, 10, 190, 40}, kLine, u"경기장 体育场", {}},
      {"wider than its cell: cut", true, {10, 10, 80, 40}, kLine, u"Whitepeak Alpine Course", {K::kCut}},
      {"cut with an ellipsis", true, {10, 10, 80, 40}, kLine | DT_END_ELLIPSIS, u"Whitepeak Alpine Course", {}},
      {"cell narrower than the ellipsis", true, {10, 10, 14, 40}, kLine | DT_END_ELLIPSIS, u"Whitepeak", {K::kCut}},
      {"drawn past its cell", true, {10, 10, 80, 40}, kLine | DT_NOCLIP, u"Whitepeak Alpine Course", {K::kOutside}},
      {"wrapped lines below the cell", true, {10, 5, 190, 30}, DT_WORDBREAK,
       u"Lorvane Ice Dome and Kesta Nordic Centre and Whitepeak", {K::kCut, K::kCut, K::kCut}},
      {"row scrolled half out of the bitmap", true, {10, 45, 190, 75}, kLine, u"Kesta Arena", {}},
      {"starts inside, runs off the right edge", false, {120, 10, 0, 0}, 0, u"Whitepeak Alpine Course", {K::kWindow}},
      {"starts left of the bitmap (scrolled)", false, {-60, 10, 0, 0}, 0, u"Whitepeak Alpine Course", {}},
      {"clipped by its own rectangle", false, {10, 10, 60, 40}, ETO_CLIPPED, u"Whitepeak Alpine", {K::kCut}},
      {"opaque rectangle it runs past", false, {10, 10, 60, 40}, ETO_OPAQUE, u"Whitepeak Alpine", {K::kOutside}},
  };
  // A fresh audit per case, made before Draw, so only that case's call is seen.
  for (const Case& c : cases) {
    PalTextAudit audit;
    Draw(c);
    std::vector<K> got;
    std::string described;
    // Descriptions are gathered only to explain a mismatch in the failure message.
    for (const PalTextAudit::Finding& f : audit.Take()) {
      got.push_back(f.kind);
      described += "\n  " + PalTextAudit::Describe(f);
    }
    EXPECT_EQ(got, c.want) << c.what << described;
    // Shows the audit saw the call even when it reported nothing.
    EXPECT_GT(audit.LinesSeen(), 0u) << c.what;
  }
}

// A line of a wrapped text that ends inside a word is a finding when the word would have fitted
// at the smallest size wrapped text is drawn in (two thirds of the font's cell, here 14 of 20).
TEST_F(TextAudit, ALineBrokenInsideAWordThatWouldFitSmallerIsAFinding) {
  auto widthAt = [&](const char16_t* s, int cell) {
    return PalTextWidthAtCell(dc_, s, -1, cell);
  };
  const int biathlon14 = widthAt(u"Biathlon", 14);
  struct Row {
    const char* what;
    const char16_t* text;
    // Index in text where the line ends: 6 in "Biathlon - Men's" splits "Biathl|on", 8 ends at the
    // space.
    size_t lineEnd;
    int width;
    std::u16string word;  // empty: no finding
  } rows[] = {
      {"inside a word that fits smaller", u"Biathlon - Men's", 6, biathlon14, u"Biathlon"},
      {"inside a word too wide even then", u"Biathlon - Men's", 6, biathlon14 - 1, u""},
      {"at a space", u"Biathlon - Men's", 8, 40, u""},
      {"after a hyphen", u"Cross-Country", 6, 40, u""},
      {"between Han characters", u"\u5317\u4EAC\u51AC", 1, 40, u""},
      {"before a line feed", u"Ice\nHockey", 3, 40, u""},
      {"at the end of the text", u"Curling", 7, 40, u""},
      {"inside the second word", u"Ice Hockey final", 8, 200, u"Hockey"},
  };
  for (const Row& r : rows) {
    // Width exactly biathlon14 lets "Biathlon" fit at 14 and gives the word; one pixel less gives
    // an empty string.
    EXPECT_EQ(PalTextAudit::BrokenWord(dc_, r.text, r.lineEnd, 20, r.width), r.word) << r.what;
  }
  // DrawText itself draws such a text smaller rather than break the word: nothing to report.
  PalTextAudit audit;
  // Exactly as wide as "Biathlon" at cell 14, so DrawText can fit the word by drawing smaller.
  RECT box{10, 0, 10 + biathlon14, 60};
  DrawText(dc_, u"Biathlon - Men's", -1, &box, DT_WORDBREAK | DT_END_ELLIPSIS);
  std::string described;
  for (const PalTextAudit::Finding& f : audit.Take()) described += "\n  " + PalTextAudit::Describe(f);
  EXPECT_EQ(described, "");
}

TEST_F(TextAudit, FindingNamesTheTextAndWhereItWent) {
  PalTextAudit audit;
  // The 70-pixel cell cuts the text: its bounds end at 80 while its ink goes further.
  Draw({"", true, {10, 10, 80, 40}, kLine, u"Whitepeak Alpine Course", {}});
  const std::vector<PalTextAudit::Finding> found = audit.Take();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].text, u"Whitepeak Alpine Course");
  EXPECT_EQ(found[0].bounds.right, 80);
  EXPECT_GT(found[0].ink.right, 80);
  const std::string d = PalTextAudit::Describe(found[0]);
  EXPECT_NE(d.find("cut: 'Whitepeak Alpine Course'"), std::string::npos) << d;
  EXPECT_TRUE(audit.Take().empty()) << "taken findings are forgotten";
}

TEST_F(TextAudit, NothingIsWatchedOnceTheAuditEnds) {
  { PalTextAudit audit; }
  PalTextAudit later;
  // The new audit counts nothing from before it began.
  EXPECT_EQ(later.LinesSeen(), 0u);
  Draw({"", true, {10, 10, 80, 40}, kLine, u"Whitepeak Alpine Course", {}});
  // Only the newer audit records this call, once.
  EXPECT_EQ(later.Take().size(), 1u);
}

}  // namespace
