// The test harness driving a small window tree, and the modal loop of CDialog under it.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "pal/afxwin.h"
#include "pal/testkit.h"
#include "pal/trace.h"
#include "pal/wstr.h"
#include "test_env.h"
#include "ui_fixture.h"

namespace {

using Log = std::vector<std::string>;

std::string At(const char* what, uint32_t t) { return std::string(what) + " @" + std::to_string(t); }

// A navy screen area at the program's place (screen y 52) with a red child and a green child
// overlapping it; the green one was created last and lies on top.
class TreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(h_.Start([this] {
      ASSERT_TRUE(main_.Make(nullptr, u"TestMain", CRect(0, 52, 480, 800)));
      ASSERT_TRUE(red_.Make(&main_, u"Red", CRect(20, 13, 92, 85), 1));
      ASSERT_TRUE(green_.Make(&main_, u"Green", CRect(60, 40, 160, 120), 2));
    }));
    t0_ = GetTickCount();
  }

  // The windows' objects outlive the harness, which destroys their windows on its own thread.
  CPanel main_{RGB(6, 25, 45), u"ZorvTesra"};
  CPanel red_{RGB(255, 0, 0)};
  CPanel green_{RGB(0, 255, 0)};
  PalHarness h_;
  uint32_t t0_ = 0;
};

TEST_F(TreeTest, ScreenShowsTheTreeInZOrder) {
  struct {
    int x, y;
    uint32_t rgb;
    const char* where;
  } probes[] = {
      {0, 52, PalRgb(6, 25, 45), "main window's first row"},
      {479, 799, PalRgb(6, 25, 45), "last pixel of the screen"},
      {20, 65, PalRgb(255, 0, 0), "red child's first pixel"},
      {91, 136, PalRgb(0, 255, 0), "overlap: green lies on top"},
      {59, 91, PalRgb(255, 0, 0), "left of the green child"},
      {92, 65, PalRgb(6, 25, 45), "right and bottom edges are outside"},
      {159, 171, PalRgb(0, 255, 0), "green child's last pixel"},
  };
  for (auto& p : probes) EXPECT_EQ(h_.Pixel(p.x, p.y), p.rgb) << p.where;

  std::string report;
  std::string ref = SourcePath("tests/ui/afx/references/small_tree.png");
  EXPECT_TRUE(h_.MatchesReference(ref, 2, 0, &report)) << report;
}

TEST_F(TreeTest, DumpListsClassNameRectangleStateAndZOrder) {
  h_.OnUi([this] { red_.ShowWindow(SW_HIDE); });
  std::string dump = h_.DumpWindows();
  LPCTSTR cls = nullptr;
  h_.OnUi([&] { cls = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW); });
  std::string c = WStrToUtf8(cls);
  EXPECT_EQ(dump, "\"" + c + "\" \"TestMain\" (0,52)-(480,800) visible enabled z0\n" +
                      "  \"" + c + "\" \"Green\" (60,92)-(160,172) visible enabled z0\n" +
                      "  \"" + c + "\" \"Red\" (20,65)-(92,137) hidden enabled z1\n");
  EXPECT_EQ(h_.Find(u"Green"), green_.m_hWnd);
  EXPECT_EQ(h_.Find(u"Nobody"), nullptr);
  EXPECT_EQ(h_.Pixel(20, 65), PalRgb(6, 25, 45)) << "a hidden child shows what lies below";
}

TEST_F(TreeTest, TapDragAndLongPressArriveWithClientPointsAndTimes) {
  h_.Tap(30, 70);  // red child at client (10, 5)
  EXPECT_EQ(red_.log, (Log{At("down 10 5", t0_), At("up 10 5", t0_ + 50)}));

  red_.log.clear();
  red_.CaptureOnDown(true);
  uint32_t t1 = GetTickCount();
  // Drag out of the red child to the left and above: with the capture it keeps receiving the
  // pen, with negative client coordinates.
  h_.Drag({{30, 70}, {25, 60}, {5, 40}}, 200);
  EXPECT_EQ(red_.log, (Log{At("down 10 5", t1), At("move 5 -5", t1 + 100), At("move -15 -25", t1 + 200),
                           At("up -15 -25", t1 + 200)}));
  EXPECT_TRUE(main_.log.empty());

  green_.log.clear();
  uint32_t t2 = GetTickCount();
  h_.LongPress(100, 100, 1000);
  EXPECT_EQ(green_.log, (Log{At("down 40 8", t2), At("up 40 8", t2 + 1000)}));
}

