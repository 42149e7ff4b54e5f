/*
 * Draws a clock-dial page from CalendarInfoData and turns a tap into a time-slot request. LoadData
 * takes the opening quadrant, half day and label from the selected start hour through kOpenings.
 * DrawScreen paints the toggle and quadrants from m_nHalfDay and m_nQuadrant. Pen down changes
 * those fields and redraws; pen up sends WM_ZT_TIMESLOT when the press began in the toggle or the
 * dial, the half day did not change during the press, and a quadrant is set. The handler finds the
 * matching slot in m_slots and posts its query, so a toggle tap, which clears the quadrant, never
 * sends one.
 */
#include "CZorvTesra_SelectTimeDlg.h"

#include "CodeTables.h"
#include "ControlKit.h"
#include "ControlMessages.h"
#include "ProcessState.h"
#include "pal/wstr.h"

namespace {

constexpr RECT kSubTitleText{14, 114, 467, 143};
constexpr UINT kDialPicture = 24013;
constexpr RECT kDial{14, 226, 466, 650};
constexpr UINT kTimeBarPicture = 23203;
constexpr POINT kTimeBar{14, 166};
constexpr RECT kTimeText{14, 166, 467, 227};
constexpr COLORREF kTimeColor = PageColors::kPaleBlue;

// The toggle: AM off/on, PM off/on and the marker dot.
constexpr UINT kAmOff = 24100, kAmOn = 24101, kPmOff = 24102, kPmOn = 24103, kDot = 24014;
constexpr POINT kAmAt{108, 236}, kPmAt{296, 236}, kDotAm{116, 244}, kDotPm{305, 245};

struct QuadrantPicture {
  int quadrant;
  POINT at;
  UINT normal, pressed;
};
// Laid out as the clock face: 9–12 top left, 0–3 top right, 6–9 bottom left, 3–6 bottom right,
// matching the split at x 240 and y 442 in OnLButtonDown.
constexpr QuadrantPicture kQuadrants[] = {
    {CZorvTesra_SelectTimeDlg::kQuadrant9to12, {92, 292}, 24009, 24010},
    {CZorvTesra_SelectTimeDlg::kQuadrant0to3, {240, 292}, 24011, 24012},
    {CZorvTesra_SelectTimeDlg::kQuadrant6to9, {92, 442}, 24007, 24008},
    {CZorvTesra_SelectTimeDlg::kQuadrant3to6, {240, 442}, 24005, 24006},
};

// Start hour -> quadrant, half day and label; any other hour opens like 0.
struct Opening {
  int hour;
  int quadrant;
  int halfDay;
  const WCHAR* label;
};
// Quadrant numbers equal the Quadrant enum values, and half day 1 is kAm for hours 0–9. For
// example, hour 15 opens with 101 (kQuadrant3to6), PM and "15:00~18:00".
constexpr Opening kOpenings[] = {
    {0, 100, 1, u"00:00~03:00"},  {3, 101, 1, u"03:00~06:00"},  {6, 102, 1, u"06:00~09:00"},
    {9, 103, 1, u"09:00~12:00"},  {12, 100, 0, u"12:00~15:00"}, {15, 101, 0, u"15:00~18:00"},
    {18, 102, 0, u"18:00~21:00"}, {21, 103, 0, u"21:00~24:00"},
};

// The toggle box covers both AM and PM pictures; the dial box is a 296-pixel square from (92,
// 292).
bool InToggle(CPoint p) { return 108 < p.x && p.x < 372 && 236 < p.y && p.y < 266; }
bool InDial(CPoint p) { return 92 < p.x && p.x < 388 && 292 < p.y && p.y < 588; }

}  // namespace

int SlotStartHour(LPCWSTR listSelected) {
  int hour = 0;
  // A null string or a leading non-digit leaves 0. "15:00" reads 1, then 15, and stops at ':'.
  for (const WCHAR* c = listSelected; c != nullptr && *c >= u'0' && *c <= u'9'; ++c) {
    hour = hour * 10 + (*c - u'0');
    // "123" reaches 123 and gives 0. Any value up to 99 is returned, and LoadData opens hours it
    // does not list like 0.
    if (hour > 99) return 0;
  }
  return hour;
}

int SlotQuadrant(LPCWSTR slotText) {
  static const struct {
    const WCHAR* hours[2];
    int quadrant;
  } kHours[] = {{{u"00", u"12"}, 100}, {{u"03", u"15"}, 101}, {{u"06", u"18"}, 102}, {{u"09", u"21"}, 103}};
  // At least two characters are needed; for "15:00~18:00", "15" matches the PM hour of the row for
  // 101.
  if (slotText == nullptr || slotText[0] == 0 || slotText[1] == 0) return 0;
  for (const auto& row : kHours) {
    for (const WCHAR* hour : row.hours)
      if (WStrNCmp(slotText, hour, 2) == 0) return row.quadrant;
  }
  return 0;
}

BEGIN_MESSAGE_MAP(CZorvTesra_SelectTimeDlg, CFramedScreen)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_MESSAGE(WM_ZT_TIMESLOT, &CZorvTesra_SelectTimeDlg::OnTimeSlot)
END_MESSAGE_MAP()

void CZorvTesra_SelectTimeDlg::CreateParts() {
  LoadData();
}

