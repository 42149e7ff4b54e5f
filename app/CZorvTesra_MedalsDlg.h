// The medal standings: one row per country (rank, flag, code, gold, silver, bronze, total) under a
// combo box of the views the server offers. A row asks for that country's medal events; a combo
// choice asks for the chosen view and, on the main medal pages, is remembered for the main menu.
#pragma once

#include <vector>

#include "CCMComboBox.h"
#include "CCMListCtrl.h"
#include "PageRecords.h"
#include "ScreenFrame.h"

class CZorvTesra_MedalsDlg : public CFramedScreen {
  DECLARE_DYNAMIC(CZorvTesra_MedalsDlg)

 public:
  // A view chosen on a main medal page is the one the main menu opens next time.
  CZorvTesra_MedalsDlg()
      : CFramedScreen({.className = u"CZorvTesra_MedalsDlg",
                       .windowName = u"ZorvTesra_MedalsDlg",
                       .comboMemory = CScreenFrame::ComboMemory::kMedalView}) {}

 protected:
  void CreateParts() override;
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg LRESULT OnListClick(WPARAM row, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  void LoadData();
  void CreateList();
  void DrawScreen();

  std::vector<MedalCountItem> m_rows;
};
