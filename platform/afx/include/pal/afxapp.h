// The application object, the program's entry and the class library's message loops.
//
// The program defines one global object of a CWinApp-derived class. Its `main` calls
// AfxWinMain, which opens the display, runs InitInstance and, when that returns TRUE, runs the
// message loop until WM_QUIT; when InitInstance returns FALSE the program ends after it (the
// system's start-up runs its main dialog modally inside InitInstance).
#pragma once

#include <string>

#include "pal/afxwnd.h"

class CWinApp : public CCmdTarget {
  DECLARE_DYNAMIC(CWinApp)

 public:
  // The first object constructed in the process becomes the application; later ones (inside
  // loaded libraries) are only module objects.
  explicit CWinApp(LPCTSTR appName = nullptr);
  ~CWinApp() override;

  virtual BOOL InitInstance();
  // The message loop; returns the WM_QUIT exit code.
  virtual int Run();
  virtual int ExitInstance();

  // Remembers the registry key the class library stores its settings under.
  void SetRegistryKey(LPCTSTR key);

  CWnd* m_pMainWnd = nullptr;
  HINSTANCE m_hInstance = nullptr;
  LPCTSTR m_pszAppName = nullptr;
  LPCTSTR m_pszRegistryKey = nullptr;

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  std::u16string registryKey_;
};

CWinApp* AfxGetApp();
HINSTANCE AfxGetInstanceHandle();
CWnd* AfxGetMainWnd();

// The program's entry: opens the display backend (480 x 800, chosen as pal/backend.h says),
// runs the application object and returns the process exit code (1 when there is no application
// object or no display).
int AfxWinMain(int argc, char** argv);

// Registers (once per distinct set of attributes) a window class routed to the class library and
// returns its name, which stays valid for the life of the process.
LPCTSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor = nullptr, HBRUSH background = nullptr,
                            HICON icon = nullptr);
// Registers a window class whose messages reach CWnd objects: a copy of *wc with the class
// library's procedure. FALSE when the name is taken by another class.
BOOL AfxRegisterClass(WNDCLASS* wc);

// ---- message loops ----------------------------------------------------------------------------
// Offers msg to PreTranslateMessage of its window and of each ancestor up to the top-level
// window; TRUE when one consumed it.
BOOL AfxPreTranslateMessage(MSG* msg);
// Takes one message (waiting if none), pre-translates and dispatches it. FALSE on WM_QUIT, which
// is left in *msg.
BOOL AfxPumpMessage(MSG* msg);
