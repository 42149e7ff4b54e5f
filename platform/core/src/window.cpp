// Window classes, window records, creation and destruction, the window tree.
#include <algorithm>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "loop_private.h"
#include "pal/checks.h"
#include "pal/window.h"
#include "pal/wstr.h"

namespace pal {

namespace {

// Caller holds G().lock. An integer-resource name matches by atom; any other name matches
// case-insensitively through WStrICmp, which folds only ASCII and Latin-1 letters. A null name
// finds nothing.
std::shared_ptr<ClassRecord> FindClassLocked(LPCWSTR name) {
  if (!name) return nullptr;
  for (auto& c : G().classes) {
    if (IS_INTRESOURCE(name) ? c->atom == ATOM(uintptr_t(name)) : WStrICmp(c->name.c_str(), name) == 0) return c;
  }
  return nullptr;
}

// The desktop record is made on first use with a fixed handle and kept in G().desktop, not in
// G().windows. Lookups through the map therefore never see it, and it is never destroyed.
WindowRecord* DesktopLocked() {
  if (!G().desktop) {
    auto d = std::make_shared<WindowRecord>();
    d->hwnd = reinterpret_cast<HWND>(uintptr_t(0x10));
    d->state = WindowRecord::State::Alive;
    d->style = WS_VISIBLE;
    G().desktop = d;
  }
  return G().desktop.get();
}

// Removes every occurrence of h, keeping the order of the rest.
void Unlink(std::vector<HWND>& v, HWND h) { v.erase(std::remove(v.begin(), v.end(), h), v.end()); }

}  // namespace

// Right and bottom are origin plus size, computed in 64 bits: a negative size counts as 0 and the
// edge saturates at INT32_MAX. For example x = 10 with width = -5 gives right = 10, and x =
// 2147483000 with width = 1000 gives right = 2147483647.
RECT PlacementRect(int x, int y, int width, int height) {
  auto farEdge = [](int from, int size) {
    return LONG(std::min<int64_t>(int64_t(from) + std::max(size, 0), INT32_MAX));
  };
  return RECT{x, y, farEdge(x, width), farEdge(y, height)};
}

// Caller holds G().lock. The desktop handle resolves to the desktop record; any other handle goes
// through the map. Dead records are hidden, but Creating and Destroying records are returned.
WindowRecord* FindWindowLocked(HWND hwnd) {
  if (!hwnd) return nullptr;
  if (G().desktop && hwnd == G().desktop->hwnd) return G().desktop.get();
  auto it = G().windows.find(reinterpret_cast<uintptr_t>(hwnd));
  if (it == G().windows.end() || it->second->state == WindowRecord::State::Dead) return nullptr;
  return it->second.get();
}

// Takes the lock itself and returns an owning pointer, so the caller may use the record after
// unlocking. Unlike FindWindowLocked, it never yields the desktop.
std::shared_ptr<WindowRecord> FindWindowShared(HWND hwnd) {
  std::lock_guard<std::mutex> lk(G().lock);
  if (!hwnd) return nullptr;
  auto it = G().windows.find(reinterpret_cast<uintptr_t>(hwnd));
  if (it == G().windows.end() || it->second->state == WindowRecord::State::Dead) return nullptr;
  return it->second;
}

HWND DesktopHandleLocked() { return DesktopLocked()->hwnd; }

HWND DesktopHandle() {
  std::lock_guard<std::mutex> lk(G().lock);
  return DesktopLocked()->hwnd;
}

// Climbs parent links only while the current window has WS_CHILD, so the walk stops at a top-level
// window and never follows owners. A window is not its own descendant, and a top-level window is
// not a descendant of the desktop.
bool IsDescendantLocked(HWND ancestor, HWND hwnd) {
  WindowRecord* r = FindWindowLocked(hwnd);
  while (r && r->parent && (r->style & WS_CHILD)) {
    if (r->parent == ancestor) return true;
    r = FindWindowLocked(r->parent);
  }
  return false;
}

namespace {

// The innermost window whose procedure runs on this thread. Only CallChecked sets it, so without
// ZORV_CHECKS it stays null.
thread_local HWND t_handlerWindow = nullptr;

#ifdef ZORV_CHECKS
// The procedure under the checks (pal/checks.h): drawing objects made meanwhile count as the
// window's, a paint is never begun again inside itself, and the window manager looks at what the
// paint left open.
LRESULT CallChecked(WindowRecord& record, WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The destructor restores the outer window and drops the paint count on every way out of the
  // call, exceptions included.
  struct Scope {
    HWND outer;
    WindowRecord* painting;
    ~Scope() {
      t_handlerWindow = outer;
      if (painting) --painting->painting;
    }
  } scope{t_handlerWindow, nullptr};
  t_handlerWindow = hwnd;
  if (msg != WM_PAINT) return proc(hwnd, msg, wParam, lParam);
  if (record.painting > 0) PalCheckFailed("the paint of window %p began again inside itself", static_cast<void*>(hwnd));
  ++record.painting;
  scope.painting = &record;
  // The mark from paintBegins is handed back to paintEnds, so the hook can compare what the paint
  // opened against the state it saw at the start.
  const uint64_t mark = G().hooks.paintBegins ? G().hooks.paintBegins(hwnd) : 0;
  const LRESULT result = proc(hwnd, msg, wParam, lParam);
  if (G().hooks.paintEnds) G().hooks.paintEnds(hwnd, mark);
  return result;
}
#endif

}  // namespace

// The record and procedure are read under the lock, and the lock is released before the call, so a
// handler may call functions that take G().lock again. Holding `keep` means a DestroyWindow inside
// the handler cannot free the record under it. Returns 0 for a null, unknown or dead handle, for
// the desktop, or for a null procedure.
LRESULT CallWindowDirect(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<WindowRecord> keep;  // holds the record while its handler runs
  WNDPROC proc = nullptr;
  {
    std::lock_guard<std::mutex> lk(G().lock);
    auto it = G().windows.find(reinterpret_cast<uintptr_t>(hwnd));
    if (!hwnd || it == G().windows.end() || it->second->state == WindowRecord::State::Dead) return 0;
    keep = it->second;
    proc = keep->proc;
  }
  if (!proc) return 0;
#ifdef ZORV_CHECKS
  return CallChecked(*keep, proc, hwnd, msg, wParam, lParam);
#else
  return proc(hwnd, msg, wParam, lParam);
#endif
}

HWND HandlerWindow() { return t_handlerWindow; }

// Caller holds G().lock. Each window of the thread is marked Dead, unlinked from its parent and
// erased, with no message sent. If the parent was erased earlier in the same loop, there is
// nothing to unlink.
void ForgetThreadWindowsLocked(DWORD threadId) {
  for (auto it = G().windows.begin(); it != G().windows.end();) {
    WindowRecord& r = *it->second;
    if (r.threadId != threadId) {
      ++it;
      continue;
    }
    r.state = WindowRecord::State::Dead;
    if (WindowRecord* p = FindWindowLocked(r.parent)) Unlink(p->children, r.hwnd);
    it = G().windows.erase(it);
  }
}

}  // namespace pal

