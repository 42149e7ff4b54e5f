// The competition units of a chosen event: the schedule's title band, the sub-title (flowing when
// it is too wide for its band), an optional combo box (another event) and one row per unit with
// its start time. A row or a combo entry asks for its page.
#pragma once

#include <vector>

#include "PageRecords.h"
#include "ScreenFrame.h"

// One row as the screen keeps it: the item text split into time and unit, and the row's query.
struct ScheduleUnitRecord {
  WCHAR time[16];
  WCHAR unit[128];
  WCHAR query[255];
};

class CZorvTesra_ScheduleUnitListDlg : public CFramedScreen {
 public:
  CZorvTesra_ScheduleUnitListDlg()
      : CFramedScreen({u"CZorvTesra_ScheduleUnitListDlg", u"ZorvTesra_ScheduleUnitListDlg"}) {}

 protected:
  void CreateParts() override;
  afx_msg LRESULT OnListClick(WPARAM row, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  void LoadData();
  void CreateList();
  void DrawScreen();

  WCHAR m_szSubTitle[128] = {};
  std::vector<ScheduleUnitRecord> m_rows;
};
