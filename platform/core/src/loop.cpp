// The per-thread message queue, message retrieval and dispatch, timers and descriptor watches.
#include <errno.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "loop_private.h"
#include "pal/clock.h"
#include "pal/loop.h"
#include "pal/window.h"

namespace pal {

// Closes the queue's wake-up eventfd. CurrentQueue aborts when it cannot create one, so a negative
// value appears only on a queue that never got that far.
ThreadQueue::~ThreadQueue() {
  if (wakeFd >= 0) close(wakeFd);
}

// The mutex in this object guards the queues map and each queue's posted, incoming, timers and
// watches lists, and it is held around the window look-ups in this code.
Globals& G() {
  // Never destroyed: loops on other threads and thread-exit clean-up may run during process exit.
  static Globals* g = new Globals;
  return *g;
}

std::mutex& WindowLock() { return G().lock; }

namespace {

// Retires the thread's queue when the thread ends: senders waiting on it get 0, its windows and
// timers are forgotten.
struct QueueHolder {
  // Created on the thread's first CurrentQueue call; a thread that never used its queue leaves it
  // null, and the destructor then does nothing.
  std::shared_ptr<ThreadQueue> q;
  // Under the lock the queue is marked dead, so PostMessage, PostThreadMessage and SendMessage
  // refuse it from then on. Pending sends are completed with result 0 so that their senders stop
  // waiting. The senders are woken only after the lock is released.
  ~QueueHolder() {
    if (!q) return;
    std::vector<std::shared_ptr<SentRecord>> orphans;
    {
      std::lock_guard<std::mutex> lk(G().lock);
      q->dead = true;
      orphans.assign(q->incoming.begin(), q->incoming.end());
      q->incoming.clear();
      q->posted.clear();
      q->timers.clear();
      q->watches.clear();
      for (auto& s : orphans) {
        s->result = 0;
        s->done = true;
      }
      ForgetThreadWindowsLocked(q->threadId);
      G().queues.erase(q->threadId);
    }
    for (auto& s : orphans) Wake(*s->sender);
  }
};
thread_local QueueHolder t_holder;
// Set per thread by PalSetIdleHandler. While it is set, an idle loop calls it instead of polling.
thread_local void (*t_idleHandler)(void*) = nullptr;
thread_local void* t_idleCtx = nullptr;
// Set while a platform wait that delivers no timers has handed its idle moment to the handler.
thread_local bool t_inPlatformWait = false;
// UINT64_MAX when no end is known. PalNextWakeMs reports this value while t_inPlatformWait is set.
thread_local uint64_t t_platformWaitEndMs = UINT64_MAX;

// Calls the idle handler with the thread's next wake-up as the caller knows it: its timers for a
// loop, the wait's end for a platform wait. The handler may run window code (a harness destroys
// the windows when its test ends); a loop or wait nested in that has its own, and the caller's is
// restored afterwards.
void CallIdleHandler(bool platformWait, uint64_t waitEndMs) {
  // Saving and restoring the caller's pair makes nesting work. For example, a platform wait's
  // handler may run window code that enters a loop, whose WaitIdle calls back here with (false,
  // UINT64_MAX); the outer wait's end is restored when that returns.
  const bool outerWaiting = t_inPlatformWait;
  const uint64_t outerEnd = t_platformWaitEndMs;
  t_inPlatformWait = platformWait;
  t_platformWaitEndMs = waitEndMs;
  t_idleHandler(t_idleCtx);
  t_inPlatformWait = outerWaiting;
  t_platformWaitEndMs = outerEnd;
}

// The eventfd is non-blocking, so read fails with EAGAIN once the counter is zero, and the loop
// ends there. One read usually suffices because an eventfd read returns and clears the whole
// counter.
void Drain(int fd) {
  uint64_t v;
  while (read(fd, &v, sizeof v) > 0) {
  }
}

// Runs every message other threads sent to this one. Returns whether it ran any.
bool ProcessIncomingSends(ThreadQueue& q) {
  // Each record is popped under the lock and run without it, so the window procedure may itself
  // post or send without deadlocking on G().lock. Sends that arrive while one runs are picked up
  // by the next iteration.
  bool any = false;
  for (;;) {
    std::shared_ptr<SentRecord> s;
    {
      std::lock_guard<std::mutex> lk(G().lock);
      if (q.incoming.empty()) break;
      s = q.incoming.front();
      q.incoming.pop_front();
    }
    any = true;
    LRESULT r = CallWindowDirect(s->hwnd, s->msg, s->wParam, s->lParam);
    {
      std::lock_guard<std::mutex> lk(G().lock);
      s->result = r;
      s->done = true;
    }
    Wake(*s->sender);
  }
  return any;
}

// Turns ready descriptors into posted notifications. Returns whether it posted any.
bool PollWatchesNow(ThreadQueue& q) {
  // The descriptors and ids are snapshotted under the lock and polled without it. The results are
  // then matched back to watches by id, because the watches list may change while unlocked; ids[i]
  // belongs to fds[i].
  std::vector<pollfd> fds;
  std::vector<UINT> ids;
  {
    std::lock_guard<std::mutex> lk(G().lock);
    for (auto& w : q.watches) {
      if (w.events == 0 || w.pending) continue;
      fds.push_back(pollfd{w.fd, w.events, 0});
      ids.push_back(w.id);
    }
  }
  if (fds.empty()) return false;
  int n = poll(fds.data(), fds.size(), 0);
  if (n <= 0) return false;
  bool any = false;
  std::lock_guard<std::mutex> lk(G().lock);
  for (size_t i = 0; i < fds.size(); ++i) {
    if (!fds[i].revents) continue;
    for (auto& w : q.watches) {
      // A watch stays pending until DispatchMessage handles its PAL_WM_FDREADY. A descriptor that
      // stays ready therefore yields one notification per dispatch rather than one on every pass.
      if (w.id != ids[i] || w.pending || w.events == 0) continue;
      w.pending = true;
      // A closed descriptor stays invalid: report it once, then stop polling it.
      if (fds[i].revents & POLLNVAL) w.events = 0;
      MSG m{};
      m.message = PAL_WM_FDREADY;
      m.wParam = w.id;
      m.lParam = fds[i].revents;
      m.time = GetTickCount();
      // A non-zero lPrivate marks the message as made here. DispatchMessage runs the watch's
      // callback only for such a message with a null hwnd.
      m.lPrivate = 1;
      q.posted.push_back(m);
      any = true;
    }
  }
  return any;
}

// Whether the timer's message would pass the retrieval filter.
bool TimerMatchesLocked(const TimerRecord& t, HWND filter, UINT msgMin, UINT msgMax) {
  // A probe MSG lets the same filter rules apply as for posted messages. The extra clause keeps
  // thread and event timers, whose hwnd is null, out of any retrieval filtered by window.
  MSG probe{};
  probe.hwnd = t.hwnd;
  probe.message = t.kind == TimerRecord::Kind::Event ? PAL_WM_TIMEREVENT : WM_TIMER;
  return MessageMatchesLocked(probe, filter, msgMin, msgMax) && !(filter && !t.hwnd);
}

// Picks the earliest-due timer that is due, passes the filter and is not in flight, with ties
// going to the lower serial. For example, at now=120, two timers due at 100 with serials 7 and 5
// give serial 5.
bool TakeDueTimer(ThreadQueue& q, MSG* out, HWND filter, UINT msgMin, UINT msgMax, bool remove) {
  std::lock_guard<std::mutex> lk(G().lock);
  uint64_t now = PalNowMs();
  TimerRecord* best = nullptr;
  for (auto& t : q.timers) {
    if (t.inFlight || t.due > now) continue;
    if (!TimerMatchesLocked(t, filter, msgMin, msgMax)) continue;
    if (!best || t.due < best->due || (t.due == best->due && t.serial < best->serial)) best = &t;
  }
  if (!best) return false;
  MSG m{};
  m.hwnd = best->hwnd;
  m.time = DWORD(now);
  // The serial lets DispatchMessage check that this exact timer still exists. SetTimer gives a
  // reset timer a new serial, so a message from its previous run is dropped.
  m.lPrivate = best->serial;
  if (best->kind == TimerRecord::Kind::Event) {
    m.message = PAL_WM_TIMEREVENT;
    m.wParam = best->id;
  } else {
    m.message = WM_TIMER;
    m.wParam = best->id;
    m.lParam = reinterpret_cast<LPARAM>(best->proc);
  }
  // Only a removing retrieval reschedules; a peek without PM_REMOVE returns the same timer again
  // next time. For example, period 100, due 1000 and now 1350 give the next due as 1450, with one
  // message. A one-shot (only event timers without TIME_PERIODIC) waits in flight until
  // DispatchMessage erases it.
  if (remove) {
    if (best->periodic)
      best->due = now + best->period;  // a late timer fires once, not once per missed period
    else
      best->inFlight = true;
  }
  *out = m;
  return true;
}

// The next due time among the timers a retrieval with this filter can take (all for no filter).
// A timer the filter passes over must not keep a filtered wait from blocking.
uint64_t NextDueLocked(const ThreadQueue& q, HWND filter = nullptr, UINT msgMin = 0, UINT msgMax = 0) {
  // UINT64_MAX when no eligible timer exists.
  uint64_t due = UINT64_MAX;
  for (auto& t : q.timers)
    if (!t.inFlight && TimerMatchesLocked(t, filter, msgMin, msgMax)) due = std::min(due, t.due);
  return due;
}

// Idle on the virtual clock with a timer due at `due`: the descriptors answer first, then the
// clock jumps to the timer. With an idle check, the peers say when they have nothing more under
// way; without, they get a moment.
void WaitVirtual(ThreadQueue& q, std::vector<pollfd>& fds, bool watching, uint64_t due) {
  // On the virtual clock time does not pass by itself, so instead of sleeping until `due` the
  // clock is moved there. With an idle check, each round polls without waiting, asks the check,
  // polls once more if the peers are quiet, and otherwise gives them 1 ms of real time.
  int n;
  const IdleCheck check = VirtualIdleCheck();
  if (watching && check.quiet) {
    for (;;) {
      n = poll(fds.data(), fds.size(), 0);
      if (n != 0) break;
      if (check.quiet(check.context)) {
        n = poll(fds.data(), fds.size(), 0);
        break;
      }
      n = poll(fds.data(), fds.size(), 1);
      if (n != 0) break;
    }
  } else {
    n = poll(fds.data(), fds.size(), watching ? VirtualIdleGraceMs() : 0);
  }
  // Something was ready, which fds[0] (the wake-up descriptor) may be. Return without jumping so
  // that Retrieve handles it first.
  if (n > 0) {
    if (fds[0].revents) Drain(q.wakeFd);
    return;
  }
  VirtualJumpTo(due);
}

// What an idle loop waits on: its wake-up descriptor first, the descriptors it watches (and no
// notification of is pending), then the display's input. Returns whether it watches any.
bool WaitDescriptorsLocked(const ThreadQueue& q, int extraFd, std::vector<pollfd>& fds) {
  // The wake-up descriptor must stay at index 0, because WaitIdle, WaitVirtual and
  // PalWaitForActivity test fds[0].revents to decide whether to drain it. Pending watches are left
  // out because their notification is already queued.
  bool watching = false;
  fds.push_back(pollfd{q.wakeFd, POLLIN, 0});
  for (auto& w : q.watches) {
    if (w.events == 0 || w.pending) continue;
    fds.push_back(pollfd{w.fd, w.events, 0});
    watching = true;
  }
  if (extraFd >= 0) fds.push_back(pollfd{extraFd, POLLIN, 0});
  return watching;
}

void WaitIdle(ThreadQueue& q, HWND filter, UINT msgMin, UINT msgMax) {
  // The beforeWait hook's cap: 0 skips this wait and Retrieve loops again, a positive value bounds
  // the poll timeout in milliseconds, and a negative one leaves the timeout alone.
  int cap = -1;
  if (G().hooks.beforeWait) {
    cap = G().hooks.beforeWait(filter, msgMin, msgMax);
    if (cap == 0) return;
  }
  // The idle handler replaces the wait entirely; Retrieve then checks everything again.
  if (t_idleHandler) {
    CallIdleHandler(false, UINT64_MAX);
    return;
  }
  int extraFd = G().hooks.waitFd ? G().hooks.waitFd() : -1;
  std::vector<pollfd> fds;
  uint64_t due;
  bool watching = false;
  {
    std::lock_guard<std::mutex> lk(G().lock);
    watching = WaitDescriptorsLocked(q, extraFd, fds);
    due = NextDueLocked(q, filter, msgMin, msgMax);
  }
  uint64_t now = PalNowMs();
  int timeout = -1;
  // A matching timer became due since TakeDueTimer looked; returning lets the next pass take it.
  if (due != UINT64_MAX && due <= now) return;
  if (PalIsVirtualClock()) {
    if (due != UINT64_MAX) {
      WaitVirtual(q, fds, watching, due);
      return;
    }
  } else if (due != UINT64_MAX) {
    // On the real clock the timeout runs until the due time, held to INT_MAX for poll's int. For
    // example, due 5000 at now 4200 gives 800 ms. On the virtual clock with no timer the poll is
    // unbounded.
    timeout = int(std::min<uint64_t>(due - now, INT_MAX));
  }
  // For example, a timeout of -1 with cap 50 becomes 50, and a timeout of 800 with cap 50 becomes
  // 50.
  if (cap > 0) timeout = timeout < 0 ? cap : std::min(timeout, cap);
  int n = poll(fds.data(), fds.size(), timeout);
  // Only the wake-up descriptor is drained here. Ready watches and input are found by
  // PollWatchesNow and the input hook on the next pass.
  if (n > 0 && fds[0].revents) Drain(q.wakeFd);
}

// The retrieval order: sent, posted (with descriptor notifications), input, quit, paint, timers.
bool Retrieve(MSG* out, HWND filter, UINT msgMin, UINT msgMax, bool remove, bool block) {
  // The shared_ptr keeps the queue alive for the whole retrieval loop.
  std::shared_ptr<ThreadQueue> qp = CurrentQueue();
  ThreadQueue& q = *qp;
  for (;;) {
    // Sent messages run on every pass, including a PeekMessage that finds nothing, and are never
    // returned as messages.
    ProcessIncomingSends(q);
    {
      std::lock_guard<std::mutex> lk(G().lock);
      // The first matching posted message is taken in FIFO order. A peek without removal leaves it
      // queued and leaves lastMessageTime unchanged.
      for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
        if (!MessageMatchesLocked(*it, filter, msgMin, msgMax)) continue;
        *out = *it;
        if (remove) {
          q.posted.erase(it);
          q.lastMessageTime = out->time;
        }
        return true;
      }
    }
    // New notifications were appended to posted; restarting takes them through the filtered posted
    // path.
    if (PollWatchesNow(q)) continue;
    if (G().hooks.peekInput) {
      int r = G().hooks.peekInput(out, filter, msgMin, msgMax, remove);
      // A negative result from peekInput asks for the whole sequence to run again; a positive one
      // means `out` holds a message.
      if (r < 0) continue;
      if (r > 0) {
        if (remove) q.lastMessageTime = out->time;
        return true;
      }
    }
    {
      std::lock_guard<std::mutex> lk(G().lock);
      // WM_QUIT is reported only when no posted message or input is waiting. Removal clears the
      // flag, so it is reported once.
      if (q.quit) {
        *out = MSG{};
        out->message = WM_QUIT;
        out->wParam = WPARAM(q.exitCode);
        if (remove) q.quit = false;
        return true;
      }
    }
    // lPrivate is cleared so DispatchMessage does not mistake a paint message for one generated by
    // a timer or watch.
    if (G().hooks.peekPaint && G().hooks.peekPaint(out, filter, remove)) {
      out->lPrivate = 0;
      return true;
    }
    if (TakeDueTimer(q, out, filter, msgMin, msgMax, remove)) {
      if (remove) q.lastMessageTime = out->time;
      return true;
    }
    // PeekMessage gives up here; GetMessage and WaitMessage wait and go round again.
    if (!block) return false;
    WaitIdle(q, filter, msgMin, msgMax);
  }
}

// A null filter accepts every message; a handle of no known window makes GetMessage and
// PeekMessage fail.
bool ValidFilter(HWND filter) {
  if (!filter) return true;
  std::lock_guard<std::mutex> lk(G().lock);
  return FindWindowLocked(filter) != nullptr;
}

}  // namespace

