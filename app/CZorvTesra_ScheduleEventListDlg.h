// The events of a chosen day or sport: the schedule's title band, an optional sub-title, an
// optional combo box (another day, for example) and one row per event. A row or a combo entry asks
// for its page.
#pragma once

#include <memory>
#include <vector>

#include "PageRecords.h"
#include "ScreenFrame.h"

class CZorvTesra_ScheduleEventListDlg : public CWnd {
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

  CScreenFrame m_frame{*this, u"CZorvTesra_ScheduleEventListDlg", u"ZorvTesra_ScheduleEventListDlg"};
  WCHAR m_szSubTitle[128] = {};
  std::vector<PageListItem> m_rows;
  std::vector<LinkItem> m_comboRecords;
  CCMComboBox m_combo;
  std::unique_ptr<CCMListCtrl> m_pList;
};
