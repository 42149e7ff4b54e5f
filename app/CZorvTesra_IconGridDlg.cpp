/*
 * Builds a grid page from its configuration. CreateParts makes the combo box first, then LoadData
 * reads the page through the config, keeps the title picture, band mode and sub-title, fills the
 * combo, builds the grid and draws the screen. Each icon's query goes into m_icons in the same
 * step as the icon is added to the grid, so a clicked position finds its query at the same index.
 */
#include "CZorvTesra_IconGridDlg.h"

#include "CodeTables.h"
#include "ControlMessages.h"
#include "pal/wstr.h"

namespace {

// The grid's top is not fixed: GridTop picks it from the band mode.
constexpr int kGridLeft = 14, kGridRight = 467, kGridBottom = 653;

}  // namespace

IMPLEMENT_DYNAMIC(CZorvTesra_IconGridDlg, CFramedScreen)

BEGIN_MESSAGE_MAP(CZorvTesra_IconGridDlg, CFramedScreen)
  ON_MESSAGE(WM_ZT_ICONCLICK, &CZorvTesra_IconGridDlg::OnIconClick)
END_MESSAGE_MAP()

void CZorvTesra_IconGridDlg::CreateParts() {
  // The combo box must exist before LoadData fills it.
  m_frame.CreateCombo(m_combo);
  LoadData();
}

void CZorvTesra_IconGridDlg::LoadData() {
  const Page page = m_config.page();
  m_nHeaderPicture = GetTitleImageId(page.info.title);
  m_mode = CScreenFrame::BandModeOf(page.combo, page.info.subTitle);
  // In the other band modes m_szSubTitle stays empty.
  if (m_mode == CScreenFrame::BandMode::kSubTitle) WStrCpyN(m_szSubTitle, page.info.subTitle);
  CScreenFrame::FillCombo(m_combo, page.combo, &m_comboRecords);
  // A page without items makes no grid window at all.
  if (page.items.GetCount() > 0) CreateGrid(page.items);
  DrawScreen();
}

void CZorvTesra_IconGridDlg::CreateGrid(const CPtrList& items) {
  const RECT rect{kGridLeft, CScreenFrame::GridTop(m_mode), kGridRight, kGridBottom};
  // If the grid window cannot be made, no icons and no query records are added.
  if (!m_grid.Create(rect, this, 0)) return;
  m_grid.SetStyle(m_config.gridStyle);
  for (const PageListItem& item : CopyItems<PageListItem>(items)) {
    IconRecord record{};
    WStrCpyN(record.query, item.param);
    m_icons.push_back(record);
    const Icon icon = m_config.icon(item);
    m_grid.AddItem(0, icon.picture, icon.pressed, icon.caption);
  }
  m_grid.Refresh();
}

// With a combo box the box covers the band; without either the grid does.
void CZorvTesra_IconGridDlg::DrawScreen() {
  // If the page cannot be begun, nothing is drawn.
  if (m_frame.BeginPage(m_nHeaderPicture) == nullptr) return;
  m_frame.DrawSubTitleBand();
  m_frame.DrawTextIn(m_config.subTitleText, m_szSubTitle, m_frame.Font(), CScreenFrame::kWhite,
                     DT_CENTER | DT_SINGLELINE);
}

LRESULT CZorvTesra_IconGridDlg::OnIconClick(WPARAM position, LPARAM) {
  // A request is posted only when a record is found at the clicked position.
  if (const IconRecord* record = RecordAt(m_icons, static_cast<int>(position))) m_frame.PostRequest(record->query);
  return 1;
}
