// The schedule's event and unit lists: where combo box, list and sub-title go with and without a
// sub-title, the rows of a unit list, what a tap asks for, and the width at which a sub-title
// starts to flow.
#include "CZorvTesra_ScheduleEventListDlg.h"
#include "CZorvTesra_ScheduleUnitListDlg.h"
#include "screen_test.h"

namespace {

struct Layout {
  const char* page;
  RECT combo;  // empty: no combo box shown
  int listTop;
  RECT flow;   // empty: the sub-title does not flow
};

std::string Str(const RECT& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + ")";
}

template <class Screen>
class ListScreenTest : public ScreenTest<Screen> {
 protected:
  using ScreenTest<Screen>::ScreenTest;
  using ScreenTest<Screen>::h;

  // The list control's rows as "cell texts" joined by '/' per row (cells 0..3).
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    HWND hwnd = h().Find(u"CMLISTCTRL");
    h().OnUi([&] {
      auto* list = dynamic_cast<CCMListCtrl*>(CWnd::FromHandlePermanent(hwnd));
      for (int i = 0; list != nullptr && i < list->GetRowCount(); ++i) {
        const ListItem* row = list->GetRow(i);
        std::string line;
        for (int c = 0; c < 4; ++c) line += (c ? "/" : "") + WStrToUtf8(row->cells[c].text1);
        rows.push_back(line);
      }
    });
    return rows;
  }

  void ExpectLayout(const Layout& want) {
    SCOPED_TRACE(want.page);
    EXPECT_EQ(Str(this->ChildRect(u"KW_COMBO_BOX")), Str(want.combo));
    EXPECT_EQ(this->ChildRect(u"CMLISTCTRL").top, want.listTop);
    EXPECT_EQ(Str(this->ChildRect(u"WE_FLOW_TEXT")), Str(want.flow));
  }
};

class EventListTest : public ListScreenTest<CZorvTesra_ScheduleEventListDlg> {
 protected:
  EventListTest() : ListScreenTest("CZorvTesra_ScheduleEventListDlg") {}
};
class UnitListTest : public ListScreenTest<CZorvTesra_ScheduleUnitListDlg> {
 protected:
  UnitListTest() : ListScreenTest("CZorvTesra_ScheduleUnitListDlg") {}
};

TEST_F(EventListTest, WithSubTitleAndCombo) {
  Show("sc-004-day-events");
  ExpectLayout({"sc-004-day-events", {14, 156, 466, 216}, 226, {}});
  ExpectScreen("schedule_events");
  // A row and the combo box ask for their pages; another control's choice is refused.
  TapScreen(240, 226 + 72 + 36);
  h().Advance(100);
  LRESULT other = 0;
  h().OnUi([&] { other = screen().SendMessage(WM_ZT_COMBOSELECT, 0, 1100); });
  EXPECT_EQ(other, -1);
  h().OnUi([&] { screen().SendMessage(WM_ZT_COMBOSELECT, 0, 1000); });
  EXPECT_EQ(main_.log, (Log{"request aid=A_SC_005&date=20100213&sport=BT&ev=2",
                            "request aid=A_SC_004&date=20100213&sport=BT"}));
}

TEST_F(EventListTest, WithoutSubTitleTheComboTakesTheBand) {
  Show("sc-004-day-events-no-subtitle");
  ExpectLayout({"sc-004-day-events-no-subtitle", {14, 96, 466, 156}, 166, {}});
  ExpectScreen("schedule_events_no_subtitle");
}

TEST_F(EventListTest, WithoutComboTheListKeepsItsPlace) {
  Show("sc-008-sport-events");
  ExpectLayout({"sc-008-sport-events", {}, 226, {}});
  EXPECT_TRUE(HasChild(u"KW_COMBO_BOX", false)) << "made, and hidden";
}

TEST_F(UnitListTest, AWideSubTitleFlowsOverTheBand) {
  Show("sc-005-units");
  ExpectLayout({"sc-005-units", {14, 166, 466, 226}, 226, {34, 96, 446, 156}});
  EXPECT_EQ(Rows(), (std::vector<std::string>{"09:30/Final//", "10:45/Flower ceremony//",
                                              "19:00/Medal ceremony, Lorvane Medals Plaza//"}));
  ExpectScreen("schedule_units_flowing");
  TapScreen(240, 226 + 2 * 72 + 36);
  h().Advance(100);
  EXPECT_EQ(main_.log, Log{"request aid=A_SC_006&unit=3"});
}

// Each row starts empty: a text without "|" has no time, even right after one that had.
TEST_F(UnitListTest, TextsWithoutABarAreAllUnit) {
  Show("sc-005-units-no-bar");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"11:15/Final//", "/Flower ceremony after the race//",
                                              "19:00/Medal ceremony//", "/Press conference//"}));
  ExpectScreen("schedule_units_no_bar");
}

TEST_F(UnitListTest, WithoutSubTitleTheComboSitsBelowTheBand) {
  Show("sc-010-units-no-subtitle");
  ExpectLayout({"sc-010-units-no-subtitle", {14, 106, 466, 166}, 166, {}});
}

// Up to 412 pixels the sub-title is drawn in the band; from 413 it flows.
TEST_F(UnitListTest, TheSubTitleFlowsFrom413Pixels) {
  Show("sc-010-units-no-subtitle");
  for (int width : {412, 413}) {
    SCOPED_TRACE(width);
    const std::u16string text = TextOfWidth(width);
    ASSERT_FALSE(text.empty());
    Remake([&] { CopyField(UnitListData.subTitle, text); });
    EXPECT_EQ(HasChild(u"WE_FLOW_TEXT"), width == 413);
  }
}

// The item text split at its first "|"; a time longer than its 15 characters is cut.
TEST(ScheduleUnitRows, SplitAtTheFirstBarAndCutToTheFields) {
  const struct {
    const char16_t* text;
    const char* time;
    const char* unit;
  } rows[] = {
      {u"09:30|Final", "09:30", "Final"},
      {u"Final", "", "Final"},
      {u"09:30|", "09:30", ""},
      {u"|Final|B", "", "Final|B"},
      {u"", "", ""},
      {u"2010-02-13 09:30 CET|Final", "2010-02-13 09:3", "Final"},
  };
  for (const auto& row : rows) {
    ScheduleUnitRecord record{};
    CScreenFrame::SplitTimeText(row.text, record.time, 16, record.unit, 128);
    EXPECT_EQ(WStrToUtf8(record.time), row.time) << WStrToUtf8(row.text);
    EXPECT_EQ(WStrToUtf8(record.unit), row.unit) << WStrToUtf8(row.text);
  }
}

}  // namespace
