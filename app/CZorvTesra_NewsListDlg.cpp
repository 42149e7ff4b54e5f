#include "CZorvTesra_NewsListDlg.h"

#include "CodeTables.h"
#include "ControlMessages.h"
#include "PageRecords.h"
#include "ServerPicture.h"

namespace {

constexpr int kListTop = 96, kListBottom = 552;  // the list never reaches the paging bar
constexpr int kRowHeight = 102;
constexpr int kPictureX = 20;
constexpr int kTextX = 20, kTextBesidePictureX = 136;
constexpr COLORREF kHeadlineColor = PageColors::kWhite;

}  // namespace

IMPLEMENT_DYNAMIC(CZorvTesra_NewsListDlg, CFramedScreen)

BEGIN_MESSAGE_MAP(CZorvTesra_NewsListDlg, CFramedScreen)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_MESSAGE(WM_ZT_LISTCLICK, &CZorvTesra_NewsListDlg::OnListClick)
  ON_MESSAGE(WM_ZT_BUTTONCLICK, &CZorvTesra_NewsListDlg::OnButtonClick)
END_MESSAGE_MAP()

void CZorvTesra_NewsListDlg::CreateParts() {
  m_font.CreateFont(28, 0, 0, 0, 800, 0, 0, 0, 1, 3, 2, 1, 182, u"Tahoma");
  LoadData();
  m_paging.CreateButtons(*this);
}

void CZorvTesra_NewsListDlg::LoadData() {
  m_nHeaderPicture = GetTitleImageId(NewsListData.title);
  m_headlines = CopyItems<PageListItem>(NewsListData.list.items);
  if (!m_headlines.empty()) CreateList();
  m_paging.Load(NewsListData.prevNavi, NewsListData.pageSet, NewsListData.nextNavi);
  DrawScreen();
}

// A headline with a picture shows it at the left and its text beside it.
void CZorvTesra_NewsListDlg::CreateList() {
  m_pList = m_frame.CreateList(kListTop, kRowHeight, kListBottom, [this](CCMListCtrl& list) {
    for (size_t i = 0; i < m_headlines.size(); ++i) {
      const PageListItem& headline = m_headlines[i];
      if (headline.imageId[0] != 0) {
        WCHAR path[kPicturePathChars];
        ServerPicturePath(headline.imageId, path);  // a refused or missing picture leaves the cell empty
        ListRow(list).PictureFile(kPictureX, path).Wrapped(kTextBesidePictureX, headline.text, kHeadlineColor);
      } else {
        ListRow(list).Wrapped(kTextX, headline.text, kHeadlineColor);
      }
    }
  });
}

// Drawn again on every pen-down while the page buttons answer, so the pressed one shows.
void CZorvTesra_NewsListDlg::DrawScreen() {
  HDC dc = m_frame.BeginPage(m_nHeaderPicture);
  if (dc == nullptr) return;
  m_paging.Draw(dc, m_font);
  Invalidate(FALSE);
}

// The page buttons are the screen's own: they answer even while a page is on its way.
void CZorvTesra_NewsListDlg::OnLButtonDown(UINT, CPoint point) {
  m_paging.PenDown(point);
  if (m_paging.HasZones()) DrawScreen();
  UpdateWindow();
  Default();
}

void CZorvTesra_NewsListDlg::OnLButtonUp(UINT, CPoint) {
  m_frame.PostRequest(m_paging.PenUpQuery());
  UpdateWindow();
  Default();
}

LRESULT CZorvTesra_NewsListDlg::OnListClick(WPARAM row, LPARAM) {
  if (const PageListItem* headline = RecordAt(m_headlines, static_cast<long long>(row)))
    m_frame.PostRequest(headline->param);
  return 1;
}

LRESULT CZorvTesra_NewsListDlg::OnButtonClick(WPARAM id, LPARAM) {
  m_frame.PostRequest(m_paging.PageQuery(id));
  return 0;
}

void CZorvTesra_NewsListDlg::DestroyParts() {
  m_font.DeleteObject();
}
