// The icon grid: how tall its content is, what a tap, a drag and a long press tell the parent,
// how both styles look at the top and at the end, and a grid far larger than any page.
#include <functional>
#include <string>

#include "CZorvTesra_IconList.h"
#include "ui_test.h"

namespace {

const char16_t* const kSports[] = {u"Alpine Skiing", u"Biathlon", u"Bobsleigh", u"Cross-Country", u"Curling",
                                   u"Figure Skating", u"Freestyle", u"Ice Hockey", u"Luge", u"Nordic Combined",
                                   u"Short Track", u"Skeleton", u"Ski Jumping", u"Snowboard", u"Speed Skating"};
// The flags 40308 to 40333 and their codes.
const char16_t* const kCountries[] = {u"AUS", u"AUT", u"AZE", u"BAH", u"BAR", u"BEL", u"BER", u"BHU", u"BIH",
                                      u"BLR", u"BOL", u"BRA", u"BRU", u"BUL", u"CAN", u"CHI", u"CHN", u"CMR",
                                      u"COL", u"CRC", u"CRO", u"CUB", u"CYP", u"CZE", u"DEN", u"EGY"};

// The grid where the sports and country screens put it, (14, 156)-(467, 653) of a full-screen
// parent: its client area starts at screen (14, 208) and is 497 pixels high.
class IconGridTest : public UiTest {
 protected:
  void SetUp() override {
    StartUi([this] { ASSERT_TRUE(parent_.Make(CRect(0, 52, 480, 800))); });
  }
  // Sports in style 0 (picture 30000 + i, selected 30100 + i) or flags in style 1 (40308 + i).
  void Fill(int style, int count) {
    h().OnUi([&] {
      ASSERT_TRUE(grid_.Create(CRect(14, 156, 467, 653), &parent_, 0));
      grid_.SetStyle(style);
      for (int i = 0; i < count; ++i) {
        if (style == 0) {
          ASSERT_NE(grid_.AddItem(0, 30000 + i % 15, 30100 + i % 15, kSports[i % 15]), nullptr);
        } else {
          ASSERT_NE(grid_.AddItem(0, 40308 + i % 26, 0, kCountries[i % 26]), nullptr);
        }
      }
      grid_.Refresh();
    });
  }
  int Content() {
    int c = 0;
    h().OnUi([&] { c = grid_.ContentHeight(); });
    return c;
  }
  int Offset() {
    int o = 0;
    h().OnUi([&] { o = grid_.ScrollOffset(); });
    return o;
  }
  void FlingToEnd() {
    for (int i = 0; i < 4; ++i) {
      h().Drag({{240, 650}, {240, 450}, {240, 250}}, 100);
      h().Advance(3000);
    }
  }

  CNotifyLog parent_;
  CZorvTesra_IconList grid_;
};

TEST_F(IconGridTest, ContentHeight) {
  struct Row {
    int style, count, content;
  } rows[] = {
      {0, 7, 630},    // three rows of 190 and the margin
      {0, 1, 497},    // never shorter than the view
      {1, 26, 7 * 148 + 60},
      {1, 1000, 250 * 148 + 60},  // far taller than any buffer of it
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "style " << row.style << ", " << row.count << " icons");
    Fill(row.style, row.count);
    EXPECT_EQ(Content(), row.content);
    h().OnUi([&] { grid_.DestroyWindow(); });
  }
}

TEST_F(IconGridTest, WhatTheParentHears) {
  Fill(0, 15);
  struct Row {
    const char* what;
    std::function<void()> act;
    Log heard;
    int selected;
  } rows[] = {
      {"the first picture", [this] { h().Tap(100, 294); }, {"icon 0"}, 1},
      {"a caption under a picture", [this] { h().Tap(240, 390); }, {}, 1},
      {"between the pictures", [this] { h().Tap(170, 294); }, {}, 1},
      {"the third picture of the second row", [this] { h().Tap(380, 480); }, {"icon 5"}, 6},
      {"up 10 px from where it went down is a tap", [this] { h().Drag({{100, 300}, {100, 290}}, 100); },
       {"icon 0"}, 1},
      {"11 px is a drag", [this] { h().Drag({{240, 300}, {240, 289}}, 100); }, {}, 1},
      {"a long press", [this] { h().LongPress(240, 294); }, {}, 1},
      {"while busy", [this] {
         h().OnUi([] { g_bBusy = 1; });
         h().Tap(240, 294);
         h().OnUi([] { g_bBusy = 0; });
       }, {}, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    h().Advance(2000);  // any bounce of the step before is over
    parent_.log.clear();
    row.act();
    h().RunUntilIdle();
    EXPECT_EQ(parent_.log, row.heard);
    h().OnUi([&] { EXPECT_EQ(grid_.Selected(), row.selected); });
  }
}

TEST_F(IconGridTest, SportPicturesLooks) {
  Fill(0, 15);
  h().Tap(240, 294);
  ExpectScreen("icon_grid_sports_top");
  FlingToEnd();
  EXPECT_EQ(Offset(), Content() - 497);
  ExpectScreen("icon_grid_sports_end");
}

TEST_F(IconGridTest, FlagsLooks) {
  Fill(1, 26);
  h().Tap(78 + 108, 208 + 52);
  ExpectScreen("icon_grid_flags_top");
  FlingToEnd();
  EXPECT_EQ(Offset(), Content() - 497);
  ExpectScreen("icon_grid_flags_end");
}

// Captions wider than their cell wrap at the break opportunities within it; one longer than the
// caption band ends with an ellipsis on its last whole line; a word a little wider than the cell
// ("Mountaineering") draws its caption smaller instead of being broken, and a word wider than the
// cell even then is broken at its edge, never cut on both sides.
TEST_F(IconGridTest, LongCaptionsStayInTheirCells) {
  std::u16string longest;
  while (longest.size() < 254) longest += u"Nordic Combined Individual Gundersen ";
  longest.resize(254);
  h().OnUi([&] {
    ASSERT_TRUE(grid_.Create(CRect(14, 156, 467, 653), &parent_, 0));
    grid_.SetStyle(0);
    const std::u16string captions[] = {longest, u"Cross-Country Skiing", u"Snowboardcrossqualification",
                                       u"\uC2A4\uD53C\uB4DC\uC2A4\uCF00\uC774\uD305\uACBD\uAE30",
                                       u"Ski Mountaineering"};
    int i = 0;
    for (const std::u16string& caption : captions) {
      ASSERT_NE(grid_.AddItem(0, 30000 + i, 30100 + i, caption.c_str()), nullptr);
      ++i;
    }
    grid_.Refresh();
  });
  ExpectScreen("icon_grid_long_captions");
}

// 250 rows of flags: dragged to the end, the last row shows, and a tap on the last flag selects
// it and reports it.
TEST_F(IconGridTest, AThousandIcons) {
  Fill(1, 1000);
  const int end = 250 * 148 + 60 - 497;
  for (int i = 0; i < 200 && Offset() < end; ++i) {
    h().Drag({{240, 650}, {240, 250}}, 60);
    h().Advance(3000);
  }
  EXPECT_EQ(Offset(), end);
  ExpectScreen("icon_grid_thousand_end");
  parent_.log.clear();
  // The last flag: row 249, column 3, at content (352, 28 + 249 * 148).
  h().Tap(14 + 352 + 36, 208 + 28 + 249 * 148 - end + 24);
  EXPECT_EQ(parent_.log, Log{"icon 999"});
  h().OnUi([&] { EXPECT_EQ(grid_.Selected(), 1000); });
}

}  // namespace
