// Pen and key routing: hit testing in z-order, capture, activation before the pen-down, the pen
// path and the long-press decision.
#include <climits>

#include "wm_fixture.h"

namespace {

struct Hit {
  std::string window;
  int x, y;  // client coordinates of the message
};

// Searches from the newest entry back, so it yields the latest message of that kind; a kind never
// logged gives "none" at 0,0.
Hit LastPen(const std::vector<Logged>& log, UINT msg) {
  for (auto it = log.rbegin(); it != log.rend(); ++it)
    if (it->msg == msg) return {it->window, GET_X_LPARAM(it->lParam), GET_Y_LPARAM(it->lParam)};
  return {"none", 0, 0};
}

TEST_F(WmTest, APenDownGoesToTheDeepestVisibleEnabledWindowInZOrder) {
  // top sits at screen y 52, so top's client point is the screen point less 52 in y. For example
  // 300,400 gives 300,348, and 90,142 gives 90,90, which in b (at 50,50) is 40,40.
  HWND top = Make("top", nullptr, {0, 52, 480, 800}, 0);
  HWND a = Make("a", top, {0, 0, 100, 100}, 0);
  HWND b = Make("b", top, {50, 50, 150, 150}, 0);  // created later: above a
  HWND inner = Make("inner", b, {10, 10, 30, 30}, 0);
  Pump();
  struct Case {
    const char* what;
    std::function<void()> setup;
    int x, y;  // screen
    Hit expected;
  } cases[] = {
      {"a alone", [] {}, 10, 62, {"a", 10, 10}},
      {"overlap: b is on top", [] {}, 90, 142, {"b", 40, 40}},
      {"the child of b", [] {}, 65, 115, {"inner", 5, 3}},
      {"outside the children", [] {}, 300, 400, {"top", 300, 348}},
      {"a raised above b", [&] { SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }, 90, 142, {"a", 90, 90}},
      {"a hidden", [&] { ShowWindow(a, SW_HIDE); }, 90, 142, {"b", 40, 40}},
      {"b disabled: its parent takes it", [&] { EnableWindow(b, FALSE); }, 90, 142, {"top", 90, 90}},
      {"b moved away", [&] { EnableWindow(b, TRUE); MoveWindow(b, 200, 200, 100, 100, TRUE); }, 90, 142, {"top", 90, 90}},
      {"b at its new place", [] {}, 205, 262, {"b", 5, 10}},
  };
  (void)inner;
  // Setups accumulate over the cases in order: a is raised, then hidden, then b is disabled,
  // re-enabled and moved. Each expected result depends on all the cases before it.
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.setup();
    Pump();
    log.clear();
    Pen(PalInputKind::PenDown, c.x, c.y);
    Pen(PalInputKind::PenUp, c.x, c.y);
    Pump();
    Hit h = LastPen(log, WM_LBUTTONDOWN);
    EXPECT_EQ(h.window, c.expected.window);
    EXPECT_EQ(h.x, c.expected.x);
    EXPECT_EQ(h.y, c.expected.y);
    // top covers the whole area tested, so some window is always found.
    EXPECT_EQ(WindowFromPoint(POINT{c.x, c.y}) != nullptr, true);
  }
}

TEST_F(WmTest, TheCaptureWindowGetsEveryPenMessageWithSignedClientCoordinates) {
  HWND top = Make("top", nullptr, {0, 52, 480, 800}, 0);
  HWND button = Make("button", top, {100, 100, 200, 150}, 0);
  Make("other", top, {300, 300, 400, 400}, 0);
  On("button", WM_LBUTTONDOWN, [](HWND h, WPARAM, LPARAM, LRESULT*) {
    SetCapture(h);
    return true;
  });
  On("button", WM_LBUTTONUP, [](HWND h, WPARAM, LPARAM, LRESULT*) {
    if (GetCapture() == h) ReleaseCapture();
    return true;
  });
  Pump();
  log.clear();
  // Screen 110,162 is client 110,110 of top, inside button, whose pen-down handler takes the
  // capture.
  Pen(PalInputKind::PenDown, 110, 162);
  Pump();
  EXPECT_EQ(GetCapture(), button);
  struct Case {
    PalInputKind kind;
    int x, y;
    Hit expected;
  } cases[] = {
      {PalInputKind::PenMove, 20, 60, {"button", -80, -92}},      // left of and above it
      {PalInputKind::PenMove, 350, 402, {"button", 250, 250}},   // over another window
      {PalInputKind::PenMove, -30, 900, {"button", -130, 748}},  // off the screen
      {PalInputKind::PenMove, INT32_MAX, INT32_MIN, {"button", 32767, -32768}},  // absurd: bounded
      {PalInputKind::PenUp, 5, 55, {"button", -95, -97}},
  };
  for (auto& c : cases) {
    Pen(c.kind, c.x, c.y);
    Pump();
    Hit h = LastPen(log, c.kind == PalInputKind::PenUp ? WM_LBUTTONUP : WM_MOUSEMOVE);
    EXPECT_EQ(h.window, c.expected.window);
    EXPECT_EQ(h.x, c.expected.x);
    EXPECT_EQ(h.y, c.expected.y);
  }
  // The button's pen-up handler released the capture.
  EXPECT_EQ(GetCapture(), nullptr);
  // Released: the next pen-down goes by position again.
  Pen(PalInputKind::PenDown, 350, 402);
  Pen(PalInputKind::PenUp, 350, 402);
  Pump();
  EXPECT_EQ(LastPen(log, WM_LBUTTONDOWN).window, "other");
}

