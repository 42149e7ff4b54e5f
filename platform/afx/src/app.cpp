// The application object, the program's entry, window-class registration and the message loops.
#include <cstdio>
#include <map>
#include <mutex>
#include <string>

#include "pal/afxapp.h"
#include "pal/backend.h"
#include "pal/format.h"
#include "pal/module.h"
#include "wnd_internal.h"

namespace {

// The first CWinApp constructed; AfxGetApp, AfxGetMainWnd, AfxGetInstanceHandle and AfxWinMain
// read it.
CWinApp* g_app = nullptr;

}  // namespace

// ---- application ---------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCTSTR appName) : m_pszAppName(appName) {
  // Later objects leave the application unchanged.
  if (g_app == nullptr) g_app = this;
}

CWinApp::~CWinApp() {
  // Only the application object clears the pointer; other module objects leave it.
  if (g_app == this) g_app = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::Run() {
  MSG msg{};
  // The body is empty because AfxPumpMessage pre-translates and dispatches; it returns FALSE on
  // WM_QUIT or on a GetMessage error.
  while (AfxPumpMessage(&msg)) {
  }
  ExitInstance();
  // The WM_QUIT wParam is the exit code; ExitInstance's return value is ignored here.
  return static_cast<int>(msg.wParam);
}

int CWinApp::ExitInstance() { return 0; }

void CWinApp::SetRegistryKey(LPCTSTR key) {
  // The member keeps its own copy so m_pszRegistryKey stays valid after the caller's string goes;
  // null is stored as an empty string.
  registryKey_ = key ? key : u"";
  m_pszRegistryKey = registryKey_.c_str();
}

CWinApp* AfxGetApp() { return g_app; }
// Before AfxWinMain sets m_hInstance, or with no application, the process's module handle is used.
HINSTANCE AfxGetInstanceHandle() { return g_app && g_app->m_hInstance ? g_app->m_hInstance : GetModuleHandle(nullptr); }
CWnd* AfxGetMainWnd() { return g_app ? g_app->m_pMainWnd : nullptr; }

int AfxWinMain(int, char**) {
  CWinApp* app = AfxGetApp();
  if (app == nullptr) {
    std::fprintf(stderr, "no application object\n");
    return 1;
  }
  if (PalEnsureBackend(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)) == nullptr) {
    std::fprintf(stderr, "no display to run on\n");
    return 1;
  }
  app->m_hInstance = GetModuleHandle(nullptr);
  // The program copies the dialog class for a class of its own before any dialog exists.
  afx::EnsureDialogClass();
  // No message loop then; ExitInstance's return value is the exit code.
  if (!app->InitInstance()) return app->ExitInstance();
  return app->Run();
}

// ---- window classes ------------------------------------------------------------------------------

BOOL AfxRegisterClass(WNDCLASS* wc) {
  WNDCLASS existing{};
  // A name already registered succeeds only when that class already routes to AfxWndProc; it is
  // not registered again.
  if (GetClassInfo(wc->hInstance, wc->lpszClassName, &existing)) return existing.lpfnWndProc == &AfxWndProc;
  // The caller's WNDCLASS is left untouched.
  WNDCLASS copy = *wc;
  copy.lpfnWndProc = &AfxWndProc;
  return RegisterClass(&copy) != 0;
}

LPCTSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon) {
  // One class per distinct set of attributes, named in the order they were first asked for, so
  // that names are the same in every run.
  struct Attributes {
    UINT style;
    HCURSOR cursor;
    HBRUSH background;
    HICON icon;
    bool operator<(const Attributes& o) const {
      if (style != o.style) return style < o.style;
      if (cursor != o.cursor) return cursor < o.cursor;
      if (background != o.background) return background < o.background;
      return icon < o.icon;
    }
  };
  static std::mutex lock;
  // The map is never deleted, so the returned names stay valid until the process ends.
  static auto* names = new std::map<Attributes, std::u16string>;
  std::lock_guard<std::mutex> guard(lock);
  Attributes key{classStyle, cursor, background, icon};
  auto it = names->find(key);
  if (it != names->end()) return it->second.c_str();
  // Hex style plus the count of classes made so far: style 3 asked for first gives "Afx:3:0".
  std::u16string name = FormatWStr(u"Afx:%x:%u", classStyle, static_cast<unsigned>(names->size()));
  WNDCLASS wc{};
  wc.style = classStyle;
  wc.lpfnWndProc = &AfxWndProc;
  wc.hCursor = cursor;
  wc.hbrBackground = background;
  wc.hIcon = icon;
  wc.lpszClassName = name.c_str();
  // A failure is not recorded, so a later call with the same attributes tries again.
  if (!AfxRegisterClass(&wc)) return nullptr;
  return names->emplace(key, std::move(name)).first->second.c_str();
}

// ---- message loops -------------------------------------------------------------------------------

BOOL AfxPreTranslateMessage(MSG* msg) {
  HWND hwnd = msg->hwnd;
  while (hwnd != nullptr) {
    CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
    if (wnd != nullptr && wnd->PreTranslateMessage(msg)) return TRUE;
    // Stop at the top-level window; a handler above may have destroyed the chain.
    if (!IsWindow(hwnd) || (GetWindowLongPtr(hwnd, GWL_STYLE) & WS_CHILD) == 0) break;
    hwnd = GetParent(hwnd);
  }
  return FALSE;
}

BOOL AfxPumpMessage(MSG* msg) {
  BOOL got = GetMessage(msg, nullptr, 0, 0);
  if (got <= 0) {
    // An error is reported as WM_QUIT, so loops end as they would on a quit.
    if (got < 0) msg->message = WM_QUIT;
    return FALSE;
  }
  // A consumed message is neither translated nor dispatched.
  if (!AfxPreTranslateMessage(msg)) {
    TranslateMessage(msg);
    DispatchMessage(msg);
  }
  return TRUE;
}
