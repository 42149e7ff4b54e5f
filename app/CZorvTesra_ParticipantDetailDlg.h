// One participant: the name in the band (flowing when it is too wide), and the photo and the
// further lines of the remark in a scrolling detail view.
//
// The remark is "label: name|line|line...": the first piece gives the band's text (what follows
// its first ":", or the piece itself when nothing does), the further pieces the text blocks.
#pragma once

#include <string>

#include "ScreenFrame.h"

class CZorvTesra_ParticipantDetailDlg : public CWnd {
  DECLARE_DYNAMIC(CZorvTesra_ParticipantDetailDlg)

 public:
  BOOL Create(const RECT& rect, CWnd* parent, UINT id, DWORD style = WS_CHILD | WS_VISIBLE) {
    return m_frame.Create(rect, parent, id, style);
  }

  // The band's text taken from a remark.
  static std::u16string HeaderText(const std::u16string& remark);

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnDestroy();
  afx_msg void OnPaint() { m_frame.Paint(); }
  DECLARE_MESSAGE_MAP()

 private:
  void DrawScreen();
  void CreateDetail();

  CScreenFrame m_frame{*this, u"CZorvTesra_ParticipantDetailDlg", u"ZorvTesra_ParticipantDetailDlg"};
  UINT m_nHeaderPicture = 0;
  std::u16string m_headerText;
};
