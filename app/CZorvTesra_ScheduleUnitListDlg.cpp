#include "CZorvTesra_ScheduleUnitListDlg.h"

#include "ControlMessages.h"
#include "pal/wstr.h"

namespace {

constexpr UINT kSchedulePicture = 23015;
constexpr UINT kComboId = 1100;
// The combo box at the bottom of its row, under the sub-title band when there is a sub-title.
constexpr CScreenFrame::ComboRow kComboRow = CScreenFrame::ComboRow::kBoxAtBottom;
constexpr int kRowHeight = 72;
constexpr CScreenFrame::TimedCells kCells{0, 2, 1};

}  // namespace

BEGIN_MESSAGE_MAP(CZorvTesra_ScheduleUnitListDlg, CFramedScreen)
  ON_MESSAGE(WM_ZT_LISTCLICK, &CZorvTesra_ScheduleUnitListDlg::OnListClick)
END_MESSAGE_MAP()

void CZorvTesra_ScheduleUnitListDlg::CreateParts() {
  LoadData();
}

void CZorvTesra_ScheduleUnitListDlg::LoadData() {
  WStrCpyN(m_szSubTitle, UnitListData.subTitle);
  m_frame.CreateCombo(m_combo, CScreenFrame::LayOutBands(m_szSubTitle[0] != 0, kComboRow).combo, kComboId);
  CScreenFrame::FillCombo(m_combo, UnitListData.combo, &m_comboRecords);
  // Each row starts empty: a text without a time leaves the time empty, whatever came before.
  for (const PageListItem& item : CopyItems<PageListItem>(UnitListData.list.items)) {
    ScheduleUnitRecord record{};
    CScreenFrame::SplitTimeText(item.text, record.time, record.unit);
    WStrCpyN(record.query, item.param);
    m_rows.push_back(record);
  }
  if (!m_rows.empty()) CreateList();
  DrawScreen();
}

void CZorvTesra_ScheduleUnitListDlg::CreateList() {
  const int top = CScreenFrame::LayOutBands(m_szSubTitle[0] != 0, kComboRow).listTop;
  m_pList = m_frame.CreateList(top, kRowHeight, CCMListCtrl::kMaxListHeight, [this](CCMListCtrl& list) {
    for (const auto& row : m_rows) m_frame.AddTimedRow(list, kCells, row.time, row.unit);
  });
}

// The band is always there; the sub-title is drawn in it when it fits and flows over it otherwise.
void CZorvTesra_ScheduleUnitListDlg::DrawScreen() {
  if (m_frame.BeginPage(kSchedulePicture) == nullptr) return;
  m_frame.DrawSubTitleBand();
  m_frame.ShowHeading(m_szSubTitle);
}

LRESULT CZorvTesra_ScheduleUnitListDlg::OnListClick(WPARAM row, LPARAM) {
  if (const ScheduleUnitRecord* record = RecordAt(m_rows, static_cast<long long>(row))) {
    m_frame.PostRequest(record->query);
  }
  return 1;
}
