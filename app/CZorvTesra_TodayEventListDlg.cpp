#include "CZorvTesra_TodayEventListDlg.h"

#include "ControlMessages.h"
#include "DrawHelpers.h"
#include "pal/wstr.h"

namespace {

constexpr UINT kTodayPicture = 23017;
constexpr RECT kSubTitleText{20, 114, 461, 143};
constexpr UINT kTimeBarPicture = 23203;
constexpr POINT kTimeBar{14, 166};
constexpr RECT kTimeText{14, 166, 431, 227};
constexpr COLORREF kTimeColor = PageColors::kPaleBlue;
constexpr int kListTop = 226;
constexpr int kRowHeight = 72;
constexpr CScreenFrame::TimedCells kCells{1, 2, 3};
constexpr RECT kNoticePanel{14, 226, 467, 629};
constexpr RECT kNoticeText{34, 246, 447, 609};
constexpr UINT kClockId = 3000;
constexpr RECT kClockRect{426, 184, 446, 212};
constexpr UINT kClockPicture = 23065, kClockPressed = 23066;

}  // namespace

BEGIN_MESSAGE_MAP(CZorvTesra_TodayEventListDlg, CFramedScreen)
  ON_MESSAGE(WM_ZT_LISTCLICK, &CZorvTesra_TodayEventListDlg::OnListClick)
  ON_MESSAGE(WM_ZT_BUTTONCLICK, &CZorvTesra_TodayEventListDlg::OnButtonClick)
END_MESSAGE_MAP()

void CZorvTesra_TodayEventListDlg::CreateParts() {
  LoadData();
}

// Rows together with a notice show neither: only the bands, the time bar and the clock.
void CZorvTesra_TodayEventListDlg::LoadData() {
  if (UnitListData.time[0] != 0) WStrCpyN(m_szTimeTitle, UnitListData.time);
  if (UnitListData.timeParam[0] != 0) WStrCpyN(m_szButtonQuery, UnitListData.timeParam);
  WStrCpyN(m_szSubTitle, UnitListData.subTitle);
  WStrCpyN(m_szNotice, UnitListData.unitNotice.text);
  m_bHasItems = !UnitListData.list.items.IsEmpty();
  if (m_bHasItems && m_szNotice[0] == 0) {
    // Each row starts empty: a text without a time leaves the time empty, whatever came before.
    for (const PageListItem& item : CopyItems<PageListItem>(UnitListData.list.items)) {
      TodayRowRecord record{};
      CScreenFrame::SplitTimeText(item.text, record.time, record.event);
      WStrCpyN(record.query, item.param);
      m_rows.push_back(record);
    }
    CreateList();
  }
  DrawScreen();
  CreateButton();
}

void CZorvTesra_TodayEventListDlg::CreateList() {
  m_pList = m_frame.CreateList(kListTop, kRowHeight, CCMListCtrl::kMaxListHeight, [this](CCMListCtrl& list) {
    for (const auto& row : m_rows) m_frame.AddTimedRow(list, kCells, row.time, row.event);
  });
}

void CZorvTesra_TodayEventListDlg::DrawScreen() {
  if (m_frame.BeginPage(kTodayPicture) == nullptr) return;
  m_frame.DrawSubTitleBand();
  m_frame.DrawTextIn(kSubTitleText, m_szSubTitle, m_frame.Font(), kWhite);
  m_frame.DrawPicture(kTimeBarPicture, kTimeBar.x, kTimeBar.y);
  if (m_szTimeTitle[0] != 0) m_frame.DrawTextIn(kTimeText, m_szTimeTitle, m_frame.Font(), kTimeColor);
  if (!m_bHasItems && m_szNotice[0] != 0) {
    m_frame.Fill(kNoticePanel, kNavyBackground);
    m_frame.DrawTextIn(kNoticeText, m_szNotice, m_frame.Font(), kWhite, DT_LEFT | DT_TOP | DT_WORDBREAK);
  }
}

void CZorvTesra_TodayEventListDlg::CreateButton() {
  m_clock.Create(kClockRect, this, kClockId, WS_CHILD | WS_VISIBLE);
  m_clock.SetImageIds(nullptr, kClockPicture, kClockPressed);
}

// Sent, not posted: the main window has its copy of the query before the handler returns.
LRESULT CZorvTesra_TodayEventListDlg::OnListClick(WPARAM row, LPARAM) {
  if (const TodayRowRecord* record = RecordAt(m_rows, static_cast<long long>(row))) {
    m_frame.SendRequest(record->query);
  }
  return 1;
}

// A page without a time-slot query leaves the clock without a page to ask for.
LRESULT CZorvTesra_TodayEventListDlg::OnButtonClick(WPARAM id, LPARAM) {
  if (id == kClockId && m_szButtonQuery[0] != 0) m_frame.PostRequest(m_szButtonQuery);
  return 1;
}
