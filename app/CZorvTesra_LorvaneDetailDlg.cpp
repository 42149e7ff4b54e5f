#include "CZorvTesra_LorvaneDetailDlg.h"

#include "CodeTables.h"
#include "ControlKit.h"
#include "ControlMessages.h"
#include "PageRecords.h"
#include "ServerPicture.h"

namespace {

constexpr int kTitleBandBottom = 86;
constexpr int kSubTitleLimit = 413;  // narrower sub-titles are drawn, wider ones flow
constexpr RECT kFlowRect{34, 96, 446, 156};
constexpr UINT kFlowId = 50000;
constexpr UINT kBandPicture = 23225;
constexpr RECT kComboRect{14, 156, 466, 216};
// With a combo box the panel and the detail view start below it (the box ends at 216), with the
// detail view inset in the panel as without one.
constexpr RECT kPanel{14, 156, 467, 643}, kPanelUnderCombo{14, 216, 467, 643};
constexpr RECT kDetail{34, 172, 447, 627}, kDetailUnderCombo{34, 232, 447, 627};
constexpr int kContentWidth = 413;
constexpr int kTextX = 14;
constexpr int kPictureX = 0;

}  // namespace

BEGIN_MESSAGE_MAP(CZorvTesra_LorvaneDetailDlg, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_PAINT()
  ON_MESSAGE(WM_ZT_COMBOSELECT, &CZorvTesra_LorvaneDetailDlg::OnComboSelect)
END_MESSAGE_MAP()

int CZorvTesra_LorvaneDetailDlg::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  CScreenFrame::TakeFullScreen(*this);
  CreateTahomaFont(m_font, 28, FW_NORMAL);
  LoadData();
  CreateDetailView();
  return 0;
}

// Draws and makes the combo box in one pass: the panel starts lower under a combo box.
void CZorvTesra_LorvaneDetailDlg::LoadData() {
  m_nHeaderPicture = GetTitleImageId(StaticInfoData.title);
  if (m_frame.BeginDraw(*this) == nullptr) return;
  m_frame.DrawBackground();
  m_frame.DrawTitleBand(m_nHeaderPicture, kTitleBandBottom);
  const WCHAR* subTitle = StaticInfoData.subTitle;
  if (subTitle[0] != 0) {
    if (CScreenFrame::TextWidth(*this, m_font, subTitle) < kSubTitleLimit) {
      m_frame.DrawSubTitle(subTitle, m_font);
    } else {
      m_frame.DrawSubTitleBand();
      CScreenFrame::StartFlowText(m_flowText, *this, kFlowId, subTitle, kBandPicture, kFlowRect);
    }
  }
  m_bHasCombo = !StaticInfoData.combos.IsEmpty();
  if (m_bHasCombo && CScreenFrame::CreateCombo(m_combo, *this, kComboRect))
    CScreenFrame::FillComboSets(m_combo, StaticInfoData.combos, &m_comboRecords);
  m_frame.DrawPanel(m_bHasCombo ? kPanelUnderCombo : kPanel);
}

// The picture first, then the text.
void CZorvTesra_LorvaneDetailDlg::CreateDetailView() {
  m_pDetail = std::make_unique<CCMDetailCtrl>();
  m_pDetail->ResetLayout();
  m_pDetail->SetContentWidth(kContentWidth);
  WCHAR path[kPicturePathChars];
  if (StaticInfoData.imageId[0] != 0 && ServerPicturePath(StaticInfoData.imageId, path))
    m_pDetail->AddImageItem(DetailItem::kPicture, kPictureX, 0, path);
  if (StaticInfoData.remark[0] != 0) m_pDetail->AddTextItem(DetailItem::kText, kTextX, StaticInfoData.remark);
  m_pDetail->Create(m_bHasCombo ? kDetailUnderCombo : kDetail, this, 0);
}

LRESULT CZorvTesra_LorvaneDetailDlg::OnComboSelect(WPARAM, LPARAM control) {
  return CScreenFrame::OnComboChoice(*this, m_combo, m_comboRecords, control);
}

void CZorvTesra_LorvaneDetailDlg::OnDestroy() {
  CWnd::OnDestroy();
  m_font.DeleteObject();
  CScreenFrame::StopFlowText(m_flowText);
  if (m_pDetail) m_pDetail->DestroyWindow();
  m_pDetail.reset();
  m_comboRecords.clear();
  m_frame.Teardown();
}
