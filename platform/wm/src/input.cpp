// Input: pen and key events from the display backend turned into window messages, hit testing,
// the pen path and the long-press decision.
#include <poll.h>

#include <algorithm>
#include <climits>

#include "pal/clock.h"
#include "wm_private.h"

namespace wm {

namespace {

constexpr size_t kMaxRawEvents = 4096;  // a flood of moves beyond this is dropped
constexpr size_t kMaxPathPoints = 1024;
constexpr int32_t kMaxPenCoordinate = 1 << 20;

PalBackend* InputBackend() {
  {
    std::lock_guard<std::mutex> lk(Lock());
    if (!OwnsTopLevelLocked(GetCurrentThreadId())) return nullptr;
  }
  PalBackend* b = PalCurrentBackend();
  return b && b->IsOpen() ? b : nullptr;
}

// Takes everything the backend has into the raw queue.
void PumpBackend() {
  PalBackend* b = InputBackend();
  if (!b) return;
  PalInputEvent ev;
  while (b->PollInput(&ev)) {
    // Points far off the screen carry no meaning; bounding them keeps the pen arithmetic exact.
    ev.x = std::clamp<int32_t>(ev.x, -kMaxPenCoordinate, kMaxPenCoordinate);
    ev.y = std::clamp<int32_t>(ev.y, -kMaxPenCoordinate, kMaxPenCoordinate);
    std::lock_guard<std::mutex> lk(Lock());
    auto& raw = G().raw;
    // A flood is cut: moves first, then everything (nobody can be served that far behind).
    if (raw.size() >= kMaxRawEvents && ev.kind == PalInputKind::PenMove) continue;
    if (raw.size() >= 2 * kMaxRawEvents) continue;
    raw.push_back(ev);
  }
}

WindowRecord* WindowFromPointLocked(POINT pt) {
  WindowRecord* desk = Rec(pal::DesktopHandleLocked());
  if (!desk) return nullptr;
  WindowRecord* found = nullptr;
  const std::vector<HWND>* level = &desk->children;
  for (;;) {
    WindowRecord* hit = nullptr;
    for (auto it = level->rbegin(); it != level->rend(); ++it) {  // topmost first
      WindowRecord* c = Rec(*it);
      if (!c || !(c->style & WS_VISIBLE)) continue;
      const RECT s = ScreenRectLocked(c);
      if (PtInRect(&s, pt)) {
        hit = c;
        break;
      }
    }
    if (!hit) return found;
    found = hit;
    level = &hit->children;
  }
}

// The window that takes a pen event at pt when nothing holds the capture.
WindowRecord* PenTargetLocked(POINT pt) {
  WindowRecord* r = WindowFromPointLocked(pt);
  if (!r) return nullptr;
  WindowRecord* root = RootLocked(r);
  if (!root || (root->style & WS_DISABLED)) return nullptr;  // e.g. the owner of a modal dialog
  while (r && (r->style & WS_DISABLED)) r = (r->style & WS_CHILD) ? Rec(r->parent) : nullptr;
  return r;
}

LPARAM ClientPointParam(WindowRecord* r, POINT screen) {
  RECT s = ScreenRectLocked(r);
  long x = std::clamp<long>(long(screen.x) - s.left, SHRT_MIN, SHRT_MAX);
  long y = std::clamp<long>(long(screen.y) - s.top, SHRT_MIN, SHRT_MAX);
  return MAKELPARAM(WORD(SHORT(x)), WORD(SHORT(y)));
}

void AddPathPointLocked(POINT screen) {
  auto& path = G().path;
  if (path.size() >= kMaxPathPoints) path.erase(path.begin());
  path.push_back(POINT{screen.x * 4, screen.y * 4});
}

struct Cooked {
  bool have = false;
  MSG msg{};
  HWND activate = nullptr;
  bool quitApp = false;
};

void SetMessage(Cooked* out, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, POINT pt) {
  out->have = true;
  out->msg = MSG{};
  out->msg.hwnd = hwnd;
  out->msg.message = message;
  out->msg.wParam = wParam;
  out->msg.lParam = lParam;
  out->msg.time = GetTickCount();
  out->msg.pt = pt;
}

// A pen message at pt goes to the window holding the capture, else to the window under the pen.
// Returns that window; null when none takes it (no message then).
WindowRecord* PenMessageLocked(Cooked* out, UINT message, WPARAM wParam, POINT pt) {
  WindowRecord* t = Rec(G().capture);
  if (!t) t = PenTargetLocked(pt);
  if (t) SetMessage(out, t->hwnd, message, wParam, ClientPointParam(t, pt), pt);
  return t;
}

// A pen-down starts a new path. Without a capture it activates the top-level window it lands in,
// before the message is delivered.
void CookPenDownLocked(Cooked* out, POINT pt) {
  Global& g = G();
  g.penDown = true;
  g.penDownAt = g.cursor = pt;
  g.path.clear();
  const bool captured = Rec(g.capture) != nullptr;
  WindowRecord* t = PenMessageLocked(out, WM_LBUTTONDOWN, MK_LBUTTON, pt);
  if (!t || captured) return;
  WindowRecord* root = RootLocked(t);
  if (root && root->hwnd != g.active && IsTopLevel(root)) out->activate = root->hwnd;
}

// Moves count only while the pen is down. One pending move: later moves already queued replace
// its point (each stays in the path).
void CookPenMoveLocked(Cooked* out, POINT pt) {
  Global& g = G();
  g.cursor = pt;
  if (!g.penDown) return;
  AddPathPointLocked(pt);
  while (!g.raw.empty() && g.raw.front().kind == PalInputKind::PenMove) {
    pt = POINT{g.raw.front().x, g.raw.front().y};
    g.raw.pop_front();
    g.cursor = pt;
    AddPathPointLocked(pt);
  }
  PenMessageLocked(out, WM_MOUSEMOVE, MK_LBUTTON, pt);
}

void CookPenUpLocked(Cooked* out, POINT pt) {
  Global& g = G();
  g.penDown = false;
  g.cursor = pt;
  PenMessageLocked(out, WM_LBUTTONUP, 0, pt);
}

// Keys go to the focus window when it lies in the active window (a dialog that skipped the
// default activation keeps the focus where it was), else to the active window itself.
void CookKeyLocked(Cooked* out, const PalInputEvent& ev) {
  Global& g = G();
  WindowRecord* t = Rec(g.focus);
  WindowRecord* active = Rec(g.active);
  if (!t || (active && RootLocked(t) != active)) t = active;
  if (!t) return;
  WindowRecord* root = RootLocked(t);
  if (root && (root->style & WS_DISABLED)) return;
  const bool up = ev.kind == PalInputKind::KeyUp;
  SetMessage(out, t->hwnd, up ? WM_KEYUP : WM_KEYDOWN, ev.vk, up ? LPARAM(0xC0000001u) : 1, g.cursor);
}

// Closing the display is the application's minimise: its root window hears WM_SIZE. With no
// window of this thread left, the application quits.
void CookQuitLocked(Cooked* out) {
  Global& g = G();
  WindowRecord* t = Rec(g.active);
  while (t && Rec(t->owner)) t = Rec(t->owner);
  if (!t) {
    if (WindowRecord* desk = Rec(pal::DesktopHandleLocked()))
      for (HWND h : desk->children)
        if (WindowRecord* c = Rec(h); c && c->threadId == GetCurrentThreadId()) {
          t = c;
          break;
        }
  }
  if (!t) {
    out->quitApp = true;
    return;
  }
  SetMessage(out, t->hwnd, WM_SIZE, SIZE_MINIMIZED, 0, g.cursor);
}

// Turns the next raw event into a message (lock held). Pen-downs choose their window now, so the
// activation they cause comes before the message is delivered.
Cooked CookLocked() {
  Cooked out;
  Global& g = G();
  if (g.raw.empty()) return out;
  const PalInputEvent ev = g.raw.front();
  g.raw.pop_front();
  const POINT pt{ev.x, ev.y};
  switch (ev.kind) {
    case PalInputKind::PenDown:
      CookPenDownLocked(&out, pt);
      break;
    case PalInputKind::PenMove:
      CookPenMoveLocked(&out, pt);
      break;
    case PalInputKind::PenUp:
      CookPenUpLocked(&out, pt);
      break;
    case PalInputKind::KeyDown:
    case PalInputKind::KeyUp:
      CookKeyLocked(&out, ev);
      break;
    case PalInputKind::Quit:
      CookQuitLocked(&out);
      break;
  }
  return out;
}

}  // namespace

int PeekInput(MSG* msg, HWND filter, UINT msgMin, UINT msgMax, BOOL remove) {
  PumpBackend();
  for (;;) {
    Cooked c;
    {
      std::lock_guard<std::mutex> lk(Lock());
      Global& g = G();
      // Input belongs to the thread of the windows on the screen, never to a worker's loop.
      if (!OwnsTopLevelLocked(GetCurrentThreadId())) return 0;
      if (!g.cooked.empty()) {
        if (!pal::MessageMatchesLocked(g.cooked.front(), filter, msgMin, msgMax)) return 0;
        *msg = g.cooked.front();
        if (remove) g.cooked.pop_front();
        return 1;
      }
      if (g.raw.empty()) return 0;
      c = CookLocked();
      if (c.have) g.cooked.push_back(c.msg);
    }
    if (c.quitApp) {
      PostQuitMessage(0);
      return -1;
    }
    if (c.activate) {
      // WM_ACTIVATE handlers run now; what they post is handled before the pen-down.
      Activate(c.activate, WA_CLICKACTIVE);
      return -1;
    }
  }
}

int BeforeWait(HWND filter, UINT msgMin, UINT msgMax) {
  PumpBackend();
  std::lock_guard<std::mutex> lk(Lock());
  Global& g = G();
  // Input that this retrieval cannot take (another thread's, or held back by the filter) leaves
  // the loop free to block; looking again at once would only spin.
  if (!OwnsTopLevelLocked(GetCurrentThreadId())) return -1;
  if (!g.cooked.empty()) return pal::MessageMatchesLocked(g.cooked.front(), filter, msgMin, msgMax) ? 0 : -1;
  return g.raw.empty() ? -1 : 0;
}

int WaitFd() {
  PalBackend* b = InputBackend();
  return b ? b->InputFd() : -1;
}

}  // namespace wm

