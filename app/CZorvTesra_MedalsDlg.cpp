#include "CZorvTesra_MedalsDlg.h"

#include "CodeTables.h"
#include "ControlMessages.h"
#include "DrawHelpers.h"
#include "ProcessState.h"

namespace {

constexpr UINT kMedalsHeader = 23011;
constexpr UINT kColumnHeadings = 23073;  // 452 x 70: rank, country, the three medals, total
constexpr POINT kHeadingsAt{14, 166};
constexpr SIZE kHeadingsCopy{467, 237};

constexpr int kListTop = 236;
constexpr int kRowHeight = 72;

// Cell x positions: rank, flag, code, gold, silver, bronze, total. The rank is centred in the room
// left of the flag, each medal count in its 38-pixel column under its medal (the column heads
// picture centres them there); the bronze column ends where the others do, at kBronzeEnd.
constexpr int kRankX = 6, kFlagX = 68, kCodeX = 160, kGoldX = 232, kSilverX = 276, kBronzeX = 320, kTotalX = 392;
constexpr int kBronzeEnd = 364;
// Texts that share one size over the whole table.
enum : UINT { kRanks = 1, kCodes = 2, kCounts = 3 };

// The small flag of a country code; the neutral flag for a code the table lacks or an empty one.
UINT FlagPicture(LPCWSTR nocId) {
  const int index = GetCountryIndex(nocId);
  return kFlagPicture + (index >= kCountryCodes ? 0 : index);
}

}  // namespace

IMPLEMENT_DYNAMIC(CZorvTesra_MedalsDlg, CFramedScreen)

BEGIN_MESSAGE_MAP(CZorvTesra_MedalsDlg, CFramedScreen)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_MESSAGE(WM_ZT_LISTCLICK, &CZorvTesra_MedalsDlg::OnListClick)
END_MESSAGE_MAP()

void CZorvTesra_MedalsDlg::CreateParts() {
  m_frame.CreateCombo(m_combo);
  LoadData();
}

void CZorvTesra_MedalsDlg::LoadData() {
  CScreenFrame::FillCombo(m_combo, MedalsInfoData.combo, &m_comboRecords);
  m_rows = CopyItems<MedalCountItem>(MedalsInfoData.rows);
  if (!m_rows.empty()) CreateList();
  DrawScreen();
}

// Counts go in as the server wrote them: no formatting, nothing for an empty one.
void CZorvTesra_MedalsDlg::CreateList() {
  m_pList = m_frame.CreateList(kListTop, kRowHeight, CCMListCtrl::kMaxListHeight, [this](CCMListCtrl& list) {
    list.SetFitCells(TRUE);
    for (size_t r = 0; r < m_rows.size(); ++r) {
      const MedalCountItem& row = m_rows[r];
      ListRow(list)
          .SetText(kRankX, row.rank, kWhite, kRanks, DT_CENTER)
          .Picture(kFlagX, FlagPicture(row.nocId))
          .SetText(kCodeX, row.nocId, kWhite, kCodes)
          .SetText(kGoldX, row.gold, kWhite, kCounts, DT_CENTER)
          .SetText(kSilverX, row.silver, kWhite, kCounts, DT_CENTER)
          .SetText(kBronzeX, row.bronze, kWhite, kCounts, DT_CENTER)
          .Stored(kBronzeEnd, nullptr)
          .SetText(kTotalX, row.total, kWhite, kCounts);
    }
  });
}

// The combo box covers the band under the title; the headings stand right above the list.
void CZorvTesra_MedalsDlg::DrawScreen() {
  HDC dc = m_frame.BeginPage(kMedalsHeader);
  if (dc == nullptr) return;
  DrawImageById(dc, kHeadingsAt.x, kHeadingsAt.y, kHeadingsCopy.cx, kHeadingsCopy.cy, kColumnHeadings);
}

// A pen on the screen itself (not on its list or combo box) is held until it is lifted.
void CZorvTesra_MedalsDlg::OnLButtonDown(UINT, CPoint) {
  if (!PenIgnored()) SetCapture();
  Default();
}

void CZorvTesra_MedalsDlg::OnLButtonUp(UINT, CPoint) {
  if (!PenIgnored() && GetCapture() == this) ReleaseCapture();
  Default();
}

// A row without a page of its own (an empty query) is asked for all the same: the answer road
// decides what follows.
LRESULT CZorvTesra_MedalsDlg::OnListClick(WPARAM row, LPARAM) {
  if (const MedalCountItem* record = RecordAt(m_rows, static_cast<int>(row))) {
    m_frame.PostRequest(record->param);
  }
  return 1;
}
