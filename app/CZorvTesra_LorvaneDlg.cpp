/*
 * Shows the host-city menu. LoadData copies the link list, makes one bullet row per link text and
 * draws the section title. A tapped row's position picks the link at the same index of the copy,
 * and that link's param is posted.
 */
#include "CZorvTesra_LorvaneDlg.h"

#include "ControlMessages.h"
#include "PageRecords.h"

namespace {

// The title picture is fixed here rather than looked up from the page's title.
constexpr UINT kLorvaneTitle = 23012;
constexpr int kListTop = 96;

}  // namespace

BEGIN_MESSAGE_MAP(CZorvTesra_LorvaneDlg, CFramedScreen)
  ON_WM_ACTIVATE()
  ON_MESSAGE(WM_ZT_LISTCLICK, &CZorvTesra_LorvaneDlg::OnListClick)
END_MESSAGE_MAP()

void CZorvTesra_LorvaneDlg::CreateParts() {
  LoadData();
}

void CZorvTesra_LorvaneDlg::LoadData() {
  m_links = CopyItems<LinkItem>(LinkListData.links.items);
  if (!m_links.empty()) {
    // These texts point into m_links, so m_links must not be changed after the list is made.
    std::vector<const WCHAR*> texts;
    for (const LinkItem& link : m_links) texts.push_back(link.text);
    m_pList = m_frame.CreateBulletList(kListTop, texts);
  }
  m_frame.BeginPage(kLorvaneTitle, CScreenFrame::kTallTitleBandBottom);
  Invalidate(TRUE);
}

void CZorvTesra_LorvaneDlg::OnActivate(UINT state, CWnd* other, BOOL) {
  // The portrait check comes before the default handling.
  m_frame.KeepPortrait(state, other);
  Default();
}

LRESULT CZorvTesra_LorvaneDlg::OnListClick(WPARAM row, LPARAM) {
  if (const LinkItem* link = RecordAt(m_links, static_cast<long long>(row))) m_frame.PostRequest(link->param);
  return 1;
}
