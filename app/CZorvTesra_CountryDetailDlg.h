// One country's page: the section's title band, its name on the sub-title band over a panel, and
// its picture and text in a scrolling column.
#pragma once

#include "PageRecords.h"
#include "ScreenFrame.h"

class CZorvTesra_CountryDetailDlg : public CFramedScreen {
 public:
  // The country page leaves the menu bar and the input panel as they are.
  CZorvTesra_CountryDetailDlg()
      : CFramedScreen({u"CZorvTesra_CountryDetailDlg", u"ZorvTesra_CountryDetailDlg", Display::kAsItIs}) {}

 protected:
  void CreateParts() override;

 private:
  void DrawScreen();
  void LoadData();

  ResultInfoRecord m_page{};
};
