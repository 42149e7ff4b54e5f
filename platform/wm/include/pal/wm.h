// The window manager: what windows look like and how they take input. Builds on the window records
// and the message loop of pal/window.h and pal/loop.h and on the surfaces of pal/gdi.h.
//
// Model
// - Every window has no non-client area: its client rectangle is its window rectangle. A child's
//   rectangle is in its parent's client coordinates, a top-level window's in screen coordinates.
// - Every window draws into its own 32-bit surface (GetDC, BeginPaint). The screen is composed
//   from those surfaces in z-order (a parent below its children, each child clipped to its parent)
//   after every batch of paints, and handed to the display backend (pal/backend.h).
// - Invalidation only marks the update rectangle; the loop turns it into one WM_PAINT per window
//   (parents before children) once posted messages and input are handled. A WM_PAINT handler
//   must validate (BeginPaint/EndPaint, or DefWindowProc), or it is asked again.
// - Pen input goes to the capture window, else to the deepest visible window under the point (a
//   disabled window passes it to its nearest enabled ancestor; nothing under a disabled top-level
//   window gets it). Pen points are client coordinates, signed (negative or beyond the window
//   under capture). Moves are delivered only while the pen is down, one pending move at a time.
//   A pen-down activates its top-level window first, and messages posted by the WM_ACTIVATE
//   handlers are handled before the pen-down itself. Keys go to the focus window when it lies in
//   the active window, else to the active window.
// - WM_ACTIVATE and WM_SETTINGCHANGE go to top-level windows only.
//
// Display backends
//   The window manager drives the process's current backend (PalCurrentBackend): it takes pen,
//   key and quit events from PollInput whenever the loop looks for input, waits on InputFd when
//   idle, and presents each composed screen. A backend's quit (its window closed) reaches the
//   application as WM_SIZE(SIZE_MINIMIZED) to the active window's root owner (PostQuitMessage(0)
//   when there is no window). Without a backend the screen is still composed (PalGetScreenSurface).
//   Only a thread that owns a top-level window takes input from the backend.
#pragma once

#include <cstdint>

#include "pal/gdi.h"
#include "pal/loop.h"
#include "pal/window.h"

// ---- rectangles (right and bottom exclusive) ------------------------------------------------------
inline BOOL SetRect(LPRECT r, int left, int top, int right, int bottom) {
  if (!r) return FALSE;
  *r = RECT{left, top, right, bottom};
  return TRUE;
}
inline BOOL SetRectEmpty(LPRECT r) { return SetRect(r, 0, 0, 0, 0); }
inline BOOL CopyRect(LPRECT dst, const RECT* src) {
  if (!dst || !src) return FALSE;
  *dst = *src;
  return TRUE;
}
inline BOOL IsRectEmpty(const RECT* r) { return !r || r->right <= r->left || r->bottom <= r->top; }
inline BOOL PtInRect(const RECT* r, POINT p) {
  return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}
inline BOOL EqualRect(const RECT* a, const RECT* b) {
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}
inline BOOL OffsetRect(LPRECT r, int dx, int dy) {
  if (!r) return FALSE;
  r->left += dx;
  r->right += dx;
  r->top += dy;
  r->bottom += dy;
  return TRUE;
}
inline BOOL InflateRect(LPRECT r, int dx, int dy) {
  if (!r) return FALSE;
  r->left -= dx;
  r->right += dx;
  r->top -= dy;
  r->bottom += dy;
  return TRUE;
}
// Empty results are set to (0, 0, 0, 0) and give FALSE.
inline BOOL IntersectRect(LPRECT dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b) return FALSE;
  RECT r{a->left > b->left ? a->left : b->left, a->top > b->top ? a->top : b->top,
         a->right < b->right ? a->right : b->right, a->bottom < b->bottom ? a->bottom : b->bottom};
  if (IsRectEmpty(&r)) r = RECT{0, 0, 0, 0};
  *dst = r;
  return !IsRectEmpty(&r);
}
inline BOOL UnionRect(LPRECT dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b) return FALSE;
  if (IsRectEmpty(a)) {
    *dst = IsRectEmpty(b) ? RECT{0, 0, 0, 0} : *b;
  } else if (IsRectEmpty(b)) {
    *dst = *a;
  } else {
    *dst = RECT{a->left < b->left ? a->left : b->left, a->top < b->top ? a->top : b->top,
                a->right > b->right ? a->right : b->right, a->bottom > b->bottom ? a->bottom : b->bottom};
  }
  return !IsRectEmpty(dst);
}

