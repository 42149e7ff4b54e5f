// The schedule by date: a month grid in which the days that have events stand out, under the
// page's title band, an optional sub-title (flowing when it is too wide) and an optional category
// combo box. A tap on an event day asks for that day's page.
#pragma once

#include <vector>

#include "CWVCalendar.h"
#include "PageRecords.h"
#include "ScreenFrame.h"

// One dated entry of the page: its month (YYYYMM), its day and the query of that day's page.
struct CalendarDayRecord {
  int32_t month;
  int32_t day;
  WCHAR query[256];
};

// A date "YYYY-MM-DD" (any separators) as month YYYYMM and day. FALSE for a text that is not ten
// characters with digits in the places of the numbers, or that names no month 1 to 12 or day 1
// to 31: such entries are not shown.
BOOL ParseCalendarDate(LPCWSTR text, int32_t* month, int32_t* day);
// The days of `month` among the records, in list order, each written "%d|", into a buffer of cch
// characters: whole pieces only, as many as fit with the terminator.
void BuildCalendarDayList(const std::vector<CalendarDayRecord>& records, int32_t month, WCHAR* out, size_t cch);
// "Feb. 2010" for 201002; empty for a month that does not exist.
std::u16string CalendarMonthText(int32_t month);

class CZorvTesra_CalendarDlg : public CFramedScreen {
 public:
  CZorvTesra_CalendarDlg() : CFramedScreen({u"CZorvTesra_CalendarDlg", u"ZorvTesra_CalendarDlg"}) {}

  int32_t CurrentMonth() const { return m_nCurrentMonth; }
  LPCWSTR DayList() const { return m_szDayList; }

 protected:
  void CreateParts() override;
  void DestroyParts() override;
  afx_msg LRESULT OnDaySelect(WPARAM day, LPARAM month);
  DECLARE_MESSAGE_MAP()

 private:
  void LoadData();
  void DrawScreen();

  CFont m_monthFont;
  UINT m_nHeaderPicture = 0;
  WCHAR m_szSubTitle[128] = {};
  int32_t m_nCurrentMonth = 0;
  WCHAR m_szDayList[255] = {};
  std::vector<CalendarDayRecord> m_days;
  CWVCalendar m_calendar;
};