// A window that asks for the long-press decision inside its pen-down, as the lists do.
class CHoldPad : public CWnd {
 public:
  std::vector<std::string> log;
  uint32_t decidedAt = 0;

 protected:
  void OnLButtonDown(UINT, CPoint p) {
    BOOL held = PalRecognizeTapHold(m_hWnd, p);
    decidedAt = GetTickCount();
    log.push_back(held ? "held" : "not held");
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CHoldPad, CWnd)
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

TEST_F(TreeTest, LongPressDecisionWaitsForThePersonAtTheScreen) {
  // The decision waits inside the pen-down handler; the harness gets its turn meanwhile and
  // decides what the pen does next.
  CHoldPad pad;
  h_.OnUi([&] {
    pad.Create(AfxRegisterWndClass(0), u"Pad", WS_CHILD | WS_VISIBLE, CRect(200, 300, 400, 500), &main_, 9);
  });
  struct Row {
    const char* what;
    std::function<void(PalHarness&)> act;
    const char* expected;
  } rows[] = {
      {"held for a second", [](PalHarness& h) { h.LongPress(300, 452, 1000); }, "held"},
      {"lifted after 300 ms", [](PalHarness& h) { h.Tap(300, 452, 300); }, "not held"},
      {"dragged away", [](PalHarness& h) { h.Drag({{300, 452}, {300, 470}}, 200); }, "not held"},
      {"a small wobble", [](PalHarness& h) { h.Drag({{300, 452}, {305, 455}, {301, 452}, {301, 452}}, 1200); },
       "held"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    pad.log.clear();
    row.act(h_);
    EXPECT_EQ(pad.log, (Log{row.expected}));
  }
  h_.OnUi([&] { pad.DestroyWindow(); });
}

TEST_F(TreeTest, LongPressDecisionEndsWhileATimerFallsDueAndTheTimerGoesOn) {
  // No timer is delivered while the decision waits: the clock must move to the decision itself,
  // not stop at a timer that cannot fire until it is over.
  CHoldPad pad;
  h_.OnUi([&] {
    pad.Create(AfxRegisterWndClass(0), u"Pad", WS_CHILD | WS_VISIBLE, CRect(200, 300, 400, 500), &main_, 9);
    main_.SetTimer(1, 30);
  });
  auto timers = [](uint32_t first, uint32_t last) {
    Log out;
    for (uint32_t t = first; t <= last; t += 30) out.push_back(At("timer 1", t));
    return out;
  };

  const uint32_t t1 = GetTickCount();
  h_.Tap(300, 452);
  EXPECT_EQ(pad.log, (Log{"not held"}));
  EXPECT_EQ(pad.decidedAt, t1 + 50);
  h_.Advance(60);
  EXPECT_EQ(main_.log, timers(t1 + 50, t1 + 110)) << "late once, then every 30 ms again";

  main_.log.clear();
  pad.log.clear();
  const uint32_t t2 = GetTickCount();
  h_.LongPress(300, 452, 1000);
  EXPECT_EQ(pad.log, (Log{"held"}));
  EXPECT_EQ(pad.decidedAt, t2 + 800);
  EXPECT_EQ(main_.log, timers(t2 + 800, t2 + 980));
  h_.OnUi([&] {
    main_.KillTimer(1);
    pad.DestroyWindow();
  });
}

TEST_F(TreeTest, AdvanceFiresEachTimerAtItsOwnTime) {
  h_.OnUi([this] {
    main_.SetTimer(1, 300);
    main_.SetTimer(2, 500);
  });
  h_.Advance(1000);
  EXPECT_EQ(main_.log, (Log{At("timer 1", t0_ + 300), At("timer 2", t0_ + 500), At("timer 1", t0_ + 600),
                            At("timer 1", t0_ + 900), At("timer 2", t0_ + 1000)}));
  EXPECT_EQ(h_.Now() - t0_, 1000u);
}

// How often the calling thread has slept and been woken.
long ThreadWakeUps() {
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  return u.ru_nvcsw;
}

TEST_F(TreeTest, ATurnWakesTheTestOnceHoweverManyIdleMomentsItTakes) {
  // A timer every 10 ms: a second of it is a hundred idle moments of the UI thread, which moves
  // the clock on by itself; the test sleeps once, until the second is over.
  h_.OnUi([this] { main_.SetTimer(1, 10); });
  const long before = ThreadWakeUps();
  h_.Advance(1000);
  const long wakeUps = ThreadWakeUps() - before;
  h_.OnUi([this] { main_.KillTimer(1); });
  EXPECT_EQ(main_.log.size(), 100u);
  EXPECT_EQ(main_.log.back(), At("timer 1", t0_ + 1000));
  EXPECT_LE(wakeUps, 2) << "the test was woken on the UI thread's idle moments";
}

// The UI thread's end of a socket pair, watched by its loop as the program watches a server
// connection: every byte that comes in is kept.
struct Watched {
  int fds[2] = {-1, -1};
  UINT watch = 0;
  std::string received;
  static void OnReady(int fd, short, void* ctx) {
    char buf[64];
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) static_cast<Watched*>(ctx)->received.append(buf, static_cast<size_t>(n));
  }
};

TEST_F(TreeTest, RunUntilWaitsForWhatADescriptorBringsWithoutMovingTheClock) {
  Watched w;
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, w.fds), 0);
  h_.OnUi([&] { w.watch = PalWatchFd(w.fds[0], POLLIN, &Watched::OnReady, &w); });
  // The peer answers a request once it has read it, in its own time, as a server does.
  std::thread peer([&] {
    char c = 0;
    if (read(w.fds[1], &c, 1) == 1) {
      const std::string answer = std::string("answer to ") + c;
      (void)!write(w.fds[1], answer.data(), answer.size());
    }
  });
  const uint64_t start = h_.Now();
  const long before = ThreadWakeUps();
  h_.OnUi([&] { (void)!write(w.fds[0], "q", 1); });
  EXPECT_TRUE(h_.RunUntil([&] { return w.received == "answer to q"; })) << w.received;
  EXPECT_LE(ThreadWakeUps() - before, 3) << "one wake-up for the call, one for the wait";
  peer.join();
  EXPECT_EQ(h_.Now(), start);

  // A state nothing brings about: false once the real-time limit has passed, the clock still.
  EXPECT_FALSE(h_.RunUntil([] { return false; }, std::chrono::milliseconds(1)));
  EXPECT_EQ(h_.Now(), start);
  h_.OnUi([&] { PalUnwatchFd(w.watch); });
  close(w.fds[0]);
  close(w.fds[1]);
}

