// The events of a chosen day or sport: the schedule's title band, an optional sub-title, an
// optional combo box (another day, for example) and one row per event. A row or a combo entry asks
// for its page.
#pragma once

#include <vector>

#include "PageRecords.h"
#include "ScreenFrame.h"

class CZorvTesra_ScheduleEventListDlg : public CFramedScreen {
 public:
  CZorvTesra_ScheduleEventListDlg()
      : CFramedScreen({u"CZorvTesra_ScheduleEventListDlg", u"ZorvTesra_ScheduleEventListDlg"}) {}

 protected:
  void CreateParts() override;
  afx_msg LRESULT OnListClick(WPARAM row, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  void LoadData();
  void CreateList();
  void DrawScreen();

  WCHAR m_szSubTitle[128] = {};
  std::vector<PageListItem> m_rows;
};
