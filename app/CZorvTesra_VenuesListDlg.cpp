#include "CZorvTesra_VenuesListDlg.h"

#include "ControlMessages.h"
#include "PageRecords.h"

namespace {

constexpr UINT kVenuesTitle = 23025;
constexpr UINT kComboId = 3000;
// No sub-title: the combo box at the top of its row right under the title band, the list under
// the row with or without the box.
constexpr CScreenFrame::Bands kBands = CScreenFrame::LayOutBands(false, CScreenFrame::ComboRow::kBoxAtTop);
constexpr RECT kComboRect = kBands.combo;
constexpr int kListTop = kBands.listTop;

}  // namespace

BEGIN_MESSAGE_MAP(CZorvTesra_VenuesListDlg, CFramedScreen)
  ON_MESSAGE(WM_ZT_LISTCLICK, &CZorvTesra_VenuesListDlg::OnListClick)
END_MESSAGE_MAP()

void CZorvTesra_VenuesListDlg::CreateParts() {
  LoadData();
}

void CZorvTesra_VenuesListDlg::LoadData() {
  if (!StaticInfoData.combos.IsEmpty() && m_frame.CreateCombo(m_combo, kComboRect, kComboId))
    CScreenFrame::FillComboSets(m_combo, StaticInfoData.combos, &m_comboRecords);
  m_venues = CopySetItems<PageListItem>(StaticInfoData.lists);
  if (!m_venues.empty()) CreateList();
  DrawScreen();
}

void CZorvTesra_VenuesListDlg::CreateList() {
  std::vector<const WCHAR*> texts;
  for (const PageListItem& venue : m_venues) texts.push_back(venue.text);
  m_pList = m_frame.CreateBulletList(kListTop, texts);
}

// The fixed venues title and no sub-title.
void CZorvTesra_VenuesListDlg::DrawScreen() {
  if (m_frame.BeginPage(kVenuesTitle) == nullptr) return;
}

LRESULT CZorvTesra_VenuesListDlg::OnListClick(WPARAM row, LPARAM) {
  if (const PageListItem* venue = RecordAt(m_venues, static_cast<long long>(row)))
    m_frame.PostRequest(venue->param);
  return 1;
}
