// The long-press operation on the headless display under the virtual clock.
#include <gtest/gtest.h>

#include <memory>

#include "pal/backend.h"
#include "pal/clock.h"
#include "pal/shellops.h"
#include "pal/testkit.h"
#include "pal/wm.h"

namespace {

class TapHold : public ::testing::Test {
 protected:
  void SetUp() override {
    // The headless display is 480 by 800; if the session did not start, the failed assertion ends
    // SetUp before any window is made.
    session_ = std::make_unique<PalHeadlessSession>(480, 800, 1000);
    ASSERT_TRUE(session_->ok());
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = u"TapHoldTest";
    RegisterClass(&wc);
    // A borderless pop-up at 40,100, so its client coordinates are screen coordinates less that
    // origin: the pen-down at screen 60,130 is client 20,30, the point every Ask below passes.
    wnd_ = CreateWindowEx(0, u"TapHoldTest", u"pad", WS_POPUP | WS_VISIBLE, 40, 100, 200, 200,
                          nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(wnd_, nullptr);
  }
  void TearDown() override {
    DestroyWindow(wnd_);
    MSG m;
    // Drains whatever the destroyed window left queued before the session goes away, so the next
    // test starts with an empty queue.
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
    session_.reset();
  }
  void Pen(PalInputKind kind, int x, int y) { session_->Inject(kind, x, y); }
  // Takes the pen-down from the queue, as a window's pen-down handler would have.
  void DeliverPenDown() {
    MSG m;
    // Messages queued ahead of the pen-down are dispatched too. It stops right after the pen-down
    // so that any pen events injected later stay queued for the recognizer to look at.
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      DispatchMessage(&m);
      if (m.message == WM_LBUTTONDOWN) return;
    }
    FAIL() << "no pen-down arrived";
  }
  DWORD Ask(int x, int y, DWORD size = sizeof(SHELL_TAPHOLD_INFO)) {
    SHELL_TAPHOLD_INFO info{size, wnd_, {x, y}, SHELL_TAPHOLD_RETURN | SHELL_TAPHOLD_QUIET};
    return Shell_RecognizeTapHold(&info);
  }

  std::unique_ptr<PalHeadlessSession> session_;
  HWND wnd_ = nullptr;
};

TEST_F(TapHold, StillPenIsALongPress) {
  Pen(PalInputKind::PenDown, 60, 130);
  DeliverPenDown();
  uint64_t before = PalNowMs();
  EXPECT_NE(Ask(20, 30), 0u);
  // On the virtual clock a positive answer comes only once at least kPalTapHoldMs has passed.
  EXPECT_GE(PalNowMs() - before, uint64_t(kPalTapHoldMs));
}

TEST_F(TapHold, PenLiftedOrMovedFirstIsNot) {
  Pen(PalInputKind::PenDown, 60, 130);
  DeliverPenDown();
  // The pen-up is already queued when the question is asked, so the answer is 0. The move to 80
  // below likewise means no long press.
  Pen(PalInputKind::PenUp, 60, 130);
  EXPECT_EQ(Ask(20, 30), 0u);

  Pen(PalInputKind::PenDown, 60, 130);
  DeliverPenDown();
  Pen(PalInputKind::PenMove, 80, 130);
  EXPECT_EQ(Ask(20, 30), 0u);
}

TEST_F(TapHold, RecordIsKnownByEitherSize) {
  struct {
    DWORD size;
    DWORD expected;
  } rows[] = {
      {sizeof(SHELL_TAPHOLD_INFO), 1},
      {SHELL_TAPHOLD_INFO_SIZE32, 1},
      {0, 0},
      {SHELL_TAPHOLD_INFO_SIZE32 - 1, 0},
      {sizeof(SHELL_TAPHOLD_INFO) + 4, 0},
      {0xFFFFFFFFu, 0},
  };
  // Only the full record size and SHELL_TAPHOLD_INFO_SIZE32 are accepted; zero, one byte short of
  // the smaller size, four bytes over the larger, and the largest DWORD all give 0.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.size);
    Pen(PalInputKind::PenDown, 60, 130);
    DeliverPenDown();
    EXPECT_EQ(Ask(20, 30, row.size), row.expected);
    // The pen is lifted and the queue drained, so every row starts with the pen up.
    Pen(PalInputKind::PenUp, 60, 130);
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  }
  EXPECT_EQ(Shell_RecognizeTapHold(nullptr), 0u);
}

}  // namespace
