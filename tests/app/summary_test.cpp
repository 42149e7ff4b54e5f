// The summary screen: the article and the table in the content pane, dragging both ways and a
// tap, the sizes a table gets (narrow, without header, wide, huge), and the flowing sub-title.
#include <algorithm>
#include <vector>

#include "CZorvTesra_SummaryDlg.h"
#include "pal/format.h"
#include "screen_test.h"

namespace {

constexpr int kViewWidth = 452, kViewHeight = 427;
constexpr POINT kPaneCentre{14 + 226, 226 + 213};

class SummaryTest : public ScreenTest<CZorvTesra_SummaryDlg> {
 protected:
  SummaryTest() : ScreenTest(u"CZorvTesra_SummaryDlg") {}

  struct Pane {
    int mode, width, height, x, y;
  };
  Pane State() {
    Pane p{};
    h().OnUi([&] {
      const CZorvTesra_SummaryContent& c = screen().Content();
      p = Pane{c.GetMode(), c.ContentWidth(), c.ContentHeight(), c.OffsetX(), c.OffsetY()};
    });
    return p;
  }
  // Drags the pane by (dx, dy) in strokes of at most 200 pixels each way from its centre, each
  // over 400 ms, and lets any flick run out.
  void DragPane(int dx, int dy) {
    while (dx != 0 || dy != 0) {
      const int sx = std::clamp(dx, -200, 200), sy = std::clamp(dy, -200, 200);
      const int x = kPaneCentre.x, y = kTop + kPaneCentre.y;
      h().Drag({{x, y}, {x + sx / 2, y + sy / 2}, {x + sx, y + sy}}, 400);
      h().Advance(3000);
      dx -= sx;
      dy -= sy;
    }
  }
  // Moves the pane by exactly (dx, dy): strokes that hold still before the pen lifts, so nothing
  // flicks on.
  void MovePane(int dx, int dy) {
    while (dx != 0 || dy != 0) {
      const int sx = std::clamp(dx, -200, 200), sy = std::clamp(dy, -200, 200);
      const int x = kPaneCentre.x, y = kTop + kPaneCentre.y;
      h().Drag({{x, y}, {x + sx / 2, y + sy / 2}, {x + sx, y + sy}, {x + sx, y + sy}, {x + sx, y + sy}}, 800);
      h().Advance(3000);
      dx -= sx;
      dy -= sy;
    }
  }
  // The pane's pixels as presented, row by row.
  std::vector<uint32_t> PanePixels() {
    std::vector<uint32_t> pixels;
    const int left = kPaneCentre.x - kViewWidth / 2, top = kTop + kPaneCentre.y - kViewHeight / 2;
    for (int y = top; y < top + kViewHeight; ++y)
      pixels.insert(pixels.end(), h().Screen() + y * h().ScreenWidth() + left,
                    h().Screen() + y * h().ScreenWidth() + left + kViewWidth);
    return pixels;
  }
};

TEST_F(SummaryTest, AnArticleScrollsDownOnly) {
  Show("to-003-summary");
  Pane p = State();
  EXPECT_EQ(p.mode, 0);
  EXPECT_EQ(p.width, kViewWidth);
  EXPECT_EQ(p.height, 720);
  ExpectScreen("summary_article");
  DragPane(-150, -150);
  p = State();
  EXPECT_EQ(p.x, 0);
  EXPECT_GT(p.y, 0);
  EXPECT_LE(p.y, 720 - kViewHeight);
  DragPane(0, -2000);
  EXPECT_EQ(State().y, 720 - kViewHeight);
  EXPECT_TRUE(main_.log.empty());
}

// A field wider than its line wraps from the top of its block.
TEST_F(SummaryTest, AWideFieldWraps) {
  Show("sc-011-summary-wrapped");
  DragPane(0, -400);
  EXPECT_EQ(State().y, 720 - kViewHeight);
  ExpectScreen("summary_article_wrapped");
}

TEST_F(SummaryTest, ATableDraggedToItsFarEndAndATapThatMovesNothing) {
  Show("sc-006-result-table");
  Pane p = State();
  EXPECT_EQ(p.mode, 1);
  EXPECT_GT(p.width, kViewWidth);
  EXPECT_EQ(p.height, 120 + 60 + 60 * 7);
  ExpectScreen("summary_table_start");
  DragPane(-3000, -3000);
  p = State();
  EXPECT_EQ(p.x, p.width - kViewWidth);
  EXPECT_EQ(p.y, p.height - kViewHeight);
  ExpectScreen("summary_table_end");
  // A tap moves nothing; a wobble under 11 pixels both ways follows the pen and does not fling.
  h().Tap(200, 500);
  h().Advance(3000);
  Pane after = State();
  EXPECT_EQ(after.x, p.x);
  EXPECT_EQ(after.y, p.y);
  h().Drag({{200, 500}, {208, 508}}, 100);
  h().Advance(3000);
  after = State();
  EXPECT_EQ(after.x, p.x - 8);
  EXPECT_EQ(after.y, p.y - 8);
  DragPane(3000, 3000);
  EXPECT_EQ(State().x, 0);
  EXPECT_EQ(State().y, 0);
  EXPECT_TRUE(main_.log.empty());
}

// A table is drawn round the pane: wherever the pane stops, it shows the same pixels whether the
// drawing round it was made on the way there or afresh on the way back from the far end.
TEST_F(SummaryTest, ATableLooksTheSameWhicheverWayThePaneCameThere) {
  Show("to-003-split-times", [] {
    for (int i = 0; i < 40; ++i)
      SportsInfoData.rows.AddTail(NewHeapText(FormatWStr(u"%d;Runner %d;%d:%02d", i + 1, i + 1, i, i).c_str()));
  });
  for (const POINT stop : {POINT{-300, -200}, POINT{-1400, -700}, POINT{-2600, -1500}}) {
    MovePane(stop.x, stop.y);
    const Pane there = State();
    const std::vector<uint32_t> onTheWay = PanePixels();
    DragPane(-5000, -5000);
    const Pane end = State();
    MovePane(end.x - there.x, end.y - there.y);
    ASSERT_EQ(State().x, there.x);
    ASSERT_EQ(State().y, there.y);
    EXPECT_TRUE(PanePixels() == onTheWay) << "at " << there.x << "," << there.y;
    DragPane(5000, 5000);
  }
}

// A table narrower than the pane shares the spare width, the remainder going to the last column.
TEST_F(SummaryTest, ANarrowTableFillsThePane) {
  Show("sc-006-result-narrow");
  int first = 0, second = 0;
  h().OnUi([&] {
    first = screen().Content().ColumnWidth(0);
    second = screen().Content().ColumnWidth(1);
  });
  EXPECT_EQ(first + second, kViewWidth);
  EXPECT_GT(first, kViewWidth / 4);
  EXPECT_EQ(State().width, kViewWidth);
}

// Only rows with as many cells as the header widen its columns.
TEST_F(SummaryTest, AShortRowWidensNoColumn) {
  Show("sc-006-result-narrow", [] {
    SportsInfoData.rows.AddTail(NewHeapText(u"Disqualified for a missed penalty loop in the second shooting;"));
  });
  int first = 0, second = 0;
  h().OnUi([&] {
    first = screen().Content().ColumnWidth(0);
    second = screen().Content().ColumnWidth(1);
  });
  EXPECT_EQ(first + second, kViewWidth) << "still narrower than the pane";
}

// Rows without a header still show: the longest row gives the columns and their widths come
// from the rows (here wider than the pane, for the longest name).
TEST_F(SummaryTest, RowsWithoutAHeader) {
  Show("sc-006-result-no-header");
  const Pane p = State();
  EXPECT_EQ(p.height, kViewHeight);
  int widths[4] = {};
  h().OnUi([&] {
    for (int j = 0; j < 4; ++j) widths[j] = screen().Content().ColumnWidth(j);
  });
  EXPECT_GT(widths[0], 0);
  EXPECT_GT(widths[1], widths[0]) << "the names are the widest cells";
  EXPECT_GT(widths[2], 0);
  EXPECT_EQ(widths[0] + widths[1] + widths[2], p.width);
  EXPECT_GT(p.width, kViewWidth);
  EXPECT_EQ(widths[3], 0);
  ExpectScreen("summary_no_header");
}

// 150 columns: the first 100 take part, and the pane pans to the last of them.
TEST_F(SummaryTest, OnlyTheFirstHundredColumnsTakePart) {
  Show("to-003-split-times");
  size_t header = 0, cells = 0;
  h().OnUi([&] {
    header = screen().Content().HeaderCell(99).empty() ? 0 : 100;
    header += screen().Content().HeaderCell(100).empty() ? 0 : 1;
    cells = screen().Content().Row(0).size();
  });
  EXPECT_EQ(header, 100u);
  EXPECT_EQ(cells, 100u);
  long long columns = 0;
  h().OnUi([&] {
    for (int j = 0; j < 100; ++j) columns += screen().Content().ColumnWidth(j);
  });
  const int width = State().width;
  EXPECT_EQ(width, columns);
  EXPECT_GT(width, 4096);
  DragPane(-(width + 400), 0);
  EXPECT_EQ(State().x, width - kViewWidth);
  ExpectScreen("summary_last_column");
  // The closing box under the table ends in its own thin frame at the pane's right edge, its
  // inside running right up to it: stretching the whole framed picture across the wide table
  // made each of the frame's columns a bar.
  constexpr int kBoxRow = 580;
  EXPECT_EQ(h().Pixel(463, kBoxRow), h().Pixel(300, kBoxRow));
  EXPECT_NE(h().Pixel(465, kBoxRow), h().Pixel(300, kBoxRow)) << "the frame";
}

// 20000 more rows: the whole table takes part, drawn round the pane, and the pane scrolls on it.
TEST_F(SummaryTest, AHugeTableScrollsWithinItsDrawing) {
  Show("sc-006-result-table", [] {
    for (int i = 0; i < 20000; ++i) SportsInfoData.rows.AddTail(NewHeapText(u"9;NOR;"));
  });
  const Pane p = State();
  EXPECT_GT(p.height, 20000 * 60);
  DragPane(0, -3000);
  EXPECT_GT(State().y, 0);
  EXPECT_LE(State().y, p.height - kViewHeight);
}

// An article of a notice alone is shorter than the pane: it does not move.
TEST_F(SummaryTest, ANoticeArticleStaysPut) {
  Show("to-003-summary", [] {
    for (WCHAR* field : {SportsInfoData.discipline, SportsInfoData.event, SportsInfoData.unit, SportsInfoData.venue})
      field[0] = 0;
    SportsInfoData.date[0] = 0;
    SportsInfoData.status[0] = 0;
    CopyField(SportsInfoData.notice.text, u"The summary follows after the race.");
  });
  EXPECT_EQ(State().height, 424);
  DragPane(-200, -200);
  EXPECT_EQ(State().x, 0);
  EXPECT_EQ(State().y, 0);
  ExpectScreen("summary_notice");
}

// Up to 412 pixels the sub-title is drawn in the band; from 413 it flows.
TEST_F(SummaryTest, TheSubTitleFlowsFrom413Pixels) {
  Show("to-003-summary");
  for (int width : {412, 413}) {
    SCOPED_TRACE(width);
    const std::u16string text = TextOfWidth(width);
    ASSERT_FALSE(text.empty());
    Remake([&] { CopyField(SportsInfoData.subTitle, text); });
    EXPECT_EQ(HasChild(u"WE_FLOW_TEXT"), width == 413);
  }
}

}  // namespace
