// The message loop: retrieval order, timers under the virtual clock, cross-thread sends and
// descriptor watches.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "pal/clock.h"
#include "pal/loop.h"
#include "pal/window.h"

namespace {

struct Seen {
  UINT msg;
  WPARAM w;
};
std::vector<Seen> g_seen;

LRESULT CALLBACK RecordingProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_USER + 50) return LRESULT(w * 2);  // answers a send
  if (msg >= WM_USER || msg == WM_TIMER) g_seen.push_back({msg, w});
  return DefWindowProc(h, msg, w, l);
}

const WCHAR kClass[] = u"LoopTestTarget";

class Loop : public ::testing::Test {
 protected:
  void SetUp() override {
    static bool registered = [] {
      WNDCLASS wc{};
      wc.lpfnWndProc = RecordingProc;
      wc.lpszClassName = kClass;
      return RegisterClass(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    PalUseVirtualClock(1000);
    g_seen.clear();
    hwnd = CreateWindowEx(0, kClass, u"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
  }
  void TearDown() override {
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
    PalUseRealClock();
  }
  // Dispatches everything available now; returns the number of messages dispatched.
  int Pump() {
    int n = 0;
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      DispatchMessage(&m);
      ++n;
    }
    return n;
  }
  HWND hwnd = nullptr;
};

TEST_F(Loop, PostedMessagesComeBeforeDueTimersAndQuitBeforeTimers) {
  SetTimer(hwnd, 7, 10, nullptr);
  PalAdvanceClock(50);  // the timer is due
  PostMessage(hwnd, WM_USER + 1, 1, 0);
  PostMessage(hwnd, WM_USER + 2, 2, 0);
  PostQuitMessage(3);
  std::vector<UINT> order;
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    order.push_back(m.message);
    if (m.message == WM_TIMER) break;
  }
  EXPECT_EQ(order, (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_QUIT, WM_TIMER}));
  KillTimer(hwnd, 7);
}

TEST_F(Loop, ALateTimerFiresOnceAndThenKeepsItsPeriod) {
  SetTimer(hwnd, 1, 100, nullptr);
  PalAdvanceClock(1000);  // ten periods missed
  EXPECT_EQ(Pump(), 1);
  EXPECT_EQ(Pump(), 0);
  PalAdvanceClock(100);
  EXPECT_EQ(Pump(), 1);
  // Setting the same id again replaces the timer (new period, restarted).
  SetTimer(hwnd, 1, 500, nullptr);
  PalAdvanceClock(499);
  EXPECT_EQ(Pump(), 0);
  PalAdvanceClock(1);
  EXPECT_EQ(Pump(), 1);
}

// A timer killed at any point before its delivery is never delivered.
TEST_F(Loop, AKilledTimerNeverFires) {
  struct Case {
    const char* name;
    void (*kill)(HWND, UINT);
  };
  static UINT s_event;
  static int s_eventCalls;
  auto eventProc = [](UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) { ++s_eventCalls; };
  for (int when = 0; when < 3; ++when) {  // 0: before due, 1: due but not retrieved, 2: retrieved
    SCOPED_TRACE(when);
    g_seen.clear();
    s_eventCalls = 0;
    SetTimer(hwnd, 5, 20, nullptr);
    s_event = timeSetEvent(20, 0, eventProc, 0, TIME_ONESHOT);
    ASSERT_NE(s_event, 0u);
    if (when >= 1) PalAdvanceClock(30);
    std::vector<MSG> held;
    if (when == 2) {
      MSG m;
      while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) held.push_back(m);
      ASSERT_EQ(held.size(), 2u);
    }
    EXPECT_TRUE(KillTimer(hwnd, 5));
    EXPECT_EQ(timeKillEvent(s_event), MMRESULT(TIMERR_NOERROR));
    for (auto& m : held) DispatchMessage(&m);
    PalAdvanceClock(1000);
    Pump();
    EXPECT_TRUE(g_seen.empty());
    EXPECT_EQ(s_eventCalls, 0);
  }
  // Killing what is not running is harmless.
  EXPECT_FALSE(KillTimer(hwnd, 5));
  EXPECT_EQ(timeKillEvent(s_event), MMRESULT(MMSYSERR_INVALPARAM));
}

