#include "CZorvTesra_MedalResultDlg.h"

#include <string>

#include "CodeTables.h"
#include "ControlKit.h"
#include "ServerPicture.h"
#include "pal/wstr.h"

namespace {

constexpr UINT kMedalsHeader = 23011;
constexpr UINT kFlowBackground = 23226;
constexpr UINT kFlowTextId = 10000;

constexpr RECT kMedalRect{28, 112, 58, 142};
constexpr RECT kHeaderText{68, 96, 446, 156};
constexpr int kWidestStaticHeader = 378;  // wider titles run as a ticker
constexpr RECT kPanel{14, 156, 464, 643};

constexpr RECT kDetail{34, 172, 447, 627};
constexpr int kContentWidth = 413;
constexpr int kTextX = 14;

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

IMPLEMENT_DYNAMIC(CZorvTesra_MedalResultDlg, CWnd)

BEGIN_MESSAGE_MAP(CZorvTesra_MedalResultDlg, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_PAINT()
END_MESSAGE_MAP()

// The result leaves the menu bar and the input panel as they are.
int CZorvTesra_MedalResultDlg::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  CreateTahomaFont(m_font, 28, 400);
  LoadData();
  CreateDetail();
  return 0;
}

void CZorvTesra_MedalResultDlg::LoadData() {
  m_result = ResultInfoData;
  m_header = MakeMedalResultHeader(m_result.subTitle);
  if (m_header.text[0] != 0 && CScreenFrame::TextWidth(*this, m_font, m_header.text) > kWidestStaticHeader) {
    const std::u16string flowing = u"  " + std::u16string(m_header.text);
    CScreenFrame::StartFlowText(m_flowText, *this, kFlowTextId, flowing.c_str(), kFlowBackground, kHeaderText);
  }
  DrawScreen();
}

void CZorvTesra_MedalResultDlg::DrawScreen() {
  if (m_frame.BeginDraw(*this) == nullptr) return;
  m_frame.DrawBackground();
  m_frame.DrawTitleBand(kMedalsHeader);
  m_frame.DrawSubTitleBand();
  if (m_header.medalIndex < kMedalLetters) m_frame.DrawPicture(kMedalPicture + m_header.medalIndex, kMedalRect);
  if (m_header.text[0] != 0 && CScreenFrame::TextWidth(*this, m_font, m_header.text) <= kWidestStaticHeader) {
    m_frame.DrawTextIn(kHeaderText, m_header.text, m_font, RGB(255, 255, 255), DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  }
  m_frame.DrawPanel(kPanel);
}

// The texts above and below the picture, each a series of paragraphs between '|'.
void CZorvTesra_MedalResultDlg::CreateDetail() {
  m_pDetail = std::make_unique<CCMDetailCtrl>();
  m_pDetail->ResetLayout();
  m_pDetail->SetContentWidth(kContentWidth);
  AddTexts(m_result.top);
  if (m_result.imageId[0] != 0) {
    WCHAR path[kPicturePathChars];
    ServerPicturePath(m_result.imageId, path);  // a refused or missing picture leaves its gap only
    m_pDetail->AddImageItem(DetailItem::kPicture, 0, 0, path);
  }
  AddTexts(m_result.bottom);
  m_pDetail->Create(kDetail, this, 0);
}

void CZorvTesra_MedalResultDlg::AddTexts(LPCWSTR text) {
  for (std::u16string_view piece : WStrSplit(text, u'|'))
    if (!piece.empty()) m_pDetail->AddTextItem(DetailItem::kText, kTextX, std::u16string(piece).c_str());
}

void CZorvTesra_MedalResultDlg::OnDestroy() {
  CWnd::OnDestroy();
  m_font.DeleteObject();
  CScreenFrame::StopFlowText(m_flowText);
  if (m_pDetail) m_pDetail->DestroyWindow();
  m_pDetail.reset();
  m_frame.Teardown();
}
