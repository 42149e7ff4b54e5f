#include "CZorvTesra_HelpDlg.h"

#include "CodeTables.h"

namespace {

// No sub-title band: the panel and the text start right under the title band.
constexpr RECT kPanel{14, 96, 467, 643};
constexpr RECT kDetail{34, 104, 447, 627};

}  // namespace

IMPLEMENT_DYNAMIC(CZorvTesra_HelpDlg, CFramedScreen)

void CZorvTesra_HelpDlg::CreateParts() {
  LoadData();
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
