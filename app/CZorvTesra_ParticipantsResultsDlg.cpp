/*
 * Shows one page of participants from EventListData with an optional combo box, a sub-title and a
 * paging bar drawn into the page. CreateParts makes the font first, because LoadData ends in
 * DrawScreen, which draws the sub-title and the paging bar with it. LoadData decides whether there
 * is a combo, and CreateList uses that choice to set the list's top. Pen down and pen up go to the
 * paging bar: pen down may redraw to show the pressed button, and pen up posts its query. List
 * clicks post the row's query, page-button clicks post the paging bar's page query, and
 * DestroyParts deletes the font.
 */
#include "CZorvTesra_ParticipantsResultsDlg.h"

#include <algorithm>

#include "CodeTables.h"
#include "ControlKit.h"
#include "ControlMessages.h"
#include "DrawHelpers.h"
#include "PageRecords.h"

namespace {

constexpr UINT kParticipantsTitle = 23023;
constexpr RECT kSubTitleRect{20, 114, 461, 143};
constexpr COLORREF kTextColor = PageColors::kWhite;
constexpr UINT kComboId = 2000;
// Under the sub-title band the combo box, when there are choices, at the bottom of its row.
constexpr CScreenFrame::Bands kBands = CScreenFrame::LayOutBands(true, CScreenFrame::ComboRow::kNone);
// CreateList uses this layout's listTop only when the combo box was actually made.
constexpr CScreenFrame::Bands kBandsWithCombo = CScreenFrame::LayOutBands(true, CScreenFrame::ComboRow::kBoxAtBottom);
// The list is created with kListExtra as its extra argument and stops at y 552, above the paging
// bar.
constexpr int kListExtra = 226, kListBottom = 552;  // the list never reaches the paging bar
constexpr int kRowHeight = 94;
constexpr int kPictogramX = 34, kTextX = 112;

}  // namespace

IMPLEMENT_DYNAMIC(CZorvTesra_ParticipantsResultsDlg, CFramedScreen)

BEGIN_MESSAGE_MAP(CZorvTesra_ParticipantsResultsDlg, CFramedScreen)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_MESSAGE(WM_ZT_LISTCLICK, &CZorvTesra_ParticipantsResultsDlg::OnListClick)
  ON_MESSAGE(WM_ZT_BUTTONCLICK, &CZorvTesra_ParticipantsResultsDlg::OnButtonClick)
END_MESSAGE_MAP()

void CZorvTesra_ParticipantsResultsDlg::CreateParts() {
  CreateTahomaFont(m_font, 28, 800);
  LoadData();
  m_paging.CreateButtons(*this);
}

void CZorvTesra_ParticipantsResultsDlg::LoadData() {
  // The combo is made only when there are combo items; if creation fails, m_bHasCombo stays false
  // and the list starts at the top used without a combo.
  if (!EventListData.combo.items.IsEmpty() && m_frame.CreateCombo(m_combo, kBandsWithCombo.combo, kComboId)) {
    CScreenFrame::FillCombo(m_combo, EventListData.combo, &m_comboRecords);
    m_bHasCombo = true;
  }
  m_participants = CopyItems<PageListItem>(EventListData.list.items);
  if (!m_participants.empty()) CreateList();
  // The paging bar is loaded before DrawScreen, which draws it.
  m_paging.Load(EventListData.prevNavi, EventListData.pageSet, EventListData.nextNavi);
  m_subTitle = EventListData.subTitle;
  DrawScreen();
}

// A participant whose sport is missing or unknown gets a row without pictogram.
void CZorvTesra_ParticipantsResultsDlg::CreateList() {
  const int top = (m_bHasCombo ? kBandsWithCombo : kBands).listTop;
  // Only the first kMaxRows participants become rows: 130 participants give 100 rows.
  const size_t rows = std::min<size_t>(m_participants.size(), kMaxRows);
  m_pList = m_frame.CreateList(
      top, kRowHeight, kListBottom,
      [this, rows](CCMListCtrl& list) {
        for (size_t i = 0; i < rows; ++i) {
          const PageListItem& participant = m_participants[i];
          const int sport = GetSportIndex(participant.disciplineId);
          // A sport index of kSportCodes or more gives picture 0; index 3, for example, gives
          // kSmallSportPicture + 3.
          const UINT pictogram = sport < kSportCodes ? kSmallSportPicture + static_cast<UINT>(sport) : 0;
          ListRow(list).Picture(kPictogramX, pictogram).Wrapped(kTextX, participant.text, kTextColor);
        }
      },
      kListExtra);
}

// Drawn again on every pen-down while the page buttons answer, so the pressed one shows.
void CZorvTesra_ParticipantsResultsDlg::DrawScreen() {
  HDC dc = m_frame.BeginPage(kParticipantsTitle);
  if (dc == nullptr) return;
  m_frame.DrawSubTitleBand();
  HGDIOBJ old = SelectObject(dc, m_font);
  SetTextColor(dc, kTextColor);
  DrawLineWithin(dc, m_subTitle.c_str(), kSubTitleRect, DT_CENTER | DT_SINGLELINE);
  SelectObject(dc, old);
  m_paging.Draw(dc, m_font);
  Invalidate(FALSE);
}

// The page buttons are the screen's own: they answer even while a page is on its way.
void CZorvTesra_ParticipantsResultsDlg::OnLButtonDown(UINT, CPoint point) {
  m_paging.PenDown(point);
  // Redraws only when the paging bar has zones; UpdateWindow then paints at once.
  if (m_paging.HasZones()) DrawScreen();
  UpdateWindow();
  Default();
}

void CZorvTesra_ParticipantsResultsDlg::OnLButtonUp(UINT, CPoint) {
  // Every pen-up posts whatever PenUpQuery returns, wherever the pen comes up.
  m_frame.PostRequest(m_paging.PenUpQuery());
  UpdateWindow();
  Default();
}

LRESULT CZorvTesra_ParticipantsResultsDlg::OnListClick(WPARAM row, LPARAM) {
  // Rows at or past kMaxRows are never shown, so a click on one is ignored.
  if (row < static_cast<WPARAM>(kMaxRows)) {
    if (const PageListItem* participant = RecordAt(m_participants, static_cast<long long>(row)))
      m_frame.PostRequest(participant->param);
  }
  return 1;
}

LRESULT CZorvTesra_ParticipantsResultsDlg::OnButtonClick(WPARAM id, LPARAM) {
  // The button id goes to the paging bar, which maps it to a page query.
  m_frame.PostRequest(m_paging.PageQuery(id));
  return 0;
}

void CZorvTesra_ParticipantsResultsDlg::DestroyParts() {
  m_font.DeleteObject();
}
