// The participants entry page: three sections (athletes, coaches, judges), each with a button for
// the participants by country and one for the participants by sport.
#pragma once

#include <vector>

#include "CKWButton.h"
#include "ScreenFrame.h"

class CZorvTesra_ParticipantsDlg : public CFramedScreen {
  DECLARE_DYNAMIC(CZorvTesra_ParticipantsDlg)

 public:
  static constexpr int kButtons = 6;

  CZorvTesra_ParticipantsDlg() : CFramedScreen({u"CZorvTesra_ParticipantsDlg", u"ZorvTesra_ParticipantsDlg"}) {}

 protected:
  void CreateParts() override;
  afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);
  afx_msg LRESULT OnButtonClick(WPARAM id, LPARAM how);
  DECLARE_MESSAGE_MAP()

 private:
  void CreateButtons();
  void DrawScreen();

  CKWButton m_buttons[kButtons];
  std::vector<LinkItem> m_links;
};
