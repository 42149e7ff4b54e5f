#include "CZorvTesra_ParticipantDetailDlg.h"

#include <vector>

#include "CodeTables.h"
#include "PageRecords.h"
#include "pal/wstr.h"

namespace {

// A name too wide runs over nearly the whole band, after two blanks.
constexpr CScreenFrame::Heading kName{.tickerRect = {17, 96, 463, 156},
                                      .tickerBackground = CScreenFrame::kTickerBandPicture,
                                      .lead = CScreenFrame::Heading::Lead::kTwoBlanks};

// The pieces of a remark between its "|", empty ones left out.
std::vector<std::u16string> Pieces(const std::u16string& remark) {
  std::vector<std::u16string> pieces;
  for (std::u16string_view piece : WStrSplit(remark, u'|'))
    if (!piece.empty()) pieces.emplace_back(piece);
  return pieces;
}

}  // namespace

IMPLEMENT_DYNAMIC(CZorvTesra_ParticipantDetailDlg, CFramedScreen)

std::u16string CZorvTesra_ParticipantDetailDlg::HeaderText(const std::u16string& remark) {
  const std::vector<std::u16string> pieces = Pieces(remark);
  if (pieces.empty()) return std::u16string();
  const std::u16string& first = pieces.front();
  const size_t start = first.find_first_not_of(u':');
  if (start == std::u16string::npos) return std::u16string();
  const std::u16string rest = first.substr(start);
  const size_t colon = rest.find(u':');
  if (colon != std::u16string::npos && colon + 1 < rest.size()) return rest.substr(colon + 1);
  return rest.substr(0, colon);
}

void CZorvTesra_ParticipantDetailDlg::CreateParts() {
  DrawScreen();
  CreateDetail();
}

void CZorvTesra_ParticipantDetailDlg::DrawScreen() {
  m_nHeaderPicture = GetTitleImageId(ResultInfoData.title);
  if (m_frame.BeginPage(m_nHeaderPicture, CScreenFrame::kTallTitleBandBottom) == nullptr) return;
  m_frame.DrawSubTitleBand();
  m_frame.DrawPanel();
  m_headerText = HeaderText(ResultInfoData.remark);
  if (m_headerText.empty()) return;
  m_frame.DrawSubTitleBand();  // laid over itself under a name, which deepens its rounded ends
  m_frame.ShowHeading(m_headerText.c_str(), kName);
}

// The photo first, then every piece of the remark after the one that gave the band's text.
void CZorvTesra_ParticipantDetailDlg::CreateDetail() {
  m_frame.AddDetailPicture(ResultInfoData.imageId);
  const std::vector<std::u16string> pieces = Pieces(ResultInfoData.remark);
  for (size_t i = 1; i < pieces.size(); ++i) m_frame.AddDetailText(pieces[i].c_str());
  m_frame.CreateDetail();
}
