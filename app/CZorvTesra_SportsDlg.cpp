/*
 * Runs a full-screen sports page as a plain window. OnCreate makes the font and combo box, then
 * LoadData reads DisciplineListData for the header picture, band mode, sub-title, combo entries
 * and the sport grid. Each grid item also gets a SportIconRecord in the same order, so an icon
 * click's position picks the record whose query is posted. A combo choice goes to
 * CScreenFrame::OnComboChoice with medal-view memory. OnDestroy releases the font, the records and
 * the frame.
 */
#include "CZorvTesra_SportsDlg.h"

#include "CodeTables.h"
#include "ControlKit.h"
#include "ControlMessages.h"
#include "pal/wstr.h"

namespace {

constexpr int kGridLeft = 14, kGridRight = 467, kGridBottom = 653;
constexpr RECT kSubTitleText{14, 114, 466, 142};
constexpr int kPictogramStyle = 0;

}  // namespace

IMPLEMENT_DYNAMIC(CZorvTesra_SportsDlg, CWnd)

BEGIN_MESSAGE_MAP(CZorvTesra_SportsDlg, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_PAINT()
  ON_MESSAGE(WM_ZT_COMBOSELECT, &CZorvTesra_SportsDlg::OnComboSelect)
  ON_MESSAGE(WM_ZT_ICONCLICK, &CZorvTesra_SportsDlg::OnIconClick)
END_MESSAGE_MAP()

int CZorvTesra_SportsDlg::OnCreate(LPCREATESTRUCT cs) {
  // If the base creation fails, -1 is returned before any part is made.
  if (CWnd::OnCreate(cs) == -1) return -1;
  CScreenFrame::TakeFullScreen(*this);
  CreateTahomaFont(m_font, 28, 400);
  // The combo exists before LoadData, which fills it.
  CScreenFrame::CreateCombo(m_combo, *this);
  LoadData();
  return 0;
}

void CZorvTesra_SportsDlg::LoadData() {
  const DisciplineListRecord& page = DisciplineListData;
  m_nHeaderPicture = GetTitleImageId(page.title);
  m_mode = CScreenFrame::BandModeOf(page.combo, page.subTitle);
  // The sub-title is copied only in sub-title mode; otherwise LoadData does not write
  // m_szSubTitle.
  if (m_mode == CScreenFrame::BandMode::kSubTitle) WStrCpyN(m_szSubTitle, page.subTitle);
  CScreenFrame::FillCombo(m_combo, page.combo, &m_comboRecords);
  // The grid is made only when the page has disciplines.
  if (page.disciplines.items.GetCount() > 0) CreateGrid(page.disciplines.items);
  DrawScreen();
}

// A sport the code table lacks shows the first pictograms.
void CZorvTesra_SportsDlg::CreateGrid(const CPtrList& disciplines) {
  // The grid's top follows the band mode, so it starts lower when a band is shown.
  const RECT rect{kGridLeft, CScreenFrame::GridTop(m_mode), kGridRight, kGridBottom};
  // If the grid cannot be created, no icon records are added.
  if (!m_grid.Create(rect, this, 0)) return;
  m_grid.SetStyle(kPictogramStyle);
  for (const PageListItem& item : CopyItems<PageListItem>(disciplines)) {
    // Records are pushed in AddItem order, so grid position n maps to m_icons[n].
    SportIconRecord record{GetSportIndex(item.disciplineId), {}};
    WStrCpyN(record.query, item.param);
    m_icons.push_back(record);
    // Both the normal and the second picture use the same offset, 0 when the code table lacks the
    // sport.
    const int picture = record.sportIndex >= kSportCodes ? 0 : record.sportIndex;
    m_grid.AddItem(0, kSportPicture + picture, kSportPictureSecond + picture, item.text);
  }
  m_grid.Refresh();
}

// With a combo box the box covers the band; without either the grid does.
void CZorvTesra_SportsDlg::DrawScreen() {
  if (m_frame.BeginDraw(*this) == nullptr) return;
  m_frame.DrawBackground();
  m_frame.DrawTitleBand(m_nHeaderPicture);
  m_frame.DrawSubTitleBand();
  // Drawn whether or not a sub-title was copied.
  m_frame.DrawTextIn(kSubTitleText, m_szSubTitle, m_font, RGB(255, 255, 255), DT_CENTER | DT_SINGLELINE);
}

LRESULT CZorvTesra_SportsDlg::OnComboSelect(WPARAM, LPARAM control) {
  return CScreenFrame::OnComboChoice(*this, m_combo, m_comboRecords, control, CScreenFrame::kComboId,
                                     CScreenFrame::ComboMemory::kMedalView);
}

LRESULT CZorvTesra_SportsDlg::OnIconClick(WPARAM position, LPARAM) {
  if (const SportIconRecord* record = RecordAt(m_icons, static_cast<int>(position))) {
    CScreenFrame::PostRequest(*this, record->query);
  }
  return 1;
}

void CZorvTesra_SportsDlg::OnDestroy() {
  // The base is destroyed first, then the font, records and frame are released.
  CWnd::OnDestroy();
  m_font.DeleteObject();
  m_icons.clear();
  m_comboRecords.clear();
  m_frame.Teardown();
}
