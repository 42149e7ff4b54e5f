// One news article: the headline in its band (flowing when it is too wide) and the article's
// texts and pictures in a scrolling detail view on a panel. An article without content entries
// shows its body text instead.
#pragma once

#include <string>
#include <vector>

#include "ScreenFrame.h"

class CZorvTesra_NewsDetailDlg : public CWnd {
 public:
  BOOL Create(const RECT& rect, CWnd* parent, UINT id, DWORD style = WS_CHILD | WS_VISIBLE) {
    return m_frame.Create(rect, parent, id, style);
  }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnDestroy();
  afx_msg void OnPaint() { m_frame.Paint(); }
  DECLARE_MESSAGE_MAP()

 private:
  void LoadData();
  void DrawScreen();
  void CreateDetail();

  CScreenFrame m_frame{*this, u"CZorvTesra_NewsDetailDlg", u"ZorvTesra_NewsDetailDlg"};
  UINT m_nHeaderPicture = 0;
  std::u16string m_headline;
  std::u16string m_body;
  std::vector<ContentItem> m_contents;
};
