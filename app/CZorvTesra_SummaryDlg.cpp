#include "CZorvTesra_SummaryDlg.h"

#include "CodeTables.h"
#include "ControlKit.h"
#include "ControlMessages.h"
#include "pal/wstr.h"

namespace {

constexpr RECT kComboRect{14, 166, 466, 226};
constexpr RECT kSubTitleText{14, 96, 466, 156};
constexpr UINT kFlowTextId = 3001;
constexpr UINT kFlowBackground = 23225;
constexpr RECT kContentRect{14, 226, 466, 653};
constexpr COLORREF kWhite = RGB(255, 255, 255);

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
  CreateTahomaFont(m_font, 28, FW_NORMAL);
  CScreenFrame::CreateCombo(m_combo, *this, kComboRect);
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
  if (m_frame.BeginDraw(*this) == nullptr) return;
  m_frame.DrawBackground();
  m_frame.DrawTitleBand(m_nHeaderPicture);
  m_frame.DrawSubTitleBand();
  if (m_szSubTitle[0] == 0) return;
  if (CScreenFrame::TextWidth(*this, m_font, m_szSubTitle) <= CScreenFrame::kBandTextLimit) {
    m_frame.DrawTextIn(kSubTitleText, m_szSubTitle, m_font, kWhite);
  } else if (m_flowText.GetSafeHwnd() == nullptr) {
    CScreenFrame::StartFlowText(m_flowText, *this, kFlowTextId, m_szSubTitle, kFlowBackground);
  }
}

LRESULT CZorvTesra_SummaryDlg::OnComboSelect(WPARAM, LPARAM control) {
  return CScreenFrame::OnComboChoice(*this, m_combo, m_comboRecords, control);
}

void CZorvTesra_SummaryDlg::OnDestroy() {
  CWnd::OnDestroy();
  m_font.DeleteObject();
  CScreenFrame::StopFlowText(m_flowText);
  if (m_content.GetSafeHwnd() != nullptr) m_content.DestroyWindow();
  m_frame.Teardown();
}