TEST_F(TreeTest, TapRunsUntilTheStateItWasGiven) {
  // The state is looked at once the up has been handled: the tap's own log is complete then.
  EXPECT_TRUE(h_.Tap(30, 70, 0, [&] { return red_.log.size() == 2; }));
  EXPECT_EQ(red_.log, (Log{At("down 10 5", t0_), At("up 10 5", t0_ + 50)}));
  EXPECT_FALSE(h_.Tap(30, 70, 0, [] { return false; }, std::chrono::milliseconds(1)));
  EXPECT_EQ(red_.log.size(), 4u);
}

TEST_F(TreeTest, MultimediaEventsBelowTheWindowTimerMinimumKeepTheirPeriod) {
  // Window timers stop at 10 ms; the flowing text steps every 7 ms as a multimedia event.
  static std::vector<uint32_t> s_at;
  s_at.clear();
  h_.OnUi([] {
    timeSetEvent(7, 0,
                 [](UINT id, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {
                   s_at.push_back(GetTickCount());
                   if (s_at.size() == 5) timeKillEvent(id);  // stops inside its own call-back
                 },
                 0, TIME_PERIODIC);
  });
  h_.Advance(100);
  EXPECT_EQ(s_at, (std::vector<uint32_t>{t0_ + 7, t0_ + 14, t0_ + 21, t0_ + 28, t0_ + 35}));
}

TEST_F(TreeTest, TraceLinesAreCaptured) {
  h_.OnUi([] { DebugTrace(u"[Test] Hello() %d \r\n", 5); });
  EXPECT_TRUE(h_.TraceContains(u"[Test] Hello() 5 \r\n"));
  h_.ClearTrace();
  EXPECT_TRUE(h_.TraceLines().empty());
}

TEST(HarnessDisplay, OtherDisplayShapesAndAModeChangeWhileRunning) {
  CPanel wide{RGB(0, 0, 255)};
  PalHarnessOptions o;
  o.width = 800;
  o.height = 480;
  PalHarness h(o);
  int cx = 0;
  ASSERT_TRUE(h.Start([&] {
    cx = GetSystemMetrics(SM_CXSCREEN);
    wide.Make(nullptr, u"Wide", CRect(0, 0, 800, 480));
  }));
  EXPECT_EQ(cx, 800);
  EXPECT_EQ(h.Pixel(799, 479), PalRgb(0, 0, 255));

  // Turning the display to portrait gives a screen of another size; reading it stays in bounds.
  h.OnUi([] {
    DEVMODE mode{};
    mode.dmSize = sizeof mode;
    mode.dmFields = DM_DISPLAYORIENTATION;
    mode.dmDisplayOrientation = DMDO_DEFAULT;
    ChangeDisplaySettingsEx(nullptr, &mode, nullptr, 0, nullptr);
  });
  h.OnUi([&] { wide.Invalidate(); });
  EXPECT_EQ(h.ScreenWidth(), 480);
  EXPECT_EQ(h.ScreenHeight(), 800);
  EXPECT_EQ(h.Pixel(479, 479), PalRgb(0, 0, 255));
  EXPECT_EQ(h.Pixel(799, 479), 0u) << "outside the screen";
}

// ---- modal dialogs -----------------------------------------------------------------------------

class ModalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(h_.Start([this] { ASSERT_TRUE(main_.Make(nullptr, u"TestMain", CRect(0, 52, 480, 800))); }));
  }

  // Starts a modal run on the UI thread; the harness comes back as soon as its loop is idle.
  void RunModal(CTestDialog* dlg) {
    h_.OnUi([this, dlg] {
      result_ = dlg->DoModal();
      done_ = true;
    });
  }

  CPanel main_{RGB(6, 25, 45)};
  PalHarness h_;
  INT_PTR result_ = -99;
  bool done_ = false;
};

