// A country's medal events: the own-country panel (flag, rank and the three medal counts) under
// the views combo, and below it one row per event with its medal, its name and a second text. An
// event asks for its result; a combo choice asks for the chosen view.
#pragma once

#include <memory>
#include <vector>

#include "CCMComboBox.h"
#include "CCMListCtrl.h"
#include "PageRecords.h"
#include "ScreenFrame.h"

// An event row as shown: the item's text split at its first '|' into the event's name and the
// text after it (the whole text, and no name, when it holds no '|').
struct MedalEventRow {
  int medalIndex;  // 0 gold, 1 silver, 2 bronze, 3 none or not known
  WCHAR name[128];
  WCHAR detail[128];
  WCHAR query[256];
};
MedalEventRow MakeMedalEventRow(const PageListItem& item);

class CZorvTesra_MedalEventListDlg : public CWnd {
  DECLARE_DYNAMIC(CZorvTesra_MedalEventListDlg)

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
  void DrawMyCountry(HDC dc);

  CScreenFrame m_frame{*this, u"CZorvTesra_MedalEventListDlg", u"ZorvTesra_MedalEventListDlg"};
  MedalCountItem m_myCountry{};
  std::vector<MedalEventRow> m_rows;
  std::vector<LinkItem> m_comboRecords;
  CCMComboBox m_combo;
  std::unique_ptr<CCMListCtrl> m_pList;  // none when there are no events
};