TEST_F(WmTest, MovesAreDeliveredOnlyWhileThePenIsDownAndQueuedMovesMerge) {
  Make("w", nullptr, {0, 0, 480, 800}, 0);
  Pump();
  log.clear();
  // The pen is up, so this move is dropped. The three queued moves below merge into one message
  // that carries the newest position, x 13.
  Pen(PalInputKind::PenMove, 5, 5);  // pen up: no message
  Pen(PalInputKind::PenDown, 10, 10);
  Pen(PalInputKind::PenMove, 11, 11);
  Pen(PalInputKind::PenMove, 12, 12);
  Pen(PalInputKind::PenMove, 13, 13);
  Pen(PalInputKind::PenUp, 13, 13);
  Pump();
  EXPECT_EQ(Trace({WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP}),
            (std::vector<std::string>{"w:down", "w:move", "w:up"}));
  EXPECT_EQ(LastPen(log, WM_MOUSEMOVE).x, 13);
}

// Each point is in screen coordinates times four: 11,61 becomes 44,244, 12,63 becomes 48,252, and
// 20,70 becomes 80.
TEST_F(WmTest, GetMouseMovePointsGivesScreenPointsTimesFourKeepingTheNewest) {
  HWND w = Make("w", nullptr, {0, 52, 480, 800}, 0);
  std::vector<std::vector<POINT>> fetched;
  UINT capacity = 100;
  On("w", WM_MOUSEMOVE, [&](HWND, WPARAM, LPARAM, LRESULT*) {
    POINT pts[100];
    UINT n = 0;
    fetched.push_back({});
    if (GetMouseMovePoints(pts, capacity, &n)) fetched.back().assign(pts, pts + n);
    return true;
  });
  Pump();
  Pen(PalInputKind::PenDown, 10, 60);
  Pen(PalInputKind::PenMove, 11, 61);
  Pen(PalInputKind::PenMove, 12, 63);
  Pump();
  Pen(PalInputKind::PenMove, 20, 70);
  Pump();
  ASSERT_EQ(fetched.size(), 2u);
  ASSERT_EQ(fetched[0].size(), 2u);  // both queued moves, though merged into one message
  EXPECT_EQ(fetched[0][0].x, 44);
  EXPECT_EQ(fetched[0][0].y, 244);
  EXPECT_EQ(fetched[0][1].x, 48);
  EXPECT_EQ(fetched[0][1].y, 252);
  ASSERT_EQ(fetched[1].size(), 1u);
  EXPECT_EQ(fetched[1][0].x, 80);
  // More points than room: the newest are kept, so the last one is where the pen is.
  capacity = 3;
  // Five moves, 21 to 25, with room for 3: the newest three, 23, 24 and 25, are kept.
  for (int i = 1; i <= 5; ++i) Pen(PalInputKind::PenMove, 20 + i, 70);
  Pump();
  ASSERT_EQ(fetched.back().size(), 3u);
  EXPECT_EQ(fetched.back()[0].x, 23 * 4);
  EXPECT_EQ(fetched.back()[2].x, 25 * 4);
  // Nothing left, and a new pen-down starts a new path.
  POINT p[4];
  // Preset to 99 to show that a call with nothing to give sets the count to 0.
  UINT n = 99;
  EXPECT_FALSE(GetMouseMovePoints(p, 4, &n));
  EXPECT_EQ(n, 0u);
  Pen(PalInputKind::PenUp, 25, 70);
  // A pen-down starts an empty path, so even right after it there are no points.
  Pen(PalInputKind::PenDown, 1, 60);
  Pump();
  EXPECT_FALSE(GetMouseMovePoints(p, 4, &n));
  (void)w;
}

