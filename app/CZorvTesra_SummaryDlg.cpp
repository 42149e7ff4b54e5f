#include "CZorvTesra_SummaryDlg.h"

#include "CodeTables.h"
#include "ControlMessages.h"
#include "pal/wstr.h"

namespace {

constexpr RECT kComboRect{14, 166, 466, 226};
constexpr RECT kContentRect{14, 226, 466, 653};

}  // namespace

BEGIN_MESSAGE_MAP(CZorvTesra_SummaryDlg, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_PAINT()
  ON_MESSAGE(WM_ZT_COMBOSELECT, &CZorvTesra_SummaryDlg::OnComboSelect)
END_MESSAGE_MAP()

// The menu bar and the input panel are hidden once the content pane is made.
int CZorvTesra_SummaryDlg::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  m_frame.CreateCombo(m_combo, kComboRect);
  LoadData();
  return 0;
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

LRESULT CZorvTesra_SummaryDlg::OnComboSelect(WPARAM, LPARAM control) {
  return m_frame.OnComboChoice(m_combo, m_comboRecords, control);
}

void CZorvTesra_SummaryDlg::OnDestroy() {
  CWnd::OnDestroy();
  if (m_content.GetSafeHwnd() != nullptr) m_content.DestroyWindow();
  m_frame.Teardown();
}