// The queue is created on a thread's first use. eventfd is non-blocking so that Drain ends.
// Failure is fatal, because without the descriptor nothing can wake the loop. Registering by
// thread id lets PostThreadMessage, WakeThread and the timer calls find the queue.
std::shared_ptr<ThreadQueue> CurrentQueue() {
  if (!t_holder.q) {
    auto q = std::make_shared<ThreadQueue>();
    q->threadId = GetCurrentThreadId();
    q->wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (q->wakeFd < 0) {
      std::fprintf(stderr, "message loop: no wake-up descriptor (errno %d)\n", errno);
      std::abort();
    }
    std::lock_guard<std::mutex> lk(G().lock);
    G().queues[q->threadId] = q;
    t_holder.q = q;
  }
  return t_holder.q;
}

// Each write adds 1 to the eventfd counter, which makes the loop's poll on the descriptor return.
void Wake(ThreadQueue& q) {
  // The calling thread's own loop is running, not waiting, and looks at its queue, timers and
  // watches again before it waits: waking it would only make its next wait return at once.
  if (&q == t_holder.q.get()) return;
  uint64_t one = 1;
  ssize_t r = write(q.wakeFd, &one, sizeof one);
  (void)r;  // EAGAIN: the counter is already non-zero, the loop wakes anyway
}

