// The countries of a page as a grid of flags with their three-letter codes, under the section's
// title band and the page's combo box (or else its sub-title). A flag asks for its country's
// page; a combo choice asks for the chosen page.
#pragma once

#include <vector>

#include "CCMComboBox.h"
#include "CZorvTesra_IconList.h"
#include "PageRecords.h"
#include "ScreenFrame.h"

class CZorvTesra_CountryDlg : public CWnd {
  DECLARE_DYNAMIC(CZorvTesra_CountryDlg)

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
  // One flag of the grid: the country's index in the code table and the page it asks for.
  struct CountryFlagRecord {
    int countryIndex;
    WCHAR query[256];
  };

  void LoadData();
  void CreateGrid(const CPtrList& countries);
  void DrawScreen();

  CScreenFrame m_frame{*this, u"CZorvTesra_CountryDlg", u"ZorvTesra_CountryDlg"};
  CFont m_font;
  UINT m_nHeaderPicture = 0;
  WCHAR m_szSubTitle[128] = {};
  CScreenFrame::BandMode m_mode = CScreenFrame::BandMode::kNeither;
  std::vector<CountryFlagRecord> m_flags;
  std::vector<LinkItem> m_comboRecords;
  CZorvTesra_IconList m_grid;
  CCMComboBox m_combo;
};
