#include "CZorvTesra_NewsDetailDlg.h"

#include "CodeTables.h"
#include "ControlKit.h"
#include "PageRecords.h"
#include "ServerPicture.h"
#include "pal/codepage.h"
#include "pal/files.h"
#include "pal/handle.h"

namespace {

constexpr int kTitleBandBottom = 86;
constexpr int kHeadlineLimit = 413;  // narrower headlines are drawn, wider ones flow
constexpr COLORREF kHeadlineColor = RGB(0, 0, 0);
constexpr RECT kFlowRect{34, 96, 446, 156};
constexpr UINT kFlowId = 40000;
constexpr UINT kBandPicture = 23225;
constexpr RECT kPanel{14, 156, 467, 643};
constexpr RECT kDetail{34, 172, 447, 627};
constexpr int kContentWidth = 413;
constexpr int kTextX = 14;
constexpr int kPictureX = 0;

// The detail view keeps at most this many characters of a text, so more bytes are never read.
constexpr DWORD kMaxTextBytes = DetailItem::kTextChars * 3;

// A text attachment, converted from UTF-8; FALSE when the name is refused or the file cannot be
// read.
BOOL ReadTextFile(LPCWSTR name, std::u16string* text) {
  WCHAR path[kPicturePathChars];
  if (!ServerPicturePath(name, path)) return FALSE;
  HANDLE file = CreateFile(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FALSE;
  DWORD size = GetFileSize(file, nullptr);
  if (size == INVALID_FILE_SIZE) {
    CloseHandle(file);
    return FALSE;
  }
  if (size > kMaxTextBytes) size = kMaxTextBytes;
  std::string bytes(size, '\0');
  DWORD read = 0;
  const BOOL ok = size == 0 || ReadFile(file, bytes.data(), size, &read, nullptr);
  CloseHandle(file);
  if (!ok) return FALSE;
  bytes.resize(read);
  text->clear();
  if (bytes.empty()) return TRUE;
  const int chars = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  if (chars <= 0) return FALSE;
  text->resize(static_cast<size_t>(chars));
  MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), text->data(), chars);
  return TRUE;
}

}  // namespace

BEGIN_MESSAGE_MAP(CZorvTesra_NewsDetailDlg, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_PAINT()
END_MESSAGE_MAP()

// The article leaves the menu bar and the input panel as they are.
int CZorvTesra_NewsDetailDlg::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  CreateTahomaFont(m_font, 28, FW_NORMAL);
  LoadData();
  return 0;
}

void CZorvTesra_NewsDetailDlg::LoadData() {
  m_contents = CopyItems<ContentItem>(NewsDetailData.contents);
  m_headline = NewsDetailData.subTitle;
  m_body = NewsDetailData.body != nullptr ? NewsDetailData.body : u"";
  DrawScreen();
  CreateDetail();
}

void CZorvTesra_NewsDetailDlg::DrawScreen() {
  if (m_frame.BeginDraw(*this) == nullptr) return;
  m_frame.DrawBackground();
  m_nHeaderPicture = GetTitleImageId(NewsDetailData.title);
  m_frame.DrawTitleBand(m_nHeaderPicture, kTitleBandBottom);
  if (!m_headline.empty()) {
    if (CScreenFrame::TextWidth(*this, m_font, m_headline.c_str()) < kHeadlineLimit) {
      m_frame.DrawSubTitle(m_headline.c_str(), m_font, kHeadlineColor);
    } else {
      m_frame.DrawSubTitleBand();
      const size_t first = m_headline.find_first_not_of(u' ');
      const WCHAR* text = m_headline.c_str() + (first == std::u16string::npos ? 0 : first);
      CScreenFrame::StartFlowText(m_flowText, *this, kFlowId, text, kBandPicture, kFlowRect);
    }
  }
  m_frame.DrawPanel(kPanel);
}

// The i-th content entry names the i-th attachment; entries of no kind or without a name are
// left out, and so is an attachment that cannot be read.
void CZorvTesra_NewsDetailDlg::CreateDetail() {
  m_pDetail = std::make_unique<CCMDetailCtrl>();
  m_pDetail->ResetLayout();
  m_pDetail->SetContentWidth(kContentWidth);
  if (m_contents.empty()) {
    if (!m_body.empty()) m_pDetail->AddTextItem(DetailItem::kText, kTextX, m_body.c_str());
  }
  for (const ContentItem& content : m_contents) {
    if (content.contentsId[0] == 0) continue;
    if (content.kind == 1) {
      std::u16string text;
      if (ReadTextFile(content.contentsId, &text)) m_pDetail->AddTextItem(DetailItem::kText, kTextX, text.c_str());
    } else if (content.kind == 2) {
      WCHAR path[kPicturePathChars];
      if (ServerPicturePath(content.contentsId, path)) m_pDetail->AddImageItem(DetailItem::kPicture, kPictureX, 0, path);
    }
  }
  m_pDetail->Create(kDetail, this, 0);
}

void CZorvTesra_NewsDetailDlg::OnDestroy() {
  if (m_pDetail) m_pDetail->DestroyWindow();
  m_pDetail.reset();
  CScreenFrame::StopFlowText(m_flowText);
  m_contents.clear();
  m_font.DeleteObject();
  m_frame.Teardown();
  CWnd::OnDestroy();
}
