#include "CZorvTesraApp.h"

#include "CZorvTesraDlg.h"
#include "pal/handle.h"
#include "pal/shellops.h"
#include "pal/sync.h"

BEGIN_MESSAGE_MAP(CZorvTesraApp, CWinApp)
END_MESSAGE_MAP()

BOOL CZorvTesraApp::InitInstance() {
  // One instance at a time; a second start ends silently. The system drops the hold of a program
  // that died, so a crash never blocks the next start.
  HANDLE mutex = CreateMutex(nullptr, TRUE, u"ZORV_TESRA_APP");
  if (mutex == nullptr) return FALSE;
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(mutex);
    return FALSE;
  }

  // The program's own window class, a copy of the system's dialog class.
  WNDCLASS wc{};
  BOOL registered = FALSE;
  if (GetClassInfo(m_hInstance, u"Dialog", &wc)) {
    wc.lpszClassName = u"ZORV_TESRA_CLASS";
    registered = AfxRegisterClass(&wc);
  }
  Shell_RegisterStartup(registered);
  SetRegistryKey(u"Local AppWizard-Generated Applications");

  CZorvTesraDlg dialog(nullptr);
  m_pMainWnd = &dialog;
  dialog.DoModal();
  m_pMainWnd = nullptr;
  ReleaseMutex(mutex);
  CloseHandle(mutex);
  return FALSE;
}
