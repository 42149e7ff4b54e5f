// The common base of the program's dialogs (main dialog, drop-down list, message dialog, history
// list): a full-screen window without menu bar or input-panel button that keeps the display in
// portrait whenever it is activated or a system setting changes on a screen wider than 240 pixels.
// The dialog templates hold no controls; every control is created in code.
#pragma once

#include "pal/afxwin.h"

class CCMBaseDlg : public CDialog {
 public:
  CCMBaseDlg();
  CCMBaseDlg(UINT templateId, CWnd* parent);
  CCMBaseDlg(LPCTSTR templateName, CWnd* parent);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

  // Derived dialogs that handle these messages do their own work first, then call these.
  void OnActivate(UINT state, CWnd* other, BOOL minimized);
  void OnSettingChange(UINT flags, LPCTSTR section);

 protected:
  // 1 while the dialog counts as active; a deactivation in favour of another window of the
  // program leaves it at 1.
  int32_t m_bActivated = 0;

  DECLARE_MESSAGE_MAP()
};

// The program's dialog templates: their captions and styles (they hold no controls).
constexpr UINT IDD_MAIN_DIALOG = 102;
constexpr UINT IDD_DROP_LIST = 106;
constexpr UINT IDD_MESSAGE = 107;
constexpr UINT IDD_HISTORY = 134;
