#include "CZorvTesra_CountryDetailDlg.h"

#include "CodeTables.h"

BEGIN_MESSAGE_MAP(CZorvTesra_CountryDetailDlg, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_PAINT()
END_MESSAGE_MAP()

// The country page leaves the menu bar and the input panel as they are.
int CZorvTesra_CountryDetailDlg::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  m_page = ResultInfoData;
  DrawScreen();
  LoadData();
  return 0;
}

// Without a sub-title neither the band nor the panel is drawn. The name stands in the drawing
// context's own font and colour.
void CZorvTesra_CountryDetailDlg::DrawScreen() {
  if (m_frame.BeginPage(GetTitleImageId(m_page.title), CScreenFrame::kTallTitleBandBottom) == nullptr) return;
  if (m_page.subTitle[0] == 0) return;
  m_frame.DrawSubTitleBand();
  m_frame.DrawTextIn(CScreenFrame::kSubTitleBand, m_page.subTitle, nullptr, RGB(0, 0, 0));
  m_frame.DrawPanel();
}

// A refused or missing picture leaves its gap only.
void CZorvTesra_CountryDetailDlg::LoadData() {
  m_frame.AddDetailPicture(m_page.imageId, true);
  if (m_page.remark[0] != 0) m_frame.AddDetailText(m_page.remark);
  m_frame.CreateDetail();
}

// The teardown line comes before the base teardown here.
void CZorvTesra_CountryDetailDlg::OnDestroy() {
  m_frame.Teardown();
  CWnd::OnDestroy();
}
