// The pieces every control stands on: the back buffer and the loop timer.
#include <vector>

#include "CBackBuffer.h"
#include "CLoopTimer.h"
#include "DrawHelpers.h"
#include "ui_test.h"

namespace {

class KitTest : public UiTest {
 protected:
  void SetUp() override {
    StartUi([this] { ASSERT_TRUE(window_.Make(CRect(0, 52, 480, 800))); });
  }
  CNotifyLog window_;
};

// Sizes can come from server data: the empty and the enormous are refused and then nothing draws.
TEST_F(KitTest, BackBufferSizes) {
  struct Row {
    int width, height;
    bool made;
  } rows[] = {
      {480, 748, true}, {1, 1, true}, {0, 10, false}, {10, -1, false},
      {480, 16384, true}, {480, 16385, false}, {1 << 30, 1 << 30, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.width << " x " << row.height);
    h().OnUi([&] {
      CBackBuffer back;
      EXPECT_EQ(back.Create(window_.m_hWnd, row.width, row.height) != FALSE, row.made);
      EXPECT_EQ(back.IsReady() != FALSE, row.made);
      EXPECT_EQ(back.GetDC() != nullptr, row.made);
      back.PaintTo(nullptr);  // no DC to copy to: nothing happens
    });
  }
}

TEST_F(KitTest, BackBufferPaintsItsPartAtTheWindowsOrigin) {
  h().OnUi([&] {
    CBackBuffer back;
    ASSERT_TRUE(back.Create(window_.m_hWnd, 100, 200));
    RECT lower{0, 100, 100, 200};
    FillSolid(back.GetDC(), lower, RGB(255, 0, 0));
    HDC dc = ::GetDC(window_.m_hWnd);
    back.PaintTo(dc, 0, 50, 100, 100);  // the black half above the red one
    ::ReleaseDC(window_.m_hWnd, dc);
    EXPECT_EQ(back.Width(), 100);
  });
  h().RunUntilIdle();
  EXPECT_EQ(h().Pixel(10, 52 + 10), PalRgb(0, 0, 0));
  EXPECT_EQ(h().Pixel(10, 52 + 60), PalRgb(255, 0, 0));
}

// Steps come at the period asked, also below the window timers' 10 ms, and a stop inside a step
// is the last one.
TEST_F(KitTest, LoopTimerStepsAtItsPeriodUntilStopped) {
  std::vector<uint64_t> at;
  CLoopTimer timer;
  const uint64_t t0 = h().Now();
  h().OnUi([&] {
    timer.Start(7, [&] {
      at.push_back(h().Now() - t0);
      if (at.size() == 4) timer.Stop();
    });
  });
  h().Advance(100);
  EXPECT_EQ(at, (std::vector<uint64_t>{7, 14, 21, 28}));
  EXPECT_FALSE(timer.IsRunning());
}

TEST_F(KitTest, LoopTimerGoneWithItsOwnerStepsNoMore) {
  int steps = 0;
  h().OnUi([&] {
    auto timer = std::make_unique<CLoopTimer>();
    timer->Start(50, [&] { ++steps; });
    timer.reset();
  });
  h().Advance(500);
  EXPECT_EQ(steps, 0);
}

}  // namespace
