/*
 * Shows a country-list screen. On creation it takes the full screen, builds its font and combo
 * box, then reads NocListData into a title picture, a band mode, a sub-title, combo records and a
 * grid of flags, and draws. Tapping a flag posts the query stored at that position, and combo
 * choices go to the shared handler. OnDestroy frees the font, both record lists and the frame.
 */
#include "CZorvTesra_CountryDlg.h"

#include "CodeTables.h"
#include "ControlKit.h"
#include "ControlMessages.h"
#include "pal/wstr.h"

namespace {

constexpr int kGridLeft = 14, kGridRight = 467, kGridBottom = 653;
constexpr RECT kSubTitleText{14, 114, 467, 143};
constexpr int kFlagStyle = 1;

}  // namespace

IMPLEMENT_DYNAMIC(CZorvTesra_CountryDlg, CWnd)

BEGIN_MESSAGE_MAP(CZorvTesra_CountryDlg, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_PAINT()
  ON_MESSAGE(WM_ZT_COMBOSELECT, &CZorvTesra_CountryDlg::OnComboSelect)
  ON_MESSAGE(WM_ZT_ICONCLICK, &CZorvTesra_CountryDlg::OnIconClick)
END_MESSAGE_MAP()

int CZorvTesra_CountryDlg::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  CScreenFrame::TakeFullScreen(*this);
  CreateTahomaFont(m_font, 28, 400);
  CScreenFrame::CreateCombo(m_combo, *this);
  LoadData();
  return 0;
}

void CZorvTesra_CountryDlg::LoadData() {
  const NocListRecord& page = NocListData;
  m_nHeaderPicture = GetTitleImageId(page.title);
  // In any band mode other than sub-title mode, the page's sub-title is not copied.
  m_mode = CScreenFrame::BandModeOf(page.combo, page.subTitle);
  if (m_mode == CScreenFrame::BandMode::kSubTitle) WStrCpyN(m_szSubTitle, page.subTitle);
  CScreenFrame::FillCombo(m_combo, page.combo, &m_comboRecords);
  // An empty list gets no grid window at all.
  if (page.list.items.GetCount() > 0) CreateGrid(page.list.items);
  DrawScreen();
}

// A country the code table lacks (or one without a code) shows the neutral flag.
void CZorvTesra_CountryDlg::CreateGrid(const CPtrList& countries) {
  // The top edge depends on the band mode, so the grid starts below whichever band is shown.
  const RECT rect{kGridLeft, CScreenFrame::GridTop(m_mode), kGridRight, kGridBottom};
  if (!m_grid.Create(rect, this, 0)) return;
  m_grid.SetStyle(kFlagStyle);
  for (const PageListItem& item : CopyItems<PageListItem>(countries)) {
    // m_flags is filled in the same order as the grid items, so the position of a clicked icon
    // indexes it directly.
    CountryFlagRecord record{GetCountryIndex(item.nocId), {}};
    WStrCpyN(record.query, item.param);
    m_flags.push_back(record);
    // An index of kCountryCodes or more is replaced by 0, so the picture becomes kLargeFlagPicture
    // + 0.
    const int flag = record.countryIndex >= kCountryCodes ? 0 : record.countryIndex;
    m_grid.AddItem(0, kLargeFlagPicture + flag, 0, item.nocId);
  }
  m_grid.Refresh();
}

// With a combo box the box covers the band; without either the grid does.
void CZorvTesra_CountryDlg::DrawScreen() {
  if (m_frame.BeginDraw(*this) == nullptr) return;
  m_frame.DrawBackground();
  m_frame.DrawTitleBand(m_nHeaderPicture);
  m_frame.DrawSubTitleBand();
  m_frame.DrawTextIn(kSubTitleText, m_szSubTitle, m_font, RGB(255, 255, 255), DT_CENTER | DT_SINGLELINE);
}

LRESULT CZorvTesra_CountryDlg::OnComboSelect(WPARAM, LPARAM control) {
  return CScreenFrame::OnComboChoice(*this, m_combo, m_comboRecords, control);
}

LRESULT CZorvTesra_CountryDlg::OnIconClick(WPARAM position, LPARAM) {
  // A position with no record posts nothing; the handler returns 1 either way.
  if (const CountryFlagRecord* record = RecordAt(m_flags, static_cast<int>(position))) {
    CScreenFrame::PostRequest(*this, record->query);
  }
  return 1;
}

void CZorvTesra_CountryDlg::OnDestroy() {
  // The base handler runs first, and the frame is torn down only after the font and both record
  // lists have been released.
  CWnd::OnDestroy();
  m_font.DeleteObject();
  m_flags.clear();
  m_comboRecords.clear();
  m_frame.Teardown();
}
