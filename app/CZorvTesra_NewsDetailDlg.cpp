#include "CZorvTesra_NewsDetailDlg.h"

#include "CodeTables.h"
#include "PageRecords.h"
#include "ServerPicture.h"
#include "pal/codepage.h"
#include "pal/files.h"
#include "pal/handle.h"

namespace {

// The headline stands in black; a ticker drops the blanks it starts with.
constexpr CScreenFrame::Heading kHeadline{.color = PageColors::kBlack, .lead = CScreenFrame::Heading::Lead::kNoBlanks};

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

void CZorvTesra_NewsDetailDlg::CreateParts() {
  LoadData();
}

void CZorvTesra_NewsDetailDlg::LoadData() {
  m_contents = CopyItems<ContentItem>(NewsDetailData.contents);
  m_headline = NewsDetailData.subTitle;
  m_body = NewsDetailData.body != nullptr ? NewsDetailData.body : u"";
  DrawScreen();
  CreateDetail();
}

void CZorvTesra_NewsDetailDlg::DrawScreen() {
  m_nHeaderPicture = GetTitleImageId(NewsDetailData.title);
  if (m_frame.BeginPage(m_nHeaderPicture, CScreenFrame::kTallTitleBandBottom) == nullptr) return;
  if (!m_headline.empty()) {
    m_frame.DrawSubTitleBand();
    m_frame.ShowHeading(m_headline.c_str(), kHeadline);
  }
  m_frame.DrawPanel();
}

// The i-th content entry names the i-th attachment; entries of no kind or without a name are
// left out, and so is an attachment that cannot be read.
void CZorvTesra_NewsDetailDlg::CreateDetail() {
  if (m_contents.empty() && !m_body.empty()) m_frame.AddDetailText(m_body.c_str());
  for (const ContentItem& content : m_contents) {
    if (content.contentsId[0] == 0) continue;
    if (content.kind == 1) {
      std::u16string text;
      if (ReadTextFile(content.contentsId, &text)) m_frame.AddDetailText(text.c_str());
    } else if (content.kind == 2) {
      m_frame.AddDetailPicture(content.contentsId);
    }
  }
  m_frame.CreateDetail();
}
