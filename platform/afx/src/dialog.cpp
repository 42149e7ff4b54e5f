// CDialog: template dialogs, the modal run and the dialog key handling.
#include <mutex>
#include <unordered_map>

#include "pal/afxapp.h"
#include "pal/afxdlgs.h"
#include "wnd_internal.h"

namespace {

std::mutex& TemplateLock() {
  static std::mutex lock;
  return lock;
}
std::unordered_map<UINT, AfxDialogTemplate>& Templates() {
  static auto* map = new std::unordered_map<UINT, AfxDialogTemplate>;
  return *map;
}

// The system's dialogs have no controls and place themselves, so a dialog without a registered
// template is an empty pop-up like any of them.
AfxDialogTemplate FindTemplate(UINT id) {
  std::lock_guard<std::mutex> lock(TemplateLock());
  auto it = Templates().find(id);
  if (it != Templates().end()) return it->second;
  return AfxDialogTemplate{id, WS_POPUP, 0, nullptr};
}

constexpr const WCHAR* kDialogClass = u"Dialog";

}  // namespace

// Dialog windows have the class "Dialog". When the window manager offers none, the class library
// registers it; either way the dialog's messages reach its object.
void afx::EnsureDialogClass() {
  WNDCLASS wc{};
  if (GetClassInfo(nullptr, kDialogClass, &wc)) return;
  wc.style = 0;
  wc.lpfnWndProc = &AfxWndProc;
  wc.lpszClassName = kDialogClass;
  AfxRegisterClass(&wc);
}

namespace {

HWND TopLevelOf(HWND hwnd) {
  if (hwnd == nullptr) return nullptr;
  HWND root = GetAncestor(hwnd, GA_ROOT);
  return root ? root : hwnd;
}

}  // namespace

void AfxRegisterDialogTemplates(const AfxDialogTemplate* templates, size_t count) {
  std::lock_guard<std::mutex> lock(TemplateLock());
  for (size_t i = 0; i < count; ++i) Templates()[templates[i].id] = templates[i];
}

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_MESSAGE(WM_INITDIALOG, &CDialog::OnInitDialogMessage)
END_MESSAGE_MAP()

CDialog::CDialog() = default;

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDTemplate(templateId), m_pParentWnd(parent) {}

CDialog::CDialog(LPCTSTR templateName, CWnd* parent)
    : m_nIDTemplate(IS_INTRESOURCE(templateName) ? static_cast<UINT>(reinterpret_cast<ULONG_PTR>(templateName)) : 0),
      m_pParentWnd(parent) {}

CDialog::~CDialog() = default;

BOOL CDialog::CreateDialogWindow(HWND owner) {
  afx::EnsureDialogClass();
  AfxDialogTemplate t = FindTemplate(m_nIDTemplate);
  DWORD style = t.style & ~static_cast<DWORD>(WS_VISIBLE);
  return CreateEx(t.exStyle, kDialogClass, t.caption ? t.caption : u"", style, 0, 0, 0, 0, owner, nullptr, nullptr);
}

LRESULT CDialog::OnInitDialogMessage(WPARAM, LPARAM) { return OnInitDialog(); }