using namespace pal;

// Rejects integer-resource names, empty names, a null procedure and window extra bytes outside
// 0..4096. Names are unique case-insensitively. Atoms come from an increasing counter and are not
// reused.
ATOM RegisterClass(const WNDCLASS* wc) {
  if (!wc || !wc->lpszClassName || !wc->lpfnWndProc || IS_INTRESOURCE(wc->lpszClassName) ||
      !wc->lpszClassName[0] || wc->cbWndExtra < 0 || wc->cbWndExtra > 4096) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::lock_guard<std::mutex> lk(G().lock);
  if (FindClassLocked(wc->lpszClassName)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  auto c = std::make_shared<ClassRecord>();
  c->name = wc->lpszClassName;
  c->wc = *wc;
  // The menu name pointer is not kept in the stored class.
  c->wc.lpszMenuName = nullptr;
  c->atom = G().nextAtom++;
  G().classes.push_back(c);
  return c->atom;
}

// Windows already made keep their own shared reference to the class, so their class name stays
// readable after this.
BOOL UnregisterClass(LPCWSTR className, HINSTANCE) {
  std::lock_guard<std::mutex> lk(G().lock);
  auto c = FindClassLocked(className);
  if (!c) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  G().classes.erase(std::find(G().classes.begin(), G().classes.end(), c));
  return TRUE;
}

BOOL GetClassInfo(HINSTANCE, LPCWSTR className, LPWNDCLASS out) {
  std::lock_guard<std::mutex> lk(G().lock);
  auto c = FindClassLocked(className);
  if (!c) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  // A null `out` only tests that the class exists.
  if (out) {
    *out = c->wc;
    out->lpszClassName = className;  // the caller's name, as the platform answers
  }
  return TRUE;
}

// Copies at most cch - 1 units, then a terminator, and returns the units copied. For example,
// class "Button" with cch = 4 gives "But" and returns 3. An unknown window, a null buffer or cch
// <= 0 writes nothing.
int GetClassName(HWND hwnd, LPWSTR buf, int cch) {
  std::lock_guard<std::mutex> lk(G().lock);
  WindowRecord* r = FindWindowLocked(hwnd);
  if (!r || !r->cls || !buf || cch <= 0) return 0;
  int n = int(std::min<size_t>(r->cls->name.size(), size_t(cch - 1)));
  std::memcpy(buf, r->cls->name.data(), size_t(n) * sizeof(WCHAR));
  buf[n] = 0;
  return n;
}

namespace {

// Where a new window goes in the tree: under HWND_MESSAGE a message-only window, a child under its
// live parent (`menu` is its identifier), else a top-level window owned by the top-level window
// of `parent`. `parentRec` receives the record it is added to (null for message-only). False
// with the last error set when the parent or owner is no live window.
bool PlaceLocked(WindowRecord& rec, HWND parent, HMENU menu, DWORD& style, WindowRecord*& parentRec) {
  // A message-only window loses WS_CHILD and WS_VISIBLE in the caller's style. It gets no parent
  // record, so it joins no child list.
  if (parent == HWND_MESSAGE) {
    rec.messageOnly = true;
    style &= ~DWORD(WS_CHILD | WS_VISIBLE);
  } else if (style & WS_CHILD) {
    parentRec = FindWindowLocked(parent);
    // A parent already being destroyed is refused just as a missing one is.
    if (!parentRec || parentRec->state == WindowRecord::State::Destroying) {
      SetLastError(1406);  // a child needs a live parent
      return false;
    }
    rec.parent = parent;
    // Children of a message-only window are message-only too.
    rec.messageOnly = parentRec->messageOnly;
    rec.id = reinterpret_cast<UINT_PTR>(menu);
  } else {
    if (parent) {
      WindowRecord* o = FindWindowLocked(parent);
      if (!o) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
      }
      // The owner of a pop-up is always a top-level window.
      while (o && (o->style & WS_CHILD)) o = FindWindowLocked(o->parent);
      rec.owner = o ? o->hwnd : nullptr;
    }
    // Top-level windows are listed as children of the desktop record.
    parentRec = DesktopLocked();
    rec.parent = parentRec->hwnd;
  }
  return true;
}

}  // namespace

