// Retrieval order, coalesced paints and the screen composed from the windows.
#include <thread>

#include "pal/internal/winsys.h"
#include "wm_fixture.h"

namespace {

TEST_F(WmTest, MessagesComeSentPostedInputPaintTimer) {
  HWND w = Make("w", nullptr, {0, 0, 100, 100}, RGB(0, 0, 255));
  Pump();
  log.clear();
  SetTimer(w, 1, 10, nullptr);
  PalAdvanceClock(10);                     // the timer is due
  InvalidateRect(w, nullptr, FALSE);       // a paint is due
  Pen(PalInputKind::PenDown, 10, 10);      // input
  PostMessage(w, WM_USER + 1, 0, 0);       // posted
  std::thread sender([w] { SendMessage(w, WM_USER + 2, 0, 0); });
  while (pal::PendingSentCount(GetCurrentThreadId()) == 0) std::this_thread::yield();
  Pump();
  sender.join();
  KillTimer(w, 1);
  EXPECT_EQ(Trace(), (std::vector<std::string>{"w:user+2", "w:user+1", "w:down", "w:paint", "w:timer"}));
}

TEST_F(WmTest, InvalidationsCoalesceIntoOnePaintPerTurn) {
  HWND w = Make("w", nullptr, {0, 0, 100, 100}, RGB(0, 255, 0));
  HWND hidden = Make("hidden", w, {0, 0, 10, 10}, RGB(0, 0, 0), 0);
  Pump();
  paintRects.clear();
  struct Case {
    std::vector<RECT> invalidations;
    RECT painted;
  } cases[] = {
      {{{10, 10, 20, 20}, {30, 5, 40, 15}, {15, 30, 25, 35}}, {10, 5, 40, 35}},
      {{{90, 90, 200, 200}}, {90, 90, 100, 100}},  // clipped to the client area
      {{{-5, -5, 5, 5}, {0, 0, 0, 0}}, {0, 0, 5, 5}},
  };
  for (auto& c : cases) {
    paintRects.clear();
    for (auto& r : c.invalidations) InvalidateRect(w, &r, FALSE);
    InvalidateRect(hidden, nullptr, FALSE);  // hidden: nothing to paint
    Pump();
    ASSERT_EQ(paintRects.size(), 1u);
    EXPECT_EQ(paintRects[0].first, "w");
    RECT p = paintRects[0].second;
    EXPECT_EQ((std::vector<LONG>{p.left, p.top, p.right, p.bottom}),
              (std::vector<LONG>{c.painted.left, c.painted.top, c.painted.right, c.painted.bottom}));
  }
  // Shown again, the hidden window paints once.
  paintRects.clear();
  ShowWindow(hidden, SW_SHOW);
  Pump();
  ASSERT_EQ(paintRects.size(), 1u);
  EXPECT_EQ(paintRects[0].first, "hidden");
}

TEST_F(WmTest, AHandlerThatDrawsNothingStillValidatesThroughDefaultProcessing) {
  HWND w = Make("w", nullptr, {0, 0, 50, 50}, 0);
  int paints = 0;
  On("w", WM_PAINT, [&](HWND h, WPARAM wp, LPARAM lp, LRESULT* r) {
    ++paints;
    *r = DefWindowProc(h, WM_PAINT, wp, lp);
    return true;
  });
  InvalidateRect(w, nullptr, TRUE);
  Pump();
  EXPECT_EQ(paints, 1);
  RECT u;
  EXPECT_FALSE(GetUpdateRect(w, &u, FALSE));
}

TEST_F(WmTest, UpdateWindowPaintsAtOnceAndShowsTheScreen) {
  HWND w = Make("w", nullptr, {0, 0, 50, 50}, RGB(255, 0, 0));
  Pump();
  SetWindowLongPtr(w, GWLP_USERDATA, RGB(0, 0, 255));
  InvalidateRect(w, nullptr, FALSE);
  log.clear();
  UpdateWindow(w);  // no loop turn
  EXPECT_EQ(Trace({WM_PAINT}), (std::vector<std::string>{"w:paint"}));
  EXPECT_EQ(ScreenPixel(10, 10), 0x0000FFu);
  UpdateWindow(w);  // nothing left to paint
  EXPECT_EQ(Trace({WM_PAINT}).size(), 1u);
}

TEST_F(WmTest, TheScreenIsComposedInZOrderWithChildrenClippedToTheirParent) {
  HWND top = Make("top", nullptr, {0, 52, 480, 800}, RGB(10, 10, 10));
  Make("a", top, {0, 0, 100, 100}, RGB(255, 0, 0));
  HWND b = Make("b", top, {50, 50, 150, 150}, RGB(0, 255, 0));  // later: above a
  Make("c", b, {80, 80, 200, 200}, RGB(0, 0, 255));            // sticks out of b
  Pump();
  struct Case {
    int x, y;
    uint32_t rgb;
  } cases[] = {
      {10, 62, 0xFF0000}, {75, 127, 0x00FF00}, {140, 192, 0x0000FF}, {160, 212, 0x0A0A0A}, {10, 10, 0x000000},
  };
  for (auto& c : cases) EXPECT_EQ(ScreenPixel(c.x, c.y), c.rgb) << c.x << "," << c.y;
  // Moved and hidden windows show at once after the next loop turn.
  ShowWindow(b, SW_HIDE);
  Pump();
  EXPECT_EQ(ScreenPixel(75, 127), 0xFF0000u);
  EXPECT_EQ(ScreenPixel(140, 192), 0x0A0A0Au);
}

}  // namespace

