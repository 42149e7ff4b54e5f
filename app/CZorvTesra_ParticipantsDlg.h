// The participants entry page: three sections (athletes, coaches, judges), each with a button for
// the participants by country and one for the participants by sport.
#pragma once

#include <vector>

#include "CKWButton.h"
#include "ScreenFrame.h"

class CZorvTesra_ParticipantsDlg : public CWnd {
  DECLARE_DYNAMIC(CZorvTesra_ParticipantsDlg)

 public:
  static constexpr int kButtons = 6;

  BOOL Create(const RECT& rect, CWnd* parent, UINT id, DWORD style = WS_CHILD | WS_VISIBLE) {
    return m_frame.Create(rect, parent, id, style);
  }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnDestroy();
  afx_msg void OnPaint() { m_frame.Paint(); }
  afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);
  afx_msg LRESULT OnButtonClick(WPARAM id, LPARAM how);
  DECLARE_MESSAGE_MAP()

 private:
  void CreateButtons();
  void DrawScreen();

  CScreenFrame m_frame{*this, u"CZorvTesra_ParticipantsDlg", u"ZorvTesra_ParticipantsDlg"};
  CKWButton m_buttons[kButtons];
  std::vector<LinkItem> m_links;
};
