#include "CZorvTesra_CountryDetailDlg.h"

#include "CodeTables.h"

void CZorvTesra_CountryDetailDlg::CreateParts() {
  m_page = ResultInfoData;
  DrawScreen();
  LoadData();
}

// Without a sub-title neither the band nor the panel is drawn. The name stands in the drawing
// context's own font and colour.
void CZorvTesra_CountryDetailDlg::DrawScreen() {
  if (m_frame.BeginPage(GetTitleImageId(m_page.title), CScreenFrame::kTallTitleBandBottom) == nullptr) return;
  if (m_page.subTitle[0] == 0) return;
  m_frame.DrawSubTitleBand();
  m_frame.DrawTextIn(CScreenFrame::kSubTitleBand, m_page.subTitle, nullptr, kBlack);
  m_frame.DrawPanel();
}

// A refused or missing picture leaves its gap only.
void CZorvTesra_CountryDetailDlg::LoadData() {
  m_frame.AddDetailPicture(m_page.imageId, true);
  if (m_page.remark[0] != 0) m_frame.AddDetailText(m_page.remark);
  m_frame.CreateDetail();
}
