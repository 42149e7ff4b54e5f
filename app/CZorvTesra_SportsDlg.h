// The sports of a page as a grid of pictograms with their names, under the section's title band
// and the page's combo box (or else its sub-title). A sport asks for its page; a combo choice asks
// for the chosen page and, on the main medal pages, is remembered for the main menu.
#pragma once

#include <vector>

#include "CCMComboBox.h"
#include "CZorvTesra_IconList.h"
#include "PageRecords.h"
#include "ScreenFrame.h"

class CZorvTesra_SportsDlg : public CWnd {
  DECLARE_DYNAMIC(CZorvTesra_SportsDlg)

 public:
  BOOL Create(const RECT& rect, CWnd* parent, UINT id, DWORD style = WS_CHILD | WS_VISIBLE) {
    return m_frame.Create(rect, parent, id, style);
  }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnDestroy();
  afx_msg void OnPaint() { m_frame.Paint(); }
  afx_msg LRESULT OnComboSelect(WPARAM item, LPARAM control);
  afx_msg LRESULT OnIconClick(WPARAM position, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  // One cell of the grid: the sport's index in the code table (kSportCodes for an unknown or
  // empty code) and the page it asks for.
  struct SportIconRecord {
    int sportIndex;
    WCHAR query[256];
  };

  void LoadData();
  void CreateGrid(const CPtrList& disciplines);
  void DrawScreen();

  CScreenFrame m_frame{*this, u"CZorvTesra_SportsDlg", u"ZorvTesra_SportsDlg"};
  CFont m_font;
  UINT m_nHeaderPicture = 0;
  WCHAR m_szSubTitle[128] = {};
  CScreenFrame::BandMode m_mode = CScreenFrame::BandMode::kNeither;
  std::vector<SportIconRecord> m_icons;
  std::vector<LinkItem> m_comboRecords;
  CZorvTesra_IconList m_grid;
  CCMComboBox m_combo;
};