// ---- show, move, z-order ------------------------------------------------------------------------
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWNA 8
#define SW_RESTORE 9

#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_FRAMECHANGED 0x0020
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
#define SWP_NOOWNERZORDER 0x0200

// Returns whether the window was visible before.
BOOL ShowWindow(HWND hwnd, int cmdShow);
// The window and all its ancestors are visible.
BOOL IsWindowVisible(HWND hwnd);
// Sizes below 0 become 0. Without SWP_NOACTIVATE a visible top-level window is activated.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL BringWindowToTop(HWND hwnd);
BOOL GetWindowRect(HWND hwnd, LPRECT rect);  // screen coordinates
BOOL GetClientRect(HWND hwnd, LPRECT rect);  // (0, 0, width, height)
BOOL ClientToScreen(HWND hwnd, LPPOINT point);
BOOL ScreenToClient(HWND hwnd, LPPOINT point);
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);
// The deepest visible window under a screen point (disabled ones included), or null.
HWND WindowFromPoint(POINT point);
// A top-level window (not message-only) by class name and/or window name (null matches any),
// topmost first. Class names compare case-insensitively.
HWND FindWindow(LPCWSTR className, LPCWSTR windowName);

// ---- paint -------------------------------------------------------------------------------------
struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};
typedef PAINTSTRUCT* LPPAINTSTRUCT;

// Any thread may invalidate; the owner thread paints. rect null: the whole client area.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase);
// Paints the window now (WM_PAINT sent) when it is visible and has something to paint, then
// shows the screen. From another thread it only wakes the owner.
BOOL UpdateWindow(HWND hwnd);
// The DC clips to the update rectangle; WM_ERASEBKGND is sent first when an invalidation asked
// for erasing (DefWindowProc fills with the class brush, if any). The window is validated.
HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
// A DC on the window's surface (client coordinates); GetDC(NULL) draws on the screen image.
HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC dc);

// ---- focus, capture, activation, enabling -------------------------------------------------------
// WM_KILLFOCUS (wParam: the new one) to the old, then WM_SETFOCUS (wParam: the old one) to the new.
HWND SetFocus(HWND hwnd);
HWND GetFocus();
// Every pen message goes to the capture window until it is released (or the window dies).
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();
// Activates the window's top-level window: WM_ACTIVATE(WA_INACTIVE, new) to the old one, then
// WM_ACTIVATE(WA_ACTIVE, old) to the new one, both sent at once. Hiding or destroying the active
// window passes activation to its owner (or to nobody).
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();
// Returns whether the window was disabled before.
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);

// ---- dialogs -----------------------------------------------------------------------------------
// Marks the dialog's modal loop as ended with this result (the loop returns it). The window is not
// destroyed here: the caller of the modal loop does that.
BOOL EndDialog(HWND dialog, INT_PTR result);
// The modal loop of a dialog: GetMessage, then preTranslate (when given; TRUE consumes the
// message), then dispatch, until EndDialog is called for the dialog (returns its result), the
// dialog is destroyed (returns -1), or WM_QUIT arrives (returns -1 and posts the quit again, so
// the loop outside ends too). Posted messages, sends from other threads, paints, timers and
// descriptor call-backs are all handled inside it.
typedef BOOL (*PalPreTranslateProc)(MSG* msg, void* ctx);
INT_PTR PalRunModalLoop(HWND dialog, PalPreTranslateProc preTranslate, void* ctx);
// Whether EndDialog was called for the window since the last PalRunModalLoop started on it.
BOOL PalIsDialogEnded(HWND dialog, INT_PTR* result);

