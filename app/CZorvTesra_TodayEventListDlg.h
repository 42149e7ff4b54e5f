// Today's competition units of one time slot: the section's title band, the page's sub-title, a
// bar with the time slot and a clock button that opens the time-slot dial, and a list of rows of a
// time and an event. A row asks for that unit's page. A page with a notice and no rows shows the
// notice on a navy panel instead.
#pragma once

#include <vector>

#include "CKWButton.h"
#include "PageRecords.h"
#include "ScreenFrame.h"

// One row as the screen keeps it: the item text split into time and event, and the row's query.
struct TodayRowRecord {
  WCHAR time[128];
  WCHAR event[128];
  WCHAR query[256];
};

class CZorvTesra_TodayEventListDlg : public CFramedScreen {
 public:
  CZorvTesra_TodayEventListDlg() : CFramedScreen({u"CZorvTesra_TodayEventListDlg", u"ZorvTesra_TodayEventListDlg"}) {}

 protected:
  void CreateParts() override;
  afx_msg LRESULT OnListClick(WPARAM row, LPARAM);
  afx_msg LRESULT OnButtonClick(WPARAM id, LPARAM how);
  DECLARE_MESSAGE_MAP()

 private:
  void LoadData();
  void CreateList();
  void DrawScreen();
  void CreateButton();

  WCHAR m_szTimeTitle[128] = {};
  WCHAR m_szButtonQuery[256] = {};
  WCHAR m_szSubTitle[128] = {};
  WCHAR m_szNotice[255] = {};
  bool m_bHasItems = false;
  std::vector<TodayRowRecord> m_rows;
  CKWButton m_clock;
};