// The queues are copied under the lock and woken after releasing it.
void WakeAllLoops() {
  std::vector<std::shared_ptr<ThreadQueue>> all;
  {
    std::lock_guard<std::mutex> lk(G().lock);
    for (auto& [tid, q] : G().queues) all.push_back(q);
  }
  for (auto& q : all) Wake(*q);
}

void WakeThread(DWORD threadId) {
  std::shared_ptr<ThreadQueue> q;
  {
    std::lock_guard<std::mutex> lk(G().lock);
    auto it = G().queues.find(threadId);
    if (it != G().queues.end()) q = it->second;
  }
  if (q) Wake(*q);
}

void WakeWindowThread(HWND hwnd) {
  std::shared_ptr<ThreadQueue> q;
  {
    std::lock_guard<std::mutex> lk(G().lock);
    if (WindowRecord* r = FindWindowLocked(hwnd)) q = r->queue;
  }
  if (q) Wake(*q);
}

void WakeRecordThread(const WindowRecord& record) {
  if (record.queue) Wake(*record.queue);
}

// The range applies only when either bound is non-zero, so (0,0) accepts all messages; with
// 0x100..0x108, message 0x200 fails. A window filter accepts that window and its descendants.
bool MessageMatchesLocked(const MSG& m, HWND filter, UINT msgMin, UINT msgMax) {
  if ((msgMin || msgMax) && (m.message < msgMin || m.message > msgMax)) return false;
  if (filter && m.hwnd != filter && !IsDescendantLocked(filter, m.hwnd)) return false;
  return true;
}

