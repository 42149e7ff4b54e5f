// The result of one medal event: a header band with the medal and the event's title (running as
// a ticker when it is too wide), and below it a scrolling column with the text above the picture,
// the picture that came with the answer, and the text below it. Nothing on it is tapped.
#pragma once

#include "PageRecords.h"
#include "ScreenFrame.h"

// The header of a result: the sub-title reads medal letter, '|', title ("G|Men's 10 km Sprint").
// One without a '|' is the title alone, under the gold medal; an empty one leaves the gold medal
// and no title.
struct MedalResultHeader {
  int medalIndex;  // 0 gold, 1 silver, 2 bronze, 3 none
  WCHAR text[128];
};
MedalResultHeader MakeMedalResultHeader(LPCWSTR subTitle);

class CZorvTesra_MedalResultDlg : public CFramedScreen {
  DECLARE_DYNAMIC(CZorvTesra_MedalResultDlg)

 public:
  // The result leaves the menu bar and the input panel as they are.
  CZorvTesra_MedalResultDlg()
      : CFramedScreen({u"CZorvTesra_MedalResultDlg", u"ZorvTesra_MedalResultDlg", Display::kAsItIs}) {}

 protected:
  void CreateParts() override;

 private:
  void LoadData();
  void DrawScreen();
  void CreateDetail();
  void AddTexts(LPCWSTR text);

  ResultInfoRecord m_result{};
  MedalResultHeader m_header{};
};