// Against the pen-down at 100,160, an offset of 7,6 or 8,8 is tolerated, while 9 in either axis is
// not. A pen held still takes 800 virtual ms to decide; a queued event that decides against it
// takes none.
TEST_F(WmTest, LongPressIsDecidedByHoldTimeAndTolerance) {
  struct Case {
    const char* what;
    std::vector<PalInputEvent> after;  // pen events already queued behind the pen-down
    BOOL expected;
    uint64_t elapsed;  // virtual time the decision took
  } cases[] = {
      {"held still", {}, TRUE, 800},
      {"small wobble", {{PalInputKind::PenMove, 107, 166, 0}, {PalInputKind::PenMove, 92, 152, 0}}, TRUE, 800},
      {"released early", {{PalInputKind::PenUp, 100, 160, 0}}, FALSE, 0},
      {"moved away", {{PalInputKind::PenMove, 109, 160, 0}}, FALSE, 0},
      {"moved away vertically", {{PalInputKind::PenMove, 100, 151, 0}}, FALSE, 0},
  };
  Make("list", nullptr, {0, 52, 480, 800}, 0);
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    // -1 is neither TRUE nor FALSE, so it shows when the handler never ran.
    BOOL decided = -1;
    uint64_t took = 0;
    // Registered again on every turn so that it captures that turn's decided and took.
    On("list", WM_LBUTTONDOWN, [&](HWND h, WPARAM, LPARAM lp, LRESULT*) {
      uint64_t t0 = PalNowMs();
      decided = PalRecognizeTapHold(h, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      took = PalNowMs() - t0;
      return true;
    });
    Pump();
    log.clear();
    Pen(PalInputKind::PenDown, 100, 160);
    for (auto& e : c.after) display->Inject(e);
    Pump();
    EXPECT_EQ(decided, c.expected);
    EXPECT_EQ(took, c.elapsed);
    // What the decision looked at is still delivered afterwards.
    size_t later = 0;
    // Moves and pen-ups that reach the window after the decision. The wobble case's two queued
    // moves merge into a single message.
    for (auto& e : log) later += (e.msg == WM_MOUSEMOVE || e.msg == WM_LBUTTONUP);
    EXPECT_EQ(later, c.after.empty() ? 0u : (c.after[0].kind == PalInputKind::PenUp ? 1u : 1u));
    // Lifted so that the next case starts with the pen up.
    Pen(PalInputKind::PenUp, 100, 160);
    Pump();
  }
}

TEST_F(WmTest, KeysGoToTheFocusWindowElseTheActiveOne) {
  HWND dlg = Make("dlg", nullptr, {0, 0, 200, 200}, 0);
  HWND edit = Make("edit", dlg, {0, 0, 50, 50}, 0);
  Pump();
  log.clear();
  const uint32_t keys[] = {VK_RETURN, VK_ESCAPE, VK_F4};
  for (uint32_t vk : keys) {
    Key(PalInputKind::KeyDown, vk);
    Key(PalInputKind::KeyUp, vk);
  }
  Pump();
  SetFocus(edit);
  Key(PalInputKind::KeyUp, VK_F4);
  Pump();
  std::vector<std::pair<std::string, WPARAM>> got;
  for (auto& e : log)
    if (e.msg == WM_KEYDOWN || e.msg == WM_KEYUP) got.push_back({e.window, e.wParam});
  // Activation gave the dialog the focus; the last key goes to the window focused since.
  std::vector<std::pair<std::string, WPARAM>> want = {{"dlg", 13}, {"dlg", 13}, {"dlg", 27},
                                                     {"dlg", 27}, {"dlg", 115}, {"dlg", 115}, {"edit", 115}};
  EXPECT_EQ(got, want);
  // A dialog that skips the default activation (and so never takes the focus) still gets the keys
  // while it is active; its disabled owner gets none.
  On("msgdlg", WM_ACTIVATE, [](HWND, WPARAM, LPARAM, LRESULT*) { return true; });
  // dlg is disabled before its owned pop-up appears, so the key must go to msgdlg and not to dlg.
  EnableWindow(dlg, FALSE);
  Make("msgdlg", dlg, {14, 180, 466, 498}, 0, WS_POPUP | WS_VISIBLE);
  Pump();
  log.clear();
  Key(PalInputKind::KeyUp, VK_F4);
  Pump();
  EXPECT_EQ(Trace({WM_KEYUP}), (std::vector<std::string>{"msgdlg:keyup"}));
}

}  // namespace

namespace {

TEST_F(WmTest, ClosingTheDisplayMinimisesTheApplicationsRootWindow) {
  HWND main = Make("main", nullptr, {0, 0, 480, 800}, 0);
  CreateWindowEx(0, u"WmTestWindow", u"dlg", WS_POPUP | WS_VISIBLE, 10, 10, 100, 100, main, nullptr, nullptr,
                 nullptr);
  Pump();
  log.clear();
  PalInputEvent quit;
  quit.kind = PalInputKind::Quit;
  // Only main, the window with no owner, gets a WM_SIZE; the owned dlg gets none.
  display->Inject(quit);
  Pump();
  ASSERT_EQ(Trace({WM_SIZE}), (std::vector<std::string>{"main:size"}));
  EXPECT_EQ(log.back().wParam, WPARAM(SIZE_MINIMIZED));
}

}  // namespace