namespace {

// Another thread only marks the window; the owner's waiting loop wakes and paints it.
TEST_F(WmTest, AnInvalidationFromAnotherThreadWakesTheOwnerWhichPaints) {
  HWND w = Make("w", nullptr, {0, 0, 100, 100}, RGB(1, 2, 3));
  Pump();
  log.clear();
  std::thread t([w] { InvalidateRect(w, nullptr, FALSE); });
  MSG m;
  ASSERT_GT(GetMessage(&m, nullptr, 0, 0), 0);  // blocks until the invalidation arrives
  EXPECT_EQ(m.hwnd, w);
  EXPECT_EQ(m.message, UINT(WM_PAINT));
  DispatchMessage(&m);
  t.join();
  Pump();
  EXPECT_EQ(Trace({WM_PAINT}), (std::vector<std::string>{"w:paint"}));
}

}  // namespace

namespace {

// Worth running under ThreadSanitizer: a worker draws into a child's surface, hides, shows, moves
// and invalidates it while the owner's loop paints and composes the screen.
TEST_F(WmTest, AnotherThreadMayDrawHideMoveAndInvalidateWhileTheOwnerPaints) {
  HWND top = Make("top", nullptr, {0, 0, 200, 200}, RGB(0, 0, 0));
  HWND child = Make("child", top, {10, 10, 60, 60}, RGB(0, 0, 255));
  Pump();
  std::thread worker([&] {
    for (int i = 0; i < 200; ++i) {
      HDC dc = GetDC(child);
      RECT rc{0, 0, 50, 50};
      HBRUSH b = CreateSolidBrush(RGB(0, 255, 0));
      FillRect(dc, &rc, b);
      DeleteObject(b);
      ReleaseDC(child, dc);
      InvalidateRect(child, nullptr, FALSE);
      ShowWindow(child, i % 2 ? SW_SHOW : SW_HIDE);
      SetWindowPos(child, nullptr, 10 + i % 7, 10, 50, 50, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ShowWindow(child, SW_SHOW);
    PostMessage(top, WM_USER + 1, 0, 0);
  });
  MSG m;
  while (GetMessage(&m, nullptr, 0, 0) > 0) {
    DispatchMessage(&m);
    if (m.message == WM_USER + 1) break;
  }
  worker.join();
  Pump();
  RECT rc{};
  GetWindowRect(child, &rc);
  EXPECT_TRUE(IsWindowVisible(child));
  EXPECT_EQ(rc.left, 10 + 199 % 7);
  EXPECT_EQ(ScreenPixel(rc.left + 5, 15), 0x0000FFu);  // painted by its owner last
}

}  // namespace
