// CWnd: a C++ object bound to one window of the window manager.
//
// Binding: Create/CreateEx bind the object to its new window before the window's first message
// (so OnCreate runs on the object, inside Create, with the final size already set). The window
// reaches the object through FromHandle; FromHandle of a window that no object was bound to
// gives a lasting stand-in object (never deleted before the process ends, so a pointer to it
// stays safe to hold), which only forwards calls to the handle.
//
// Unbinding: when the window is finally destroyed (WM_NCDESTROY) the object lets go of its
// handle (m_hWnd becomes null) and PostNcDestroy runs; the object itself lives on until its owner
// deletes it. Deleting an object whose window still exists destroys the window first. An object
// that never had a window is inert: construction and destruction touch no window and no display.
//
// Messages: the window's messages run through WindowProc -> OnWndMsg (the message maps, WM_COMMAND
// to OnCommand) -> DefWindowProc. Default() gives the message being handled to the default
// processing; it is safe also after the window died inside the handler (then nothing happens).
#pragma once

#include "pal/afxmsgmap.h"
#include "pal/afxtypes.h"
#include "pal/loop.h"
#include "pal/window.h"
#include "pal/wm.h"

class CDC;

class CWnd : public CCmdTarget {
  DECLARE_DYNAMIC(CWnd)

 public:
  CWnd();
  ~CWnd() override;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  HWND m_hWnd;

  // Null when the object has no window. (Call it on an object, never through a null pointer.)
  HWND GetSafeHwnd() const { return m_hWnd; }
  operator HWND() const { return m_hWnd; }

  // The object bound to hwnd, or a lasting stand-in for a window no object is bound to; null for
  // a null handle.
  static CWnd* FromHandle(HWND hwnd);
  // The bound object only (no stand-in); null when none.
  static CWnd* FromHandlePermanent(HWND hwnd);
  // Binds the object to an existing window (which must have no object yet) / lets go of it.
  BOOL Attach(HWND hwnd);
  HWND Detach();
  // Routes an existing window's messages through this object, keeping its old procedure as the
  // default processing.
  BOOL SubclassWindow(HWND hwnd);

  // ---- creation and destruction ----
  // rect is in the parent's client coordinates; its size may come out negative and is then 0.
  BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                      UINT id, void* context = nullptr);
  BOOL CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y, int width,
                int height, HWND parent, HMENU idOrMenu, LPVOID param = nullptr);
  BOOL CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect,
                CWnd* parent, UINT id, LPVOID param = nullptr);
  virtual BOOL DestroyWindow();

  // ---- placement and visibility ----
  BOOL ShowWindow(int cmdShow);
  BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
  void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
  void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);
  void GetClientRect(LPRECT rect) const;
  void GetWindowRect(LPRECT rect) const;
  void ClientToScreen(LPPOINT point) const;
  void ClientToScreen(LPRECT rect) const;
  void ScreenToClient(LPPOINT point) const;
  void ScreenToClient(LPRECT rect) const;
  BOOL IsWindowVisible() const;
  BOOL IsWindowEnabled() const;
  BOOL EnableWindow(BOOL enable = TRUE);
  BOOL SetForegroundWindow();
  DWORD GetStyle() const;
  DWORD GetExStyle() const;
  // Changes the style bits; with flags, also tells the window manager (SetWindowPos with
  // SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags).
  BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
  int GetDlgCtrlID() const;
  CWnd* GetParent() const;
  void SetWindowText(LPCTSTR text);
  int GetWindowText(LPTSTR buffer, int cchMax) const;

  // ---- painting ----
  void Invalidate(BOOL erase = TRUE);
  void InvalidateRect(LPCRECT rect, BOOL erase = TRUE);
  void ValidateRect(LPCRECT rect);
  void UpdateWindow();
  // A DC on the window; give it back with ReleaseDC (which deletes the CDC object).
  CDC* GetDC();
  int ReleaseDC(CDC* dc);

  // ---- input ----
  CWnd* SetCapture();
  static CWnd* GetCapture();
  static BOOL ReleaseCapture();
  CWnd* SetFocus();
  static CWnd* GetFocus();

  // ---- timers and messages ----
  UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs, TIMERPROC proc = nullptr);
  BOOL KillTimer(UINT_PTR id);
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

  // Placement targets for SetWindowPos.
  static const CWnd wndTop;
  static const CWnd wndBottom;
  static const CWnd wndTopMost;
  static const CWnd wndNoTopMost;

  // ---- overridables ----
  // Called by the class library's message loops before a message is dispatched, for the target
  // window and then each ancestor up to its top-level window; TRUE consumes the message.
  virtual BOOL PreTranslateMessage(MSG* msg);
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // WM_COMMAND: TRUE when handled.
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  // The window is gone and the object let go of it; the object may delete itself here.
  virtual void PostNcDestroy();

  // The default processing of the message being handled.
  LRESULT Default();

  // ---- default handlers (each does the default processing) ----
  int OnCreate(LPCREATESTRUCT cs);
  void OnDestroy();
  void OnPaint();
  void OnActivate(UINT state, CWnd* other, BOOL minimized);
  void OnSettingChange(UINT flags, LPCTSTR section);
  void OnSize(UINT type, int cx, int cy);
  void OnTimer(UINT_PTR id);
  void OnLButtonDown(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  void OnKeyUp(UINT key, UINT repeat, UINT flags);
  void OnSetFocus(CWnd* old);
  void OnKillFocus(CWnd* next);

 protected:
  // The procedure that was in place before the object took the window over (subclassed windows
  // of foreign classes); null when the window's class routes straight to the class library.
  WNDPROC m_pfnSuper;

  DECLARE_MESSAGE_MAP()

 private:
  friend LRESULT AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  friend struct AfxWndAccess;
  explicit CWnd(HWND placement);
  bool m_bStandIn = false;
};

