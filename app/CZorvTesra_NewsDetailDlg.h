// One news article: the headline in its band (flowing when it is too wide) and the article's
// texts and pictures in a scrolling detail view on a panel. An article without content entries
// shows its body text instead.
#pragma once

#include <string>
#include <vector>

#include "ScreenFrame.h"

class CZorvTesra_NewsDetailDlg : public CFramedScreen {
 public:
  // The article leaves the menu bar and the input panel as they are.
  CZorvTesra_NewsDetailDlg()
      : CFramedScreen({u"CZorvTesra_NewsDetailDlg", u"ZorvTesra_NewsDetailDlg", Display::kAsItIs}) {}

 protected:
  void CreateParts() override;

 private:
  void LoadData();
  void DrawScreen();
  void CreateDetail();

  UINT m_nHeaderPicture = 0;
  std::u16string m_headline;
  std::u16string m_body;
  std::vector<ContentItem> m_contents;
};
