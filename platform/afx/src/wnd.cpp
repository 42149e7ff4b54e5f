// CWnd: binding objects to windows, routing messages through the message maps, and the thin
// member wrappers over the window manager.
#include <mutex>
#include <unordered_map>

#include "pal/afxapp.h"
#include "pal/afxgdi.h"
#include "wnd_internal.h"

namespace afx {
namespace {

// Windows belong to the UI thread, but a lookup may come from anywhere; one lock keeps the maps
// consistent. It is never held while a handler runs.
std::mutex& MapLock() {
  static std::mutex lock;
  return lock;
}
// Allocated once and never destroyed, so a lookup still works however late in process exit it
// comes.
std::unordered_map<HWND, CWnd*>& Permanent() {
  static auto* map = new std::unordered_map<HWND, CWnd*>;
  return *map;
}
// Stand-ins for windows no object is bound to. Handles are never reused, so an entry stays
// correct (its window may die, then calls through it fail softly). Kept until the process ends,
// because whoever received one may hold on to the pointer.
std::unordered_map<HWND, std::unique_ptr<CWnd>>& StandIns() {
  static auto* map = new std::unordered_map<HWND, std::unique_ptr<CWnd>>;
  return *map;
}

// Per thread, so two threads creating windows at once never claim each other's object.
thread_local CWnd* t_creating = nullptr;
// Top of this thread's stack of MessageFrames. A handler that sends a message pushes a new frame
// onto it.
thread_local MessageFrame* t_frame = nullptr;

}  // namespace

CWnd* LookupPermanent(HWND hwnd) {
  if (hwnd == nullptr) return nullptr;
  std::lock_guard<std::mutex> lock(MapLock());
  auto it = Permanent().find(hwnd);
  return it == Permanent().end() ? nullptr : it->second;
}

// Overwrites any object already bound to `hwnd`.
void BindPermanent(HWND hwnd, CWnd* wnd) {
  std::lock_guard<std::mutex> lock(MapLock());
  Permanent()[hwnd] = wnd;
}

// Erases only when `hwnd` is bound to `wnd`, so an object that lost the handle cannot remove
// another object's binding.
void UnbindPermanent(HWND hwnd, CWnd* wnd) {
  std::lock_guard<std::mutex> lock(MapLock());
  auto it = Permanent().find(hwnd);
  if (it != Permanent().end() && it->second == wnd) Permanent().erase(it);
}

void SetCreating(CWnd* wnd) { t_creating = wnd; }
// Clearing it lets only the first message of the new window claim the object.
CWnd* TakeCreating() {
  CWnd* w = t_creating;
  t_creating = nullptr;
  return w;
}

MessageFrame* CurrentFrame() { return t_frame; }

namespace {

// The frame lives on this stack and is unlinked right after the handler, so Default() inside the
// handler sees this message and an outer frame becomes current again afterwards.
LRESULT CallWndProc(CWnd* wnd, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  MessageFrame frame{hwnd, message, wParam, lParam, AfxWndAccess::Super(wnd), t_frame};
  t_frame = &frame;
  LRESULT result = wnd->WindowProc(message, wParam, lParam);
  t_frame = frame.outer;
  // Checked after the handler, so OnNcDestroy-style handling still runs with m_hWnd set. The
  // lookup keeps an object that is not the bound one from being cleared.
  if (message == WM_NCDESTROY && LookupPermanent(hwnd) == wnd) {
    // The window is gone for good: the object lets go of it. The object itself stays; its
    // owner deletes it (or PostNcDestroy does).
    UnbindPermanent(hwnd, wnd);
    wnd->m_hWnd = nullptr;
    AfxWndAccess::SetSuper(wnd, nullptr);
    // Runs last, after the object no longer refers to the window, because it may delete the
    // object.
    wnd->PostNcDestroy();
  }
  return result;
}

}  // namespace
}  // namespace afx

// Finds the object bound to the window. With none, the first WM_NCCREATE or WM_CREATE claims the
// object SetCreating recorded on this thread.
LRESULT AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* wnd = afx::LookupPermanent(hwnd);
  if (wnd == nullptr && (message == WM_NCCREATE || message == WM_CREATE)) {
    // The first message of a window being created by CWnd::CreateEx binds the object, so that
    // OnCreate already runs on it.
    wnd = afx::TakeCreating();
    if (wnd != nullptr) {
      wnd->m_hWnd = hwnd;
      afx::BindPermanent(hwnd, wnd);
    }
  }
  // Windows with no object get plain default processing.
  if (wnd == nullptr) return ::DefWindowProc(hwnd, message, wParam, lParam);
  return afx::CallWndProc(wnd, hwnd, message, wParam, lParam);
}

// ---- construction ------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

CWnd::CWnd() : m_hWnd(nullptr), m_pfnSuper(nullptr) {}

CWnd::CWnd(HWND placement) : m_hWnd(placement), m_pfnSuper(nullptr), m_bStandIn(true) {}

