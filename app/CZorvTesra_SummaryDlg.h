// The summary of one competition unit: the page's title band, its sub-title (flowing when too
// wide), an optional combo box, and below them the content pane with the article or the results
// table, which the pen drags and flicks both ways.
#pragma once

#include <vector>

#include "CZorvTesra_SummaryContent.h"
#include "PageRecords.h"
#include "ScreenFrame.h"

class CZorvTesra_SummaryDlg : public CWnd {
 public:
  BOOL Create(const RECT& rect, CWnd* parent, UINT id, DWORD style = WS_CHILD | WS_VISIBLE) {
    return m_frame.Create(rect, parent, id, style);
  }

  CZorvTesra_SummaryContent& Content() { return m_content; }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnDestroy();
  afx_msg void OnPaint() { m_frame.Paint(); }
  afx_msg LRESULT OnComboSelect(WPARAM item, LPARAM control);
  DECLARE_MESSAGE_MAP()

 private:
  void LoadData();
  void LoadContent();
  void DrawScreen();

  CScreenFrame m_frame{*this, u"CZorvTesra_SummaryDlg", u"ZorvTesra_SummaryDlg"};
  UINT m_nHeaderPicture = 0;
  WCHAR m_szSubTitle[128] = {};
  std::vector<LinkItem> m_comboRecords;
  CCMComboBox m_combo;
  CZorvTesra_SummaryContent m_content;
};
