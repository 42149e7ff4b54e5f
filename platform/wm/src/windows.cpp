// Window geometry and z-order, visibility, focus, capture, activation, enabling, the window
// manager's hooks into the loop, the display mode and the modal loop.
#include <algorithm>
#include <cstdint>
#include <string>

#include "pal/checks.h"
#include "pal/wstr.h"
#include "wm_private.h"

namespace wm {

// The one shared state of the window manager, created on first use; every function shown here
// reaches its fields only while Lock() is held.
Global& G() {
  static Global* g = new Global;  // never destroyed: loops may still run during process exit
  return *g;
}

// The window manager shares pal's window lock, so window records and these globals change
// together. Functions below drop it before SendMessage because handlers call back into functions
// that take it again, and a std::mutex cannot be locked twice by one thread.
std::mutex& Lock() { return pal::WindowLock(); }

// Needs Lock() held; callers treat a null result as a handle that names no window, which is how
// stale focus, capture and active handles are told apart.
WindowRecord* Rec(HWND hwnd) { return pal::FindWindowLocked(hwnd); }

// Creates the window manager's per-window state on first use; the cast relies on r.wm only ever
// holding a WinState. FindPaintLocked skips windows whose wm is still null, which is why OnCreated
// calls this early.
WinState& State(WindowRecord& r) {
  if (!r.wm) r.wm = std::make_unique<WinState>();
  return static_cast<WinState&>(*r.wm);
}

bool IsTopLevel(const WindowRecord* r) { return r && !r->messageOnly && !(r->style & WS_CHILD); }

// Visible only if the window and each ancestor up to the first non-child carry WS_VISIBLE; a child
// whose parent record is gone ends the walk with null and counts as hidden.
bool IsVisibleLocked(WindowRecord* r) {
  if (!r || r->messageOnly) return false;
  while (r) {
    if (!(r->style & WS_VISIBLE)) return false;
    if (!(r->style & WS_CHILD)) return true;
    r = Rec(r->parent);
  }
  return false;
}

// Climbs while the window is a child; when a parent record is missing it stops at the last window
// found, so an orphaned child is its own root. Null in gives null out.
WindowRecord* RootLocked(WindowRecord* r) {
  while (r && (r->style & WS_CHILD)) {
    WindowRecord* p = Rec(r->parent);
    if (!p) break;
    r = p;
  }
  return r;
}

// Rects are kept relative to the parent, so each child ancestor's left and top are added up.
// Example: a child at (10,5) inside a child at (20,30) inside a top-level window at (100,200) gets
// dx 120 and dy 230, so its screen left/top is (130,235).
RECT ScreenRectLocked(WindowRecord* r) {
  int64_t dx = 0, dy = 0;
  for (WindowRecord* p = (r->style & WS_CHILD) ? Rec(r->parent) : nullptr; p;
       p = (p->style & WS_CHILD) ? Rec(p->parent) : nullptr) {
    dx += p->rect.left;
    dy += p->rect.top;
  }
  // Far-out placements stop at the coordinate limits instead of wrapping round.
  auto at = [](int64_t v) { return LONG(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  return RECT{at(r->rect.left + dx), at(r->rect.top + dy), at(r->rect.right + dx), at(r->rect.bottom + dy)};
}

// Looks only at the desktop's direct children, the top-level windows; input and presenting use
// this to pick the thread that owns the screen.
bool OwnsTopLevelLocked(DWORD tid) {
  WindowRecord* desk = Rec(pal::DesktopHandleLocked());
  if (!desk) return false;
  for (HWND h : desk->children)
    if (WindowRecord* r = Rec(h); r && r->threadId == tid) return true;
  return false;
}

namespace {

HWND Handle(WindowRecord* r) { return r ? r->hwnd : nullptr; }

// Moves r within its parent's z-order. after: HWND_TOP, HWND_BOTTOM, or the sibling to go below.
void ReorderLocked(WindowRecord* r, HWND after) {
  WindowRecord* p = Rec(r->parent);
  if (!p) return;
  // A bottom-first vector means push_back puts the window on top and insert at begin puts it at
  // the bottom.
  auto& v = p->children;  // bottom first
  auto it = std::find(v.begin(), v.end(), r->hwnd);
  // A window missing from its parent's list keeps the order unchanged.
  if (it == v.end()) return;
  v.erase(it);
  if (after == HWND_BOTTOM) {
    v.insert(v.begin(), r->hwnd);
  } else if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
    v.push_back(r->hwnd);
  } else {
    auto at = std::find(v.begin(), v.end(), after);
    // Inserting in front of `after` in a bottom-first list places r just beneath it; a sibling
    // that is not found sends r to the top.
    v.insert(at == v.end() ? v.end() : at, r->hwnd);  // directly below `after`
  }
}

// Where activation goes when the active window leaves: its owner when that can take it, else
// nobody (the program loses the front).
HWND SuccessorLocked(WindowRecord* leaving) {
  WindowRecord* o = Rec(leaving->owner);
  // A hidden or disabled owner, such as one disabled by its modal dialog, gets nothing, so
  // activation is dropped instead.
  if (o && IsVisibleLocked(o) && !(o->style & WS_DISABLED)) return o->hwnd;
  return nullptr;
}

}  // namespace

// Activation always lands on the root of the target, so activating a child activates its top-level
// window. The new active handle is stored under the lock, then the old window hears WA_INACTIVE
// before the new one hears `state`, each getting the other's handle in lParam.
void Activate(HWND target, UINT state) {
  HWND old;
  {
    std::lock_guard<std::mutex> lk(Lock());
    WindowRecord* r = Rec(target);
    // A null target is allowed and deactivates everything; a handle without a record, or a
    // message-only one, changes nothing.
    if (target && (!r || r->messageOnly)) return;
    r = RootLocked(r);
    target = Handle(r);
    old = G().active;
    if (old == target) return;
    // A stale previous handle gets no WM_ACTIVATE and is reported to the new window as null.
    if (old && !Rec(old)) old = nullptr;
    G().active = target;
  }
  if (old) SendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(target));
  if (target) SendMessage(target, WM_ACTIVATE, MAKEWPARAM(state, 0), reinterpret_cast<LPARAM>(old));
}

// A window created visible has its whole tree invalidated with erase and its screen area marked
// for composition; a visible top-level window without WS_EX_NOACTIVATE is then activated, outside
// the lock.
void OnCreated(HWND hwnd) {
  bool activate = false;
  {
    std::lock_guard<std::mutex> lk(Lock());
    WindowRecord* r = Rec(hwnd);
    if (!r || r->messageOnly) return;
    State(*r);
    if (r->style & WS_VISIBLE) {
      InvalidateTreeLocked(r);
      MarkWindowDirtyLocked(r);
      activate = IsTopLevel(r) && !(r->exStyle & WS_EX_NOACTIVATE);
    }
  }
  if (activate) Activate(hwnd, WA_ACTIVE);
}

void OnDestroying(HWND hwnd) {
  HWND next = nullptr;
  bool wasActive = false;
  {
    std::lock_guard<std::mutex> lk(Lock());
    WindowRecord* r = Rec(hwnd);
    if (!r || r->messageOnly) return;
    if (IsVisibleLocked(r)) MarkWindowDirtyLocked(r);
    // Cleared so that hit testing, paint search and composition already skip the window while its
    // destruction goes on; its area was marked dirty just before.
    r->style &= ~DWORD(WS_VISIBLE);  // a dying window is no longer shown nor hit
    if (G().active == hwnd) {
      wasActive = true;
      next = SuccessorLocked(r);
    }
  }
  if (wasActive) Activate(next, WA_ACTIVE);
}

// Drops the focus, capture and active handles that name the window without sending any message,
// since it is already gone.
void OnDestroyed(WindowRecord* r) {
  {
    std::lock_guard<std::mutex> lk(Lock());
    if (G().focus == r->hwnd) G().focus = nullptr;
    if (G().capture == r->hwnd) G().capture = nullptr;
    if (G().active == r->hwnd) G().active = nullptr;
  }
#ifdef ZORV_CHECKS
  // What the window's own code made it deletes by the time the window is gone.
  std::string kinds;
  // Only in checks builds: any drawing objects still recorded for the window are reported by kind.
  if (PalGdiObjectsMadeBy(r->hwnd, &kinds) > 0) {
    const std::string name = WStrToUtf8(r->name);
    PalCheckFailed("window %p (\"%s\") was destroyed with drawing objects its code made still there: %s",
                   static_cast<void*>(r->hwnd), name.c_str(), kinds.c_str());
  }
#endif
}

#ifdef ZORV_CHECKS
// A paint gives back every device context it took: one still open at its end is reported.
uint64_t OnPaintBegins(HWND) { return PalGdiSurfaceDCsOpen(); }

// Compares the open surface DC count with the count OnPaintBegins returned at the start of the
// same paint.
void OnPaintEnds(HWND hwnd, uint64_t before) {
  const size_t open = PalGdiSurfaceDCsOpen();
  if (open > before)
    PalCheckFailed("the paint of window %p ended with %zu device context(s) it took still open",
                   static_cast<void*>(hwnd), static_cast<size_t>(open - before));
}
#endif

}  // namespace wm

