#include "CZorvTesra_MedalResultDlg.h"

#include <string>

#include "CodeTables.h"
#include "pal/wstr.h"

namespace {

constexpr UINT kMedalsHeader = 23011;
constexpr RECT kMedalRect{28, 112, 58, 142};
constexpr RECT kPanel{14, 156, 464, 643};

// The title stands right of the medal, left-aligned; one wider than its place there runs as a
// ticker in the same place.
constexpr RECT kHeaderText{68, 96, 446, 156};
constexpr CScreenFrame::Heading kTitle{.textRect = kHeaderText,
                                       .format = DT_LEFT | DT_VCENTER | DT_SINGLELINE,
                                       .limit = kHeaderText.right - kHeaderText.left,
                                       .tickerRect = kHeaderText,
                                       .tickerBackground = CScreenFrame::kTickerBandPicture,
                                       .lead = CScreenFrame::Heading::Lead::kTwoBlanks};

}  // namespace

MedalResultHeader MakeMedalResultHeader(LPCWSTR subTitle) {
  MedalResultHeader header{0, {}};
  if (subTitle == nullptr || subTitle[0] == 0) return header;
  const std::u16string work(subTitle);
  if (work.find(u'|') == std::u16string::npos) {
    WStrCpyN(header.text, work.c_str());
    return header;
  }
  const WCHAR letter[2] = {work[0], 0};
  header.medalIndex = GetMedalIndex(letter);
  // The title starts at the third character; a sub-title shorter than that has none.
  WStrCpyN(header.text, work.size() > 2 ? work.c_str() + 2 : u"");
  return header;
}

IMPLEMENT_DYNAMIC(CZorvTesra_MedalResultDlg, CFramedScreen)

void CZorvTesra_MedalResultDlg::CreateParts() {
  LoadData();
  CreateDetail();
}

void CZorvTesra_MedalResultDlg::LoadData() {
  m_result = ResultInfoData;
  m_header = MakeMedalResultHeader(m_result.subTitle);
  DrawScreen();
}

void CZorvTesra_MedalResultDlg::DrawScreen() {
  if (m_frame.BeginPage(kMedalsHeader) == nullptr) return;
  m_frame.DrawSubTitleBand();
  if (m_header.medalIndex < kMedalLetters) m_frame.DrawPicture(kMedalPicture + m_header.medalIndex, kMedalRect);
  m_frame.ShowHeading(m_header.text, kTitle);
  m_frame.DrawPanel(kPanel);
}

// The texts above and below the picture, each a series of paragraphs between '|'.
// A refused or missing picture leaves its gap only.
void CZorvTesra_MedalResultDlg::CreateDetail() {
  AddTexts(m_result.top);
  m_frame.AddDetailPicture(m_result.imageId, true);
  AddTexts(m_result.bottom);
  m_frame.CreateDetail();
}

void CZorvTesra_MedalResultDlg::AddTexts(LPCWSTR text) {
  for (std::u16string_view piece : WStrSplit(text, u'|'))
    if (!piece.empty()) m_frame.AddDetailText(std::u16string(piece).c_str());
}
