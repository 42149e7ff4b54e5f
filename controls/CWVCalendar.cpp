/*
 * Lays out and draws one month of day cells and turns pen taps on event days into a message to the
 * parent. SetMonth computes the layout with LayoutCalendarMonth, fills one rectangle per day,
 * flags event days with ParseEventDays and calls Render, which paints everything into the back
 * buffer m_back; OnPaint only copies that buffer to the screen. Every press takes the pen capture
 * and a press on an event day is kept in m_nPressedDay; the release posts WM_ZT_TIMESLOT only when
 * it lands on that same day. Nothing is drawn until the window exists, and the background bitmap
 * is owned and deleted here.
 */
#include "CWVCalendar.h"

#include "ControlKit.h"
#include "ControlMessages.h"
#include "DrawHelpers.h"
#include "ProcessState.h"
#include "pal/format.h"
#include "pal/shellops.h"
#include "pal/sysinfo.h"
#include "pal/wstr.h"

namespace {

// Picture ids drawn with DrawImageById at a cell's top left: one for today, one for the event day
// held under the pen.
constexpr UINT kTodayMarker = 23003;
constexpr UINT kPressedMarker = 23004;
constexpr int kGridTop = 12;
constexpr int kGridHeight = 268;
// Column c's cell spans x from c * 59 + 3 to c * 59 + 62, so every Sunday cell starts at x 3,
// which Render uses to colour Sundays.
constexpr int kColumnWidth = 59;
// PieceNumber reads at most this many characters of a piece.
constexpr int kEventPieceChars = 127;
constexpr COLORREF kEventDayColor = RGB(255, 255, 255);
constexpr COLORREF kSundayColor = RGB(255, 0, 0);
constexpr COLORREF kPlainDayColor = RGB(0xB8, 0xB8, 0xB8);
constexpr UINT kDayTextFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;

// Weekday of a date of the Gregorian calendar, 0 Sunday (Sakamoto's method).
int Weekday(int year, int month, int day) {
  // For example, 1 Sunday-first weekday per result: 0 is Sunday, 6 Saturday.
  static const int kMonthOffset[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February are counted as months of the year before, so a leap day falls at the end
  // of the counted year.
  if (month < 3) year -= 1;
  // Every term is non-negative for the years 1..9999 that LayoutCalendarMonth lets through, so the
  // result is always 0..6.
  return (year + year / 4 - year / 100 + year / 400 + kMonthOffset[month - 1] + day) % 7;
}

// The number at the start of one piece of the event text, read as the C library's atoi reads it
// (blanks, a sign, digits) but saturating instead of overflowing; -1 when it has no digits.
long long PieceNumber(const WCHAR* piece, size_t length) {
  if (length > kEventPieceChars) length = kEventPieceChars;
  size_t i = 0;
  while (i < length && (piece[i] == u' ' || (piece[i] >= u'\t' && piece[i] <= u'\r'))) ++i;
  bool negative = false;
  if (i < length && (piece[i] == u'+' || piece[i] == u'-')) negative = piece[i++] == u'-';
  // A piece with no digit, or with a sign and nothing after it, gives -1; "-5" gives -5, which
  // ParseEventDays rejects as well.
  if (i >= length || piece[i] < u'0' || piece[i] > u'9') return -1;
  constexpr long long kSaturated = 1000000000000LL;
  long long value = 0;
  for (; i < length && piece[i] >= u'0' && piece[i] <= u'9'; ++i) {
    // Once the value reaches 10^12 further digits are still consumed but no longer added, so a
    // long run of digits stays far above 31 without overflowing.
    if (value < kSaturated) value = value * 10 + (piece[i] - u'0');
  }
  return negative ? -value : value;
}

}  // namespace

CalendarMonth LayoutCalendarMonth(int32_t yyyymm) {
  CalendarMonth layout;
  // For example 99912 gives year 999 and month 12; a negative value gives a negative year and is
  // rejected below.
  const int year = yyyymm / 100;
  const int month = yyyymm - year * 100;
  // Returns the zeroed layout, so SetMonth places no day cells.
  if (year < 1 || year > 9999 || month < 1 || month > 12) return layout;
  switch (month) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12: layout.days = 31; break;
    case 2: layout.days = year % 4 == 0 ? 29 : 28; break;
    default: layout.days = 30; break;
  }
  layout.firstWeekday = Weekday(year, month, 1);
  // For example, day 1 on a Friday (5) in a 31-day month: (5 + 31 + 6) / 7 = 6 rows.
  layout.rows = (layout.firstWeekday + layout.days + 6) / 7;
  // Rows range over 4..6, giving row heights of 67, 53 or 44.
  layout.rowHeight = kGridHeight / layout.rows;
  return layout;
}