CWnd::~CWnd() {
  if (m_bStandIn || m_hWnd == nullptr) return;
  HWND hwnd = m_hWnd;
  if (afx::LookupPermanent(hwnd) == this && ::IsWindow(hwnd)) ::DestroyWindow(hwnd);
  // Destroying let go of the handle already, unless the window could not be destroyed here.
  if (m_hWnd != nullptr) {
    afx::UnbindPermanent(m_hWnd, this);
    m_hWnd = nullptr;
  }
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd) { return afx::LookupPermanent(hwnd); }

CWnd* CWnd::FromHandle(HWND hwnd) {
  if (hwnd == nullptr) return nullptr;
  if (CWnd* w = afx::LookupPermanent(hwnd)) return w;
  if (!::IsWindow(hwnd)) return nullptr;
  std::lock_guard<std::mutex> lock(afx::MapLock());
  std::unique_ptr<CWnd>& slot = afx::StandIns()[hwnd];
  if (!slot) slot.reset(new CWnd(hwnd));
  return slot.get();
}

BOOL CWnd::Attach(HWND hwnd) {
  if (m_bStandIn || m_hWnd != nullptr || hwnd == nullptr || !::IsWindow(hwnd)) return FALSE;
  if (afx::LookupPermanent(hwnd) != nullptr) return FALSE;
  m_hWnd = hwnd;
  afx::BindPermanent(hwnd, this);
  return TRUE;
}

HWND CWnd::Detach() {
  HWND hwnd = m_hWnd;
  if (hwnd != nullptr && !m_bStandIn) afx::UnbindPermanent(hwnd, this);
  if (!m_bStandIn) m_hWnd = nullptr;
  return hwnd;
}

// Attaches first, so a refused window keeps its procedure. The previous procedure is kept for
// DefWindowProc unless it was AfxWndProc itself, which would hand every default call back to this
// object.
BOOL CWnd::SubclassWindow(HWND hwnd) {
  if (!Attach(hwnd)) return FALSE;
  WNDPROC old = reinterpret_cast<WNDPROC>(::SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
  m_pfnSuper = old == &AfxWndProc ? nullptr : old;
  return TRUE;
}

BOOL CWnd::Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                  void*) {
  return CreateEx(0, className, windowName, style, rect, parent, id, nullptr);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id, LPVOID param) {
  // The rect becomes position and size: {10, 20, 110, 70} gives x 10, y 20, width 100, height 50.
  // `id` travels as the HMENU child id.
  return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), param);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU idOrMenu, LPVOID param) {
  if (m_bStandIn || m_hWnd != nullptr) return FALSE;
  // Recorded before creating, so the window's first message can bind this object before OnCreate
  // runs.
  afx::SetCreating(this);
  HWND hwnd = ::CreateWindowEx(exStyle, className, windowName, style, x, y, width, height, parent, idOrMenu,
                               AfxGetInstanceHandle(), param);
  // Still this object when no message reached AfxWndProc, which means the class does not route to
  // the class library; null when the object was claimed.
  CWnd* unclaimed = afx::TakeCreating();
  // A binding made during a failed creation is undone, so the object can be created again.
  if (hwnd == nullptr || !::IsWindow(hwnd)) {
    // Creation failed (OnCreate returned -1, or no such class).
    if (m_hWnd != nullptr) {
      afx::UnbindPermanent(m_hWnd, this);
      m_hWnd = nullptr;
    }
    return FALSE;
  }
  if (unclaimed == this && m_hWnd == nullptr) {
    // A class that does not route to the class library: take its messages over from now on.
    SubclassWindow(hwnd);
  }
  // TRUE only when the object ended up bound to the window.
  return m_hWnd != nullptr;
}

BOOL CWnd::DestroyWindow() { return m_hWnd != nullptr && ::DestroyWindow(m_hWnd); }

// ---- message routing ---------------------------------------------------------------------------

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // Messages no handler took go to default processing.
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

// WM_COMMAND goes to the virtual OnCommand instead of the map, and a handled command returns 0.
// Any other message runs the first map entry found for it.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND) {
    if (!OnCommand(wParam, lParam)) return FALSE;
    *result = 0;
    return TRUE;
  }
  const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(message);
  if (entry == nullptr) return FALSE;
  *result = entry->pfn(this, wParam, lParam);
  return TRUE;
}

// Without a window it returns 0. A subclassed window goes to its previous procedure, and any other
// window to the platform default.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_hWnd == nullptr) return 0;
  if (m_pfnSuper != nullptr) return ::CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

// Repeats the message being handled on this thread. The hwnd check keeps it from applying to an
// object other than the one the frame belongs to.
LRESULT CWnd::Default() {
  afx::MessageFrame* f = afx::CurrentFrame();
  // Nothing to do outside a handler, or when the window died inside the handler.
  if (f == nullptr || m_hWnd == nullptr || f->hwnd != m_hWnd) return 0;
  return DefWindowProc(f->message, f->wParam, f->lParam);
}

// FALSE sends unhandled commands on to default processing.
BOOL CWnd::OnCommand(WPARAM, LPARAM) { return FALSE; }
BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }
void CWnd::PostNcDestroy() {}

