// The screen of the opening page: a full-screen background with seven picture tiles, one per
// section. A tap on a tile asks for the section's first page. Unlike every other screen it is
// made once and afterwards only hidden and shown again, so it keeps its window between visits.
#pragma once

#include "CKWButton.h"
#include "ScreenFrame.h"

class CZorvTesra_MainMenuDlg : public CFramedScreen {
 public:
  static constexpr int kTiles = 7;

  CZorvTesra_MainMenuDlg()
      : CFramedScreen({u"CZorvTesra_MainMenuDlg", u"ZorvTesra_MainMenuDlg", Display::kFullScreenKeepState}) {}

 protected:
  void CreateParts() override;
  afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);
  afx_msg LRESULT OnButtonClick(WPARAM id, LPARAM how);
  DECLARE_MESSAGE_MAP()

 private:
  void DrawScreen();
  void CreateTiles();

  CKWButton m_tiles[kTiles];
  // A remembered query while it is posted; the menu lives as long as the main window.
  WCHAR m_szQuery[255] = {};
};
