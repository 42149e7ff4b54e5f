#include "CZorvNetworkAni.h"

#include "ControlKit.h"
#include "DrawHelpers.h"
#include "pal/shellops.h"
#include "pal/trace.h"

namespace {

const WCHAR* const kInputPanelClasses[] = {u"SipWndClass", u"MS_SIPBUTTON", u"XT9UI_IME"};

}  // namespace

IMPLEMENT_DYNAMIC(CZorvNetworkAni, CWnd)

BEGIN_MESSAGE_MAP(CZorvNetworkAni, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_PAINT()
  ON_WM_ACTIVATE()
  ON_WM_SETTINGCHANGE()
END_MESSAGE_MAP()

BOOL CZorvNetworkAni::Create(const RECT& rect, CWnd* parent, UINT id, DWORD style) {
  // Transparent: each frame is drawn over what lies beneath the animation, never over a square.
  return CWnd::CreateEx(WS_EX_TRANSPARENT, ControlWindowClass(), u"CTRL_PROGRESSBAR", style, rect, parent, id);
}

int CZorvNetworkAni::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  SetCapture();
  m_back.Free();
  m_nFrame = 0;
  SetWindowPos(&wndTop, 192, 326, 97, 97, SWP_SHOWWINDOW);
  HideShellWindows();
  Shell_WindowState(m_hWnd, 4);
  // The first frame now, the others from the loop: the window may go again before the next tick.
  Step();
  m_frames.Start(kBusyFrameMs, [this] { Step(); });
  return 0;
}

void CZorvNetworkAni::HideShellWindows() {
  if (HWND menuBar = Shell_FindMenuBar(m_hWnd)) ::ShowWindow(menuBar, SW_HIDE);
  for (const WCHAR* cls : kInputPanelClasses) {
    if (HWND panel = FindWindow(cls, nullptr)) ::ShowWindow(panel, SW_HIDE);
  }
  Shell_FullScreen(m_hWnd, SHELL_FS_HIDESIPBUTTON);
}

void CZorvNetworkAni::Step() {
  RECT client;
  GetClientRect(&client);
  if (!m_back.IsReady() && !m_back.Create(m_hWnd, client.right - 1, client.bottom - 1)) return;
  if (HBITMAP picture = LibraryBitmap(BusyFramePicture(m_nFrame))) {
    m_back.FillWithBackground(m_hWnd);
    DrawBitmap(m_back.GetDC(), 0, 0, 0, 0, picture);
    DeleteObject(picture);
  }
  m_nFrame = NextBusyFrame(m_nFrame);
  Invalidate(FALSE);
}

void CZorvNetworkAni::OnPaint() {
  CPaintDC dc(this);
  m_back.PaintTo(dc);
}

void CZorvNetworkAni::OnActivate(UINT state, CWnd* other, BOOL minimized) {
  Default();
  if (state != WA_INACTIVE && m_hWnd != nullptr) HideShellWindows();
}

void CZorvNetworkAni::OnSettingChange(UINT flags, LPCTSTR section) {
  Shell_FullScreen(m_hWnd, SHELL_FS_HIDESIPBUTTON);
  SetForegroundWindow();
}

void CZorvNetworkAni::OnDestroy() {
  m_frames.Stop();
  m_back.Free();
  if (GetCapture() == this) ReleaseCapture();
  DebugTrace(u"[CZorvNetworkAni] OnDestroy()_Complete \r\n");
  CWnd::OnDestroy();
}
