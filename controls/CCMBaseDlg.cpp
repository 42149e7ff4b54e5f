#include "CCMBaseDlg.h"

#include "Rotation.h"
#include "pal/shellops.h"

namespace {

// The input-panel setting: a change of it only needs the default processing.
constexpr UINT kInputPanelSetting = 224;
// Screens this narrow never rotate; the program's layout needs more.
constexpr int kNarrowScreen = 240;

// Every template is an empty pop-up: the dialogs place and draw themselves.
void RegisterTemplates() {
  static const AfxDialogTemplate kTemplates[] = {
      {IDD_MAIN_DIALOG, WS_POPUP | WS_CAPTION, WS_EX_APPWINDOW, u"Zorv"},
      {IDD_DROP_LIST, WS_POPUP, 0, nullptr},
      {IDD_MESSAGE, WS_POPUP, 0, u"Zorv"},
      {IDD_HISTORY, WS_POPUP, 0, nullptr},
  };
  static const bool registered = [] {
    AfxRegisterDialogTemplates(kTemplates, sizeof kTemplates / sizeof kTemplates[0]);
    return true;
  }();
  (void)registered;
}

int ScreenWidth() { return GetSystemMetrics(SM_CXSCREEN); }

}  // namespace

BEGIN_MESSAGE_MAP(CCMBaseDlg, CDialog)
  ON_WM_ACTIVATE()
  ON_WM_SETTINGCHANGE()
END_MESSAGE_MAP()

// Each dialog switches the class library's own full-screen handling off: the shell calls of
// OnInitDialog are the only ones.
CCMBaseDlg::CCMBaseDlg() {
  RegisterTemplates();
  m_bFullScreen = FALSE;
}

CCMBaseDlg::CCMBaseDlg(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {
  RegisterTemplates();
  m_bFullScreen = FALSE;
}

CCMBaseDlg::CCMBaseDlg(LPCTSTR templateName, CWnd* parent) : CDialog(templateName, parent) {
  RegisterTemplates();
  m_bFullScreen = FALSE;
}

void CCMBaseDlg::DoDataExchange(CDataExchange* dx) { CDialog::DoDataExchange(dx); }

BOOL CCMBaseDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SHELL_INITDIALOG_INFO info{1, m_hWnd, 16};  // full screen without menu bar
  Shell_InitDialog(&info);
  Shell_FullScreen(m_hWnd, SHELL_FS_HIDESIPBUTTON);
  return TRUE;
}

void CCMBaseDlg::OnActivate(UINT state, CWnd* other, BOOL minimized) {
  if (state != WA_INACTIVE && m_hWnd != nullptr) {
    m_bActivated = 1;
    if (ScreenWidth() > kNarrowScreen) {
      ForcePortraitDisplay();
      return;
    }
    Shell_FullScreen(m_hWnd, SHELL_FS_HIDESIPBUTTON);
  } else if (state == WA_INACTIVE && m_hWnd != nullptr && other == nullptr && m_bActivated == 1) {
    m_bActivated = 0;
  }
  Default();
}

void CCMBaseDlg::OnSettingChange(UINT flags, LPCTSTR section) {
  if (flags == kInputPanelSetting) {
    Default();
    return;
  }
  if (ScreenWidth() > kNarrowScreen) {
    if (g_bPortraitForced != 0 && m_bActivated == 1) ForcePortraitDisplay();
    return;
  }
  Shell_FullScreen(m_hWnd, SHELL_FS_HIDESIPBUTTON);
  Default();
}