// The record is filled and entered into the map under the lock. The lock is dropped before
// WM_NCCREATE and WM_CREATE so their handlers can call back into the window functions.
HWND CreateWindowEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menu, HINSTANCE inst, LPVOID param) {
  auto rec = std::make_shared<WindowRecord>();
  auto queue = CurrentQueue();
  HWND hwnd;
  {
    std::lock_guard<std::mutex> lk(G().lock);
    auto cls = FindClassLocked(className);
    if (!cls) {
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
    WindowRecord* parentRec = nullptr;
    if (!PlaceLocked(*rec, parent, menu, style, parentRec)) return nullptr;
    // CW_USEDEFAULT in x zeroes both x and y; in width it zeroes both width and height.
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) width = height = 0;
    rec->rect = PlacementRect(x, y, width, height);
    rec->cls = cls;
    rec->proc = cls->wc.lpfnWndProc;
    rec->name = windowName ? std::u16string(windowName) : std::u16string();
    // WS_VISIBLE is held back until both creation messages succeed.
    rec->style = style & ~DWORD(WS_VISIBLE);
    rec->exStyle = exStyle;
    rec->instance = inst;
    rec->extra.assign(size_t(cls->wc.cbWndExtra), 0);
    rec->queue = queue;
    rec->threadId = queue->threadId;
    // Handles step by 4 from the counter and are never reused by this code.
    G().nextHandle += 4;
    hwnd = reinterpret_cast<HWND>(G().nextHandle);
    rec->hwnd = hwnd;
    G().windows[G().nextHandle] = rec;
    if (parentRec) parentRec->children.push_back(hwnd);  // a new window goes on top
  }
  // The structure carries the adjusted position and size and the style after PlaceLocked,
  // WS_VISIBLE included when it was asked for.
  CREATESTRUCT cs{param, inst, menu, parent, height, width, y, x, LONG(style), windowName, className, exStyle};
  LPARAM lp = reinterpret_cast<LPARAM>(&cs);
  // WM_NCCREATE must return non-zero and WM_CREATE must not return -1. After each one, IsWindow is
  // checked again because a handler may have destroyed the window.
  bool ok = CallWindowDirect(hwnd, WM_NCCREATE, 0, lp) != 0 && IsWindow(hwnd);
  ok = ok && CallWindowDirect(hwnd, WM_CREATE, 0, lp) != -1 && IsWindow(hwnd);
  if (!ok) {
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  {
    std::lock_guard<std::mutex> lk(G().lock);
    // Only a window still in Creating becomes Alive; one a handler began destroying keeps its
    // state.
    if (rec->state == WindowRecord::State::Creating) rec->state = WindowRecord::State::Alive;
    if (style & WS_VISIBLE) rec->style |= WS_VISIBLE;
  }
  if (G().hooks.windowCreated) G().hooks.windowCreated(hwnd);
  // The hook may destroy the window, hence the final check.
  return IsWindow(hwnd) ? hwnd : nullptr;
}

// Only the owning thread may destroy a window. A second call while it is Destroying returns TRUE
// at once, so recursive destruction through owners, children or WM_CLOSE ends there.
BOOL DestroyWindow(HWND hwnd) {
  std::shared_ptr<WindowRecord> rec;
  std::vector<HWND> owned;
  {
    std::lock_guard<std::mutex> lk(G().lock);
    auto it = G().windows.find(reinterpret_cast<uintptr_t>(hwnd));
    if (!hwnd || it == G().windows.end() || it->second->state == WindowRecord::State::Dead) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    rec = it->second;
    if (rec->state == WindowRecord::State::Destroying) return TRUE;  // already on its way out
    if (rec->threadId != GetCurrentThreadId()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    rec->state = WindowRecord::State::Destroying;
    for (auto& [h, w] : G().windows)
      if (w->owner == hwnd && w->state != WindowRecord::State::Dead) owned.push_back(w->hwnd);
  }
  // Pop-ups it owns go first, then the window hears WM_DESTROY with its children still there,
  // then the children go (top first, depth first), then the window is forgotten.
  for (HWND o : owned) DestroyWindow(o);
  if (G().hooks.windowDestroying) G().hooks.windowDestroying(hwnd);
  {
    std::lock_guard<std::mutex> lk(G().lock);
    // Timers go before WM_DESTROY so none fires into a window being torn down.
    KillWindowTimersLocked(hwnd);
  }
  CallWindowDirect(hwnd, WM_DESTROY, 0, 0);
  std::vector<HWND> kids;
  {
    std::lock_guard<std::mutex> lk(G().lock);
    // Children are copied in reverse (the back of the list is the top) because each child's
    // destruction unlinks it from this list.
    kids.assign(rec->children.rbegin(), rec->children.rend());
  }
  for (HWND k : kids)
    if (IsWindow(k)) DestroyWindow(k);
  CallWindowDirect(hwnd, WM_NCDESTROY, 0, 0);
  {
    std::lock_guard<std::mutex> lk(G().lock);
    KillWindowTimersLocked(hwnd);  // a handler may have set one meanwhile
    rec->state = WindowRecord::State::Dead;
    if (WindowRecord* p = FindWindowLocked(rec->parent)) Unlink(p->children, hwnd);
    // Messages still queued for the handle are dropped before it leaves the map, so none reaches a
    // later lookup.
    DropWindowMessagesLocked(*rec->queue, hwnd);
    G().windows.erase(reinterpret_cast<uintptr_t>(hwnd));
  }
  // The raw pointer stays valid for the hook because `rec` holds the record until return.
  if (G().hooks.windowDestroyed) G().hooks.windowDestroyed(rec.get());
  return TRUE;
}

// The hook may answer any message first. Without it, WM_NCCREATE returns TRUE so creation goes on,
// and WM_CLOSE destroys the window.
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (G().hooks.defWindowProc && G().hooks.defWindowProc(hwnd, msg, wParam, lParam, &result)) return result;
  switch (msg) {
    case WM_NCCREATE:
      return TRUE;
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    default:
      return 0;
  }
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

// FindWindowLocked resolves the desktop, so it is excluded here. Windows still Creating or already
// Destroying count as windows.
BOOL IsWindow(HWND hwnd) {
  std::lock_guard<std::mutex> lk(G().lock);
  return FindWindowLocked(hwnd) != nullptr && hwnd != (G().desktop ? G().desktop->hwnd : nullptr) ? TRUE : FALSE;
}

// Non-negative indices are byte offsets into the window's extra bytes and must leave room for a
// whole LONG_PTR. The value is copied with memcpy because the offset need not be aligned. Styles
// pass through LONG, so a set high bit comes back sign-extended.
LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
  std::lock_guard<std::mutex> lk(G().lock);
  WindowRecord* r = FindWindowLocked(hwnd);
  if (!r) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(r->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(r->instance);
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>((r->style & WS_CHILD) ? r->parent : r->owner);
    case GWLP_ID: return LONG_PTR(r->id);
    case GWL_STYLE: return LONG_PTR(LONG(r->style));
    case GWL_EXSTYLE: return LONG_PTR(LONG(r->exStyle));
    case GWLP_USERDATA: return r->userData;
    default:
      if (index >= 0 && size_t(index) + sizeof(LONG_PTR) <= r->extra.size()) {
        LONG_PTR v;
        std::memcpy(&v, r->extra.data() + index, sizeof v);
        return v;
      }
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
  }
}

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
  std::lock_guard<std::mutex> lk(G().lock);
  WindowRecord* r = FindWindowLocked(hwnd);
  if (!r) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  LONG_PTR old = 0;
  switch (index) {
    case GWLP_WNDPROC:
      old = reinterpret_cast<LONG_PTR>(r->proc);
      // The new procedure applies from the next CallWindowDirect; a call already running keeps the
      // procedure it read.
      r->proc = reinterpret_cast<WNDPROC>(value);
      return old;
    case GWLP_ID:
      old = LONG_PTR(r->id);
      r->id = UINT_PTR(value);
      return old;
    case GWL_STYLE:
      old = LONG_PTR(LONG(r->style));
      // The style is stored as given, with no message sent and no check of WS_CHILD against the
      // tree.
      r->style = DWORD(value);
      return old;
    case GWL_EXSTYLE:
      old = LONG_PTR(LONG(r->exStyle));
      r->exStyle = DWORD(value);
      return old;
    case GWLP_USERDATA:
      old = r->userData;
      r->userData = value;
      return old;
    default:
      if (index >= 0 && size_t(index) + sizeof(LONG_PTR) <= r->extra.size()) {
        std::memcpy(&old, r->extra.data() + index, sizeof old);
        std::memcpy(r->extra.data() + index, &value, sizeof value);
        return old;
      }
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
  }
}

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId) {
  std::lock_guard<std::mutex> lk(G().lock);
  WindowRecord* r = FindWindowLocked(hwnd);
  // Every known window belongs to this process.
  if (processId) *processId = r ? DWORD(getpid()) : 0;
  return r ? r->threadId : 0;
}

