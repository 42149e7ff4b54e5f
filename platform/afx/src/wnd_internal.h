// Shared between the class library's sources: the binding of handles to objects and the stack of
// messages being handled on this thread.
#pragma once

#include "pal/afxwnd.h"

namespace afx {

// The object a window is bound to (null if none).
CWnd* LookupPermanent(HWND hwnd);
void BindPermanent(HWND hwnd, CWnd* wnd);
void UnbindPermanent(HWND hwnd, CWnd* wnd);

// The object the current thread is creating a window for; the window's first message binds it.
void SetCreating(CWnd* wnd);
CWnd* TakeCreating();

// One message being handled: what Default() hands to the default processing.
struct MessageFrame {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  WNDPROC super;  // the window's previous procedure when subclassed, else null
  MessageFrame* outer;
};
MessageFrame* CurrentFrame();

// Registers the window class "Dialog" unless it exists.
void EnsureDialogClass();

}  // namespace afx

// Lets the class library's sources reach CWnd's private parts.
struct AfxWndAccess {
  static WNDPROC Super(const CWnd* w) { return w->m_pfnSuper; }
  static void SetSuper(CWnd* w, WNDPROC p) { w->m_pfnSuper = p; }
};
