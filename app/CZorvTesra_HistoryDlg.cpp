#include "CZorvTesra_HistoryDlg.h"

#include "CCMListCtrl.h"
#include "ControlMessages.h"
#include "DrawHelpers.h"
#include "PageColors.h"
#include "Rotation.h"
#include "pal/format.h"
#include "pal/shellops.h"
#include "pal/trace.h"
#include "pal/wstr.h"

namespace {

// The panel: 452 x 476 at (14, 120) of the screen.
// The panel reaches down to y 552 of the program area (screen y 604), where the lists of the pages
// above a paging bar end: a panel 476 high ended 8 pixels short of them and left a sliver of a
// list row showing beneath it.
constexpr int kLeft = 14, kTop = 120, kWidth = 452, kHeight = 484;
constexpr UINT kPanelPicture = 23180;
constexpr UINT kHeaderPicture = 23181;  // 98 x 32
constexpr RECT kHeaderRect = {178, 20, 276, 52};
constexpr RECT kCloseRect = {414, 16, 438, 42};
constexpr UINT kCloseNormal = 23138, kClosePressed = 23139;

// The list: rows 72 high, the number at x 10 and the title (up to two lines) at x 64, in white.
constexpr int kRowHeight = 72;
constexpr int kRowWidth = 438;
constexpr int kNumberX = 10, kTitleX = 64;
constexpr int kListLeft = 14, kListTop = 60, kListRight = 438, kListBottomMargin = 60;
constexpr COLORREF kWhite = PageColors::kWhite;

}  // namespace

BEGIN_MESSAGE_MAP(CZorvTesra_HistoryDlg, CCMBaseDlg)
  ON_WM_DESTROY()
  ON_WM_ACTIVATE()
  ON_WM_PAINT()
  ON_MESSAGE(WM_ZT_LISTCLICK, &CZorvTesra_HistoryDlg::OnListClick)
  ON_MESSAGE(WM_ZT_BUTTONCLICK, &CZorvTesra_HistoryDlg::OnButtonClick)
END_MESSAGE_MAP()

// ---- creation ------------------------------------------------------------------------------------

CZorvTesra_HistoryDlg::CZorvTesra_HistoryDlg(CWnd* parent) : CCMBaseDlg(IDD_HISTORY, parent) {}

CZorvTesra_HistoryDlg::~CZorvTesra_HistoryDlg() = default;

void CZorvTesra_HistoryDlg::AddEntry(UINT index, LPCWSTR title, LPCWSTR query) {
  HistoryRow row{};
  row.index = index;
  WStrCpyN(row.title, title ? title : u"");
  WStrCpyN(row.query, query ? query : u"");
  m_rows.push_back(row);
}

const HistoryRow* CZorvTesra_HistoryDlg::GetEntry(int position) const {
  if (position < 0 || static_cast<size_t>(position) >= m_rows.size()) return nullptr;
  return &m_rows[static_cast<size_t>(position)];
}

void CZorvTesra_HistoryDlg::DoDataExchange(CDataExchange* dx) { CCMBaseDlg::DoDataExchange(dx); }

BOOL CZorvTesra_HistoryDlg::PreTranslateMessage(MSG* msg) { return CCMBaseDlg::PreTranslateMessage(msg); }

BOOL CZorvTesra_HistoryDlg::OnInitDialog() {
  CCMBaseDlg::OnInitDialog();
  SetWindowPos(&wndTop, kLeft, kTop, kWidth, kHeight, SWP_SHOWWINDOW);
  DrawPanel();
  m_closeButton.Create(kCloseRect, this, kCloseButton, WS_CHILD | WS_VISIBLE);
  m_closeButton.SetImageIds(nullptr, kCloseNormal, kClosePressed);
  CreateList();
  Shell_FullScreen(m_hWnd, SHELL_FS_HIDESIPBUTTON);
  ModifyStyle(0, WS_MAXIMIZEBOX, SWP_NOSIZE);
  Shell_WindowState(m_hWnd, 2);
  return TRUE;
}

// ---- drawing -------------------------------------------------------------------------------------

void CZorvTesra_HistoryDlg::DrawPanel() {
  if (!m_back.IsReady() && !m_back.CreateForClient(m_hWnd)) return;
  HDC dc = m_back.GetDC();
  // The panel picture (452 x 476) stretched to the client, frame included.
  if (HBITMAP panel = LibraryBitmap(kPanelPicture)) {
    StretchBitmap(dc, 0, 0, m_back.Width(), m_back.Height(), panel);
    DeleteObject(panel);
  }
  DrawImageById(dc, kHeaderRect.left, kHeaderRect.top, kHeaderRect.right - kHeaderRect.left,
                kHeaderRect.bottom - kHeaderRect.top, kHeaderPicture);
  SetBkMode(dc, TRANSPARENT);
}

void CZorvTesra_HistoryDlg::CreateList() {
  m_pList = std::make_unique<CCMListCtrl>();
  m_pList->Init();
  m_pList->SetRowHeight(kRowHeight);
  m_pList->SetWidth(kRowWidth);
  for (const HistoryRow& row : m_rows) {
    // Numbered by the entry's place in the history, so a row missing in between keeps the others'.
    WCHAR number[16];
    FormatW(number, sizeof number / sizeof number[0], u"%d", static_cast<int>(row.index) + 1);
    ListRow(*m_pList).Text(kNumberX, number, kWhite).Wrapped(kTitleX, row.title, kWhite);
  }
  RECT client;
  GetClientRect(&client);
  const RECT rect = {kListLeft, kListTop, kListRight, client.bottom - kListBottomMargin};
  m_pList->Create(rect, this, 0, WS_CHILD | WS_VISIBLE);
}

void CZorvTesra_HistoryDlg::OnPaint() {
  CPaintDC dc(this);
  m_back.PaintTo(dc);
}

// ---- choices -------------------------------------------------------------------------------------

LRESULT CZorvTesra_HistoryDlg::OnListClick(WPARAM position, LPARAM) {
  const HistoryRow* row = GetEntry(static_cast<int>(position));
  if (row == nullptr || !m_onChosen || !m_onChosen(row->index)) return 0;
  EndDialog(kEndChosen);
  return 0;
}

LRESULT CZorvTesra_HistoryDlg::OnButtonClick(WPARAM id, LPARAM) {
  if (id == kCloseButton) EndDialog(kEndClosed);
  return 1;
}

void CZorvTesra_HistoryDlg::OnActivate(UINT state, CWnd* other, BOOL minimized) {
  KeepPortraitOnActivate(m_hWnd, state, other != nullptr);
  CCMBaseDlg::OnActivate(state, other, minimized);
}

// ---- teardown ------------------------------------------------------------------------------------

void CZorvTesra_HistoryDlg::OnDestroy() {
  CCMBaseDlg::OnDestroy();
  m_back.Free();
  m_rows.clear();
  if (m_pList) {
    m_pList->DestroyWindow();
    m_pList.reset();
  }
  DebugTrace(u"[CZorvTesra_HistoryDlg] OnDestroy()_Complete \r\n");
}