TEST_F(Loop, DestroyingAWindowKillsItsTimers) {
  SetTimer(hwnd, 9, 10, nullptr);
  PalAdvanceClock(20);
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  ASSERT_EQ(m.message, UINT(WM_TIMER));
  DestroyWindow(hwnd);
  EXPECT_EQ(DispatchMessage(&m), 0);
  PalAdvanceClock(100);
  EXPECT_EQ(Pump(), 0);
  EXPECT_TRUE(g_seen.empty());
  EXPECT_EQ(PalNextTimerDueMs(), UINT64_MAX);
}

TEST_F(Loop, ASixtySecondOneShotFiresOnTheVirtualClockInNoWallTime) {
  static uint64_t s_firedAt;
  static DWORD_PTR s_user;
  s_firedAt = 0;
  auto wall0 = std::chrono::steady_clock::now();
  UINT id = timeSetEvent(
      60000, 0,
      [](UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
        s_firedAt = PalNowMs();
        s_user = user;
        PostQuitMessage(0);
      },
      0xBEEF, TIME_ONESHOT);
  ASSERT_NE(id, 0u);
  MSG m;
  while (GetMessage(&m, nullptr, 0, 0) > 0) DispatchMessage(&m);  // idle: jumps to the timer
  auto wall = std::chrono::steady_clock::now() - wall0;
  EXPECT_EQ(s_firedAt, 1000u + 60000u);
  EXPECT_EQ(s_user, DWORD_PTR(0xBEEF));
  EXPECT_LT(wall, std::chrono::seconds(2));
  // A fired one-shot is unknown afterwards; killing it is harmless.
  EXPECT_EQ(timeKillEvent(id), MMRESULT(MMSYSERR_INVALPARAM));
  // Fresh identifiers are never reused.
  UINT next = timeSetEvent(5, 0, [](UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {}, 0, TIME_ONESHOT);
  EXPECT_GT(next, id);
  timeKillEvent(next);
}

TEST_F(Loop, SendOnTheSameThreadCallsTheProcedureDirectly) {
  EXPECT_EQ(SendMessage(hwnd, WM_USER + 50, 21, 0), 42);
  EXPECT_EQ(Pump(), 0);
}

// A send from another thread is answered while the owner sits in a nested loop inside a
// handler; the sender, while it waits, serves a send addressed to its own window.
TEST_F(Loop, ACrossThreadSendIsAnsweredInsideANestedLoop) {
  PalUseRealClock();
  static HWND s_main;
  static std::atomic<HWND> s_workerWnd{nullptr};
  static LRESULT s_backAnswer;
  s_main = hwnd;
  s_backAnswer = 0;
  // Outer handler: runs a nested loop until the worker's send has been handled in it.
  static int s_depth = 0, s_sendDepth = -1;
  static WNDPROC s_oldProc;
  static std::function<void()> s_startWorker;
  s_oldProc = reinterpret_cast<WNDPROC>(GetWindowLongPtr(hwnd, GWLP_WNDPROC));
  SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
                     if (msg == WM_USER + 10) {  // the posted message whose handler nests a loop
                       ++s_depth;
                       s_startWorker();  // its send can only arrive inside the nested loop
                       MSG m;
                       while (GetMessage(&m, nullptr, 0, 0) > 0) DispatchMessage(&m);
                       PostQuitMessage(int(m.wParam));  // a nested loop leaves the quit to the outer one
                       --s_depth;
                       return 0;
                     }
                     if (msg == WM_USER + 11) {  // sent by the worker
                       s_sendDepth = s_depth;
                       // Sending back to the worker's window while it waits on us must not deadlock.
                       s_backAnswer = SendMessage(s_workerWnd.load(), WM_USER + 50, 50, 0);
                       PostQuitMessage(0);
                       return 1234;
                     }
                     return CallWindowProc(s_oldProc, h, msg, w, l);
                   }));
  LRESULT answer = 0;
  DWORD answeredOn = 0;
  std::thread worker;
  s_startWorker = [&] { worker = std::thread([&] {
    HWND own = CreateWindowEx(0, kClass, u"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    s_workerWnd = own;
    answer = SendMessage(s_main, WM_USER + 11, 0, 0);
    answeredOn = GetWindowThreadProcessId(s_main, nullptr);
    DestroyWindow(own);
  }); };
  PostMessage(hwnd, WM_USER + 10, 0, 0);
  MSG m;
  while (GetMessage(&m, nullptr, 0, 0) > 0) DispatchMessage(&m);
  worker.join();
  EXPECT_EQ(answer, 1234);
  EXPECT_EQ(s_sendDepth, 1);
  EXPECT_EQ(s_backAnswer, 100);
  EXPECT_EQ(answeredOn, GetCurrentThreadId());
}

