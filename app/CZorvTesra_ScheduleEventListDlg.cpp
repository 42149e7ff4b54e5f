#include "CZorvTesra_ScheduleEventListDlg.h"

#include "ControlMessages.h"
#include "pal/wstr.h"

namespace {

constexpr UINT kSchedulePicture = 23015;
constexpr RECT kComboWithoutSubTitle{14, 96, 466, 156};
constexpr RECT kComboWithSubTitle{14, 156, 466, 216};
constexpr int kListTopWithoutSubTitle = 166;
constexpr int kListTopWithSubTitle = 226;
constexpr int kRowHeight = 72;
constexpr int kTextX = 10;
constexpr RECT kSubTitleText{14, 114, 467, 143};
constexpr COLORREF kWhite = RGB(255, 255, 255);

}  // namespace

BEGIN_MESSAGE_MAP(CZorvTesra_ScheduleEventListDlg, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_PAINT()
  ON_MESSAGE(WM_ZT_COMBOSELECT, &CZorvTesra_ScheduleEventListDlg::OnComboSelect)
  ON_MESSAGE(WM_ZT_LISTCLICK, &CZorvTesra_ScheduleEventListDlg::OnListClick)
END_MESSAGE_MAP()

int CZorvTesra_ScheduleEventListDlg::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  m_frame.TakeFullScreen();
  LoadData();
  return 0;
}

void CZorvTesra_ScheduleEventListDlg::LoadData() {
  WStrCpyN(m_szSubTitle, EventListData.subTitle);
  const bool subTitle = m_szSubTitle[0] != 0;
  m_frame.CreateCombo(m_combo, subTitle ? kComboWithSubTitle : kComboWithoutSubTitle);
  CScreenFrame::FillCombo(m_combo, EventListData.combo, &m_comboRecords);
  m_rows = CopyItems<PageListItem>(EventListData.list.items);
  if (!m_rows.empty()) CreateList();
  DrawScreen();
}

void CZorvTesra_ScheduleEventListDlg::CreateList() {
  const int top = m_szSubTitle[0] != 0 ? kListTopWithSubTitle : kListTopWithoutSubTitle;
  m_pList = m_frame.CreateList(top, kRowHeight, CCMListCtrl::kMaxListHeight, [this](CCMListCtrl& list) {
    for (const auto& row : m_rows) ListRow(list).Text(kTextX, row.text, kWhite);
  });
}

void CZorvTesra_ScheduleEventListDlg::DrawScreen() {
  if (m_frame.BeginPage(kSchedulePicture) == nullptr) return;
  if (m_szSubTitle[0] != 0) {
    m_frame.DrawSubTitleBand();
    m_frame.DrawTextIn(kSubTitleText, m_szSubTitle, m_frame.Font(), kWhite);
  }
}

LRESULT CZorvTesra_ScheduleEventListDlg::OnComboSelect(WPARAM, LPARAM control) {
  return m_frame.OnComboChoice(m_combo, m_comboRecords, control);
}

LRESULT CZorvTesra_ScheduleEventListDlg::OnListClick(WPARAM row, LPARAM) {
  if (const PageListItem* record = RecordAt(m_rows, static_cast<long long>(row))) {
    m_frame.PostRequest(record->param);
  }
  return 1;
}

void CZorvTesra_ScheduleEventListDlg::OnDestroy() {
  CWnd::OnDestroy();
  if (m_pList) m_pList->DestroyWindow();
  m_pList.reset();
  m_frame.Teardown();
}
