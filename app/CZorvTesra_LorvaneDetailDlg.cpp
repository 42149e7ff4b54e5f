#include "CZorvTesra_LorvaneDetailDlg.h"

#include "CodeTables.h"
#include "ControlMessages.h"
#include "PageRecords.h"

namespace {

constexpr RECT kComboRect = CScreenFrame::LayOutBands(true, CScreenFrame::ComboRow::kBoxAtTop).combo;
// With a combo box the panel and the detail view start below it (the box ends at 216), with the
// detail view inset in the panel as without one.
constexpr RECT kPanelUnderCombo{14, 216, 467, 643};
constexpr RECT kDetailUnderCombo{34, 232, 447, 627};

}  // namespace

void CZorvTesra_LorvaneDetailDlg::CreateParts() {
  LoadData();
  CreateDetailView();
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
