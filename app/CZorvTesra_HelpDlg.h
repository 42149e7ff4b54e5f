// The help page: the section's title band and the help text in a scrolling detail view on a
// panel. Unlike the other screens it copies its whole page record at once.
#pragma once

#include "PageRecords.h"
#include "ScreenFrame.h"

class CZorvTesra_HelpDlg : public CWnd {
  DECLARE_DYNAMIC(CZorvTesra_HelpDlg)

 public:
  BOOL Create(const RECT& rect, CWnd* parent, UINT id, DWORD style = WS_CHILD | WS_VISIBLE) {
    return m_frame.Create(rect, parent, id, style);
  }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnDestroy();
  afx_msg void OnPaint() { m_frame.Paint(); }
  DECLARE_MESSAGE_MAP()

 private:
  void LoadData();
  void DrawScreen();
  void CreateDetail();

  CScreenFrame m_frame{*this, u"CZorvTesra_HelpDlg", u"ZorvTesra_HelpDlg"};
  HelpInfoRecord m_page{};  // the telephone number is copied with it and not shown
};
