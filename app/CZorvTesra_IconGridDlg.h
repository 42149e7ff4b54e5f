// A page of icons in a grid under the section's title band and the page's combo box (or else its
// sub-title): the countries as flags with their three-letter codes, or the sports as pictograms
// with their names. An icon asks for its page; a combo choice asks for the chosen page.
//
// The two screens differ only in what their configuration says: the page record they read, the
// picture family of their icons and what a combo choice keeps.
#pragma once

#include <vector>

#include "CCMComboBox.h"
#include "CZorvTesra_IconList.h"
#include "PageRecords.h"
#include "ScreenFrame.h"

class CZorvTesra_IconGridDlg : public CFramedScreen {
  DECLARE_DYNAMIC(CZorvTesra_IconGridDlg)

 public:
  // What a grid page shows, read from its page record.
  struct Page {
    const PageInfo& info;
    const ComboSet& combo;
    const CPtrList& items;
  };
  // One icon: its picture, the picture of its pressed look (0: none) and its caption.
  struct Icon {
    UINT picture, pressed;
    LPCWSTR caption;
  };
  struct Config {
    LPCWSTR className, windowName;
    Page (*page)();
    Icon (*icon)(const PageListItem& item);
    int gridStyle;      // the icon list's style
    RECT subTitleText;  // where the sub-title stands in its band
    CScreenFrame::ComboMemory comboMemory;
  };

  explicit CZorvTesra_IconGridDlg(const Config& config)
      : CFramedScreen(
            {.className = config.className, .windowName = config.windowName, .comboMemory = config.comboMemory}),
        m_config(config) {}

 protected:
  void CreateParts() override;
  afx_msg LRESULT OnIconClick(WPARAM position, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  // The page an icon asks for.
  struct IconRecord {
    WCHAR query[256];
  };

  void LoadData();
  void CreateGrid(const CPtrList& items);
  void DrawScreen();

  const Config& m_config;
  UINT m_nHeaderPicture = 0;
  WCHAR m_szSubTitle[128] = {};
  CScreenFrame::BandMode m_mode = CScreenFrame::BandMode::kNeither;
  std::vector<IconRecord> m_icons;
  CZorvTesra_IconList m_grid;
};
