// One page of news headlines, each with its picture when it has one, over the paging bar. A
// headline asks for its article; the paging bar asks for another page of headlines.
#pragma once

#include <vector>

#include "PagingBar.h"
#include "ScreenFrame.h"

class CZorvTesra_NewsListDlg : public CFramedScreen {
  DECLARE_DYNAMIC(CZorvTesra_NewsListDlg)

 public:
  CZorvTesra_NewsListDlg() : CFramedScreen({u"CZorvTesra_NewsListDlg", u"ZorvTesra_NewsListDlg"}) {}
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

  std::vector<PageListItem> m_headlines;
  UINT m_nHeaderPicture = 0;
  CFont m_font;  // the page-button labels
  CPagingBar m_paging;
};