void CZorvTesra_SelectTimeDlg::LoadData() {
  m_nHeaderPicture = GetTitleImageId(CalendarInfoData.title);
  WStrCpyN(m_szSubTitle, CalendarInfoData.subTitle);
  m_slots = CopyItems<PageListItem>(CalendarInfoData.list.items);
  const int hour = SlotStartHour(CalendarInfoData.listSelected);
  // Defaults to the first row (hour 0); the loop keeps the matching row.
  const Opening* opening = &kOpenings[0];
  for (const Opening& row : kOpenings)
    if (row.hour == hour) opening = &row;
  m_nQuadrant = opening->quadrant;
  m_nHalfDay = opening->halfDay;
  WStrCpyN(m_szLabel, opening->label);
  DrawScreen();
}

void CZorvTesra_SelectTimeDlg::DrawScreen() {
  if (m_frame.BeginPage(m_nHeaderPicture) == nullptr) return;
  m_frame.DrawSubTitleBand();
  m_frame.DrawTextIn(kSubTitleText, m_szSubTitle, m_frame.Font(), kWhite);
  m_frame.DrawPanel(kDial, kDialPicture);
  m_frame.DrawPicture(kTimeBarPicture, kTimeBar.x, kTimeBar.y);
  if (m_szLabel[0] != 0) m_frame.DrawTextIn(kTimeText, m_szLabel, m_frame.Font(), kTimeColor);
  // Only kAm draws AM on; PM and any other value draw PM on with the dot.
  if (m_nHalfDay == kAm) {
    m_frame.DrawPicture(kAmOn, kAmAt.x, kAmAt.y);
    m_frame.DrawPicture(kDot, kDotAm.x, kDotAm.y);
    m_frame.DrawPicture(kPmOff, kPmAt.x, kPmAt.y);
  } else {
    m_frame.DrawPicture(kAmOff, kAmAt.x, kAmAt.y);
    m_frame.DrawPicture(kPmOn, kPmAt.x, kPmAt.y);
    m_frame.DrawPicture(kDot, kDotPm.x, kDotPm.y);
  }
  // Only the quadrant equal to m_nQuadrant shows pressed; kNoQuadrant or the initial 0 leaves all
  // four normal.
  for (const QuadrantPicture& q : kQuadrants)
    m_frame.DrawPicture(q.quadrant == m_nQuadrant ? q.pressed : q.normal, q.at.x, q.at.y);
  Invalidate(TRUE);
}

// The toggle switches AM and PM and lets go of the quadrant; a tap in the dial presses one.
void CZorvTesra_SelectTimeDlg::OnLButtonDown(UINT flags, CPoint point) {
  if (PenIgnored()) {
    Default();
    return;
  }
  m_penDown = point;
  // Kept so pen-up can tell whether this press switched the half day.
  m_nHalfDayAtPenDown = m_nHalfDay;
  if (InToggle(point)) {
    // A tap between x 182 and 296 switches neither half but still clears the quadrant.
    if (point.x < 182) {
      m_nHalfDay = kAm;
    } else if (296 < point.x) {
      m_nHalfDay = kPm;
    }
    m_nQuadrant = kNoQuadrant;
    DrawScreen();
  }
  if (InDial(point)) {
    // Points exactly on x 240 or y 442 fall to the last branch: (240, 300) gives kQuadrant3to6.
    if (point.x < 240 && point.y < 442) {
      m_nQuadrant = kQuadrant9to12;
    } else if (240 < point.x && point.y < 442) {
      m_nQuadrant = kQuadrant0to3;
    } else if (point.x < 240 && 442 < point.y) {
      m_nQuadrant = kQuadrant6to9;
    } else {
      m_nQuadrant = kQuadrant3to6;
    }
    DrawScreen();
  }
  UpdateWindow();
  Default();
}

// Where the pen went down decides, not where it comes up.
void CZorvTesra_SelectTimeDlg::OnLButtonUp(UINT flags, CPoint point) {
  if (PenIgnored()) {
    Default();
    return;
  }
  if ((InToggle(m_penDown) || InDial(m_penDown)) && m_nHalfDay == m_nHalfDayAtPenDown &&
      m_nQuadrant != kNoQuadrant) {
    SendMessage(WM_ZT_TIMESLOT, static_cast<WPARAM>(m_nHalfDay), static_cast<LPARAM>(m_nQuadrant));
  }
  Default();
}

// The slot of the half day whose hours fall in the quadrant; when none does, the last one looked
// at (a short list repeats its last slot for the positions it lacks).
LRESULT CZorvTesra_SelectTimeDlg::OnTimeSlot(WPARAM halfDay, LPARAM quadrant) {
  // AM slots are positions 0–3 and PM slots 4–7; kAm is 1.
  const int first = halfDay == static_cast<WPARAM>(kAm) ? 0 : 4;
  const PageListItem* chosen = nullptr;
  for (int position = first; position < first + 4; ++position) {
    chosen = RecordAt(m_slots, position);
    // For PM and quadrant 102, positions 4, 5 and 6 are tried, and the loop stops at the first
    // slot whose text starts "06" or "18". When RecordAt gives null, the loop stops and nothing is
    // posted.
    if (chosen == nullptr || SlotQuadrant(chosen->text) == static_cast<int>(quadrant)) break;
  }
  if (chosen != nullptr) m_frame.PostRequest(chosen->param);
  return 0;
}