using namespace wm;

// Only SW_HIDE and SW_MINIMIZE hide; every other command shows. The return value is the window's
// own previous WS_VISIBLE bit, ignoring its ancestors.
BOOL ShowWindow(HWND hwnd, int cmdShow) {
  bool was, activate = false, passActivation = false;
  HWND next = nullptr;
  {
    std::lock_guard<std::mutex> lk(Lock());
    WindowRecord* r = Rec(hwnd);
    if (!r || r->messageOnly) return FALSE;
    was = (r->style & WS_VISIBLE) != 0;
    bool show = cmdShow != SW_HIDE && cmdShow != SW_MINIMIZE;
    if (show && !was) {
      r->style |= WS_VISIBLE;
      InvalidateTreeLocked(r);
      MarkWindowDirtyLocked(r);
    } else if (!show && was) {
      MarkWindowDirtyLocked(r);
      r->style &= ~DWORD(WS_VISIBLE);
      if (G().active == hwnd) {
        passActivation = true;
        next = SuccessorLocked(r);
      }
    }
    // Computed even for a window already shown, so showing again re-activates it; Activate returns
    // at once when it is already active.
    activate = show && IsTopLevel(r) && cmdShow != SW_SHOWNA && cmdShow != SW_SHOWNOACTIVATE &&
               !(r->exStyle & WS_EX_NOACTIVATE);
  }
  // Hiding the active window first passes activation to a visible, enabled owner or to nobody.
  if (passActivation) Activate(next, WA_ACTIVE);
  if (activate) Activate(hwnd, WA_ACTIVE);
  return was ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
  std::lock_guard<std::mutex> lk(Lock());
  return IsVisibleLocked(Rec(hwnd)) ? TRUE : FALSE;
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  bool sized = false, moved = false, activate = false, passActivation = false;
  HWND next = nullptr;
  int w = 0, h = 0;
  LONG newLeft = 0, newTop = 0;
  {
    std::lock_guard<std::mutex> lk(Lock());
    WindowRecord* r = Rec(hwnd);
    if (!r) return FALSE;
    bool wasVisible = IsVisibleLocked(r);
    RECT old = r->rect;
    // Whatever changes (place, size, z-order, visibility) shows within the old and the new area.
    MarkWindowDirtyLocked(r);
    const bool move = !(flags & SWP_NOMOVE), size = !(flags & SWP_NOSIZE);
    RECT nr = pal::PlacementRect(move ? x : old.left, move ? y : old.top, size ? cx : old.right - old.left,
                                 size ? cy : old.bottom - old.top);
    // The flags are judged on the rect PlacementRect returns, so a request that leaves the rect
    // unchanged sends neither WM_MOVE nor WM_SIZE.
    moved = nr.left != old.left || nr.top != old.top;
    sized = (nr.right - nr.left) != (old.right - old.left) || (nr.bottom - nr.top) != (old.bottom - old.top);
    r->rect = nr;
    newLeft = nr.left;
    newTop = nr.top;
    w = nr.right - nr.left;
    h = nr.bottom - nr.top;
    if (!(flags & SWP_NOZORDER) && insertAfter != hwnd) ReorderLocked(r, insertAfter);
    if (flags & SWP_SHOWWINDOW) r->style |= WS_VISIBLE;
    if (flags & SWP_HIDEWINDOW) {
      r->style &= ~DWORD(WS_VISIBLE);
      if (G().active == hwnd) {
        passActivation = true;
        next = SuccessorLocked(r);
      }
    }
    bool visible = IsVisibleLocked(r);
    // A resize invalidates the whole client area with erase; a window that has just become visible
    // through its own flags invalidates its whole tree.
    if (sized) InvalidateLocked(r, nullptr, true);
    if (visible && !wasVisible) InvalidateTreeLocked(r);
    MarkWindowDirtyLocked(r);
    activate = visible && IsTopLevel(r) && !(flags & SWP_NOACTIVATE) && !(r->exStyle & WS_EX_NOACTIVATE);
  }
  if (passActivation) Activate(next, WA_ACTIVE);
  // The position is in parent coordinates, each half cut to 16 bits.
  if (moved) SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(WORD(SHORT(newLeft)), WORD(SHORT(newTop))));
  if (sized) SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(w, h));
  if (activate) Activate(hwnd, WA_ACTIVE);
  return TRUE;
}

