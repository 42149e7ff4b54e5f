// Today's events: rows of a time and an event, a notice instead of rows, rows and a notice at once,
// the clock button, and a row's request sent before the handler returns.
#include "CZorvTesra_TodayEventListDlg.h"
#include "pal/text_audit.h"
#include "screen_test.h"

namespace {

class TodayTest : public ScreenTest<CZorvTesra_TodayEventListDlg> {
 protected:
  TodayTest() : ScreenTest(u"CZorvTesra_TodayEventListDlg") {}

  // The list's rows as "time/separator picture/event".
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    HWND hwnd = h().Find(u"CMLISTCTRL");
    h().OnUi([&] {
      auto* list = dynamic_cast<CCMListCtrl*>(CWnd::FromHandlePermanent(hwnd));
      for (int i = 0; list != nullptr && i < list->GetRowCount(); ++i) {
        const ListItem* row = list->GetRow(i);
        rows.push_back(WStrToUtf8(row->cells[1].text1) + "/" + std::to_string(row->cells[2].param1) + "/" +
                       WStrToUtf8(row->cells[3].text1));
      }
    });
    return rows;
  }
  void TapClock() {
    TapAt(436, 198);
    h().Advance(100);
  }
};

TEST_F(TodayTest, RowsOfATimeAndAnEvent) {
  Show("to-002-todays-events");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"09:30/23208/Women's 7.5 km Sprint", "11:15/23208/Men's 10 km Sprint",
                                              "/23208/Flower ceremony after the last race"}));
  EXPECT_EQ(ChildRect(u"CMLISTCTRL").top, 226);
  ExpectScreen("today_events");
  // The row's request has arrived when the list click returns.
  size_t heard = 99;
  h().OnUi([&] {
    screen().SendMessage(WM_ZT_LISTCLICK, 1, 0);
    heard = main_.log.size();
  });
  EXPECT_EQ(heard, 1u);
  TapClock();
  EXPECT_EQ(main_.log, (Log{"request aid=A_TO_003&unit=2", "request aid=A_TO_004&sport=BT&time=09"}));
}

// A time text as wide as several rows (a delivery site may send one) leaves the event two fifths
// of the row: the time ends in an ellipsis and no cell starts past the row's end.
TEST_F(TodayTest, ALongTimeLeavesTheEventItsRoom) {
  PalTextAudit audit;
  Show([] {
    DeleteUnitListData();
    AddListItem(UnitListData.list, u"aid=A_TO_003&unit=2", (std::u16string(127, u'9') + u"|Women's 7.5 km Sprint").c_str());
  }, u"A_TO_002");
  CCMListCtrl* list = Child<CCMListCtrl>(u"CMLISTCTRL");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetRowCount(), 1);
  EXPECT_LE(list->GetRow(0)->cells[3].x, 453 - (2 * 453 + 4) / 5);
  EXPECT_GT(list->GetRow(0)->cells[3].x, list->GetRow(0)->cells[2].x);
  for (const PalTextAudit::Finding& f : audit.Take()) ADD_FAILURE() << PalTextAudit::Describe(f);
}

TEST_F(TodayTest, ANoticeWithoutRows) {
  Show("to-002-no-events");
  EXPECT_FALSE(HasChild(u"CMLISTCTRL", false));
  ExpectScreen("today_notice");
}

TEST_F(TodayTest, RowsTogetherWithANoticeShowNeither) {
  Show("to-002-todays-curling-notice");
  EXPECT_FALSE(HasChild(u"CMLISTCTRL", false));
  ExpectScreen("today_rows_and_notice");
  h().OnUi([&] { screen().SendMessage(WM_ZT_LISTCLICK, 0, 0); });
  EXPECT_TRUE(main_.log.empty());
}

// Without a time title the clock still asks for the time-slot page; without its query nothing.
TEST_F(TodayTest, TheClockAsksForTheTimeSlotPage) {
  Show("to-002-todays-speed-skating-no-time");
  TapClock();
  EXPECT_EQ(main_.log, Log{"request aid=A_TO_004&sport=SS&time=09"});
  Remake([] { ClearField(UnitListData.timeParam); });
  TapClock();
  h().OnUi([&] { screen().SendMessage(WM_ZT_BUTTONCLICK, 3001, kButtonClick); });
  EXPECT_EQ(main_.log, Log{"request aid=A_TO_004&sport=SS&time=09"});
}

}  // namespace
