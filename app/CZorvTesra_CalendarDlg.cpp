#include "CZorvTesra_CalendarDlg.h"

#include "CodeTables.h"
#include "ControlKit.h"
#include "ControlMessages.h"
#include "pal/format.h"
#include "pal/sysinfo.h"
#include "pal/wstr.h"

namespace {

// Where things go with a sub-title (the first of each pair) and without one.
struct Layout {
  RECT combo;
  RECT panel;
  RECT monthText;
  POINT picture;
  RECT calendar;
};
constexpr Layout kWithSubTitle{{14, 166, 466, 226}, {14, 226, 466, 626}, {160, 246, 328, 276}, {28, 304},
                               {28, 291, 452, 571}};
constexpr Layout kWithoutSubTitle{{14, 96, 466, 156}, {14, 156, 466, 556}, {160, 176, 328, 206}, {28, 234},
                                  {28, 256, 452, 536}};

constexpr UINT kPanelPicture = 23079;  // 452 x 400
constexpr UINT kMonthPicture = 23002;
// A sub-title too wide runs after two blanks over the band's middle.
constexpr CScreenFrame::Heading kSubTitle{.tickerBackground = CScreenFrame::kTickerBandPicture,
                                          .lead = CScreenFrame::Heading::Lead::kTwoBlanks};

const WCHAR* const kMonthNames[12] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                      u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};

// The number of the digits text[from, from + count); -1 when one of them is no digit.
int Digits(LPCWSTR text, int from, int count) {
  int value = 0;
  for (int i = from; i < from + count; ++i) {
    if (text[i] < u'0' || text[i] > u'9') return -1;
    value = value * 10 + (text[i] - u'0');
  }
  return value;
}

}  // namespace

BOOL ParseCalendarDate(LPCWSTR text, int32_t* month, int32_t* day) {
  if (text == nullptr || WStrLen(text) != 10) return FALSE;
  const int y = Digits(text, 0, 4), m = Digits(text, 5, 2), d = Digits(text, 8, 2);
  if (y < 0 || m < 1 || m > 12 || d < 1 || d > 31) return FALSE;
  *month = y * 100 + m;
  *day = d;
  return TRUE;
}

void BuildCalendarDayList(const std::vector<CalendarDayRecord>& records, int32_t month, WCHAR* out, size_t cch) {
  if (cch == 0) return;
  out[0] = 0;
  size_t length = 0;
  for (const CalendarDayRecord& record : records) {
    if (record.month != month) continue;
    const std::u16string piece = FormatWStr(u"%d|", record.day);
    if (length + piece.size() + 1 > cch) break;
    WStrCatN(out, cch, piece.c_str());
    length += piece.size();
  }
}

std::u16string CalendarMonthText(int32_t month) {
  const int32_t year = month / 100, number = month - year * 100;
  if (number < 1 || number > 12) return std::u16string();
  return FormatWStr(u"%s. %d", kMonthNames[number - 1], year);
}

BEGIN_MESSAGE_MAP(CZorvTesra_CalendarDlg, CFramedScreen)
  ON_MESSAGE(WM_ZT_TIMESLOT, &CZorvTesra_CalendarDlg::OnDaySelect)
END_MESSAGE_MAP()

void CZorvTesra_CalendarDlg::CreateParts() {
  CreateTahomaFont(m_monthFont, 32, FW_NORMAL);
  LoadData();
}

void CZorvTesra_CalendarDlg::LoadData() {
  m_nHeaderPicture = GetTitleImageId(CalendarInfoData.title);
  WStrCpyN(m_szSubTitle, CalendarInfoData.subTitle);
  // The latest month that occurs is shown; entries that are no date are left out.
  m_nCurrentMonth = 0;
  for (const PageListItem& item : CopyItems<PageListItem>(CalendarInfoData.list.items)) {
    CalendarDayRecord record{};
    if (!ParseCalendarDate(item.text, &record.month, &record.day)) continue;
    WStrCpyN(record.query, item.param);
    m_days.push_back(record);
    if (record.month > m_nCurrentMonth) m_nCurrentMonth = record.month;
  }
  // Without a single dated entry there is no month of the page's own: this month is shown, its
  // name above it and no day marked, rather than a grid of no month at all.
  if (m_nCurrentMonth == 0) {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    m_nCurrentMonth = static_cast<int32_t>(now.wYear) * 100 + now.wMonth;
  }
  BuildCalendarDayList(m_days, m_nCurrentMonth, m_szDayList, 255);
  DrawScreen();  // a ticker for the sub-title comes first, under the combo box and the month grid
  const Layout& layout = m_szSubTitle[0] != 0 ? kWithSubTitle : kWithoutSubTitle;
  if (!CalendarInfoData.combo.items.IsEmpty()) {
    m_frame.CreateCombo(m_combo, layout.combo);
    CScreenFrame::FillCombo(m_combo, CalendarInfoData.combo, &m_comboRecords);
  }
  m_calendar.Create(layout.calendar, this, 0, WS_CHILD | WS_VISIBLE);
  m_calendar.SetMonth(m_nCurrentMonth, m_szDayList);
}

// With a sub-title the screen keeps its usual offsets as they are: the panel sits below the combo
// box and the month grid overlaps the month picture.
void CZorvTesra_CalendarDlg::DrawScreen() {
  if (m_frame.BeginPage(m_nHeaderPicture) == nullptr) return;
  const bool subTitle = m_szSubTitle[0] != 0;
  const Layout& layout = subTitle ? kWithSubTitle : kWithoutSubTitle;
  if (subTitle) {
    m_frame.DrawSubTitleBand();
    m_frame.ShowHeading(m_szSubTitle, kSubTitle);
  }
  m_frame.DrawPanel(layout.panel, kPanelPicture);
  m_frame.DrawTextIn(layout.monthText, CalendarMonthText(m_nCurrentMonth).c_str(), m_monthFont, kWhite);
  m_frame.DrawPicture(kMonthPicture, layout.picture.x, layout.picture.y);
  Invalidate(FALSE);
}

// The first entry of that day answers, also when the day is listed twice.
LRESULT CZorvTesra_CalendarDlg::OnDaySelect(WPARAM day, LPARAM month) {
  for (const CalendarDayRecord& record : m_days) {
    if (record.month != static_cast<int32_t>(month) || record.day != static_cast<int32_t>(day)) continue;
    if (record.query[0] != 0) m_frame.PostRequest(record.query);
    break;
  }
  return 0;
}

void CZorvTesra_CalendarDlg::DestroyParts() {
  m_monthFont.DeleteObject();
  if (m_calendar.GetSafeHwnd() != nullptr) m_calendar.DestroyWindow();
}
