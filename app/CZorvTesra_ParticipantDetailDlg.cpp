#include "CZorvTesra_ParticipantDetailDlg.h"

#include <vector>

#include "CodeTables.h"
#include "ControlKit.h"
#include "PageRecords.h"
#include "ServerPicture.h"
#include "pal/wstr.h"

namespace {

constexpr int kTitleBandBottom = 86;
constexpr UINT kBandPicture = 23225;
constexpr RECT kBand{14, 96, 466, 156};
constexpr RECT kPanel{14, 156, 467, 643};
constexpr int kHeaderLimit = 413;  // narrower names are drawn, wider ones flow
constexpr COLORREF kHeaderColor = RGB(255, 255, 255);
constexpr RECT kFlowRect{17, 96, 463, 156};
constexpr UINT kFlowId = 10000;
constexpr UINT kFlowBackground = 23226;
constexpr RECT kDetail{34, 172, 447, 627};
constexpr int kContentWidth = 413;
constexpr int kTextX = 14;
constexpr int kPictureX = 0;

// The pieces of a remark between its "|", empty ones left out.
std::vector<std::u16string> Pieces(const std::u16string& remark) {
  std::vector<std::u16string> pieces;
  for (std::u16string_view piece : WStrSplit(remark, u'|'))
    if (!piece.empty()) pieces.emplace_back(piece);
  return pieces;
}

}  // namespace

IMPLEMENT_DYNAMIC(CZorvTesra_ParticipantDetailDlg, CWnd)

BEGIN_MESSAGE_MAP(CZorvTesra_ParticipantDetailDlg, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_PAINT()
END_MESSAGE_MAP()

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

int CZorvTesra_ParticipantDetailDlg::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  CScreenFrame::TakeFullScreen(*this);
  CreateTahomaFont(m_font, 28, FW_NORMAL);
  DrawScreen();
  CreateDetail();
  return 0;
}

void CZorvTesra_ParticipantDetailDlg::DrawScreen() {
  if (m_frame.BeginDraw(*this) == nullptr) return;
  m_frame.DrawBackground();
  m_nHeaderPicture = GetTitleImageId(ResultInfoData.title);
  m_frame.DrawTitleBand(m_nHeaderPicture, kTitleBandBottom);
  m_frame.DrawPicture(kBandPicture, kBand);
  m_frame.DrawPanel(kPanel);
  m_headerText = HeaderText(ResultInfoData.remark);
  if (m_headerText.empty()) return;
  if (CScreenFrame::TextWidth(*this, m_font, m_headerText.c_str()) < kHeaderLimit) {
    m_frame.DrawSubTitle(m_headerText.c_str(), m_font, kHeaderColor);
  } else {
    m_frame.DrawSubTitleBand();
    const std::u16string flowing = u"  " + m_headerText;
    CScreenFrame::StartFlowText(m_flowText, *this, kFlowId, flowing.c_str(), kFlowBackground, kFlowRect);
  }
}

// The photo first, then every piece of the remark after the one that gave the band's text.
void CZorvTesra_ParticipantDetailDlg::CreateDetail() {
  m_pDetail = std::make_unique<CCMDetailCtrl>();
  m_pDetail->ResetLayout();
  m_pDetail->SetContentWidth(kContentWidth);
  WCHAR path[kPicturePathChars];
  if (ResultInfoData.imageId[0] != 0 && ServerPicturePath(ResultInfoData.imageId, path))
    m_pDetail->AddImageItem(DetailItem::kPicture, kPictureX, 0, path);
  const std::vector<std::u16string> pieces = Pieces(ResultInfoData.remark);
  for (size_t i = 1; i < pieces.size(); ++i) m_pDetail->AddTextItem(DetailItem::kText, kTextX, pieces[i].c_str());
  m_pDetail->Create(kDetail, this, 0);
}

void CZorvTesra_ParticipantDetailDlg::OnDestroy() {
  CWnd::OnDestroy();
  m_font.DeleteObject();
  CScreenFrame::StopFlowText(m_flowText);
  if (m_pDetail) m_pDetail->DestroyWindow();
  m_pDetail.reset();
  m_frame.Teardown();
}
