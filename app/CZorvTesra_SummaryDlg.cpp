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

// The menu bar and the input panel are left to the content pane, which hides them as it is made.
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
  m_content.Create(kContentRect, this, 0, WS_CHILD | WS_VISIBLE);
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