// Serials skip 0 because lPrivate 0 means a message did not come from a timer.
DWORD NextSerialLocked() {
  if (++G().nextSerial == 0) ++G().nextSerial;
  return G().nextSerial;
}

// Every queue is scanned; only window timers of this hwnd are removed, while thread and event
// timers are left in place.
void KillWindowTimersLocked(HWND hwnd) {
  for (auto& [tid, q] : G().queues) {
    auto& ts = q->timers;
    ts.erase(std::remove_if(ts.begin(), ts.end(),
                            [&](const TimerRecord& t) { return t.kind == TimerRecord::Kind::Window && t.hwnd == hwnd; }),
             ts.end());
  }
}

// Touches only this queue's posted list; pending sends and timers for the window stay.
void DropWindowMessagesLocked(ThreadQueue& q, HWND hwnd) {
  q.posted.erase(std::remove_if(q.posted.begin(), q.posted.end(), [&](const MSG& m) { return m.hwnd == hwnd; }),
                 q.posted.end());
}

bool ProcessSentMessages() { return ProcessIncomingSends(*CurrentQueue()); }

// 0 for a thread that has no queue.
size_t PendingSentCount(DWORD threadId) {
  std::lock_guard<std::mutex> lk(G().lock);
  auto it = G().queues.find(threadId);
  return it == G().queues.end() ? 0 : it->second->incoming.size();
}

