#include "ScreenFrame.h"

#include "ControlKit.h"
#include "DrawHelpers.h"
#include "ZorvMessages.h"
#include "pal/shellops.h"
#include "pal/trace.h"

namespace {

constexpr UINT kSubTitlePicture = 23225;
constexpr UINT kPanelPicture = 23070;
constexpr RECT kSubTitleBand{14, 96, 466, 156};

const WCHAR* const kInputPanelClasses[] = {u"SipWndClass", u"MS_SIPBUTTON", u"XT9UI_IME"};

}  // namespace

BOOL CScreenFrame::Create(CWnd& screen, const RECT& rect, CWnd* parent, UINT id, DWORD style) {
  return screen.Create(ControlWindowClass(), m_windowName, style, rect, parent, id);
}

void CScreenFrame::TakeFullScreen(CWnd& screen, bool windowState) {
  if (HWND menuBar = Shell_FindMenuBar(screen.m_hWnd)) ::ShowWindow(menuBar, SW_HIDE);
  for (const WCHAR* cls : kInputPanelClasses) {
    if (HWND panel = FindWindow(cls, nullptr)) ::ShowWindow(panel, SW_HIDE);
  }
  Shell_FullScreen(screen.m_hWnd, SHELL_FS_HIDESIPBUTTON);
  if (windowState) Shell_WindowState(screen.m_hWnd, 4);
}

HDC CScreenFrame::BeginDraw(CWnd& screen) {
  if (!m_back.IsReady()) m_back.CreateForClient(screen.m_hWnd);
  if (HDC dc = m_back.GetDC()) {
    SetBkMode(dc, TRANSPARENT);
    return dc;
  }
  return nullptr;
}

void CScreenFrame::DrawBackground(UINT picture) {
  if (HBITMAP background = LibraryBitmap(picture)) {
    DrawBitmap(m_back.GetDC(), 0, 0, m_back.Width(), m_back.Height(), background);
    DeleteObject(background);
  }
}

void CScreenFrame::DrawTitleBand(UINT headerPicture, int bottom) {
  DrawGifCentered(m_back.GetDC(), 14, 15, 466, bottom, headerPicture);
}

void CScreenFrame::DrawSubTitle(LPCWSTR text, HFONT font, COLORREF color) {
  HDC dc = m_back.GetDC();
  if (dc == nullptr) return;
  if (HBITMAP band = LibraryBitmap(kSubTitlePicture)) {
    StretchBitmap(dc, kSubTitleBand.left, kSubTitleBand.top, kSubTitleBand.right, kSubTitleBand.bottom, band);
    DeleteObject(band);
  }
  HGDIOBJ old = SelectObject(dc, font);
  SetTextColor(dc, color);
  RECT band = kSubTitleBand;
  DrawText(dc, text, -1, &band, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  SelectObject(dc, old);
}

void CScreenFrame::DrawPanel(const RECT& rect) {
  if (HBITMAP panel = LibraryBitmap(kPanelPicture)) {
    StretchBitmap(m_back.GetDC(), rect.left, rect.top, rect.right, rect.bottom, panel);
    DeleteObject(panel);
  }
}

void CScreenFrame::Paint(CWnd& screen) {
  CPaintDC dc(&screen);
  m_back.PaintTo(dc);
}

void CScreenFrame::PostRequest(CWnd& screen, LPCWSTR query) {
  if (query == nullptr) return;
  if (CWnd* parent = screen.GetParent()) parent->PostMessage(WM_ZT_REQUEST, reinterpret_cast<WPARAM>(query), 0);
}

void CScreenFrame::Teardown() {
  m_back.Free();
  DebugTrace(u"[%s] OnDestroy()_Complete \r\n", m_className);
}