BOOL CDialog::OnInitDialog() {
  CDataExchange dx;
  dx.m_pDlgWnd = this;
  DoDataExchange(&dx);
  return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

namespace {

BOOL PreTranslateForLoop(MSG* msg, void*) { return AfxPreTranslateMessage(msg); }

}  // namespace

INT_PTR CDialog::DoModal() {
  if (m_hWnd != nullptr) return -1;
  HWND owner = m_pParentWnd ? TopLevelOf(m_pParentWnd->m_hWnd) : nullptr;
  if (owner == nullptr) {
    CWnd* main = AfxGetMainWnd();
    if (main != nullptr && main != this) owner = TopLevelOf(main->m_hWnd);
  }
  // Taps outside a modal dialog reach nothing: its owner is disabled while it runs.
  bool disabledOwner = false;
  if (owner != nullptr && ::IsWindowEnabled(owner)) {
    ::EnableWindow(owner, FALSE);
    disabledOwner = true;
  }
  m_bEnded = false;
  m_nModalResult = -1;
  if (!CreateDialogWindow(owner)) {
    if (disabledOwner) ::EnableWindow(owner, TRUE);
    return -1;
  }
  HWND self = m_hWnd;
  m_bModalRunning = true;
  LRESULT focusDefault = ::SendMessage(self, WM_INITDIALOG, 0, 0);
  // OnInitDialog may already have ended the run (or destroyed the window): then no loop at all.
  if (!m_bEnded && IsWindow(self)) {
    if (!::IsWindowVisible(self)) ::ShowWindow(self, SW_SHOW);
    // The templates hold no controls: the keys go to the dialog itself unless OnInitDialog put
    // the focus somewhere of its own choosing (and said so by returning FALSE).
    if (focusDefault) ::SetFocus(self);
    if (!m_bEnded && IsWindow(self)) PalRunModalLoop(self, &PreTranslateForLoop, nullptr);
  }
  m_bModalRunning = false;
  // Ended by EndDialog: its code. Destroyed, or ended by a quit: -1.
  if (!m_bEnded) m_nModalResult = -1;
  // The owner comes back first, so that activation passes to it when the dialog goes.
  if (disabledOwner && IsWindow(owner)) ::EnableWindow(owner, TRUE);
  if (IsWindow(self)) ::DestroyWindow(self);
  return m_nModalResult;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
  if (m_hWnd != nullptr) return FALSE;
  m_nIDTemplate = templateId;
  m_pParentWnd = parent;
  HWND owner = parent ? TopLevelOf(parent->m_hWnd) : nullptr;
  m_bEnded = false;
  if (!CreateDialogWindow(owner)) return FALSE;
  HWND self = m_hWnd;
  ::SendMessage(self, WM_INITDIALOG, 0, 0);
  if (!IsWindow(self)) return FALSE;
  if ((FindTemplate(templateId).style & WS_VISIBLE) != 0 && !::IsWindowVisible(self)) ::ShowWindow(self, SW_SHOW);
  return TRUE;
}

BOOL CDialog::Create(LPCTSTR templateName, CWnd* parent) {
  UINT id = IS_INTRESOURCE(templateName) ? static_cast<UINT>(reinterpret_cast<ULONG_PTR>(templateName)) : 0;
  return Create(id, parent);
}

void CDialog::EndDialog(int result) {
  m_nModalResult = result;
  m_bEnded = true;
  if (m_hWnd == nullptr) return;
  if (m_bModalRunning) ::EndDialog(m_hWnd, result);
  else ::ShowWindow(m_hWnd, SW_HIDE);
}

void CDialog::OnOK() { EndDialog(IDOK); }
void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Only plain commands (notification code 0) are the dialog's OK and Cancel.
  if (HIWORD(wParam) == 0) {
    if (LOWORD(wParam) == IDOK) {
      OnOK();
      return TRUE;
    }
    if (LOWORD(wParam) == IDCANCEL) {
      OnCancel();
      return TRUE;
    }
  }
  return CWnd::OnCommand(wParam, lParam);
}

BOOL CDialog::PreTranslateMessage(MSG* msg) {
  if (m_hWnd == nullptr || msg->message != WM_KEYDOWN) return FALSE;
  if (msg->wParam != VK_ESCAPE && msg->wParam != VK_RETURN) return FALSE;
  if (msg->hwnd != m_hWnd && !IsChild(m_hWnd, msg->hwnd)) return FALSE;
  ::SendMessage(m_hWnd, WM_COMMAND, MAKEWPARAM(msg->wParam == VK_ESCAPE ? IDCANCEL : IDOK, 0), 0);
  return TRUE;
}
