#include "CZorvTesra_LorvaneListDlg.h"

#include "CodeTables.h"
#include "ControlMessages.h"
#include "PageRecords.h"

namespace {

constexpr int kListTop = 96;

}  // namespace

BEGIN_MESSAGE_MAP(CZorvTesra_LorvaneListDlg, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_PAINT()
  ON_MESSAGE(WM_ZT_LISTCLICK, &CZorvTesra_LorvaneListDlg::OnListClick)
END_MESSAGE_MAP()

int CZorvTesra_LorvaneListDlg::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  m_frame.TakeFullScreen();
  LoadData();
  return 0;
}

void CZorvTesra_LorvaneListDlg::LoadData() {
  m_nHeaderPicture = GetTitleImageId(StaticInfoData.title);
  m_topics = CopySetItems<PageListItem>(StaticInfoData.lists);
  if (!m_topics.empty()) {
    std::vector<const WCHAR*> texts;
    for (const PageListItem& topic : m_topics) texts.push_back(topic.text);
    m_pList = m_frame.CreateBulletList(kListTop, texts);
  }
  m_frame.BeginPage(m_nHeaderPicture, CScreenFrame::kTallTitleBandBottom);
}

LRESULT CZorvTesra_LorvaneListDlg::OnListClick(WPARAM row, LPARAM) {
  if (const PageListItem* topic = RecordAt(m_topics, static_cast<long long>(row)))
    m_frame.PostRequest(topic->param);
  return 1;
}

void CZorvTesra_LorvaneListDlg::OnDestroy() {
  CWnd::OnDestroy();
  if (m_pList) m_pList->DestroyWindow();
  m_pList.reset();
  m_topics.clear();
  m_frame.Teardown();
}
