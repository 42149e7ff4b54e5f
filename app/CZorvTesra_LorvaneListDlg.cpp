/*
 * Lists the topics of every list set of the static page, in one row each. The sets are copied into
 * m_topics one after another, so a row's position indexes m_topics directly. A tapped row posts
 * its topic's param.
 */
#include "CZorvTesra_LorvaneListDlg.h"

#include "CodeTables.h"
#include "ControlMessages.h"
#include "PageRecords.h"

namespace {

constexpr int kListTop = 96;

}  // namespace

BEGIN_MESSAGE_MAP(CZorvTesra_LorvaneListDlg, CFramedScreen)
  ON_MESSAGE(WM_ZT_LISTCLICK, &CZorvTesra_LorvaneListDlg::OnListClick)
END_MESSAGE_MAP()

void CZorvTesra_LorvaneListDlg::CreateParts() {
  LoadData();
}

void CZorvTesra_LorvaneListDlg::LoadData() {
  m_nHeaderPicture = GetTitleImageId(StaticInfoData.title);
  // Set after set: with two sets of 3 and 2 topics, row 3 is the first topic of the second set.
  m_topics = CopySetItems<PageListItem>(StaticInfoData.lists);
  if (!m_topics.empty()) {
    std::vector<const WCHAR*> texts;
    for (const PageListItem& topic : m_topics) texts.push_back(topic.text);
    m_pList = m_frame.CreateBulletList(kListTop, texts);
  }
  // The title band is drawn after the list is made.
  m_frame.BeginPage(m_nHeaderPicture, CScreenFrame::kTallTitleBandBottom);
}

LRESULT CZorvTesra_LorvaneListDlg::OnListClick(WPARAM row, LPARAM) {
  // Nothing is posted when no topic is found at that row.
  if (const PageListItem* topic = RecordAt(m_topics, static_cast<long long>(row)))
    m_frame.PostRequest(topic->param);
  return 1;
}
