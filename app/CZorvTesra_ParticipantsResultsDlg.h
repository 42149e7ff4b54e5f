// A page of participants (by country or by sport), each with the pictogram of their sport, under
// an optional combo box and over the paging bar the news list has. A participant asks for their
// page; the combo box and the paging bar ask for other pages of the list.
#pragma once

#include <vector>

#include "CCMComboBox.h"
#include "PagingBar.h"
#include "ScreenFrame.h"

class CZorvTesra_ParticipantsResultsDlg : public CFramedScreen {
  DECLARE_DYNAMIC(CZorvTesra_ParticipantsResultsDlg)

 public:
  static constexpr int kMaxRows = 100;  // later participants are not shown

  CZorvTesra_ParticipantsResultsDlg()
      : CFramedScreen({u"CZorvTesra_ParticipantsResultsDlg", u"ZorvTesra_ParticipantsResultsDlg"}) {}
  // The page buttons at the foot, drawn by the screen itself.
  const CPagingBar& Paging() const { return m_paging; }

 protected:
  void CreateParts() override;
  void DestroyParts() override;
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg LRESULT OnListClick(WPARAM row, LPARAM);
  afx_msg LRESULT OnButtonClick(WPARAM id, LPARAM how);
  DECLARE_MESSAGE_MAP()

 private:
  void LoadData();
  void CreateList();
  void DrawScreen();

  CFont m_font;  // the sub-title and the page-button labels
  std::vector<PageListItem> m_participants;
  CPagingBar m_paging;
  bool m_bHasCombo = false;
  std::u16string m_subTitle;
};
