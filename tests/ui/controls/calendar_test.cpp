// The month calendar: how a month is laid out, which days an event text marks, what a tap tells
// the parent, how it looks, and that months and event texts from the server cannot hurt it.
#include <climits>
#include <functional>
#include <string>

#include "CWVCalendar.h"
#include "ui_test.h"

namespace {

TEST(CalendarLayout, WeekdayOfTheFirstRowsAndRowHeight) {
  struct Row {
    int32_t month;
    int firstWeekday, days, rows, rowHeight;
  } rows[] = {
      {201002, 1, 28, 5, 53},  // starts on a Monday
      {201005, 6, 31, 6, 44},  // Saturday: the sixth row is needed
      {201502, 0, 28, 4, 67},  // Sunday: exactly four rows
      {210002, 1, 29, 5, 53},  // every fourth year is a leap year, 2100 included
      {201104, 5, 30, 5, 53},  // 30 days from a Friday fill five rows, no empty sixth
      {201012, 3, 31, 5, 53},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.month);
    const CalendarMonth m = LayoutCalendarMonth(row.month);
    EXPECT_EQ(m.firstWeekday, row.firstWeekday);
    EXPECT_EQ(m.days, row.days);
    EXPECT_EQ(m.rows, row.rows);
    EXPECT_EQ(m.rowHeight, row.rowHeight);
  }
}

TEST(CalendarLayout, MonthsThatDoNotExistHaveNoDays) {
  for (int32_t month : {201013, 201000, 0, -1, -201002, 999912 + 100, INT_MAX, INT_MIN}) {
    SCOPED_TRACE(month);
    EXPECT_EQ(LayoutCalendarMonth(month).days, 0);
    EXPECT_EQ(LayoutCalendarMonth(month).rows, 0);
  }
  EXPECT_EQ(LayoutCalendarMonth(999912).days, 31);
  EXPECT_EQ(LayoutCalendarMonth(101).days, 31);
}

std::string MarkedDays(const std::u16string& text) {
  int32_t flags[kCalendarMaxDays] = {};
  ParseEventDays(text.c_str(), flags);
  std::string days;
  for (int d = 1; d <= kCalendarMaxDays; ++d) {
    if (flags[d - 1]) days += (days.empty() ? "" : " ") + std::to_string(d);
  }
  return days;
}

TEST(CalendarEventDays, WhichDaysATextMarks) {
  const std::u16string thousandsOfDigits = std::u16string(9999, u'9') + u"|5";
  const std::u16string leadingZeros = std::u16string(126, u'0') + u"7|" + std::u16string(127, u'0') + u"8";
  std::u16string manyPieces;
  for (int i = 0; i < 100000; ++i) manyPieces += (i % 2 ? u"x|" : u"40|");
  manyPieces += u"12";
  struct Row {
    std::u16string text;
    std::string days;
  } rows[] = {
      {u"3|14|27", "3 14 27"},
      {u"3||x|40|7", "3 7"},
      {u"0|-3|31|32|1", "1 31"},
      {u" 4|+5|6x|x6", "4 5 6"},
      {u"", ""},
      {u"99999999999999999999999999|2", "2"},  // too large for any integer, not a wrap to a day
      {thousandsOfDigits, "5"},
      {leadingZeros, "7"},  // only the first 127 characters of a piece count
      {manyPieces, "12"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.days);
    EXPECT_EQ(MarkedDays(row.text), row.days);
  }
  int32_t flags[kCalendarMaxDays] = {};
  ParseEventDays(nullptr, flags);  // nothing to read, nothing marked
}

