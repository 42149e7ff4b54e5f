#include "CZorvTesraDlg.h"

#include "CImageLibrary.h"
#include "CZorvTesra_MessageDlg.h"
#include "ProcessState.h"
#include "Rotation.h"
#include "StringTable.h"
#include "pal/com.h"
#include "pal/shellops.h"
#include "pal/trace.h"

namespace {

const WCHAR* const kInputPanelClasses[] = {u"SipWndClass", u"MS_SIPBUTTON", u"XT9UI_IME"};

// The program is laid out for a screen this wide.
constexpr int kPortraitWidth = 480;
// Where the program's area starts, below the system's title bar.
constexpr int kProgramTop = 52;
// The message dialog's type that closes by itself.
constexpr int kNotice = 4;

}  // namespace

BEGIN_MESSAGE_MAP(CZorvTesraDlg, CCMBaseDlg)
  ON_WM_SIZE()
  ON_WM_DESTROY()
  ON_WM_ACTIVATE()
  ON_MESSAGE(WM_ZT_CREATEMAINWND, &CZorvTesraDlg::OnCreateMainWnd)
END_MESSAGE_MAP()

// ---- creation ------------------------------------------------------------------------------------

CZorvTesraDlg::CZorvTesraDlg(CWnd* parent) : CCMBaseDlg(IDD_MAIN_DIALOG, parent) {
  RegisterProgramStrings();
  CoInitializeEx(nullptr, 0);
}

CZorvTesraDlg::~CZorvTesraDlg() = default;

void CZorvTesraDlg::DoDataExchange(CDataExchange* dx) { CCMBaseDlg::DoDataExchange(dx); }

BOOL CZorvTesraDlg::OnInitDialog() {
  CCMBaseDlg::OnInitDialog();
  g_hInstance = AfxGetInstanceHandle();
  g_pImageLibrary = new CImageLibrary();

  SaveMotionSetting();
  SetForcedPortrait(1);
  if (GetSystemMetrics(SM_CXSCREEN) > kPortraitWidth) {
    CZorvTesra_MessageDlg warning(nullptr);
    warning.SetMessage(kNotice, ProgramString(IDS_LANDSCAPE).c_str());
    warning.DoModal();
    ForcePortraitDisplay();
  }

  HideShellWindows();
  Shell_FullScreen(m_hWnd, SHELL_FS_HIDESIPBUTTON);
  Shell_WindowState(m_hWnd, 4);
  // The main window comes from the loop, once this initialisation has returned.
  PostMessage(WM_ZT_CREATEMAINWND, 0, 0);
  SetWindowPos(&wndTop, 0, kProgramTop, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
               SWP_SHOWWINDOW);
  return TRUE;
}

void CZorvTesraDlg::HideShellWindows() {
  if (HWND menuBar = Shell_FindMenuBar(m_hWnd)) ::ShowWindow(menuBar, SW_HIDE);
  for (const WCHAR* cls : kInputPanelClasses) {
    if (HWND panel = FindWindow(cls, nullptr)) ::ShowWindow(panel, SW_HIDE);
  }
}

LRESULT CZorvTesraDlg::OnCreateMainWnd(WPARAM, LPARAM) {
  const RECT whole = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  m_mainWnd.Create(whole, this, 0, WS_CHILD | WS_VISIBLE);
  return 0;
}

// ---- keys, size and activation -------------------------------------------------------------------

BOOL CZorvTesraDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) return FALSE;
  return CCMBaseDlg::PreTranslateMessage(msg);
}

// Minimising ends the program.
void CZorvTesraDlg::OnSize(UINT type, int, int) {
  if (type != SIZE_MINIMIZED) return;
  DestroyWindow();
  SetForcedPortrait(0);
  PostQuitMessage(0);
}

void CZorvTesraDlg::OnActivate(UINT state, CWnd* other, BOOL minimized) {
  CCMBaseDlg::OnActivate(state, other, minimized);
  if (m_hWnd == nullptr) return;
  if (state != WA_INACTIVE) {
    SetForcedPortrait(1);
    HideShellWindows();
    Shell_FullScreen(m_hWnd, SHELL_FS_HIDESIPBUTTON);
  } else {
    // One of the program's own windows coming to the front keeps portrait; another program
    // coming to the front gets the rotation back.
    SetForcedPortrait(other != nullptr ? 1 : 0);
  }
}

// ---- teardown ------------------------------------------------------------------------------------

void CZorvTesraDlg::OnDestroy() {
  DebugTrace(u"[CZorvTesraDlg] OnDestroy() \r\n");
  m_mainWnd.DestroyWindow();
  SetForcedPortrait(0);
  CoUninitialize();
  delete g_pImageLibrary;
  g_pImageLibrary = nullptr;
  DebugTrace(u"[Zorv Main DLG] OnDestroy() \r\n");
  CCMBaseDlg::OnDestroy();
}
