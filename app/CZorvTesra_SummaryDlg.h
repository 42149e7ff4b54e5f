// The summary of one competition unit: the page's title band, its sub-title (flowing when too
// wide), an optional combo box, and below them the content pane with the article or the results
// table, which the pen drags and flicks both ways.
#pragma once

#include <vector>

#include "CZorvTesra_SummaryContent.h"
#include "PageRecords.h"
#include "ScreenFrame.h"

class CZorvTesra_SummaryDlg : public CFramedScreen {
 public:
  // The menu bar and the input panel are hidden once the content pane is made (see LoadData).
  CZorvTesra_SummaryDlg() : CFramedScreen({u"CZorvTesra_SummaryDlg", u"ZorvTesra_SummaryDlg", Display::kAsItIs}) {}

  CZorvTesra_SummaryContent& Content() { return m_content; }

 protected:
  void CreateParts() override;
  void DestroyParts() override;

 private:
  void LoadData();
  void LoadContent();
  void DrawScreen();

  UINT m_nHeaderPicture = 0;
  WCHAR m_szSubTitle[128] = {};
  CZorvTesra_SummaryContent m_content;
};
