// A host-city page (a topic, a sport or a venue): its title in the band, the combo box of related
// pages when there is one, and its picture and text in a scrolling detail view. A combo entry
// asks for its page.
#pragma once

#include <vector>

#include "CCMComboBox.h"
#include "ScreenFrame.h"

class CZorvTesra_LorvaneDetailDlg : public CWnd {
 public:
  BOOL Create(const RECT& rect, CWnd* parent, UINT id, DWORD style = WS_CHILD | WS_VISIBLE) {
    return m_frame.Create(rect, parent, id, style);
  }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnDestroy();
  afx_msg void OnPaint() { m_frame.Paint(); }
  afx_msg LRESULT OnComboSelect(WPARAM item, LPARAM control);
  DECLARE_MESSAGE_MAP()

 private:
  void LoadData();
  void CreateDetailView();

  CScreenFrame m_frame{*this, u"CZorvTesra_LorvaneDetailDlg", u"ZorvTesra_LorvaneDetailDlg"};
  CCMComboBox m_combo;
  UINT m_nHeaderPicture = 0;
  std::vector<LinkItem> m_comboRecords;
  bool m_bHasCombo = false;
};
