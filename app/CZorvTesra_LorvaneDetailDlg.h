// A host-city page (a topic, a sport or a venue): its title in the band, the combo box of related
// pages when there is one, and its picture and text in a scrolling detail view. A combo entry
// asks for its page.
#pragma once

#include <vector>

#include "CCMComboBox.h"
#include "ScreenFrame.h"

class CZorvTesra_LorvaneDetailDlg : public CFramedScreen {
 public:
  CZorvTesra_LorvaneDetailDlg() : CFramedScreen({u"CZorvTesra_LorvaneDetailDlg", u"ZorvTesra_LorvaneDetailDlg"}) {}

 protected:
  void CreateParts() override;

 private:
  void LoadData();
  void CreateDetailView();

  UINT m_nHeaderPicture = 0;
  bool m_bHasCombo = false;
};
