// What every scrolling view gets from its one base, shown on each kind: while a request is under
// way the pen is ignored, pen moves of a drag begun before included, so the content stays where
// it stood.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CCMDetailCtrl.h"
#include "CCMListCtrl.h"
#include "CZorvTesra_IconList.h"
#include "CZorvTesra_SummaryContent.h"
#include "ui_test.h"

namespace {

// The view sits 100 px below the top of a parent placed at y 52, so the press at (240, 600) lands
// inside it.
constexpr RECT kViewRect{0, 100, 480, 700};  // in a full-screen parent: screen y 152 to 752
constexpr int kX = 240, kPressY = 600;

// A results table wider and longer than the view, as its page record holds it.
struct Table {
  // The header and rows lists hold pointers into these strings, so the Table must outlive any pane
  // given them; the pointers are taken only after all 50 strings are in place.
  std::vector<std::u16string> texts;
  CPtrList header, rows;
  Table() {
    texts.reserve(50);
    for (int j = 0; j < 12; ++j) texts.push_back(u"Column heading " + std::u16string(1, static_cast<char16_t>(u'A' + j)));
    for (int r = 0; r < 38; ++r) texts.push_back(u"Competitor;NOR;1:02:33.4;+12.5;Final;Heat;Lane 4;Q;");
    for (int j = 0; j < 12; ++j) header.AddTail(texts[j].data());
    // The 38 data rows follow the 12 headings, starting at index 12.
    for (size_t r = 12; r < texts.size(); ++r) rows.AddTail(texts[r].data());
  }
};

class ScrollingViewTest : public UiTest {
 protected:
  void SetUp() override {
    StartUi([this] { ASSERT_TRUE(parent_.Make(CRect(0, 52, 480, 800))); });
  }
  void TearDown() override {
    UiTest::TearDown();
    // The view is deleted only after the base teardown has run.
    view_.reset();
  }

  CNotifyLog parent_;
  std::unique_ptr<CWnd> view_;
};

TEST_F(ScrollingViewTest, PenMovesWhileBusyLeaveTheContentWhereItStood) {
  Table table;
  struct Row {
    const char* what;
    std::function<CWnd*(CWnd& parent)> make;
    std::function<POINT(CWnd& view)> offset;
  } rows[] = {
      {"list",
       [](CWnd& parent) {
         auto* list = new CCMListCtrl();
         list->Init();
         list->SetRowHeight(72);
         list->SetWidth(480);
         // Forty rows of 72 px (2880 px) are far taller than the 600 px view, so a drag can
         // scroll.
         for (int r = 0; r < 40; ++r) list->AddItem(0, r, 0, 10, u"Row", RGB(255, 255, 255), nullptr, 0, 0, 0);
         EXPECT_TRUE(list->Create(kViewRect, &parent, 3));
         return list;
       },
       [](CWnd& v) { return POINT{0, static_cast<CCMListCtrl&>(v).GetScrollOffset()}; }},
      {"icon grid",
       [](CWnd& parent) {
         auto* grid = new CZorvTesra_IconList();
         EXPECT_TRUE(grid->Create(kViewRect, &parent, 0));
         grid->SetStyle(0);
         for (int i = 0; i < 30; ++i) grid->AddItem(0, 30000 + i % 15, 30100 + i % 15, u"Sport");
         grid->Refresh();
         return grid;
       },
       [](CWnd& v) { return POINT{0, static_cast<CZorvTesra_IconList&>(v).ScrollOffset()}; }},
      {"detail view",
       [](CWnd& parent) {
         auto* detail = new CCMDetailCtrl();
         detail->SetContentWidth(480);
         for (int i = 0; i < 60; ++i) detail->AddTextItem(0, 14, u"A paragraph of the article.");
         EXPECT_TRUE(detail->Create(kViewRect, &parent, 0));
         return detail;
       },
       [](CWnd& v) { return POINT{0, static_cast<CCMDetailCtrl&>(v).ScrollOffset()}; }},
      {"results table",
       [&table](CWnd& parent) {
         auto* pane = new CZorvTesra_SummaryContent();
         pane->SetTable(table.header, table.rows, u"");
         EXPECT_TRUE(pane->Create(kViewRect, &parent, 0));
         return pane;
       },
       [](CWnd& v) {
         auto& pane = static_cast<CZorvTesra_SummaryContent&>(v);
         return POINT{pane.OffsetX(), pane.OffsetY()};
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // The view made here is owned by view_; the previous one, whose window was destroyed at the
    // end of its pass, is deleted by the reset.
    h().OnUi([&] { view_.reset(row.make(parent_)); });
    auto offset = [&] {
      POINT at{};
      h().OnUi([&] { at = row.offset(*view_); });
      return at;
    };
    h().PenDown(kX, kPressY);
    // A 20 px move up and left starts a drag, and dragged.y must then be above 0.
    h().PenMove(kX - 20, kPressY - 20);  // a drag, not a hold
    const POINT dragged = offset();
    EXPECT_GT(dragged.y, 0);
    h().OnUi([] { g_bBusy = 1; });
    // This move goes another 130 px left and 280 px up, so both offsets are compared; sideways
    // moves matter for the wide results table.
    h().PenMove(kX - 150, kPressY - 300);
    const POINT whileBusy = offset();
    EXPECT_EQ(whileBusy.x, dragged.x);
    EXPECT_EQ(whileBusy.y, dragged.y);
    // Busy is cleared before the pen-up, so the drag ends the usual way.
    h().OnUi([] { g_bBusy = 0; });
    h().PenUp(kX - 20, kPressY - 20);
    // Three seconds let any fling from the pen-up finish before the window is destroyed.
    h().Advance(3000);
    h().OnUi([&] { view_->DestroyWindow(); });
  }
}

}  // namespace
