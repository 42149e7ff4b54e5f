// One page of news headlines, each with its picture when it has one, over the paging bar. A
// headline asks for its article; the paging bar asks for another page of headlines.
#pragma once

#include <memory>
#include <vector>

#include "PagingBar.h"
#include "ScreenFrame.h"

class CZorvTesra_NewsListDlg : public CWnd {
  DECLARE_DYNAMIC(CZorvTesra_NewsListDlg)

 public:
  BOOL Create(const RECT& rect, CWnd* parent, UINT id, DWORD style = WS_CHILD | WS_VISIBLE) {
    return m_frame.Create(rect, parent, id, style);
  }
  // The page buttons at the foot, drawn by the screen itself.
  const CPagingBar& Paging() const { return m_paging; }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnDestroy();
  afx_msg void OnPaint() { m_frame.Paint(); }
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg LRESULT OnListClick(WPARAM row, LPARAM);
  afx_msg LRESULT OnButtonClick(WPARAM id, LPARAM how);
  DECLARE_MESSAGE_MAP()

 private:
  void LoadData();
  void CreateList();
  void DrawScreen();

  CScreenFrame m_frame{*this, u"CZorvTesra_NewsListDlg", u"ZorvTesra_NewsListDlg"};
  std::vector<PageListItem> m_headlines;
  std::unique_ptr<CCMListCtrl> m_pList;
  UINT m_nHeaderPicture = 0;
  CFont m_font;  // the page-button labels
  CPagingBar m_paging;
};