TEST_F(Loop, ASendToAWindowThatGoesAwayReturnsZero) {
  HWND dead = hwnd;
  DestroyWindow(hwnd);
  EXPECT_EQ(SendMessage(dead, WM_USER + 50, 1, 0), 0);
  EXPECT_FALSE(PostMessage(dead, WM_USER + 1, 0, 0));
  LRESULT r = -1;
  std::thread t([&] { r = SendMessage(dead, WM_USER + 50, 1, 0); });
  t.join();
  EXPECT_EQ(r, 0);
  // The desktop is a parent, not a message target.
  EXPECT_EQ(SendMessage(GetDesktopWindow(), WM_USER + 50, 1, 0), 0);
  EXPECT_FALSE(PostMessage(GetDesktopWindow(), WM_USER + 1, 0, 0));
  EXPECT_EQ(SetTimer(GetDesktopWindow(), 1, 10, nullptr), 0u);
}

struct PipeWatch {
  int fds[2] = {-1, -1};
  std::vector<short> events;
  DWORD thread = 0;
  PipeWatch() { EXPECT_EQ(pipe(fds), 0); }
  ~PipeWatch() {
    close(fds[0]);
    close(fds[1]);
  }
  static void OnReady(int fd, short revents, void* ctx) {
    auto* self = static_cast<PipeWatch*>(ctx);
    self->events.push_back(revents);
    self->thread = GetCurrentThreadId();
    char buf[16];
    (void)!read(fd, buf, sizeof buf);
  }
};

TEST_F(Loop, DescriptorWatchCallsBackOnTheLoopUntilUnwatched) {
  PipeWatch p;
  UINT id = PalWatchFd(p.fds[0], POLLIN, PipeWatch::OnReady, &p);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(Pump(), 0);  // nothing to read yet
  // Written from another thread: the loop wakes and calls back on its own thread.
  std::thread([&] { (void)!write(p.fds[1], "x", 1); }).join();
  MSG m;
  ASSERT_GT(GetMessage(&m, nullptr, 0, 0), 0);
  DispatchMessage(&m);
  ASSERT_EQ(p.events.size(), 1u);
  EXPECT_TRUE(p.events[0] & POLLIN);
  EXPECT_EQ(p.thread, GetCurrentThreadId());
  // Interest switched off: no call-back while data waits; switched on again: one call-back.
  EXPECT_TRUE(PalUpdateFdWatch(id, 0));
  (void)!write(p.fds[1], "y", 1);
  EXPECT_EQ(Pump(), 0);
  EXPECT_TRUE(PalUpdateFdWatch(id, POLLIN));
  EXPECT_EQ(Pump(), 1);
  EXPECT_EQ(p.events.size(), 2u);
  // Unwatched while a notification is already queued: the call-back does not run.
  (void)!write(p.fds[1], "z", 1);
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_TRUE(PalUnwatchFd(id));
  DispatchMessage(&m);
  EXPECT_EQ(Pump(), 0);
  EXPECT_EQ(p.events.size(), 2u);
  EXPECT_FALSE(PalUnwatchFd(id));
}