// The calendar where the calendar screen puts it: (28, 291) of a full-screen parent, today pinned
// to 14 February 2010.
class CalendarTest : public UiTest {
 protected:
  void SetUp() override {
    PalHarnessOptions options;
    options.localDate = 20100214;
    StartUi(
        [this] {
          ASSERT_TRUE(parent_.Make(CRect(0, 52, 480, 800)));
          ASSERT_TRUE(calendar_.Create(CRect(28, 291, 452, 571), &parent_, 0));
          calendar_.SetMonth(201002, u"3|14|27");
        },
        options);
  }
  // The middle of day d's cell on the screen.
  POINT DayPoint(int day) {
    RECT r{};
    h().OnUi([&] { r = calendar_.DayRect(day); });
    return POINT{28 + (r.left + r.right) / 2, 52 + 291 + (r.top + r.bottom) / 2};
  }

  CNotifyLog parent_;
  CWVCalendar calendar_;
};

TEST_F(CalendarTest, CellsOfFebruary2010) {
  h().OnUi([&] {
    EXPECT_EQ(calendar_.DaysInMonth(), 28);
    const RECT first = calendar_.DayRect(1);
    EXPECT_EQ(first.left, 62);
    EXPECT_EQ(first.top, 12);
    EXPECT_EQ(first.right, 121);
    EXPECT_EQ(first.bottom, 65);
    const RECT last = calendar_.DayRect(28);  // a Sunday, first column of the fifth row
    EXPECT_EQ(last.left, 3);
    EXPECT_EQ(last.top, 12 + 4 * 53);
    const RECT none = calendar_.DayRect(29);
    EXPECT_EQ(none.right - none.left, 0);
  });
}

TEST_F(CalendarTest, TapsAndWhatTheParentHears) {
  struct Row {
    const char* what;
    std::function<void()> act;
    Log heard;
  } rows[] = {
      {"event day", [this] { POINT p = DayPoint(14); h().Tap(p.x, p.y); }, {"timeslot 14 201002"}},
      {"day without events", [this] { POINT p = DayPoint(5); h().Tap(p.x, p.y); }, {}},
      {"down on an event day, up on the next",
       [this] { POINT a = DayPoint(3), b = DayPoint(4); h().Drag({a, b}, 100); }, {}},
      {"down beside the grid, up on an event day",
       [this] { POINT b = DayPoint(27); h().Drag({{440, 360}, b}, 100); }, {}},
      {"while busy", [this] {
         h().OnUi([] { g_bBusy = 1; });
         POINT p = DayPoint(27);
         h().Tap(p.x, p.y);
         h().OnUi([] { g_bBusy = 0; });
       }, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    parent_.log.clear();
    row.act();
    EXPECT_EQ(parent_.log, row.heard);
  }
}

TEST_F(CalendarTest, Looks) {
  ExpectScreen("calendar_february_2010");  // today's marker on the 14th
  POINT p = DayPoint(27);
  h().PenDown(p.x, p.y);
  ExpectScreen("calendar_day_held");
  h().PenUp(p.x, p.y);
  // Another month carries no today marker.
  h().OnUi([&] { calendar_.SetMonth(201003, u"14"); });
  ExpectScreen("calendar_march_2010");
}

TEST_F(CalendarTest, MonthsAndEventTextsFromTheServer) {
  std::u16string longDigits(10000, u'7');
  std::u16string manyPieces;
  for (int i = 0; i < 100000; ++i) manyPieces += u"3|";
  for (int32_t month : {201013, 201000, 0, -1, INT_MAX}) {
    SCOPED_TRACE(month);
    h().OnUi([&] { calendar_.SetMonth(month, longDigits.c_str()); });
    h().OnUi([&] { calendar_.SetMonth(month, manyPieces.c_str()); });
    h().OnUi([&] { EXPECT_EQ(calendar_.DaysInMonth(), 0); });
    parent_.log.clear();
    h().Tap(100, 400);
    EXPECT_TRUE(parent_.log.empty());
  }
  h().OnUi([&] { calendar_.SetMonth(201002, manyPieces.c_str()); });
  h().OnUi([&] { EXPECT_TRUE(calendar_.IsEventDay(3)); });
}

}  // namespace
