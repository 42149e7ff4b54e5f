/*
 * Shows the events of a schedule page from EventListData: an optional sub-title, a combo box and
 * one text row per item. LoadData copies the sub-title first, because whether it is empty decides
 * the combo's position, the list's top and whether the sub-title band is drawn. Keeping that one
 * test in all three places keeps them aligned. A row click posts the row's query.
 */
#include "CZorvTesra_ScheduleEventListDlg.h"

#include "ControlMessages.h"
#include "pal/wstr.h"

namespace {

constexpr UINT kSchedulePicture = 23015;
// The combo box at the top of its row, under the sub-title band when there is a sub-title.
constexpr CScreenFrame::ComboRow kComboRow = CScreenFrame::ComboRow::kBoxAtTop;
constexpr int kRowHeight = 72;
constexpr int kTextX = 10;
constexpr RECT kSubTitleText{14, 114, 467, 143};

}  // namespace

BEGIN_MESSAGE_MAP(CZorvTesra_ScheduleEventListDlg, CFramedScreen)
  ON_MESSAGE(WM_ZT_LISTCLICK, &CZorvTesra_ScheduleEventListDlg::OnListClick)
END_MESSAGE_MAP()

void CZorvTesra_ScheduleEventListDlg::CreateParts() {
  LoadData();
}

void CZorvTesra_ScheduleEventListDlg::LoadData() {
  WStrCpyN(m_szSubTitle, EventListData.subTitle);
  // The combo is created and filled even when EventListData has no combo items.
  m_frame.CreateCombo(m_combo, CScreenFrame::LayOutBands(m_szSubTitle[0] != 0, kComboRow).combo);
  CScreenFrame::FillCombo(m_combo, EventListData.combo, &m_comboRecords);
  m_rows = CopyItems<PageListItem>(EventListData.list.items);
  if (!m_rows.empty()) CreateList();
  DrawScreen();
}

void CZorvTesra_ScheduleEventListDlg::CreateList() {
  // Uses the same sub-title test as LoadData, so the list starts below the combo row.
  const int top = CScreenFrame::LayOutBands(m_szSubTitle[0] != 0, kComboRow).listTop;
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

LRESULT CZorvTesra_ScheduleEventListDlg::OnListClick(WPARAM row, LPARAM) {
  // When RecordAt gives no record for the row, nothing is posted.
  if (const PageListItem* record = RecordAt(m_rows, static_cast<long long>(row))) {
    m_frame.PostRequest(record->param);
  }
  return 1;
}