using namespace wm;

HWND WindowFromPoint(POINT point) {
  std::lock_guard<std::mutex> lk(Lock());
  WindowRecord* r = WindowFromPointLocked(point);
  return r ? r->hwnd : nullptr;
}

BOOL GetMouseMovePoints(LPPOINT points, UINT capacity, UINT* retrieved) {
  std::lock_guard<std::mutex> lk(Lock());
  auto& path = G().path;
  if (retrieved) *retrieved = 0;
  if (!points || capacity == 0 || path.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  size_t n = std::min<size_t>(capacity, path.size());
  std::copy(path.end() - ptrdiff_t(n), path.end(), points);  // the newest ones
  path.clear();
  if (retrieved) *retrieved = UINT(n);
  return TRUE;
}

void PalResetInput() {
  std::lock_guard<std::mutex> lk(Lock());
  Global& g = G();
  g.raw.clear();
  g.cooked.clear();
  g.path.clear();
  g.penDown = false;
  g.capture = nullptr;
}

BOOL GetCursorPos(LPPOINT point) {
  if (!point) return FALSE;
  std::lock_guard<std::mutex> lk(Lock());
  *point = G().cursor;
  return TRUE;
}

BOOL PalRecognizeTapHold(HWND hwnd, POINT point) {
  POINT origin = point;
  if (hwnd && !ClientToScreen(hwnd, &origin)) return FALSE;
  const uint64_t deadline = PalNowMs() + kPalTapHoldMs;
  for (;;) {
    pal::ProcessSentMessages();
    PumpBackend();
    {
      std::lock_guard<std::mutex> lk(Lock());
      Global& g = G();
      if (!g.penDown) return FALSE;
      // Look ahead without taking anything: the events stay for normal delivery.
      for (const PalInputEvent& ev : g.raw) {
        if (ev.kind == PalInputKind::PenUp || ev.kind == PalInputKind::PenDown) return FALSE;
        if (ev.kind == PalInputKind::PenMove &&
            (std::abs(ev.x - origin.x) > kPalTapHoldTolerancePx || std::abs(ev.y - origin.y) > kPalTapHoldTolerancePx))
          return FALSE;
      }
    }
    uint64_t now = PalNowMs();
    if (now >= deadline) return TRUE;
    // No timer can be delivered before this returns: the driver of the clock is told to wake the
    // thread at the decision, not at the next timer.
    if (pal::RunIdleHandler(deadline)) continue;
    if (PalIsVirtualClock()) {
      PalAdvanceClock(deadline - now);  // nothing else can arrive: the pen stayed still
      continue;
    }
    // Real time: wait for input, looking at sends from other threads every so often.
    int timeout = int(std::min<uint64_t>(deadline - now, 20));
    PalBackend* b = InputBackend();
    int fd = b ? b->InputFd() : -1;
    pollfd p{fd, POLLIN, 0};
    poll(fd >= 0 ? &p : nullptr, fd >= 0 ? 1 : 0, timeout);
  }
}
