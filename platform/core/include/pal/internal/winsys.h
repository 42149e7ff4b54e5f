// The window records and loop hooks the window manager builds on. Not for system code: programs
// and controls use pal/window.h, pal/loop.h and pal/wm.h.
//
// Locking: one process-wide mutex (WindowLock) guards every window record, the tree and the
// queues. It is never held while a window procedure or call-back runs, so a handler may re-enter
// the window system freely. Hooks are called without the lock held.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "pal/loop.h"
#include "pal/window.h"

namespace pal {

struct ThreadQueue;
struct ClassRecord;

// What the window manager keeps per window (surface, update region...).
struct WmWindowState {
  virtual ~WmWindowState() = default;
};

struct WindowRecord {
  HWND hwnd = nullptr;
  std::shared_ptr<ThreadQueue> queue;  // the owner thread's queue
  DWORD threadId = 0;
  WNDPROC proc = nullptr;
  std::shared_ptr<ClassRecord> cls;
  std::u16string name;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent = nullptr;  // children: the parent; top-level: the desktop; message-only: null
  HWND owner = nullptr;   // top-level windows: the owner's top-level window
  bool messageOnly = false;
  std::vector<HWND> children;  // z-order, bottom first (back() is the topmost)
  RECT rect{};                 // in the parent's client coordinates (screen for top-level)
  UINT_PTR id = 0;
  LONG_PTR userData = 0;
  HINSTANCE instance = nullptr;
  std::vector<unsigned char> extra;  // cbWndExtra bytes
  enum class State { Creating, Alive, Destroying, Dead } state = State::Creating;
  std::unique_ptr<WmWindowState> wm;
  int painting = 0;  // WM_PAINT handlers of this window running (checked builds)
};
// The window whose procedure runs innermost on the calling thread, or null.
HWND HandlerWindow();

std::mutex& WindowLock();
// With the lock held: the record of a live (not yet dead) window, else null.
WindowRecord* FindWindowLocked(HWND hwnd);
// With the lock held: whether hwnd lies below ancestor in the window tree (children only).
bool IsDescendantLocked(HWND ancestor, HWND hwnd);
// With the lock held: whether a message passes a retrieval filter (window and its children,
// message range; 0, 0 for every message).
bool MessageMatchesLocked(const MSG& m, HWND filter, UINT msgMin, UINT msgMax);
// A window's rectangle from a placement: a negative size becomes 0, and the far edges stop at
// the largest coordinate rather than wrapping round (never a reversed rectangle).
RECT PlacementRect(int x, int y, int width, int height);
// Keeps the record alive across calls that drop the lock.
std::shared_ptr<WindowRecord> FindWindowShared(HWND hwnd);
// The desktop: its children are the top-level windows in z-order.
HWND DesktopHandle();
HWND DesktopHandleLocked();
// Wakes the loop of the window's owner thread (any thread may call it).
void WakeWindowThread(HWND hwnd);
void WakeThread(DWORD threadId);
// The same for a record already at hand; safe with the lock held.
void WakeRecordThread(const WindowRecord& record);
// Calls the window procedure on the current thread (no thread check), keeping the record alive.
LRESULT CallWindowDirect(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

struct LoopHooks {
  // Input stage of retrieval: the next input message for the calling thread. Returns 1 with
  // *msg set, 0 when there is none, -1 when turning input into a message ran handlers (activation)
  // so that retrieval must start over (their posted messages go first).
  int (*peekInput)(MSG* msg, HWND filter, UINT msgMin, UINT msgMax, BOOL remove) = nullptr;
  // Paint stage: a WM_PAINT for a window of the calling thread that needs one.
  BOOL (*peekPaint)(MSG* msg, HWND filter, BOOL remove) = nullptr;
  // Called before the loop blocks, with the retrieval's filter. A display backend without a
  // descriptor pumps its events here and returns the longest the loop may then block (ms; -1 for
  // no limit; 0 to look again at once: input waits that this retrieval can take).
  int (*beforeWait)(HWND filter, UINT msgMin, UINT msgMax) = nullptr;
  // A further descriptor the idle loop waits on (the display's input), or -1.
  int (*waitFd)() = nullptr;
  // DefWindowProc consults this first; TRUE means it handled the message and set *result.
  BOOL (*defWindowProc)(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) = nullptr;
  // Lifecycle: after WM_CREATE succeeded and WS_VISIBLE was applied; before WM_DESTROY; after the
  // handle was forgotten (the record is still readable).
  void (*windowCreated)(HWND hwnd) = nullptr;
  void (*windowDestroying)(HWND hwnd) = nullptr;
  void (*windowDestroyed)(WindowRecord* record) = nullptr;
  // Where the checks are built (pal/checks.h): around every WM_PAINT a window procedure handles.
  // What the first returns is handed to the second.
  uint64_t (*paintBegins)(HWND hwnd) = nullptr;
  void (*paintEnds)(HWND hwnd, uint64_t mark) = nullptr;
};
// Runs the messages other threads sent to the calling thread (for waits outside GetMessage).
bool ProcessSentMessages();
// How many messages from other threads wait for the given thread (tests use it to line up a send).
size_t PendingSentCount(DWORD threadId);
// Runs the calling thread's idle handler (see PalSetIdleHandler); false when it has none. A
// platform wait that delivers no timers passes its own end (UINT64_MAX: none): for the handler's
// call it is the thread's next wake-up (PalNextWakeMs) in place of its timers.
bool RunIdleHandler(uint64_t waitEndMs);
// Installs the window manager's hooks (once, at load).
void SetLoopHooks(const LoopHooks& hooks);

}  // namespace pal
