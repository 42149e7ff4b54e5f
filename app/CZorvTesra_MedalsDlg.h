// The medal standings: one row per country (rank, flag, code, gold, silver, bronze, total) under a
// combo box of the views the server offers. A row asks for that country's medal events; a combo
// choice asks for the chosen view and, on the main medal pages, is remembered for the main menu.
#pragma once

#include <memory>
#include <vector>

#include "CCMComboBox.h"
#include "CCMListCtrl.h"
#include "PageRecords.h"
#include "ScreenFrame.h"

class CZorvTesra_MedalsDlg : public CWnd {
  DECLARE_DYNAMIC(CZorvTesra_MedalsDlg)

 public:
  BOOL Create(const RECT& rect, CWnd* parent, UINT id, DWORD style = WS_CHILD | WS_VISIBLE) {
    return m_frame.Create(rect, parent, id, style);
  }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnDestroy();
  afx_msg void OnPaint() { m_frame.Paint(); }
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg LRESULT OnComboSelect(WPARAM item, LPARAM control);
  afx_msg LRESULT OnListClick(WPARAM row, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  void LoadData();
  void CreateList();
  void DrawScreen();

  CScreenFrame m_frame{*this, u"CZorvTesra_MedalsDlg", u"ZorvTesra_MedalsDlg"};
  std::vector<MedalCountItem> m_rows;
  std::vector<LinkItem> m_comboRecords;
  CCMComboBox m_combo;
  std::unique_ptr<CCMListCtrl> m_pList;  // none when the table has no rows
};