TEST_F(Loop, ManyThreadsPostAndSendAtOnceAndNothingIsLostOrReordered) {
  // Worth running under ThreadSanitizer: every queue operation here crosses threads.
  PalUseRealClock();
  constexpr int kThreads = 4, kPosts = 2000;
  PipeWatch p;
  UINT watch = PalWatchFd(p.fds[0], POLLIN, PipeWatch::OnReady, &p);
  std::atomic<int> wrongAnswers{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t)
    workers.emplace_back([&, t] {
      for (int i = 0; i < kPosts; ++i) {
        PostMessage(hwnd, WM_USER + 20, WPARAM(t) << 16 | WPARAM(i), 0);
        if (i % 100 == 0 && SendMessage(hwnd, WM_USER + 50, WPARAM(i), 0) != LRESULT(2 * i)) ++wrongAnswers;
        if (i % 250 == 0) {
          PalUpdateFdWatch(watch, POLLIN);
          (void)!write(p.fds[1], "x", 1);
        }
      }
    });
  std::vector<int> next(kThreads, 0);
  int received = 0;
  MSG m;
  while (received < kThreads * kPosts && GetMessage(&m, nullptr, 0, 0) > 0) {
    DispatchMessage(&m);
    while (!g_seen.empty()) {
      const Seen s = g_seen.back();
      g_seen.pop_back();
      ASSERT_EQ(s.msg, UINT(WM_USER + 20));
      int& expected = next[s.w >> 16];
      EXPECT_EQ(int(s.w & 0xFFFF), expected);  // each sender's messages in its order
      expected = int(s.w & 0xFFFF) + 1;
      ++received;
    }
  }
  for (auto& w : workers) w.join();
  EXPECT_EQ(received, kThreads * kPosts);
  EXPECT_EQ(wrongAnswers.load(), 0);
  Pump();
  EXPECT_FALSE(p.events.empty());
  EXPECT_EQ(p.thread, GetCurrentThreadId());
  PalUnwatchFd(watch);
}

TEST_F(Loop, AWaitingLoopWakesForAWatchedDescriptorBeforeItsTimerUnderTheRealClock) {
  PalUseRealClock();
  PipeWatch p;
  UINT id = PalWatchFd(p.fds[0], POLLIN, PipeWatch::OnReady, &p);
  SetTimer(hwnd, 3, 60000, nullptr);
  std::thread t([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    (void)!write(p.fds[1], "x", 1);
  });
  MSG m;
  ASSERT_GT(GetMessage(&m, nullptr, 0, 0), 0);
  DispatchMessage(&m);
  t.join();
  EXPECT_EQ(p.events.size(), 1u);
  EXPECT_TRUE(g_seen.empty());
  PalUnwatchFd(id);
  KillTimer(hwnd, 3);
}

}  // namespace

namespace {

TEST(LoopTimers, APeriodicEventRepeatsUntilKilledFromItsOwnCallBack) {
  PalUseVirtualClock(0);
  static std::vector<uint64_t> s_at;
  static UINT s_id;
  s_at.clear();
  s_id = timeSetEvent(
      50, 0,
      [](UINT id, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {
        s_at.push_back(PalNowMs());
        if (s_at.size() == 3) {
          EXPECT_EQ(timeKillEvent(id), MMRESULT(TIMERR_NOERROR));
        }
      },
      0, TIME_PERIODIC);
  ASSERT_NE(s_id, 0u);
  for (int i = 0; i < 10; ++i) {
    PalAdvanceClock(50);
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  }
  EXPECT_EQ(s_at, (std::vector<uint64_t>{50, 100, 150}));
  EXPECT_EQ(PalNextTimerDueMs(), UINT64_MAX);
  PalUseRealClock();
}

}  // namespace