HWND GetParent(HWND hwnd) {
  std::lock_guard<std::mutex> lk(G().lock);
  WindowRecord* r = FindWindowLocked(hwnd);
  if (!r) return nullptr;
  // A child answers its parent; a top-level window answers its owner, so an unowned top-level
  // window gives null rather than the desktop.
  return (r->style & WS_CHILD) ? r->parent : r->owner;
}

// GA_PARENT gives the raw parent (the desktop for a top-level window). GA_ROOT climbs WS_CHILD
// links to the top-level window, and GA_ROOTOWNER then follows owners to the end. The desktop
// itself gives null.
HWND GetAncestor(HWND hwnd, UINT flags) {
  std::lock_guard<std::mutex> lk(G().lock);
  WindowRecord* r = FindWindowLocked(hwnd);
  if (!r || r == G().desktop.get()) return nullptr;
  switch (flags) {
    case GA_PARENT:
      return r->parent;
    case GA_ROOT:
    case GA_ROOTOWNER: {
      while (r->style & WS_CHILD) {
        WindowRecord* p = FindWindowLocked(r->parent);
        if (!p) break;
        r = p;
      }
      if (flags == GA_ROOTOWNER)
        while (WindowRecord* o = FindWindowLocked(r->owner)) r = o;
      return r->hwnd;
    }
    default:
      return nullptr;
  }
}