void ParseEventDays(LPCWSTR text, int32_t (&flags)[kCalendarMaxDays]) {
  if (text == nullptr) return;
  // Empty pieces, as in "3||7", read as -1 and are skipped.
  for (std::u16string_view piece : WStrSplit(text, u'|')) {
    const long long day = PieceNumber(piece.data(), piece.size());
    // A duplicate day sets the same flag again; flags are never cleared here, so the caller clears
    // them first.
    if (day >= 1 && day <= kCalendarMaxDays) flags[day - 1] = 1;
  }
}

IMPLEMENT_DYNAMIC(CWVCalendar, CWnd)

BEGIN_MESSAGE_MAP(CWVCalendar, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

// ---- creation ------------------------------------------------------------------------------------

CWVCalendar::~CWVCalendar() {
  // OnDestroy already hands nullptr to TakeBackground, which deletes and nulls the handle, so the
  // bitmap is not deleted twice.
  if (m_hBackground != nullptr) DeleteObject(m_hBackground);
}

BOOL CWVCalendar::Create(const RECT& rect, CWnd* parent, UINT id, DWORD style) {
  return CWnd::Create(ControlWindowClass(), u"WV_CALENDAR", style, rect, parent, id);
}

int CWVCalendar::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  for (RECT& r : m_dayRects) r = RECT{};
  for (int32_t& e : m_bEventDay) e = 0;
  m_nPressedDay = 0;
  m_nDays = 0;
  CreateTahomaFont(m_eventFont, 28, 700);
  CreateTahomaFont(m_plainFont, 28, 700);
  return 0;
}

// ---- setters -------------------------------------------------------------------------------------

void CWVCalendar::SetMonth(int32_t yyyymm, LPCWSTR eventDays) {
  m_nMonth = yyyymm;
  // Clearing all 31 rectangles leaves the days the new month lacks empty, so HitDay never finds
  // them and DayRect returns an empty rectangle.
  for (RECT& r : m_dayRects) r = RECT{};
  for (int32_t& e : m_bEventDay) e = 0;
  // A press held across a month change is forgotten, so its release posts nothing.
  m_nPressedDay = 0;
  const CalendarMonth layout = LayoutCalendarMonth(yyyymm);
  m_nDays = layout.days;
  int column = layout.firstWeekday;
  int y = kGridTop;
  for (int day = 1; day <= m_nDays; ++day) {
    // Column 2 on the top row gives x 121 to 180; neighbouring cells share an edge, and PtInRect
    // excludes the right edge, so a point hits one cell only.
    m_dayRects[day - 1] = RECT{column * kColumnWidth + 3, y, column * kColumnWidth + 62, y + layout.rowHeight};
    if (++column == 7) {
      column = 0;
      y += layout.rowHeight;
    }
  }
  // Runs after the flags are cleared, so only the days of the new text are event days.
  ParseEventDays(eventDays, m_bEventDay);
  // Before the window exists Render returns at once; the layout is kept and drawn by a later call.
  Render();
}

void CWVCalendar::TakeBackground(HBITMAP bitmap) {
  // Takes ownership: the previous bitmap is deleted, and nullptr only frees it.
  if (m_hBackground != nullptr) DeleteObject(m_hBackground);
  m_hBackground = bitmap;
}

void CWVCalendar::SetBackgroundFile(LPCWSTR path) { TakeBackground(Shell_LoadImageFile(path)); }

void CWVCalendar::SetBackgroundId(UINT id) { TakeBackground(LibraryBitmap(id)); }

RECT CWVCalendar::DayRect(int day) const {
  // Days outside 1..31 give an empty rectangle.
  return day >= 1 && day <= kCalendarMaxDays ? m_dayRects[day - 1] : RECT{};
}

