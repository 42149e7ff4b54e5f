// A country's medal events: the own-country panel (flag, rank and the three medal counts) under
// the views combo, and below it one row per event with its medal, its name and a second text. An
// event asks for its result; a combo choice asks for the chosen view.
#pragma once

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

class CZorvTesra_MedalEventListDlg : public CFramedScreen {
  DECLARE_DYNAMIC(CZorvTesra_MedalEventListDlg)

 public:
  CZorvTesra_MedalEventListDlg() : CFramedScreen({u"CZorvTesra_MedalEventListDlg", u"ZorvTesra_MedalEventListDlg"}) {}

 protected:
  void CreateParts() override;
  afx_msg LRESULT OnListClick(WPARAM row, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  void LoadData();
  void CreateList();
  void DrawScreen();
  void DrawMyCountry(HDC dc);

  MedalCountItem m_myCountry{};
  std::vector<MedalEventRow> m_rows;
};