// The window procedure of every class the class library registers; routes to the bound object.
LRESULT AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// ---- message-map entries for the standard messages ---------------------------------------------
// Handler signatures:
//   int OnCreate(LPCREATESTRUCT)                    void OnDestroy()          void OnPaint()
//   void OnActivate(UINT state, CWnd* other, BOOL minimized)   (other may be null)
//   void OnSettingChange(UINT flags, LPCTSTR section)          void OnSize(UINT type, int cx, int cy)
//   void OnTimer(UINT_PTR id)                       void OnLButtonDown/Up, OnMouseMove(UINT flags, CPoint)
//   void OnKeyDown/Up(UINT key, UINT repeat, UINT flags)       void OnSetFocus/OnKillFocus(CWnd*)
// Pen points are client coordinates, signed (negative or beyond the size while capturing).

#define AFX_WND_ENTRY(message, call)                                       \
  {(message), [](CCmdTarget* t_, WPARAM w_, LPARAM l_) -> LRESULT {        \
     ThisClass* self_ = static_cast<ThisClass*>(t_);                       \
     (void)w_;                                                             \
     (void)l_;                                                             \
     call;                                                                 \
   }},

#define ON_WM_CREATE() \
  AFX_WND_ENTRY(WM_CREATE, return self_->OnCreate(reinterpret_cast<LPCREATESTRUCT>(l_)))
#define ON_WM_DESTROY() AFX_WND_ENTRY(WM_DESTROY, self_->OnDestroy(); return 0)
#define ON_WM_PAINT() AFX_WND_ENTRY(WM_PAINT, self_->OnPaint(); return 0)
#define ON_WM_ACTIVATE()                                                                        \
  AFX_WND_ENTRY(WM_ACTIVATE, self_->OnActivate(LOWORD(w_), CWnd::FromHandle(reinterpret_cast<HWND>(l_)), \
                                               static_cast<BOOL>(HIWORD(w_)));                  \
                return 0)
#define ON_WM_SETTINGCHANGE() \
  AFX_WND_ENTRY(WM_SETTINGCHANGE,  \
                self_->OnSettingChange(static_cast<UINT>(w_), reinterpret_cast<LPCTSTR>(l_)); return 0)
#define ON_WM_SIZE() \
  AFX_WND_ENTRY(WM_SIZE, self_->OnSize(static_cast<UINT>(w_), LOWORD(l_), HIWORD(l_)); return 0)
#define ON_WM_TIMER() AFX_WND_ENTRY(WM_TIMER, self_->OnTimer(static_cast<UINT_PTR>(w_)); return 0)
#define AFX_PEN_ENTRY(message, handler) \
  AFX_WND_ENTRY(message,                \
                self_->handler(static_cast<UINT>(w_), CPoint(GET_X_LPARAM(l_), GET_Y_LPARAM(l_))); return 0)
#define ON_WM_LBUTTONDOWN() AFX_PEN_ENTRY(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_PEN_ENTRY(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_MOUSEMOVE() AFX_PEN_ENTRY(WM_MOUSEMOVE, OnMouseMove)
#define AFX_KEY_ENTRY(message, handler) \
  AFX_WND_ENTRY(message, self_->handler(static_cast<UINT>(w_), LOWORD(l_), HIWORD(l_)); return 0)
#define ON_WM_KEYDOWN() AFX_KEY_ENTRY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() AFX_KEY_ENTRY(WM_KEYUP, OnKeyUp)
#define ON_WM_SETFOCUS() \
  AFX_WND_ENTRY(WM_SETFOCUS, self_->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(w_))); return 0)
#define ON_WM_KILLFOCUS() \
  AFX_WND_ENTRY(WM_KILLFOCUS, self_->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(w_))); return 0)