// Returns false when no handler is set, so the caller waits by itself. waitEndMs is what
// PalNextWakeMs reports while the handler runs.
bool RunIdleHandler(uint64_t waitEndMs) {
  if (!t_idleHandler) return false;
  CallIdleHandler(true, waitEndMs);
  return true;
}

void SetLoopHooks(const LoopHooks& hooks) {
  std::lock_guard<std::mutex> lk(G().lock);
  G().hooks = hooks;
}

}  // namespace pal

using namespace pal;

// The kernel thread id, the same key under which CurrentQueue registers the queue.
DWORD GetCurrentThreadId() { return DWORD(gettid()); }

// A null handler restores normal waiting on this thread.
void PalSetIdleHandler(void (*handler)(void* ctx), void* ctx) {
  t_idleHandler = handler;
  t_idleCtx = ctx;
}

// A null hwnd posts to the caller's own queue. No wake is needed because the caller's loop is not
// waiting. A broadcast posts to a snapshot of the top-level windows and returns TRUE whatever each
// post returns.
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  MSG m{};
  m.hwnd = hwnd;
  m.message = msg;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = GetTickCount();
  if (!hwnd) {
    auto q = CurrentQueue();
    std::lock_guard<std::mutex> lk(G().lock);
    q->posted.push_back(m);
    return TRUE;
  }
  if (hwnd == HWND_BROADCAST) {
    std::vector<HWND> tops;
    {
      std::lock_guard<std::mutex> lk(G().lock);
      if (G().desktop) tops = G().desktop->children;
    }
    for (HWND h : tops) PostMessage(h, msg, wParam, lParam);
    return TRUE;
  }
  std::shared_ptr<ThreadQueue> q;
  {
    std::lock_guard<std::mutex> lk(G().lock);
    WindowRecord* r = FindWindowLocked(hwnd);
    // A dead queue belongs to a thread that has ended.
    if (!r || !r->queue || r->queue->dead) {  // the desktop has no queue
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    q = r->queue;
    q->posted.push_back(m);
  }
  Wake(*q);
  return TRUE;
}