BOOL IsChild(HWND parent, HWND hwnd) {
  std::lock_guard<std::mutex> lk(G().lock);
  return IsDescendantLocked(parent, hwnd) ? TRUE : FALSE;
}

HWND GetWindow(HWND hwnd, UINT cmd) {
  std::lock_guard<std::mutex> lk(G().lock);
  WindowRecord* r = FindWindowLocked(hwnd);
  if (!r) return nullptr;
  if (cmd == GW_OWNER) return r->owner;
  if (cmd == GW_CHILD) return r->children.empty() ? nullptr : r->children.back();
  WindowRecord* p = FindWindowLocked(r->parent);
  if (!p) return nullptr;
  // Index 0 is the bottom window and back() is the top, so GW_HWNDNEXT (the window below) is the
  // earlier index. A message-only window has no parent record and gets null here.
  const auto& sib = p->children;  // bottom first
  auto it = std::find(sib.begin(), sib.end(), hwnd);
  switch (cmd) {
    case GW_HWNDFIRST: return sib.empty() ? nullptr : sib.back();
    case GW_HWNDLAST: return sib.empty() ? nullptr : sib.front();
    case GW_HWNDNEXT: return (it == sib.end() || it == sib.begin()) ? nullptr : *(it - 1);
    case GW_HWNDPREV: return (it == sib.end() || it + 1 == sib.end()) ? nullptr : *(it + 1);
    default: return nullptr;
  }
}

