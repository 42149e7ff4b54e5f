// The calendar screen: its two layouts, which month and days it shows for the dates of a page,
// what a tap on a day asks for, and where its sub-title starts to flow.
#include "CZorvTesra_CalendarDlg.h"
#include "screen_test.h"

namespace {

std::string Str(const RECT& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + ")";
}

PalHarnessOptions OnFebruary14() {
  PalHarnessOptions options;
  options.localDate = 20100214;
  return options;
}

class CalendarTest : public ScreenTest<CZorvTesra_CalendarDlg> {
 protected:
  CalendarTest() : ScreenTest(u"CZorvTesra_CalendarDlg") {}

  // "month|days" as the screen handed them to the month grid.
  std::string Shown() {
    std::string shown;
    h().OnUi([&] { shown = std::to_string(screen().CurrentMonth()) + "|" + WStrToUtf8(screen().DayList()); });
    return shown;
  }
  // Taps day d of the grid as it is laid out.
  void TapDay(int day) {
    RECT cell{};
    HWND hwnd = h().Find(u"WV_CALENDAR");
    h().OnUi([&] {
      auto* calendar = dynamic_cast<CWVCalendar*>(CWnd::FromHandlePermanent(hwnd));
      if (calendar) cell = calendar->DayRect(day);
    });
    const RECT at = ChildRect(u"WV_CALENDAR");
    TapAt(at.left + (cell.left + cell.right) / 2, at.top + (cell.top + cell.bottom) / 2);
    h().Advance(100);
  }
};

TEST_F(CalendarTest, LayoutsWithAndWithoutSubTitle) {
  const struct {
    const char* page;
    const char* combo;  // "(0,0)-(0,0)": no combo box
    const char* calendar;
    const char* flow;
    const char* reference;  // null: no screenshot
  } rows[] = {
      {"sc-009-sport-calendar", "(14,166)-(466,226)", "(28,291)-(452,571)", "(0,0)-(0,0)", "calendar_subtitle"},
      {"sc-001-calendar", "(14,96)-(466,156)", "(28,256)-(452,536)", "(0,0)-(0,0)", "calendar_no_subtitle"},
      {"sc-015-country-calendar-no-combo", "(0,0)-(0,0)", "(28,291)-(452,571)", "(0,0)-(0,0)", nullptr},
      {"sc-015-country-calendar-flowing", "(14,166)-(466,226)", "(28,291)-(452,571)", "(34,96)-(446,156)",
       "calendar_flowing"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.page);
    Show(row.page, {}, OnFebruary14());
    EXPECT_EQ(Str(ChildRect(u"KW_COMBO_BOX", false)), row.combo);
    EXPECT_EQ(Str(ChildRect(u"WV_CALENDAR")), row.calendar);
    EXPECT_EQ(Str(ChildRect(u"WE_FLOW_TEXT")), row.flow);
    if (row.reference) ExpectScreen(row.reference);
  }
}

TEST_F(CalendarTest, TheLatestMonthWithItsWellFormedDays) {
  const struct {
    const char* page;
    const char* shown;
  } rows[] = {
      {"sc-001-calendar", "201002|13|14|15|16|17|18|19|20|21|22|23|24|25|26|27|28|"},
      {"sc-009-sport-calendar-two-months", "201003|1|"},
      {"sc-009-sport-calendar-malformed", "201002|18|"},
      {"sc-015-country-calendar-no-dates", "201002|"},  // no dated entry: this month, no day marked
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.page);
    Show(row.page, {}, OnFebruary14());
    EXPECT_EQ(Shown(), row.shown);
    if (std::string(row.page) == "sc-015-country-calendar-no-dates") ExpectScreen("calendar_no_dates");
  }
}

// A day listed twice answers with its first entry; a day without events and a combo choice.
TEST_F(CalendarTest, TapsAskForTheDaysPage) {
  Show("sc-009-sport-calendar", [] {
    auto* second = static_cast<PageListItem*>(CalendarInfoData.list.items.GetAt(CalendarInfoData.list.items.FindIndex(2)));
    CopyField(second->param, u"aid=A_SC_010&second=1");
  }, OnFebruary14());
  TapDay(14);
  TapDay(13);
  TapDay(15);
  h().OnUi([&] { screen().SendMessage(WM_ZT_COMBOSELECT, 0, 1000); });
  EXPECT_EQ(main_.log, (Log{"request aid=A_SC_010&sport=BT&ev=1&date=20100214",
                            "request aid=A_SC_010&sport=BT&ev=1&date=20100213", "request aid=A_SC_009&sport=BT&ev=1"}));
}

// Up to 412 pixels the sub-title is drawn in the band; from 413 it flows.
TEST_F(CalendarTest, TheSubTitleFlowsFrom413Pixels) {
  Show("sc-009-sport-calendar");
  for (int width : {412, 413}) {
    SCOPED_TRACE(width);
    const std::u16string text = TextOfWidth(width);
    ASSERT_FALSE(text.empty());
    Remake([&] { CopyField(CalendarInfoData.subTitle, text); });
    EXPECT_EQ(HasChild(u"WE_FLOW_TEXT"), width == 413);
  }
}

TEST(CalendarDates, OnlyWellFormedDatesCount) {
  const struct {
    const char16_t* text;
    int month, day;  // 0: not a date
  } rows[] = {
      {u"2010-02-12", 201002, 12}, {u"2010/12/31", 201012, 31}, {u"2010-13-01", 0, 0}, {u"2010-00-05", 0, 0},
      {u"2010-02-00", 0, 0},       {u"2010-02-32", 0, 0},       {u"10-2-1", 0, 0},     {u"", 0, 0},
      {u"abcdefghij", 0, 0},       {u"2010-02-2x", 0, 0},       {u"2010-02-210", 0, 0}, {u"-201-02-12", 0, 0},
  };
  for (const auto& row : rows) {
    int32_t month = 0, day = 0;
    const BOOL ok = ParseCalendarDate(row.text, &month, &day);
    EXPECT_EQ(ok ? month : 0, row.month) << WStrToUtf8(row.text);
    EXPECT_EQ(ok ? day : 0, row.day) << WStrToUtf8(row.text);
  }
  EXPECT_EQ(WStrToUtf8(CalendarMonthText(201002)), "Feb. 2010");
  EXPECT_EQ(WStrToUtf8(CalendarMonthText(201012)), "Dec. 2010");
  EXPECT_EQ(WStrToUtf8(CalendarMonthText(0)), "");
}

// However many entries a month has, the day list holds whole pieces within its 254 characters.
TEST(CalendarDates, ADayListOfManyEntriesIsCutBetweenPieces) {
  std::vector<CalendarDayRecord> records;
  for (int i = 0; i < 120; ++i) records.push_back(CalendarDayRecord{201002, 10 + i % 20, {}});
  records.push_back(CalendarDayRecord{201001, 5, {}});
  WCHAR list[255];
  BuildCalendarDayList(records, 201002, list, 255);
  const std::string text = WStrToUtf8(list);
  EXPECT_LE(text.size(), 254u);
  EXPECT_GE(text.size(), 252u);
  EXPECT_EQ(text.back(), '|');
  EXPECT_EQ(text.substr(0, 9), "10|11|12|");
}

}  // namespace
