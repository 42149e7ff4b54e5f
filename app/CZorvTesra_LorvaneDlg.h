// The host-city menu: one row per link about the host city, under the section's title. A row asks
// for its page.
#pragma once

#include <memory>
#include <vector>

#include "ScreenFrame.h"

class CZorvTesra_LorvaneDlg : public CWnd {
 public:
  BOOL Create(const RECT& rect, CWnd* parent, UINT id, DWORD style = WS_CHILD | WS_VISIBLE) {
    return m_frame.Create(rect, parent, id, style);
  }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnDestroy();
  afx_msg void OnPaint() { m_frame.Paint(); }
  afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);
  afx_msg LRESULT OnListClick(WPARAM row, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  void LoadData();

  CScreenFrame m_frame{*this, u"CZorvTesra_LorvaneDlg", u"CZorvTesra_LorvaneDlg"};
  std::vector<LinkItem> m_links;
  std::unique_ptr<CCMListCtrl> m_pList;
};