HWND GetDesktopWindow() { return DesktopHandle(); }

int GetDlgCtrlID(HWND hwnd) {
  std::lock_guard<std::mutex> lk(G().lock);
  WindowRecord* r = FindWindowLocked(hwnd);
  // Only child windows report their identifier; any other window gives 0.
  return r && (r->style & WS_CHILD) ? int(r->id) : 0;
}

HWND GetDlgItem(HWND parent, int id) {
  std::lock_guard<std::mutex> lk(G().lock);
  WindowRecord* p = FindWindowLocked(parent);
  if (!p) return nullptr;
  // Searches direct children only, top first, and returns the first whose identifier matches.
  for (auto it = p->children.rbegin(); it != p->children.rend(); ++it) {
    WindowRecord* c = FindWindowLocked(*it);
    if (c && int(c->id) == id) return c->hwnd;
  }
  return nullptr;
}

int GetWindowText(HWND hwnd, LPWSTR buf, int cch) {
  std::lock_guard<std::mutex> lk(G().lock);
  WindowRecord* r = FindWindowLocked(hwnd);
  // With a usable buffer, an unknown window still leaves an empty string in it.
  if (!buf || cch <= 0) return 0;
  buf[0] = 0;
  if (!r) return 0;
  int n = int(std::min<size_t>(r->name.size(), size_t(cch - 1)));
  std::memcpy(buf, r->name.data(), size_t(n) * sizeof(WCHAR));
  buf[n] = 0;
  return n;
}

int GetWindowTextLength(HWND hwnd) {
  std::lock_guard<std::mutex> lk(G().lock);
  WindowRecord* r = FindWindowLocked(hwnd);
  return r ? int(r->name.size()) : 0;
}

BOOL SetWindowText(HWND hwnd, LPCWSTR text) {
  std::lock_guard<std::mutex> lk(G().lock);
  WindowRecord* r = FindWindowLocked(hwnd);
  if (!r) return FALSE;
  // The text is stored directly; no message reaches the window.
  r->name = text ? std::u16string(text) : std::u16string();
  return TRUE;
}