// Each base handler hands the current message to default processing through Default.
int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnSettingChange(UINT, LPCTSTR) { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }

// ---- wrappers ----------------------------------------------------------------------------------

BOOL CWnd::ShowWindow(int cmdShow) { return ::ShowWindow(m_hWnd, cmdShow); }

// A null `insertAfter` means HWND_TOP. wndTop and its siblings supply the other HWND_* values.
BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
  return ::SetWindowPos(m_hWnd, insertAfter ? insertAfter->m_hWnd : HWND_TOP, x, y, cx, cy, flags);
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
  ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}

void CWnd::MoveWindow(LPCRECT rect, BOOL repaint) {
  MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

// Zeroed first, so a window-less object reports an empty rect.
void CWnd::GetClientRect(LPRECT rect) const {
  *rect = RECT{0, 0, 0, 0};
  if (m_hWnd != nullptr) ::GetClientRect(m_hWnd, rect);
}

void CWnd::GetWindowRect(LPRECT rect) const {
  *rect = RECT{0, 0, 0, 0};
  if (m_hWnd != nullptr) ::GetWindowRect(m_hWnd, rect);
}

void CWnd::ClientToScreen(LPPOINT point) const { ::ClientToScreen(m_hWnd, point); }

// Converts the rect as two POINTs, the left-top and right-bottom corners, which relies on RECT's
// field order.
void CWnd::ClientToScreen(LPRECT rect) const {
  ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&rect->left));
  ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&rect->right));
}

void CWnd::ScreenToClient(LPPOINT point) const { ::ScreenToClient(m_hWnd, point); }

void CWnd::ScreenToClient(LPRECT rect) const {
  ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&rect->left));
  ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&rect->right));
}

BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }
BOOL CWnd::SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
// The style is kept to 32 bits.
DWORD CWnd::GetStyle() const { return static_cast<DWORD>(::GetWindowLongPtr(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(::GetWindowLongPtr(m_hWnd, GWL_EXSTYLE)); }

// Returns FALSE without a window or when the style would not change. For example, style 0x10C00000
// with remove 0x00C00000 and add 0 becomes 0x10000000. A nonzero `flags` is added to a
// SetWindowPos call that keeps size, position, z-order and activation.
BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) {
  if (m_hWnd == nullptr) return FALSE;
  DWORD style = GetStyle();
  DWORD changed = (style & ~remove) | add;
  if (changed == style) return FALSE;
  ::SetWindowLongPtr(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(changed));
  if (flags != 0) {
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
  }
  return TRUE;
}

int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
CWnd* CWnd::GetParent() const { return m_hWnd ? CWnd::FromHandle(::GetParent(m_hWnd)) : nullptr; }
void CWnd::SetWindowText(LPCTSTR text) { ::SetWindowText(m_hWnd, text); }
int CWnd::GetWindowText(LPTSTR buffer, int cchMax) const { return ::GetWindowText(m_hWnd, buffer, cchMax); }

void CWnd::Invalidate(BOOL erase) { ::InvalidateRect(m_hWnd, nullptr, erase); }
void CWnd::InvalidateRect(LPCRECT rect, BOOL erase) { ::InvalidateRect(m_hWnd, rect, erase); }
void CWnd::ValidateRect(LPCRECT rect) { ::ValidateRect(m_hWnd, rect); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }

// The caller must hand the result to ReleaseDC, which gives the DC back to the window and deletes
// the wrapper.
CDC* CWnd::GetDC() {
  if (m_hWnd == nullptr) return nullptr;
  HDC dc = ::GetDC(m_hWnd);
  if (dc == nullptr) return nullptr;
  CDC* wrapper = new CDC;
  wrapper->Attach(dc);
  return wrapper;
}

int CWnd::ReleaseDC(CDC* dc) {
  if (dc == nullptr) return 0;
  // Detaching first leaves ~CDC nothing to delete, so the window DC goes back only through
  // ReleaseDC.
  int r = ::ReleaseDC(m_hWnd, dc->Detach());
  delete dc;
  return r;
}

CWnd* CWnd::SetCapture() { return CWnd::FromHandle(::SetCapture(m_hWnd)); }
CWnd* CWnd::GetCapture() { return CWnd::FromHandle(::GetCapture()); }
BOOL CWnd::ReleaseCapture() { return ::ReleaseCapture(); }
CWnd* CWnd::SetFocus() { return CWnd::FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return CWnd::FromHandle(::GetFocus()); }

// Returns 0 without a window, the platform's failure value.
UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
  if (m_hWnd == nullptr) return 0;
  return ::SetTimer(m_hWnd, id, elapseMs, proc);
}

BOOL CWnd::KillTimer(UINT_PTR id) { return m_hWnd ? ::KillTimer(m_hWnd, id) : FALSE; }

// Returns 0 without a window, without sending anything.
LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return m_hWnd ? ::SendMessage(m_hWnd, message, wParam, lParam) : 0;
}

// Returns FALSE without a window, without posting anything.
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return m_hWnd ? ::PostMessage(m_hWnd, message, wParam, lParam) : FALSE;
}