// The repaint flag is ignored; the z-order and activation stay as they are.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// SWP_NOACTIVATE is not passed, so a visible top-level window is also activated.
BOOL BringWindowToTop(HWND hwnd) { return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
  std::lock_guard<std::mutex> lk(Lock());
  WindowRecord* r = Rec(hwnd);
  if (!r || !rect) return FALSE;
  *rect = hwnd == pal::DesktopHandleLocked() ? RECT{0, 0, G().screenWidth, G().screenHeight} : ScreenRectLocked(r);
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
  std::lock_guard<std::mutex> lk(Lock());
  WindowRecord* r = Rec(hwnd);
  if (!r || !rect) return FALSE;
  *rect = RECT{0, 0, r->rect.right - r->rect.left, r->rect.bottom - r->rect.top};
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point) {
  std::lock_guard<std::mutex> lk(Lock());
  WindowRecord* r = Rec(hwnd);
  if (!r || !point) return FALSE;
  RECT s = ScreenRectLocked(r);
  point->x += s.left;
  point->y += s.top;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point) {
  std::lock_guard<std::mutex> lk(Lock());
  WindowRecord* r = Rec(hwnd);
  if (!r || !point) return FALSE;
  RECT s = ScreenRectLocked(r);
  point->x -= s.left;
  point->y -= s.top;
  return TRUE;
}

