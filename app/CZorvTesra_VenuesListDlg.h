// The competition venues under the venues title band, with a combo box of venue groups above the
// list when the page has one. A venue or a group asks for its page.
#pragma once

#include <memory>
#include <vector>

#include "CCMComboBox.h"
#include "ScreenFrame.h"

class CZorvTesra_VenuesListDlg : public CWnd {
 public:
  BOOL Create(const RECT& rect, CWnd* parent, UINT id, DWORD style = WS_CHILD | WS_VISIBLE) {
    return m_frame.Create(rect, parent, id, style);
  }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnDestroy();
  afx_msg void OnPaint() { m_frame.Paint(); }
  afx_msg LRESULT OnComboSelect(WPARAM item, LPARAM control);
  afx_msg LRESULT OnListClick(WPARAM row, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  void LoadData();
  void CreateList();
  void DrawScreen();

  CScreenFrame m_frame{*this, u"CZorvTesra_VenuesListDlg", u"ZorvTesra_VenuesListDlg"};
  std::vector<PageListItem> m_venues;
  std::vector<LinkItem> m_comboRecords;
  CCMComboBox m_combo;
  std::unique_ptr<CCMListCtrl> m_pList;
};