TEST_F(ModalTest, EndsTheWayItWasAskedToAndReturnsTheCode) {
  using Act = std::function<void(PalHarness&, CTestDialog&)>;
  struct Row {
    const char* how;
    UINT autoCloseMs;
    Act act;
    INT_PTR expected;
  } rows[] = {
      {"EndDialog from a posted message", 0,
       [](PalHarness& h, CTestDialog& d) { h.OnUi([&] { d.PostMessage(WM_TEST_END, 7); }); }, 7},
      {"its own 2-second timer", 2000, [](PalHarness& h, CTestDialog&) { h.Advance(1); }, 2},
      {"Escape: the dialog key handling cancels", 0, [](PalHarness& h, CTestDialog&) { h.Key(VK_ESCAPE); },
       IDCANCEL},
      {"Enter: the dialog key handling confirms", 0, [](PalHarness& h, CTestDialog&) { h.Key(VK_RETURN); }, IDOK},
      {"its window destroyed", 0, [](PalHarness& h, CTestDialog& d) { h.OnUi([&] { d.DestroyWindow(); }); }, -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.how);
    CTestDialog dlg;
    dlg.autoCloseMs = row.autoCloseMs;
    done_ = false;
    RunModal(&dlg);
    ASSERT_FALSE(done_) << "the modal loop runs";
    EXPECT_EQ(dlg.log, (Log{"init"}));
    if (dlg.autoCloseMs) {
      h_.Advance(1999);
      EXPECT_FALSE(done_);
    }
    row.act(h_, dlg);
    EXPECT_TRUE(done_);
    EXPECT_EQ(result_, row.expected);
    EXPECT_EQ(dlg.m_hWnd, nullptr) << "the dialog window is gone after the run";
  }
}

