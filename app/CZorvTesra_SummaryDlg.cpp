#include "CZorvTesra_SummaryDlg.h"

#include "CodeTables.h"
#include "ControlMessages.h"
#include "pal/wstr.h"

namespace {

// Under the sub-title band the combo box at the bottom of its row, then the results pane.
constexpr CScreenFrame::Bands kBands = CScreenFrame::LayOutBands(true, CScreenFrame::ComboRow::kBoxAtBottom);
constexpr RECT kComboRect = kBands.combo;
constexpr RECT kContentRect{14, kBands.listTop, 466, 653};

}  // namespace

void CZorvTesra_SummaryDlg::CreateParts() {
  m_frame.CreateCombo(m_combo, kComboRect);
  LoadData();
}

void CZorvTesra_SummaryDlg::LoadData() {
  m_nHeaderPicture = GetTitleImageId(SportsInfoData.title);
  WStrCpyN(m_szSubTitle, SportsInfoData.subTitle);
  CScreenFrame::FillCombo(m_combo, SportsInfoData.combo, &m_comboRecords);
  DrawScreen();
  LoadContent();
  m_content.Create(kContentRect, this, 0, WS_CHILD | WS_VISIBLE);
  TakeFullScreen(m_content, false);
}

// The unit's record as the content pane shows it: an article for a summary, else a table.
void CZorvTesra_SummaryDlg::LoadContent() {
  const SportsInfoRecord& unit = SportsInfoData;
  if (WStrCmp(unit.sportsType, u"summary") == 0) {
    const LPCWSTR fields[6] = {unit.discipline, unit.event, unit.unit, unit.date, unit.status, unit.venue};
    m_content.SetArticle(fields, unit.notice.text);
    return;
  }
  m_content.SetTable(unit.headerCells, unit.rows, unit.notice.text);
}

void CZorvTesra_SummaryDlg::DrawScreen() {
  if (m_frame.BeginPage(m_nHeaderPicture) == nullptr) return;
  m_frame.DrawSubTitleBand();
  m_frame.ShowHeading(m_szSubTitle);
}

void CZorvTesra_SummaryDlg::DestroyParts() {
  if (m_content.GetSafeHwnd() != nullptr) m_content.DestroyWindow();
}
