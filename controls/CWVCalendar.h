// One month as a grid of day numbers in seven columns, Sunday first. Days that have events are
// drawn white and can be tapped; the other days are grey, Sundays red. Today carries a marker
// picture. A tap that goes down and up on the same event day posts WM_ZT_TIMESLOT (day, YYYYMM)
// to the parent. The calendar screen creates it and sets the month with its event days.
//
// The month and the event days come from the server: a month whose year is outside 1..9999 or
// whose month is outside 1..12 lays out no days, and event numbers outside 1..31 are ignored.
#pragma once

#include "CBackBuffer.h"
#include "pal/afxwin.h"

// The layout of a month, apart from any window.
struct CalendarMonth {
  int firstWeekday = 0;  // of day 1: 0 Sunday to 6 Saturday
  int days = 0;          // 0 for a month that does not exist
  int rows = 0;          // week rows the month occupies
  int rowHeight = 0;     // 268 / rows
};
constexpr int kCalendarMaxDays = 31;

// The layout of `yyyymm` (year x 100 + month). Every year divisible by 4 is a leap year here, as
// the event calendars of the server count it. A month that does not exist gives days 0.
CalendarMonth LayoutCalendarMonth(int32_t yyyymm);
// The days (1 to 31) named in a text such as "3|14|27": pieces between '|', each read as a
// decimal number from its first 127 characters; other pieces and numbers are ignored.
void ParseEventDays(LPCWSTR text, int32_t (&flags)[kCalendarMaxDays]);

class CWVCalendar : public CWnd {
  DECLARE_DYNAMIC(CWVCalendar)

 public:
  CWVCalendar() = default;
  ~CWVCalendar() override;

  BOOL Create(const RECT& rect, CWnd* parent, UINT id, DWORD style = WS_CHILD | WS_VISIBLE);
  // Lays the month out with its event days and draws it.
  void SetMonth(int32_t yyyymm, LPCWSTR eventDays);
  // The picture drawn under the days (owned); without one the background is black.
  void SetBackgroundFile(LPCWSTR path);
  void SetBackgroundId(UINT id);

  int32_t GetMonth() const { return m_nMonth; }
  int DaysInMonth() const { return m_nDays; }
  // Day d's cell (1 to 31), empty for a day the month does not have.
  RECT DayRect(int day) const;
  BOOL IsEventDay(int day) const;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnDestroy();
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  void Render();
  void TakeBackground(HBITMAP bitmap);
  int HitDay(CPoint point) const;  // 1 to 31, or -1

  int32_t m_nMonth = 0;
  RECT m_dayRects[kCalendarMaxDays] = {};
  int32_t m_bEventDay[kCalendarMaxDays] = {};
  HBITMAP m_hBackground = nullptr;
  CBackBuffer m_back;
  CFont m_eventFont;
  CFont m_plainFont;
  int m_nPressedDay = 0;
  int m_nDays = 0;
};
