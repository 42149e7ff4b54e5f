// The host-city menu: one row per link about the host city, under the section's title. A row asks
// for its page.
#pragma once

#include <vector>

#include "ScreenFrame.h"

class CZorvTesra_LorvaneDlg : public CFramedScreen {
 public:
  CZorvTesra_LorvaneDlg() : CFramedScreen({u"CZorvTesra_LorvaneDlg", u"CZorvTesra_LorvaneDlg"}) {}

 protected:
  void CreateParts() override;
  afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);
  afx_msg LRESULT OnListClick(WPARAM row, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  void LoadData();

  std::vector<LinkItem> m_links;
};
