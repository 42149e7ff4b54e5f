// The main dialog: a full-screen frame that the main window covers entirely. It prepares the
// process (COM, the instance handle, the picture library, portrait orientation, no menu bar or
// input panel) and then creates the main window as its child from the loop. The program ends when
// it is minimised (the display window closed) or destroyed.
#pragma once

#include "CCMBaseDlg.h"
#include "CZorvTesra_MainWnd.h"

// Posted by the main dialog to itself at the end of its initialisation.
#define WM_ZT_CREATEMAINWND 0x07E8

class CZorvTesraDlg : public CCMBaseDlg {
 public:
  explicit CZorvTesraDlg(CWnd* parent = nullptr);
  ~CZorvTesraDlg() override;

  void DoDataExchange(CDataExchange* dx) override;
  // Enter and Escape never end the main dialog.
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnInitDialog() override;

  CZorvTesra_MainWnd& MainWnd() { return m_mainWnd; }

 protected:
  afx_msg LRESULT OnCreateMainWnd(WPARAM, LPARAM);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  void HideShellWindows();

  CZorvTesra_MainWnd m_mainWnd;
};
