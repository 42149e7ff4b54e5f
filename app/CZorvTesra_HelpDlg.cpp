#include "CZorvTesra_HelpDlg.h"

#include "CodeTables.h"

namespace {

// No sub-title band: the panel and the text start right under the title band.
constexpr RECT kPanel{14, 96, 467, 643};
constexpr RECT kDetail{34, 104, 447, 627};

}  // namespace

IMPLEMENT_DYNAMIC(CZorvTesra_HelpDlg, CWnd)

BEGIN_MESSAGE_MAP(CZorvTesra_HelpDlg, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_PAINT()
END_MESSAGE_MAP()

// The help page leaves the menu bar and the input panel as they are.
int CZorvTesra_HelpDlg::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  LoadData();
  return 0;
}

void CZorvTesra_HelpDlg::LoadData() {
  m_page = HelpInfoData;
  DrawScreen();
  CreateDetail();
}

void CZorvTesra_HelpDlg::DrawScreen() {
  if (m_frame.BeginPage(GetTitleImageId(m_page.title), CScreenFrame::kTallTitleBandBottom) == nullptr) return;
  m_frame.DrawPanel(kPanel);
}

void CZorvTesra_HelpDlg::CreateDetail() {
  if (m_page.remark[0] != 0) m_frame.AddDetailText(m_page.remark);
  m_frame.CreateDetail(kDetail);
}

void CZorvTesra_HelpDlg::OnDestroy() {
  m_frame.Teardown();
  CWnd::OnDestroy();
}
