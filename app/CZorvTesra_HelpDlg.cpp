#include "CZorvTesra_HelpDlg.h"

#include "CodeTables.h"

namespace {

constexpr int kTitleBandBottom = 86;
constexpr RECT kPanel{14, 96, 467, 643};
constexpr RECT kDetail{34, 104, 447, 627};
constexpr int kContentWidth = 413;
constexpr int kTextX = 14;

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
  if (m_frame.BeginDraw(*this) == nullptr) return;
  m_frame.DrawBackground();
  m_frame.DrawTitleBand(GetTitleImageId(m_page.title), kTitleBandBottom);
  m_frame.DrawPanel(kPanel);
}

void CZorvTesra_HelpDlg::CreateDetail() {
  m_pDetail = std::make_unique<CCMDetailCtrl>();
  m_pDetail->ResetLayout();
  m_pDetail->SetContentWidth(kContentWidth);
  if (m_page.remark[0] != 0) m_pDetail->AddTextItem(DetailItem::kText, kTextX, m_page.remark);
  m_pDetail->Create(kDetail, this, 0);
}

void CZorvTesra_HelpDlg::OnDestroy() {
  if (m_pDetail) m_pDetail->DestroyWindow();
  m_pDetail.reset();
  m_frame.Teardown();
  CWnd::OnDestroy();
}