// Only a thread that has created its queue (through CurrentQueue) can receive a message here.
BOOL PostThreadMessage(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<ThreadQueue> q;
  {
    std::lock_guard<std::mutex> lk(G().lock);
    auto it = G().queues.find(threadId);
    if (it == G().queues.end() || it->second->dead) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    q = it->second;
    MSG m{};
    m.message = msg;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = GetTickCount();
    q->posted.push_back(m);
  }
  Wake(*q);
  return TRUE;
}

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hwnd == HWND_BROADCAST) {
    std::vector<HWND> tops;
    {
      std::lock_guard<std::mutex> lk(G().lock);
      if (G().desktop) tops = G().desktop->children;
    }
    for (HWND h : tops) SendMessage(h, msg, wParam, lParam);
    return 0;
  }
  std::shared_ptr<ThreadQueue> target;
  {
    std::lock_guard<std::mutex> lk(G().lock);
    WindowRecord* r = FindWindowLocked(hwnd);
    if (!r || !r->queue) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    target = r->queue;
  }
  // A send to a window of the calling thread is a direct, re-entrant call, with no queueing.
  if (target->threadId == GetCurrentThreadId()) return CallWindowDirect(hwnd, msg, wParam, lParam);

  // Another thread's window: queue it there and wait, serving sends addressed to this thread
  // meanwhile so two threads sending to each other cannot deadlock.
  auto me = CurrentQueue();
  auto s = std::make_shared<SentRecord>();
  s->hwnd = hwnd;
  s->msg = msg;
  s->wParam = wParam;
  s->lParam = lParam;
  s->sender = me;
  {
    std::lock_guard<std::mutex> lk(G().lock);
    // A target thread that has ended yields 0 without setting the last error.
    if (target->dead) return 0;
    target->incoming.push_back(s);
  }
  Wake(*target);
  // The target sets done and then wakes this thread's eventfd, which ends the poll. A target
  // thread that ends completes the record with 0 through QueueHolder.
  for (;;) {
    {
      std::lock_guard<std::mutex> lk(G().lock);
      if (s->done) return s->result;
    }
    if (ProcessIncomingSends(*me)) continue;
    pollfd p{me->wakeFd, POLLIN, 0};
    if (poll(&p, 1, -1) > 0) Drain(me->wakeFd);
  }
}

// Returns -1 for a null msg or an unknown filter window, FALSE only for WM_QUIT, and TRUE
// otherwise.
BOOL GetMessage(LPMSG msg, HWND hwndFilter, UINT msgMin, UINT msgMax) {
  if (!msg) return -1;
  if (!ValidFilter(hwndFilter)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return -1;
  }
  Retrieve(msg, hwndFilter, msgMin, msgMax, true, true);
  return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessage(LPMSG msg, HWND hwndFilter, UINT msgMin, UINT msgMax, UINT removeFlags) {
  if (!msg || !ValidFilter(hwndFilter)) return FALSE;
  return Retrieve(msg, hwndFilter, msgMin, msgMax, (removeFlags & PM_REMOVE) != 0, false) ? TRUE : FALSE;
}

// Peeks without removing and blocks until something is available. It leaves that message queued,
// though pending sends are still run along the way.
BOOL WaitMessage() {
  MSG m;
  Retrieve(&m, nullptr, 0, 0, false, true);
  return TRUE;
}

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg) return 0;
  // lPrivate holds the timer's serial. A message whose timer has since been killed or reset finds
  // no match and is dropped.
  if (msg->message == WM_TIMER && msg->lPrivate) {
    // Generated by a timer: deliver only if that very timer still runs (not killed or replaced).
    auto q = CurrentQueue();
    {
      std::lock_guard<std::mutex> lk(G().lock);
      bool alive = std::any_of(q->timers.begin(), q->timers.end(),
                               [&](const TimerRecord& t) { return t.serial == msg->lPrivate; });
      if (!alive) return 0;
    }
    if (msg->lParam) {
      // A window timer's callback is skipped once its window is gone.
      if (msg->hwnd && !IsWindow(msg->hwnd)) return 0;
      reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
      return 0;
    }
    return msg->hwnd ? CallWindowDirect(msg->hwnd, WM_TIMER, msg->wParam, 0) : 0;
  }
  // An event timer is looked up by serial and a one-shot is erased here, so a later timeKillEvent
  // on its id fails. The callback runs without the lock and may set or kill timers.
  if (msg->message == PAL_WM_TIMEREVENT && msg->lPrivate && !msg->hwnd) {
    auto q = CurrentQueue();
    LPTIMECALLBACK proc = nullptr;
    DWORD_PTR user = 0;
    UINT id = UINT(msg->wParam);
    {
      std::lock_guard<std::mutex> lk(G().lock);
      auto it = std::find_if(q->timers.begin(), q->timers.end(),
                             [&](const TimerRecord& t) { return t.serial == msg->lPrivate; });
      if (it == q->timers.end()) return 0;
      proc = it->eventProc;
      user = it->user;
      if (!it->periodic) q->timers.erase(it);  // fired: its identifier is now unknown
    }
    proc(id, 0, user, 0, 0);
    return 0;
  }
  if (msg->message == PAL_WM_FDREADY && msg->lPrivate && !msg->hwnd) {
    auto q = CurrentQueue();
    PalFdCallback cb = nullptr;
    void* ctx = nullptr;
    int fd = -1;
    {
      std::lock_guard<std::mutex> lk(G().lock);
      auto it = std::find_if(q->watches.begin(), q->watches.end(),
                             [&](const FdWatch& w) { return w.id == UINT(msg->wParam); });
      if (it == q->watches.end()) return 0;
      // Clearing pending lets PollWatchesNow and idle waits poll the descriptor again.
      it->pending = false;
      cb = it->cb;
      ctx = it->ctx;
      fd = it->fd;
    }
    cb(fd, short(msg->lParam), ctx);
    return 0;
  }
  // Thread messages with no window and no special meaning are not delivered; the result is 0.
  if (!msg->hwnd) return 0;
  return CallWindowDirect(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL TranslateMessage(const MSG*) { return FALSE; }

// Only sets a flag and does not wake anything. Retrieval reports WM_QUIT after posted messages,
// and a second call replaces the exit code.
void PostQuitMessage(int exitCode) {
  auto q = CurrentQueue();
  std::lock_guard<std::mutex> lk(G().lock);
  q->quit = true;
  q->exitCode = exitCode;
}

// The time of the last message removed by a retrieval; peeks leave it unchanged.
DWORD GetMessageTime() { return CurrentQueue()->lastMessageTime; }

UINT_PTR SetTimer(HWND hwnd, UINT_PTR idEvent, UINT elapseMs, TIMERPROC proc) {
  // For example, 0 is raised to USER_TIMER_MINIMUM, and anything above 0x7FFFFFFF is lowered to
  // it.
  elapseMs = std::clamp<UINT>(elapseMs, USER_TIMER_MINIMUM, 0x7FFFFFFF);
  std::shared_ptr<ThreadQueue> q;
  UINT_PTR result;
  {
    std::lock_guard<std::mutex> lk(G().lock);
    // A window timer lives in the queue of the window's thread, even when set from another thread.
    if (hwnd) {
      WindowRecord* r = FindWindowLocked(hwnd);
      if (!r || !r->queue || r->state == WindowRecord::State::Destroying) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
      }
      q = r->queue;
    }
  }
  // CurrentQueue takes G().lock itself and the mutex is not recursive, so it is called between the
  // two locked sections.
  if (!q) q = CurrentQueue();
  {
    std::lock_guard<std::mutex> lk(G().lock);
    TimerRecord::Kind kind = hwnd ? TimerRecord::Kind::Window : TimerRecord::Kind::Thread;
    auto it = std::find_if(q->timers.begin(), q->timers.end(), [&](const TimerRecord& t) {
      return t.kind == kind && t.hwnd == hwnd && t.id == idEvent;
    });
    // An existing timer with the same kind, hwnd and id is reset in place with a new due time,
    // period, proc and serial. A thread timer that is not found gets a fresh id from the counter,
    // and the id passed in is ignored.
    if (it == q->timers.end()) {
      if (!hwnd) {
        // A new thread timer gets an identifier of its own, never one in use.
        do {
          // 0 is skipped because a return of 0 means failure.
          idEvent = ++G().nextThreadTimerId;
        } while (idEvent == 0);
      }
      q->timers.push_back(TimerRecord{});
      it = q->timers.end() - 1;
    }
    it->kind = kind;
    it->hwnd = hwnd;
    it->id = idEvent;
    it->proc = proc;
    it->period = elapseMs;
    it->due = PalNowMs() + elapseMs;
    it->periodic = true;
    it->inFlight = false;
    it->serial = NextSerialLocked();
    // A window timer with id 0 returns 1, so success is never reported as 0.
    result = hwnd ? (idEvent ? idEvent : 1) : idEvent;
  }
  // The wake makes a waiting loop recompute its poll timeout for the new due time.
  Wake(*q);
  return result;
}

