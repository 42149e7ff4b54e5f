// The competition venues under the venues title band, with a combo box of venue groups above the
// list when the page has one. A venue or a group asks for its page.
#pragma once

#include <vector>

#include "CCMComboBox.h"
#include "ScreenFrame.h"

class CZorvTesra_VenuesListDlg : public CFramedScreen {
 public:
  CZorvTesra_VenuesListDlg() : CFramedScreen({u"CZorvTesra_VenuesListDlg", u"ZorvTesra_VenuesListDlg"}) {}

 protected:
  void CreateParts() override;
  afx_msg LRESULT OnListClick(WPARAM row, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  void LoadData();
  void CreateList();
  void DrawScreen();

  std::vector<PageListItem> m_venues;
};