// A handle without a record counts as the screen origin. Example: from at (100,50), to at (30,20)
// gives dx 70 and dy 30; each point moves by (+70,+30), and the offset is returned packed as two
// 16-bit halves.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  std::lock_guard<std::mutex> lk(Lock());
  POINT a{0, 0}, b{0, 0};
  if (WindowRecord* r = Rec(from)) {
    RECT s = ScreenRectLocked(r);
    a = POINT{s.left, s.top};
  }
  if (WindowRecord* r = Rec(to)) {
    RECT s = ScreenRectLocked(r);
    b = POINT{s.left, s.top};
  }
  LONG dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  return int(MAKELONG(WORD(dx), WORD(dy)));
}

HWND FindWindow(LPCWSTR className, LPCWSTR windowName) {
  std::vector<HWND> tops;
  HWND desk = GetDesktopWindow();
  // The top-level list is taken in full first, then compared.
  for (HWND w = GetWindow(desk, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) tops.push_back(w);
  // Whole names are compared: a buffer one longer than the wanted name shows a longer one.
  std::u16string buf;
  for (HWND w : tops) {
    if (className) {
      // For a wanted name of four characters the buffer holds six: the name, its terminator and
      // one more. Class names are compared without case, window text with case.
      buf.assign(WStrLen(className) + 2, u'\0');
      if (GetClassName(w, buf.data(), int(buf.size())) <= 0 || WStrICmp(buf.c_str(), className) != 0) continue;
    }
    if (windowName) {
      buf.assign(WStrLen(windowName) + 2, u'\0');
      GetWindowText(w, buf.data(), int(buf.size()));
      if (WStrCmp(buf.c_str(), windowName) != 0) continue;
    }
    return w;
  }
  return nullptr;
}

// A null hwnd clears the focus; an unknown or message-only one returns null and changes nothing.
// Setting the current focus again sends nothing. Otherwise WM_KILLFOCUS goes to the old window
// before WM_SETFOCUS goes to the new one, both outside the lock.
HWND SetFocus(HWND hwnd) {
  HWND old;
  {
    std::lock_guard<std::mutex> lk(Lock());
    WindowRecord* r = Rec(hwnd);
    if (hwnd && (!r || r->messageOnly)) return nullptr;
    old = G().focus;
    if (old && !Rec(old)) old = nullptr;
    if (old == hwnd) return old;
    G().focus = hwnd;
  }
  if (old) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  if (hwnd) SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

HWND GetFocus() {
  std::lock_guard<std::mutex> lk(Lock());
  return Rec(G().focus) ? G().focus : nullptr;
}

// While a capture is set, PenMessageLocked sends every pen message to it regardless of position;
// the previous holder hears WM_CAPTURECHANGED only when it differs.
HWND SetCapture(HWND hwnd) {
  HWND old;
  {
    std::lock_guard<std::mutex> lk(Lock());
    WindowRecord* r = Rec(hwnd);
    if (!r || r->messageOnly) return nullptr;
    old = Rec(G().capture) ? G().capture : nullptr;
    G().capture = hwnd;
  }
  if (old && old != hwnd) SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return old;
}

BOOL ReleaseCapture() {
  HWND old;
  {
    std::lock_guard<std::mutex> lk(Lock());
    old = Rec(G().capture) ? G().capture : nullptr;
    G().capture = nullptr;
  }
  if (old) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() {
  std::lock_guard<std::mutex> lk(Lock());
  return Rec(G().capture) ? G().capture : nullptr;
}

HWND SetActiveWindow(HWND hwnd) {
  // Read before the target is checked, so a rejected target returns null even when a window was
  // active.
  HWND old = GetActiveWindow();
  {
    std::lock_guard<std::mutex> lk(Lock());
    WindowRecord* r = Rec(hwnd);
    if (!r || r->messageOnly) return nullptr;
  }
  Activate(hwnd, WA_ACTIVE);
  return old;
}

HWND GetActiveWindow() {
  std::lock_guard<std::mutex> lk(Lock());
  return Rec(G().active) ? G().active : nullptr;
}

// TRUE whenever a window was active before the call or is active after it.
BOOL SetForegroundWindow(HWND hwnd) { return SetActiveWindow(hwnd) != nullptr || GetActiveWindow() != nullptr; }

HWND GetForegroundWindow() { return GetActiveWindow(); }

// A window whose root is disabled gets no pen or key input from PenTargetLocked and CookKeyLocked.
// Returns the previous disabled state; WM_ENABLE is sent only on a real change.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
  bool wasDisabled;
  {
    std::lock_guard<std::mutex> lk(Lock());
    WindowRecord* r = Rec(hwnd);
    if (!r) return FALSE;
    wasDisabled = (r->style & WS_DISABLED) != 0;
    if (enable)
      r->style &= ~DWORD(WS_DISABLED);
    else
      r->style |= WS_DISABLED;
    // Example: a window already disabled asked to disable gives wasDisabled true and !enable true,
    // so it returns with no message.
    if (wasDisabled == !enable) return wasDisabled;
  }
  SendMessage(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
  std::lock_guard<std::mutex> lk(Lock());
  WindowRecord* r = Rec(hwnd);
  return r && !(r->style & WS_DISABLED) ? TRUE : FALSE;
}

// Deactivates the active window with a null lParam and leaves no window active.
void PalActivateForeign() { Activate(nullptr, WA_INACTIVE); }

// ---- dialogs ----

BOOL EndDialog(HWND dialog, INT_PTR result) {
  std::lock_guard<std::mutex> lk(Lock());
  WindowRecord* r = Rec(dialog);
  if (!r) return FALSE;
  WinState& s = State(*r);
  // The dialog is not destroyed here: PalRunModalLoop sees the flag at its next turn and returns
  // this result.
  s.dialogEnded = true;
  s.dialogResult = result;
  return TRUE;
}

BOOL PalIsDialogEnded(HWND dialog, INT_PTR* result) {
  std::lock_guard<std::mutex> lk(Lock());
  WindowRecord* r = Rec(dialog);
  if (!r) return FALSE;
  WinState& s = State(*r);
  if (s.dialogEnded && result) *result = s.dialogResult;
  return s.dialogEnded ? TRUE : FALSE;
}

// The ended flag is reset, then checked before each GetMessage, so EndDialog called from a handler
// takes effect once that dispatch returns. The loop returns -1 when the dialog is gone, on a
// GetMessage error, or on WM_QUIT; a preTranslate returning true consumes the message.
INT_PTR PalRunModalLoop(HWND dialog, PalPreTranslateProc preTranslate, void* ctx) {
  {
    std::lock_guard<std::mutex> lk(Lock());
    WindowRecord* r = Rec(dialog);
    if (!r) return -1;
    State(*r).dialogEnded = false;
  }
  for (;;) {
    INT_PTR result = 0;
    if (!IsWindow(dialog)) return -1;
    if (PalIsDialogEnded(dialog, &result)) return result;
    MSG msg;
    BOOL got = GetMessage(&msg, nullptr, 0, 0);
    if (got == 0) {
      PostQuitMessage(int(msg.wParam));  // the loop outside ends too
      return -1;
    }
    if (got < 0) return -1;
    if (preTranslate && preTranslate(&msg, ctx)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

// ---- system ----

int GetSystemMetrics(int index) {
  std::lock_guard<std::mutex> lk(Lock());
  // Only the screen size is known; every other index gives 0.
  switch (index) {
    case SM_CXSCREEN: return G().screenWidth;
    case SM_CYSCREEN: return G().screenHeight;
    default: return 0;
  }
}

void PalSetDisplaySize(int width, int height) {
  std::lock_guard<std::mutex> lk(Lock());
  // Example: (0, 10000) becomes a 1 by 8192 screen; the whole screen is marked for composition.
  G().screenWidth = std::clamp(width, 1, 8192);
  G().screenHeight = std::clamp(height, 1, 8192);
  MarkScreenDirtyLocked();
}

PalDisplayModeCalls PalGetDisplayModeCalls() {
  std::lock_guard<std::mutex> lk(Lock());
  return G().modeCalls;
}

LONG ChangeDisplaySettingsEx(LPCWSTR, const DEVMODE* mode, HWND, DWORD flags, LPVOID) {
  bool changed = false;
  {
    std::lock_guard<std::mutex> lk(Lock());
    // Every call is counted, even ones that are rejected or only test.
    ++G().modeCalls.calls;
    if (!mode) return DISP_CHANGE_SUCCESSFUL;  // back to the registry's mode: nothing stored
    // dmSize must at least reach past dmFields.
    if (mode->dmSize < offsetof(DEVMODE, dmFields) + sizeof(DWORD)) return DISP_CHANGE_BADPARAM;
    int w = G().screenWidth, h = G().screenHeight;
    // A field counts only when it is flagged and dmSize covers it; a zero width or height keeps
    // the current value.
    auto has = [&](DWORD field, size_t end) { return (mode->dmFields & field) && mode->dmSize >= end; };
    if (has(DM_PELSWIDTH, offsetof(DEVMODE, dmPelsWidth) + sizeof(DWORD)) && mode->dmPelsWidth) {
      if (mode->dmPelsWidth > 8192) return DISP_CHANGE_BADMODE;
      w = int(mode->dmPelsWidth);
    }
    if (has(DM_PELSHEIGHT, offsetof(DEVMODE, dmPelsHeight) + sizeof(DWORD)) && mode->dmPelsHeight) {
      if (mode->dmPelsHeight > 8192) return DISP_CHANGE_BADMODE;
      h = int(mode->dmPelsHeight);
    }
    if (has(DM_DISPLAYORIENTATION, offsetof(DEVMODE, dmDisplayOrientation) + sizeof(DWORD))) {
      // DMDO_DEFAULT and DMDO_180 put the short side across, DMDO_90 and DMDO_270 the long side.
      // Example: 800x480 with DMDO_DEFAULT becomes 480x800.
      int shortSide = std::min(w, h), longSide = std::max(w, h);
      switch (mode->dmDisplayOrientation) {
        case DMDO_DEFAULT:
        case DMDO_180: w = shortSide; h = longSide; break;
        case DMDO_90:
        case DMDO_270: w = longSide; h = shortSide; break;
        default: return DISP_CHANGE_BADMODE;
      }
    }
    // CDS_TEST validates the mode without storing it.
    if (flags & CDS_TEST) return DISP_CHANGE_SUCCESSFUL;
    changed = w != G().screenWidth || h != G().screenHeight;
    if (changed) {
      ++G().modeCalls.changes;
      G().screenWidth = w;
      G().screenHeight = h;
      MarkScreenDirtyLocked();
    }
  }
  if (changed) {
    // Top-level windows only.
    std::vector<HWND> tops;
    // The windows are collected before any WM_SETTINGCHANGE is sent, so the walk finishes before
    // any handler runs.
    for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) tops.push_back(w);
    for (HWND w : tops) SendMessage(w, WM_SETTINGCHANGE, 0, 0);
  }
  return DISP_CHANGE_SUCCESSFUL;
}

namespace {
// Installs the hooks when the library is loaded.
struct Install {
  // Runs during static initialization, through the namespace-scope g_install; from then on the
  // window manager is reached only through these hooks, with the paint hooks set only in checks
  // builds.
  Install() {
    pal::LoopHooks h;
    h.peekInput = &wm::PeekInput;
    h.peekPaint = &wm::PeekPaint;
    h.beforeWait = &wm::BeforeWait;
    h.waitFd = &wm::WaitFd;
    h.defWindowProc = &wm::DefProc;
    h.windowCreated = &wm::OnCreated;
    h.windowDestroying = &wm::OnDestroying;
    h.windowDestroyed = &wm::OnDestroyed;
#ifdef ZORV_CHECKS
    h.paintBegins = &wm::OnPaintBegins;
    h.paintEnds = &wm::OnPaintEnds;
#endif
    pal::SetLoopHooks(h);
  }
} g_install;
}  // namespace
