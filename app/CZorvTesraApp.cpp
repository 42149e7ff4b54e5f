#include "CZorvTesraApp.h"

#include "CZorvTesraDlg.h"
#include "pal/files.h"
#include "pal/handle.h"
#include "pal/shellops.h"
#include "pal/sync.h"
#include "pal/trace.h"

BEGIN_MESSAGE_MAP(CZorvTesraApp, CWinApp)
END_MESSAGE_MAP()

BOOL CZorvTesraApp::InitInstance() {
  // A device folder that takes no writes does not stop the program: pages still come and go, only
  // without their pictures, and nothing it changes is kept. The person is told once.
  if (!PalDeviceRootWritable())
    PalNotice(u"[CZorvTesraApp] InitInstance(): the device folder cannot be written; running read-only \r\n");

  // One instance at a time; a second start ends silently. The system drops the hold of a program
  // that died, so a crash never blocks the next start. Where the lock cannot be had at all the
  // program runs unguarded rather than not at all.
  HANDLE mutex = CreateMutex(nullptr, TRUE, u"ZORV_TESRA_APP");
  if (mutex == nullptr)
    PalNotice(u"[CZorvTesraApp] InitInstance(): no single-instance lock (error %d); running without it \r\n",
              static_cast<int>(GetLastError()));
  if (mutex != nullptr && GetLastError() == ERROR_ALREADY_EXISTS) {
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
  if (mutex != nullptr) {
    ReleaseMutex(mutex);
    CloseHandle(mutex);
  }
  return FALSE;
}
