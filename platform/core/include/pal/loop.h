// The message loop: one queue per thread, posted and sent messages, timers, multimedia-timer events
// and descriptor watches, all delivered on the loop of the thread they belong to.
//
// Retrieval order (GetMessage/PeekMessage): messages sent from other threads are handled first,
// then posted messages (descriptor notifications are posted too), then input, then WM_QUIT, then
// WM_PAINT, then due timers (WM_TIMER and multimedia-timer events). An idle loop waits in poll()
// on its wake-up descriptor, its watched descriptors and its next timer deadline.
//
// Timers never run on a thread of their own: killing one (KillTimer, timeKillEvent, destroying its
// window) guarantees it is not delivered afterwards, even if it was already due.
#pragma once

#include "pal/messages.h"
#include "pal/types.h"

typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef void(CALLBACK* TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
  // Loop-internal stamp of generated messages (timers, descriptor notifications); 0 otherwise.
  DWORD lPrivate;
};
typedef MSG* LPMSG;

// Loop-internal messages (thread messages, hwnd NULL) that carry a multimedia-timer event and a
// descriptor notification to DispatchMessage.
#define PAL_WM_TIMEREVENT 0x03F0
#define PAL_WM_FDREADY 0x03F1

// ---- messages ----------------------------------------------------------------------------------
// Queues the message for the window's thread; hwnd NULL queues a thread message for the caller.
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PostThreadMessage(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam);
// Same thread: calls the window procedure directly. Another thread's window: queues it to that
// thread and waits for the answer, handling messages sent to the caller meanwhile. 0 when the
// window is gone (or goes before handling it).
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// > 0 for a message, 0 for WM_QUIT, -1 on a bad window filter.
BOOL GetMessage(LPMSG msg, HWND hwndFilter, UINT msgMin, UINT msgMax);
BOOL PeekMessage(LPMSG msg, HWND hwndFilter, UINT msgMin, UINT msgMax, UINT removeFlags);
LRESULT DispatchMessage(const MSG* msg);
BOOL TranslateMessage(const MSG* msg);
void PostQuitMessage(int exitCode);
// Blocks until the thread has something to retrieve.
BOOL WaitMessage();
DWORD GetCurrentThreadId();
DWORD GetMessageTime();

// ---- window timers -------------------------------------------------------------------------------
#define USER_TIMER_MINIMUM 10
// WM_TIMER to hwnd (or proc when given) every elapseMs. The same (hwnd, id) replaces the timer.
// hwnd NULL: a thread timer; returns its new identifier.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR idEvent, UINT elapseMs, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR idEvent);

// ---- multimedia timer ----------------------------------------------------------------------------
typedef UINT MMRESULT;
typedef void(CALLBACK* LPTIMECALLBACK)(UINT id, UINT msg, DWORD_PTR user, DWORD_PTR dw1, DWORD_PTR dw2);
#define TIME_ONESHOT 0x0000
#define TIME_PERIODIC 0x0001
#define TIMERR_NOERROR 0
#define MMSYSERR_INVALPARAM 11
// The call-back runs on the loop of the calling thread. Identifiers are never reused in a run, so
// killing a stale one cannot cancel another timer. Returns 0 on failure.
MMRESULT timeSetEvent(UINT delayMs, UINT resolution, LPTIMECALLBACK proc, DWORD_PTR user, UINT flags);
// TIMERR_NOERROR, or MMSYSERR_INVALPARAM for an unknown or already fired one-shot. Never waits.
MMRESULT timeKillEvent(UINT id);

// ---- time --------------------------------------------------------------------------------------
DWORD GetTickCount();
// Real clock: sleeps. Virtual clock: advances the clock by ms.
void Sleep(DWORD ms);

// ---- descriptor watches ------------------------------------------------------------------------
// Watches fd for the poll() events given; the call-back runs on the calling thread's loop (as a
// posted notification, one outstanding at a time, re-armed once it has run). 0 on failure.
typedef void (*PalFdCallback)(int fd, short revents, void* ctx);
UINT PalWatchFd(int fd, short pollEvents, PalFdCallback cb, void* ctx);
BOOL PalUpdateFdWatch(UINT id, short pollEvents);
// After this returns, the call-back of this watch does not run again.
BOOL PalUnwatchFd(UINT id);

// Hands the calling thread's idle moments to a driver: when its loop (or a platform wait that
// serves input, such as the long-press decision) has nothing to do at the current time, it calls
// handler(ctx) instead of blocking or moving the virtual clock, then looks again. A test harness
// uses it to take turns with the UI thread. Null removes it.
void PalSetIdleHandler(void (*handler)(void* ctx), void* ctx);

// For an idle handler that waits for more than the current time holds (a server's answer): blocks
// until another thread posts or sends to the calling thread, one of the descriptors its loop
// watches is ready, the display has input, or realTimeoutMs of real time have passed. Moves no
// clock and delivers nothing: the loop does, once the handler has returned. TRUE when something
// arrived; FALSE on the time-out, and at once inside a platform wait (it serves no descriptors).
BOOL PalWaitForActivity(DWORD realTimeoutMs);

// Due time (on PalNowMs) of the calling thread's next timer; UINT64_MAX when it has none.
uint64_t PalNextTimerDueMs();
// When the calling thread next needs the clock to reach a time: its next timer's due time, except
// inside an idle handler called from a platform wait that delivers no timers (the long-press
// decision), where it is the end of that wait (UINT64_MAX for a wait without one). A driver that
// moves a virtual clock reads this, not the timers, so that it never waits on a timer that cannot
// be delivered until the wait is over.
uint64_t PalNextWakeMs();
