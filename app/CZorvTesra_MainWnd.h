// The main window: the full-screen child of the main dialog that owns the data manager, the
// navigation bar, the busy animation, the main menu and at most one other screen. Requests posted
// by screens become calls of the data manager; when the data manager reports a stored page, the
// screen of that page identifier replaces the one on display (ScreenTable). Navigation buttons,
// failure messages and the busy state are handled here too.
//
// Texts arrive as pointers in posted messages: queries and page identifiers belong to their
// poster, which keeps them until the message is handled; a WM_ZT_SHOWMESSAGE text belongs to this
// window, which frees it whatever the code, also when it is still queued as the window goes.
#pragma once

#include <memory>
#include <string>

#include "CMNavigationBar.h"
#include "pal/afxwin.h"

class CZorvNetworkAni;
class CZorvTesra_DataManager;

class CZorvTesra_MainWnd : public CWnd {
  DECLARE_DYNAMIC(CZorvTesra_MainWnd)

 public:
  CZorvTesra_MainWnd();
  ~CZorvTesra_MainWnd() override;

  BOOL Create(const RECT& rect, CWnd* parent, UINT id, DWORD style = WS_CHILD | WS_VISIBLE);
  // The main window filters no keys.
  BOOL PreTranslateMessage(MSG* msg) override;

  // The delivery address the next main window's data manager asks (null: the built-in one). For
  // runs against a delivery server on another port.
  static void UseDeliveryAddress(LPCWSTR address);

  // The text and dialog type of a failure message; false for a code that shows nothing.
  static bool MessageForCode(int code, LPCWSTR serverText, std::u16string* text, int* type);

  // The history the navigation reads (null before creation and after teardown).
  CZorvTesra_DataManager* GetDataManager() const { return m_pDataManager.get(); }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnDestroy();
  afx_msg LRESULT OnSendRequest(WPARAM query, LPARAM);
  afx_msg LRESULT OnResponseFromServer(WPARAM aid, LPARAM);
  afx_msg LRESULT OnNavigate(WPARAM button, LPARAM);
  afx_msg LRESULT OnShowMessageBox(WPARAM code, LPARAM text);
  afx_msg LRESULT OnCreateNetworkAni(WPARAM, LPARAM);
  afx_msg LRESULT OnDestroyNetworkAni(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  void DestroyAllDlg();
  static void TellPageKept(HWND parent);
  void ShowNavBar();
  void UpdateNavButtons();
  void ShowMessage(int type, LPCWSTR text);
  void ShowHistoryList();
  void PostRequest(LPCWSTR query);
  // Frees the texts of the failure messages still queued for this window.
  void DropQueuedMessages();

  std::unique_ptr<CZorvTesra_DataManager> m_pDataManager;
  CMNavigationBar m_NavBar;
  std::unique_ptr<CZorvNetworkAni> m_pNetworkAni;
  std::unique_ptr<CWnd> m_pMainMenuDlg;  // made on the first opening page, then kept
  std::unique_ptr<CWnd> m_pScreen;       // the one other screen on display
};
