#include "CZorvTesra_LorvaneDetailDlg.h"

#include "CodeTables.h"
#include "ControlMessages.h"
#include "PageRecords.h"

namespace {

constexpr RECT kComboRect{14, 156, 466, 216};
// With a combo box the panel and the detail view start below it (the box ends at 216), with the
// detail view inset in the panel as without one.
constexpr RECT kPanelUnderCombo{14, 216, 467, 643};
constexpr RECT kDetailUnderCombo{34, 232, 447, 627};

}  // namespace

BEGIN_MESSAGE_MAP(CZorvTesra_LorvaneDetailDlg, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_PAINT()
  ON_MESSAGE(WM_ZT_COMBOSELECT, &CZorvTesra_LorvaneDetailDlg::OnComboSelect)
END_MESSAGE_MAP()

int CZorvTesra_LorvaneDetailDlg::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  m_frame.TakeFullScreen();
  LoadData();
  CreateDetailView();
  return 0;
}

// Draws and makes the combo box in one pass: the panel starts lower under a combo box.
void CZorvTesra_LorvaneDetailDlg::LoadData() {
  m_nHeaderPicture = GetTitleImageId(StaticInfoData.title);
  if (m_frame.BeginPage(m_nHeaderPicture, CScreenFrame::kTallTitleBandBottom) == nullptr) return;
  if (StaticInfoData.subTitle[0] != 0) {
    m_frame.DrawSubTitleBand();
    m_frame.ShowHeading(StaticInfoData.subTitle);
  }
  m_bHasCombo = !StaticInfoData.combos.IsEmpty();
  if (m_bHasCombo && m_frame.CreateCombo(m_combo, kComboRect))
    CScreenFrame::FillComboSets(m_combo, StaticInfoData.combos, &m_comboRecords);
  m_frame.DrawPanel(m_bHasCombo ? kPanelUnderCombo : CScreenFrame::kBodyPanel);
}

// The picture first, then the text.
void CZorvTesra_LorvaneDetailDlg::CreateDetailView() {
  m_frame.AddDetailPicture(StaticInfoData.imageId);
  if (StaticInfoData.remark[0] != 0) m_frame.AddDetailText(StaticInfoData.remark);
  m_frame.CreateDetail(m_bHasCombo ? kDetailUnderCombo : CScreenFrame::kDetailView);
}

LRESULT CZorvTesra_LorvaneDetailDlg::OnComboSelect(WPARAM, LPARAM control) {
  return m_frame.OnComboChoice(m_combo, m_comboRecords, control);
}

void CZorvTesra_LorvaneDetailDlg::OnDestroy() {
  CWnd::OnDestroy();
  m_comboRecords.clear();
  m_frame.Teardown();
}
