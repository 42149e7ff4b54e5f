// One country's page: the section's title band, its name on the sub-title band over a panel, and
// its picture and text in a scrolling column.
#pragma once

#include "PageRecords.h"
#include "ScreenFrame.h"

class CZorvTesra_CountryDetailDlg : public CWnd {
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
  void DrawScreen();
  void LoadData();

  CScreenFrame m_frame{*this, u"CZorvTesra_CountryDetailDlg", u"ZorvTesra_CountryDetailDlg"};
  ResultInfoRecord m_page{};
};