BOOL KillTimer(HWND hwnd, UINT_PTR idEvent) {
  std::shared_ptr<ThreadQueue> q;
  {
    std::lock_guard<std::mutex> lk(G().lock);
    if (hwnd) {
      WindowRecord* r = FindWindowLocked(hwnd);
      if (!r || !r->queue) return FALSE;
      q = r->queue;
    }
  }
  // Same lock reason as in SetTimer. A thread timer is looked up only in the caller's queue.
  if (!q) q = CurrentQueue();
  std::lock_guard<std::mutex> lk(G().lock);
  auto kind = hwnd ? TimerRecord::Kind::Window : TimerRecord::Kind::Thread;
  auto it = std::find_if(q->timers.begin(), q->timers.end(), [&](const TimerRecord& t) {
    return t.kind == kind && t.hwnd == hwnd && t.id == idEvent;
  });
  if (it == q->timers.end()) return FALSE;
  q->timers.erase(it);
  return TRUE;
}

// The event timer joins the caller's queue and is delivered by its loop as PAL_WM_TIMEREVENT with
// a null hwnd. It first fires after delayMs (0 means at once); the period is at least 1 ms.
MMRESULT timeSetEvent(UINT delayMs, UINT, LPTIMECALLBACK proc, DWORD_PTR user, UINT flags) {
  if (!proc) return 0;
  auto q = CurrentQueue();
  MMRESULT id;
  {
    std::lock_guard<std::mutex> lk(G().lock);
    if (++G().nextEventId == 0) ++G().nextEventId;
    id = G().nextEventId;
    TimerRecord t;
    t.kind = TimerRecord::Kind::Event;
    t.id = id;
    t.eventProc = proc;
    t.user = user;
    t.period = std::max<UINT>(delayMs, 1);
    t.due = PalNowMs() + delayMs;
    t.periodic = (flags & TIME_PERIODIC) != 0;
    t.serial = NextSerialLocked();
    q->timers.push_back(t);
  }
  return id;
}

