#include "CZorvTesra_CountryDetailDlg.h"

#include "CodeTables.h"
#include "ServerPicture.h"

namespace {

constexpr int kTitleBandBottom = 86;
constexpr RECT kSubTitleBand{14, 96, 466, 156};
constexpr RECT kPanel{14, 156, 467, 643};
constexpr RECT kDetail{34, 172, 447, 627};
constexpr int kContentWidth = 413;
constexpr int kTextX = 14;

}  // namespace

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
  if (m_frame.BeginDraw(*this) == nullptr) return;
  m_frame.DrawBackground();
  m_frame.DrawTitleBand(GetTitleImageId(m_page.title), kTitleBandBottom);
  if (m_page.subTitle[0] == 0) return;
  m_frame.DrawSubTitleBand();
  m_frame.DrawTextIn(kSubTitleBand, m_page.subTitle, nullptr, RGB(0, 0, 0));
  m_frame.DrawPanel(kPanel);
}

void CZorvTesra_CountryDetailDlg::LoadData() {
  m_pDetail = std::make_unique<CCMDetailCtrl>();
  m_pDetail->ResetLayout();
  m_pDetail->SetContentWidth(kContentWidth);
  if (m_page.imageId[0] != 0) {
    WCHAR path[kPicturePathChars];
    ServerPicturePath(m_page.imageId, path);  // a refused or missing picture leaves its gap only
    m_pDetail->AddImageItem(DetailItem::kPicture, 0, 0, path);
  }
  if (m_page.remark[0] != 0) m_pDetail->AddTextItem(DetailItem::kText, kTextX, m_page.remark);
  m_pDetail->Create(kDetail, this, 0);
}

// The teardown line comes before the base teardown here.
void CZorvTesra_CountryDetailDlg::OnDestroy() {
  if (m_pDetail) m_pDetail->DestroyWindow();
  m_pDetail.reset();
  m_frame.Teardown();
  CWnd::OnDestroy();
}