// ---- input -------------------------------------------------------------------------------------
// The pen path since the last pen-down or the last call, in screen coordinates times four, oldest
// first. When more were recorded than fit, the newest are kept. FALSE when there are none.
BOOL GetMouseMovePoints(LPPOINT points, UINT capacity, UINT* retrieved);
// The long-press decision, called while handling a pen-down: waits on the input (handling sends
// from other threads, not dispatching anything) until the pen has stayed within
// kPalTapHoldTolerancePx of the point (client coordinates of hwnd; screen when hwnd is null) for
// kPalTapHoldMs (TRUE), or a pen-up or a larger move comes first (FALSE). The pen events it looked
// at stay queued for normal delivery. Under the virtual clock, with no idle handler, nothing more
// can arrive, so a still pen is decided at once by moving the clock.
constexpr int kPalTapHoldTolerancePx = 8;
constexpr uint32_t kPalTapHoldMs = 800;
BOOL PalRecognizeTapHold(HWND hwnd, POINT point);
// The last pen position in screen coordinates (where the pen went up, or is).
BOOL GetCursorPos(LPPOINT point);

// ---- system ------------------------------------------------------------------------------------
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
int GetSystemMetrics(int index);

#define DM_ORIENTATION 0x00000001L
#define DM_PELSWIDTH 0x00080000L
#define DM_PELSHEIGHT 0x00100000L
#define DM_DISPLAYORIENTATION 0x00800000L
#define DMORIENT_PORTRAIT 1
#define DMORIENT_LANDSCAPE 2
#define DMDO_DEFAULT 0
#define DMDO_90 1
#define DMDO_180 2
#define DMDO_270 4
#define CDS_TEST 0x00000004
#define DISP_CHANGE_SUCCESSFUL 0
#define DISP_CHANGE_FAILED (-1)
#define DISP_CHANGE_BADMODE (-2)
#define DISP_CHANGE_BADPARAM (-5)

// Only the fields the display-mode call reads; dmSize tells how much the caller filled in.
struct DEVMODE {
  WCHAR dmDeviceName[32];
  WORD dmSpecVersion;
  WORD dmDriverVersion;
  WORD dmSize;
  WORD dmDriverExtra;
  DWORD dmFields;
  short dmOrientation;
  short dmPaperSize;
  short dmPaperLength;
  short dmPaperWidth;
  short dmScale;
  short dmCopies;
  short dmDefaultSource;
  short dmPrintQuality;
  short dmColor;
  short dmDuplex;
  short dmYResolution;
  short dmTTOption;
  short dmCollate;
  WCHAR dmFormName[32];
  WORD dmLogPixels;
  DWORD dmBitsPerPel;
  DWORD dmPelsWidth;
  DWORD dmPelsHeight;
  DWORD dmDisplayFlags;
  DWORD dmDisplayFrequency;
  DWORD dmDisplayOrientation;
};
typedef DEVMODE* LPDEVMODE;

// Sets the display mode. DM_DISPLAYORIENTATION: DMDO_DEFAULT and DMDO_180 give the portrait
// screen (the shorter side across), DMDO_90 and DMDO_270 the landscape one; DM_PELSWIDTH and
// DM_PELSHEIGHT set a size. Every call is recorded (PalDisplayModeCalls). WM_SETTINGCHANGE
// (wParam 0) goes to the top-level windows only when the screen size really changed, so a
// handler that forces portrait on every setting change cannot loop.
LONG ChangeDisplaySettingsEx(LPCWSTR device, const DEVMODE* mode, HWND hwnd, DWORD flags, LPVOID param);

// ---- for the test harness and the program's start-up ----------------------------------------------
// Sets the screen size without any message (start-up, tests of other display shapes).
void PalSetDisplaySize(int width, int height);
// How many times the display-mode call was made, and how many of those changed the mode.
struct PalDisplayModeCalls {
  int calls;
  int changes;
};
PalDisplayModeCalls PalGetDisplayModeCalls();
// Another application comes to the front: the active window gets WM_ACTIVATE(WA_INACTIVE, NULL).
void PalActivateForeign();
// Forgets queued input, the pen path, the pen state and the capture (between tests).
void PalResetInput();
// The composed screen (width x height of the display), composed now if anything changed.
PalSurfaceRef PalGetScreenSurface();
