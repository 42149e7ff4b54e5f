#include "CZorvTesra_MedalEventListDlg.h"

#include <algorithm>
#include <string>
#include <vector>

#include "CodeTables.h"
#include "ControlMessages.h"
#include "DrawHelpers.h"
#include "pal/wstr.h"

namespace {

constexpr UINT kMedalsHeader = 23011;
constexpr UINT kMyCountryPanel = 23071;  // 452 x 98
constexpr UINT kRankLabel = 23050;
constexpr UINT kSeparator = 23208;  // 4 x 24

constexpr RECT kPanel{14, 156, 466, 254};
constexpr POINT kFlagAt{34, 188};
constexpr SIZE kFlagCopy{72, 48};
constexpr RECT kRankLabelRect{108, 196, 142, 214};
constexpr RECT kRankText{160, 194, 211, 219};
constexpr COLORREF kRankColor = RGB(225, 225, 255);
constexpr COLORREF kCountColor = PageColors::kGreen;

// Gold, silver, bronze: where the medal picture (30 x 30) and the count beside it stand.
struct CountPlace {
  RECT picture;
  RECT text;
};
constexpr CountPlace kCountPlaces[kMedalLetters] = {
    {{222, 190, 252, 220}, {256, 194, 301, 219}},
    {{304, 190, 334, 220}, {338, 194, 383, 219}},
    {{386, 190, 416, 220}, {420, 194, 465, 219}},
};

constexpr int kListTop = 264;
constexpr int kRowHeight = 72;
constexpr int kMedalX = 20, kNameX = 60, kSeparatorX = 72, kDetailX = 100;

}  // namespace

MedalEventRow MakeMedalEventRow(const PageListItem& item) {
  MedalEventRow row{};
  row.medalIndex = GetMedalIndex(item.medalKind);
  const std::vector<std::u16string_view> parts = WStrSplit(item.text, u'|', 2);
  if (parts.size() == 2) WStrCpyN(row.name, std::u16string(parts[0]).c_str());
  WStrCpyN(row.detail, std::u16string(parts.back()).c_str());
  WStrCpyN(row.query, item.param);
  return row;
}

IMPLEMENT_DYNAMIC(CZorvTesra_MedalEventListDlg, CFramedScreen)

BEGIN_MESSAGE_MAP(CZorvTesra_MedalEventListDlg, CFramedScreen)
  ON_MESSAGE(WM_ZT_LISTCLICK, &CZorvTesra_MedalEventListDlg::OnListClick)
END_MESSAGE_MAP()

void CZorvTesra_MedalEventListDlg::CreateParts() {
  m_frame.CreateCombo(m_combo);
  LoadData();
}

void CZorvTesra_MedalEventListDlg::LoadData() {
  m_myCountry = EventListData.myCountry;
  CScreenFrame::FillCombo(m_combo, EventListData.combo, &m_comboRecords);
  for (const PageListItem& item : CopyItems<PageListItem>(EventListData.list.items)) {
    m_rows.push_back(MakeMedalEventRow(item));
  }
  if (!m_rows.empty()) CreateList();
  DrawScreen();
}

// The separator and the second text stand right of the name, as wide as the window's own font
// measures it; a row without a name starts them at once. A name so wide that the second text
// would keep less than two fifths of the row is cut with an ellipsis there.
void CZorvTesra_MedalEventListDlg::CreateList() {
  m_pList = m_frame.CreateList(kListTop, kRowHeight, CCMListCtrl::kMaxListHeight, [&](CCMListCtrl& list) {
    for (size_t r = 0; r < m_rows.size(); ++r) {
      const MedalEventRow& row = m_rows[r];
      const int w = CScreenFrame::LeadWidth(m_frame.TextWidth(nullptr, row.name), kNameX, kDetailX - kNameX);
      ListRow(list)
          .Picture(kMedalX, kMedalPicture + row.medalIndex)
          .Text(kNameX, row.name, PageColors::kWhite)
          .Picture(kSeparatorX + w, kSeparator)
          .Wrapped(kDetailX + w, row.detail, PageColors::kWhite);
    }
  });
}

void CZorvTesra_MedalEventListDlg::DrawScreen() {
  HDC dc = m_frame.BeginPage(kMedalsHeader);
  if (dc == nullptr) return;
  DrawMyCountry(dc);
}

// The own country's flag, rank and medal counts; its name and total are not shown.
void CZorvTesra_MedalEventListDlg::DrawMyCountry(HDC dc) {
  m_frame.DrawPicture(kMyCountryPanel, kPanel);
  const int country = GetCountryIndex(m_myCountry.nocId);
  DrawImageById(dc, kFlagAt.x, kFlagAt.y, kFlagCopy.cx, kFlagCopy.cy, kFlagPicture + (country >= kCountryCodes ? 0 : country));
  m_frame.DrawPicture(kRankLabel, kRankLabelRect);
  m_frame.DrawTextIn(kRankText, m_myCountry.rank, m_frame.Font(), kRankColor);
  const WCHAR* counts[kMedalLetters] = {m_myCountry.gold, m_myCountry.silver, m_myCountry.bronze};
  for (int medal = 0; medal < kMedalLetters; ++medal) {
    m_frame.DrawPicture(kMedalPicture + medal, kCountPlaces[medal].picture);
    m_frame.DrawTextIn(kCountPlaces[medal].text, counts[medal], m_frame.Font(), kCountColor);
  }
}

LRESULT CZorvTesra_MedalEventListDlg::OnListClick(WPARAM row, LPARAM) {
  if (const MedalEventRow* record = RecordAt(m_rows, static_cast<int>(row))) {
    m_frame.PostRequest(record->query);
  }
  return 1;
}