// The id does not say which thread holds the timer, so every queue is searched; ids come from one
// process-wide counter.
MMRESULT timeKillEvent(UINT id) {
  std::lock_guard<std::mutex> lk(G().lock);
  for (auto& [tid, q] : G().queues) {
    auto it = std::find_if(q->timers.begin(), q->timers.end(), [&](const TimerRecord& t) {
      return t.kind == TimerRecord::Kind::Event && t.id == id;
    });
    if (it != q->timers.end()) {
      q->timers.erase(it);
      return TIMERR_NOERROR;
    }
  }
  return MMSYSERR_INVALPARAM;
}

// Covers all of the calling thread's timers, with no filter.
uint64_t PalNextTimerDueMs() {
  auto q = CurrentQueue();
  std::lock_guard<std::mutex> lk(G().lock);
  return NextDueLocked(*q);
}

uint64_t PalNextWakeMs() { return t_inPlatformWait ? t_platformWaitEndMs : PalNextTimerDueMs(); }

// Waits up to realTimeoutMs of real time on the descriptors an idle loop uses, dispatching
// nothing, and returns TRUE when any of them became ready.
BOOL PalWaitForActivity(DWORD realTimeoutMs) {
  // A platform wait serves no descriptors: one that is ready would end every wait at once.
  if (t_inPlatformWait) return FALSE;
  std::shared_ptr<ThreadQueue> q = CurrentQueue();
  const int extraFd = G().hooks.waitFd ? G().hooks.waitFd() : -1;
  std::vector<pollfd> fds;
  {
    std::lock_guard<std::mutex> lk(G().lock);
    WaitDescriptorsLocked(*q, extraFd, fds);
  }
  // The DWORD is clamped to INT_MAX for poll, so 0xFFFFFFFF becomes a finite wait of INT_MAX ms.
  const int n = poll(fds.data(), fds.size(), int(std::min<DWORD>(realTimeoutMs, INT_MAX)));
  if (n > 0 && fds[0].revents) Drain(q->wakeFd);
  return n > 0 ? TRUE : FALSE;
}

DWORD GetTickCount() { return DWORD(PalNowMs()); }

// On the virtual clock, Sleep advances the clock without a real wait. Otherwise, for example, 1500
// ms becomes 1 s plus 500000000 ns, and nanosleep resumes with the remainder after a signal.
void Sleep(DWORD ms) {
  if (PalIsVirtualClock()) {
    PalAdvanceClock(ms);
    return;
  }
  timespec ts{time_t(ms / 1000), long(ms % 1000) * 1000000L};
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

// The watch goes on the calling thread's queue, and its callback runs on that thread from
// DispatchMessage. Ids skip 0, so 0 means failure.
UINT PalWatchFd(int fd, short pollEvents, PalFdCallback cb, void* ctx) {
  if (fd < 0 || !cb) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto q = CurrentQueue();
  std::lock_guard<std::mutex> lk(G().lock);
  if (++G().nextWatchId == 0) ++G().nextWatchId;
  FdWatch w;
  w.id = G().nextWatchId;
  w.fd = fd;
  w.events = pollEvents;
  w.cb = cb;
  w.ctx = ctx;
  q->watches.push_back(w);
  return w.id;
}

// Events of 0 stop polling, since both PollWatchesNow and WaitDescriptorsLocked skip such a watch.
// The owner is woken so that a blocked poll restarts with the new set.
BOOL PalUpdateFdWatch(UINT id, short pollEvents) {
  std::shared_ptr<ThreadQueue> owner;
  {
    std::lock_guard<std::mutex> lk(G().lock);
    for (auto& [tid, q] : G().queues)
      for (auto& w : q->watches)
        if (w.id == id) {
          w.events = pollEvents;
          owner = q;
        }
  }
  if (!owner) return FALSE;
  Wake(*owner);
  return TRUE;
}

// A notification already posted for the removed watch is dropped by DispatchMessage, which no
// longer finds its id.
BOOL PalUnwatchFd(UINT id) {
  std::lock_guard<std::mutex> lk(G().lock);
  for (auto& [tid, q] : G().queues) {
    auto it = std::find_if(q->watches.begin(), q->watches.end(), [&](const FdWatch& w) { return w.id == id; });
    if (it != q->watches.end()) {
      q->watches.erase(it);
      return TRUE;
    }
  }
  return FALSE;
}