BOOL CWVCalendar::IsEventDay(int day) const {
  return day >= 1 && day <= kCalendarMaxDays && m_bEventDay[day - 1] != 0;
}

// ---- drawing -------------------------------------------------------------------------------------

void CWVCalendar::Render() {
  if (m_hWnd == nullptr) return;
  // The back buffer is created on the first render, at the client's size.
  if (!m_back.IsReady() && !m_back.CreateForClient(m_hWnd)) return;
  HDC dc = m_back.GetDC();
  SetBkMode(dc, TRANSPARENT);
  RECT client{0, 0, m_back.Width(), m_back.Height()};
  if (m_hBackground != nullptr) {
    DrawBitmap(dc, 0, 0, client.right, client.bottom, m_hBackground);
  } else {
    FillSolid(dc, client, RGB(0, 0, 0));
  }
  SYSTEMTIME now{};
  GetLocalTime(&now);
  // The month shown is compared with the clock's year * 100 + month.
  const bool currentMonth = m_nMonth == now.wYear * 100 + now.wMonth;
  HGDIOBJ oldFont = SelectObject(dc, m_plainFont);
  for (int day = 1; day <= m_nDays; ++day) {
    RECT cell = m_dayRects[day - 1];
    UINT marker = currentMonth && day == now.wDay ? kTodayMarker : 0;
    if (m_bEventDay[day - 1]) {
      SelectObject(dc, m_eventFont);
      SetTextColor(dc, kEventDayColor);
      // On the pressed event day the pressed marker replaces today's marker.
      if (day == m_nPressedDay) marker = kPressedMarker;
    } else {
      SelectObject(dc, m_plainFont);
      // Cell left 3 means column 0, the Sunday column.
      SetTextColor(dc, cell.left == 3 ? kSundayColor : kPlainDayColor);
    }
    if (marker != 0) DrawImageById(dc, cell.left + 2, cell.top, 0, 0, marker);
    // Four characters hold the longest number, "31", and its terminator.
    WCHAR text[4];
    FormatW(text, 4, u"%d", day);
    DrawText(dc, text, -1, &cell, kDayTextFormat);
  }
  SelectObject(dc, oldFont);
  // No erase: OnPaint copies the whole buffer.
  Invalidate(FALSE);
}

void CWVCalendar::OnPaint() {
  CPaintDC dc(this);
  m_back.PaintTo(dc);
}

// ---- pen -----------------------------------------------------------------------------------------

int CWVCalendar::HitDay(CPoint point) const {
  // Scans every cell; the empty cells of missing days never contain a point.
  for (int day = 1; day <= kCalendarMaxDays; ++day) {
    if (PtInRect(&m_dayRects[day - 1], point)) return day;
  }
  return -1;
}

void CWVCalendar::OnLButtonDown(UINT flags, CPoint point) {
  if (PenIgnored()) {
    Default();
    return;
  }
  const int day = HitDay(point);
  // HitDay's -1 for a point outside every cell is rejected here as well.
  if (IsEventDay(day)) {
    m_nPressedDay = day;
    Render();
    // Paints the pressed marker at once instead of waiting for the next paint.
    UpdateWindow();
  }
  // Capture is taken on every press so that the release comes here even outside the window.
  SetCapture();
  Default();
}

void CWVCalendar::OnLButtonUp(UINT flags, CPoint point) {
  if (PenIgnored()) {
    Default();
    return;
  }
  // A release with no press of ours behind it is ignored.
  if (GetCapture() != this) {
    Default();
    return;
  }
  ReleaseCapture();
  const int day = HitDay(point);
  const int pressed = m_nPressedDay;
  // Cleared before Render so the pressed marker disappears.
  m_nPressedDay = 0;
  Render();
  // pressed is 0 unless the press was on an event day, and HitDay never returns 0, so only a press
  // and release on the same event day posts (day in wParam, month in lParam).
  if (day == pressed) GetParent()->PostMessage(WM_ZT_TIMESLOT, static_cast<WPARAM>(day), m_nMonth);
  Default();
}

// ---- teardown ------------------------------------------------------------------------------------

void CWVCalendar::OnDestroy() {
  CWnd::OnDestroy();
  TakeBackground(nullptr);
  m_eventFont.DeleteObject();
  m_plainFont.DeleteObject();
  m_back.Free();
}
