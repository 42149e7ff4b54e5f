// A host-city list: the topics of every list set of the page, set after set. A row asks for its
// page.
#pragma once

#include <vector>

#include "ScreenFrame.h"

class CZorvTesra_LorvaneListDlg : public CFramedScreen {
 public:
  CZorvTesra_LorvaneListDlg() : CFramedScreen({u"CZorvTesra_LorvaneListDlg", u"ZorvTesra_LorvaneListDlg"}) {}

 protected:
  void CreateParts() override;
  afx_msg LRESULT OnListClick(WPARAM row, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  void LoadData();

  std::vector<PageListItem> m_topics;
  UINT m_nHeaderPicture = 0;
};
