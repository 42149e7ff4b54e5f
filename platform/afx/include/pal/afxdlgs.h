// CDialog: dialogs made from a template, run modally (DoModal) or modelessly (Create).
//
// The system's templates hold no controls (every control is created in code), so a template
// gives the dialog its caption and styles only; its size does not matter because every dialog
// places itself before it first shows. Dialog windows have the window class "Dialog".
//
// DoModal: the owner (the parent's top-level window, else the application's main window) is
// disabled, the window is created hidden, WM_INITDIALOG runs OnInitDialog, the dialog is shown
// and a nested message loop runs until EndDialog, until the dialog window is destroyed, or until
// WM_QUIT (which is posted again for the loop outside). Posted messages, sent messages, paints and
// timers of every window keep being delivered meanwhile. Then the owner is enabled again, the
// dialog window is destroyed and the end code returned (-1 when the window could not be made).
//
// Key handling (PreTranslateMessage): a key-down of Escape becomes the command IDCANCEL (OnCancel)
// and of Enter the command IDOK (OnOK), when the key is meant for the dialog or a window in it.
#pragma once

#include "pal/afxwnd.h"

// A dialog template as the program compiles it in: the caption and styles of the dialog.
struct AfxDialogTemplate {
  UINT id;
  DWORD style;
  DWORD exStyle;
  LPCTSTR caption;  // may be null
};
// Makes the program's templates known (the table must outlive its use). Later tables add to and
// override earlier ones.
void AfxRegisterDialogTemplates(const AfxDialogTemplate* templates, size_t count);

// The exchange between a dialog's members and its controls. The system's dialogs have no
// controls, so nothing is ever exchanged; the class exists so that dialogs can pass it along.
class CDataExchange {
 public:
  BOOL m_bSaveAndValidate = FALSE;
  CWnd* m_pDlgWnd = nullptr;
};

class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)

 public:
  CDialog();
  explicit CDialog(UINT templateId, CWnd* parent = nullptr);
  explicit CDialog(LPCTSTR templateName, CWnd* parent = nullptr);
  ~CDialog() override;

  // Runs the dialog modally; returns the code given to EndDialog, or -1 on failure.
  virtual INT_PTR DoModal();
  // Creates the dialog modelessly (shown when its template or OnInitDialog makes it visible).
  BOOL Create(UINT templateId, CWnd* parent = nullptr);
  BOOL Create(LPCTSTR templateName, CWnd* parent = nullptr);
  // Ends a modal run with `result` (the loop returns once the current message is handled).
  // On a modeless dialog it only hides the window.
  void EndDialog(int result);

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  virtual void DoDataExchange(CDataExchange* dx);

  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // The class library's own full-screen handling of dialogs; the system switches it off in each
  // dialog's constructor. Kept as a flag: this library makes no shell call for it either way.
  BOOL m_bFullScreen = TRUE;

  UINT GetTemplateId() const { return m_nIDTemplate; }
  bool IsModalRunning() const { return m_bModalRunning; }

 protected:
  UINT m_nIDTemplate = 0;
  CWnd* m_pParentWnd = nullptr;

  DECLARE_MESSAGE_MAP()

 private:
  BOOL CreateDialogWindow(HWND owner);
  LRESULT OnInitDialogMessage(WPARAM wParam, LPARAM lParam);

  int m_nModalResult = -1;
  bool m_bEnded = false;
  bool m_bModalRunning = false;
};