TEST_F(ModalTest, OtherWindowsKeepGettingPostedMessagesTimersAndPaintsMeanwhile) {
  CTestDialog dlg(&main_);
  uint32_t t0 = GetTickCount();
  h_.OnUi([this] {
    main_.SetTimer(5, 100);
    main_.PostMessage(WM_TEST_RECORD, 1);
  });
  main_.log.clear();
  h_.OnUi([this] { main_.PostMessage(WM_TEST_RECORD, 2); });
  RunModal(&dlg);
  h_.OnUi([this] { main_.PostMessage(WM_TEST_RECORD, 3); });
  h_.Advance(250);
  EXPECT_FALSE(done_);
  EXPECT_EQ(main_.log, (Log{"posted 2", "posted 3", At("timer 5", t0 + 100), At("timer 5", t0 + 200)}));
  EXPECT_EQ(h_.Pixel(14, 180), PalRgb(250, 221, 191)) << "the dialog was painted";

  bool ownerEnabled = true;
  h_.OnUi([&] {
    main_.KillTimer(5);
    ownerEnabled = main_.IsWindowEnabled();
  });
  EXPECT_FALSE(ownerEnabled) << "the owner is disabled while the dialog runs";
  h_.Tap(300, 100);
  EXPECT_EQ(main_.log.size(), 4u) << "taps outside the modal dialog reach nothing";

  h_.Key(VK_ESCAPE);
  EXPECT_TRUE(done_);
  EXPECT_EQ(result_, IDCANCEL);
  h_.OnUi([&] { ownerEnabled = main_.IsWindowEnabled(); });
  EXPECT_TRUE(ownerEnabled);
}

TEST_F(ModalTest, QuitEndsTheLoopAndIsLeftForTheLoopOutside) {
  CTestDialog dlg;
  bool quitLeft = false;
  WPARAM code = 0;
  h_.OnUi([&] {
    result_ = dlg.DoModal();
    MSG m;
    quitLeft = PeekMessage(&m, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) && m.message == WM_QUIT;
    code = m.wParam;
    done_ = true;
  });
  h_.OnUi([] { PostQuitMessage(5); });
  EXPECT_TRUE(done_);
  EXPECT_EQ(result_, -1);
  EXPECT_TRUE(quitLeft);
  EXPECT_EQ(code, 5u);
}

TEST_F(ModalTest, NestedDialogsEndInnermostFirst) {
  CTestDialog outer;
  CTestDialog inner(&outer);
  INT_PTR innerResult = -99;
  bool innerDone = false;
  RunModal(&outer);
  h_.OnUi([&] {
    innerResult = inner.DoModal();
    innerDone = true;
  });
  EXPECT_FALSE(innerDone);
  h_.OnUi([&] { outer.PostMessage(WM_TEST_END, 4); });
  EXPECT_FALSE(done_) << "the outer loop cannot end before the inner one returns";
  h_.OnUi([&] { inner.PostMessage(WM_TEST_END, 3); });
  EXPECT_TRUE(innerDone);
  EXPECT_EQ(innerResult, 3);
  EXPECT_TRUE(done_);
  EXPECT_EQ(result_, 4);
}

TEST_F(ModalTest, EscapeMeantForAChildReachesTheDialogThroughPreTranslate) {
  CTestDialog dlg;
  CPanel child{RGB(1, 2, 3)};
  RunModal(&dlg);
  h_.OnUi([&] {
    child.Make(&dlg, u"Child", CRect(0, 0, 50, 50), 3);
    child.SetFocus();
  });
  h_.Key(VK_ESCAPE);
  EXPECT_TRUE(done_);
  EXPECT_EQ(result_, IDCANCEL);
  EXPECT_EQ(dlg.log, (Log{"init", "cancel"}));
  EXPECT_TRUE(child.log.empty()) << "the key was consumed by the dialog";
}

TEST_F(ModalTest, ModelessDialogHidesOnEndAndStays) {
  CTestDialog dlg;
  bool created = false, visible = true;
  h_.OnUi([&] { created = dlg.Create(900u, &main_); });
  ASSERT_TRUE(created);
  h_.OnUi([&] { dlg.EndDialog(1); visible = dlg.IsWindowVisible(); });
  EXPECT_FALSE(visible);
  EXPECT_NE(dlg.m_hWnd, nullptr);
  h_.OnUi([&] { dlg.DestroyWindow(); });
}

}  // namespace
