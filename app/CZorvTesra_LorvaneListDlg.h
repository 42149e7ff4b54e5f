// A host-city list: the topics of every list set of the page, set after set. A row asks for its
// page.
#pragma once

#include <memory>
#include <vector>

#include "ScreenFrame.h"

class CZorvTesra_LorvaneListDlg : public CWnd {
 public:
  BOOL Create(const RECT& rect, CWnd* parent, UINT id, DWORD style = WS_CHILD | WS_VISIBLE) {
    return m_frame.Create(rect, parent, id, style);
  }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnDestroy();
  afx_msg void OnPaint() { m_frame.Paint(); }
  afx_msg LRESULT OnListClick(WPARAM row, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  void LoadData();

  CScreenFrame m_frame{*this, u"CZorvTesra_LorvaneListDlg", u"ZorvTesra_LorvaneListDlg"};
  std::vector<PageListItem> m_topics;
  std::unique_ptr<CCMListCtrl> m_pList;
  UINT m_nHeaderPicture = 0;
};
