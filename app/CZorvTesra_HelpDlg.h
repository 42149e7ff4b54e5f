// The help page: the section's title band and the help text in a scrolling detail view on a
// panel. Unlike the other screens it copies its whole page record at once.
#pragma once

#include "PageRecords.h"
#include "ScreenFrame.h"

class CZorvTesra_HelpDlg : public CFramedScreen {
  DECLARE_DYNAMIC(CZorvTesra_HelpDlg)

 public:
  // The help page leaves the menu bar and the input panel as they are.
  CZorvTesra_HelpDlg() : CFramedScreen({u"CZorvTesra_HelpDlg", u"ZorvTesra_HelpDlg", Display::kAsItIs}) {}

 protected:
  void CreateParts() override;

 private:
  void LoadData();
  void DrawScreen();
  void CreateDetail();

  HelpInfoRecord m_page{};  // the telephone number is copied with it and not shown
};
