// One participant: the name in the band (flowing when it is too wide), and the photo and the
// further lines of the remark in a scrolling detail view.
//
// The remark is "label: name|line|line...": the first piece gives the band's text (what follows
// its first ":", or the piece itself when nothing does), the further pieces the text blocks.
#pragma once

#include <string>

#include "ScreenFrame.h"

class CZorvTesra_ParticipantDetailDlg : public CFramedScreen {
  DECLARE_DYNAMIC(CZorvTesra_ParticipantDetailDlg)

 public:
  CZorvTesra_ParticipantDetailDlg()
      : CFramedScreen({u"CZorvTesra_ParticipantDetailDlg", u"ZorvTesra_ParticipantDetailDlg"}) {}

  // The band's text taken from a remark.
  static std::u16string HeaderText(const std::u16string& remark);

 protected:
  void CreateParts() override;

 private:
  void DrawScreen();
  void CreateDetail();

  UINT m_nHeaderPicture = 0;
  std::u16string m_headerText;
};
