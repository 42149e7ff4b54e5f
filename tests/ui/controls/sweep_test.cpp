// The flick-scrolling engine: its frames as plain arithmetic, then on the virtual clock with a
// real owner window (every frame's offset and time after the pen-up), how a pen-down or a new
// flick ends a running animation, and what it does with sizes of 0.
#include <climits>
#include <memory>
#include <utility>
#include <vector>

#include "CCMSweepCtrl.h"
#include "ui_test.h"

namespace {

using Frames = std::vector<std::pair<int, int>>;  // (ms after the pen-up, offset)

// Runs a motion to its end (at most 10000 frames); the offsets of its frames.
std::vector<int> RunToEnd(SweepMotion m) {
  std::vector<int> offsets;
  while (m.phase != SweepMotion::kIdle && offsets.size() < 10000) {
    StepSweep(m);
    offsets.push_back(m.offset);
  }
  return offsets;
}

TEST(SweepFrames, WhereEachMotionEndsAndHowLongItTakes) {
  struct Row {
    const char* what;
    int offset, drag;
    DWORD ms;
    int content, visible;
    size_t frames;
    int last;
  } rows[] = {
      // The bounce after a short drag that took 1500 to 1599 ms moves one pixel a frame and ends.
      {"slow short drag above the top", -50, 5, 1550, 1200, 400, 50, 0},
      // A fling toward the top that ends more than the range above it comes back to the top.
      {"fling far past the top of a short range", 50, 800, 0, 500, 400, 32, 0},
      {"fling toward the end stops a quarter of the view before it", 600, -200, 100, 1200, 400, 6, 705},
      {"flick of 600 ms does not move", 100, -200, 600, 1200, 400, 0, 100},
      {"a flick from beyond the end bounces back", 900, -30, 100, 1200, 400, 8, 800},
      {"view of height 0", 50, -100, 100, 1200, 0, 0, 50},
      {"content of height 0 out of range", -30, 100, 100, 0, 400, 0, 0},
      {"the widest drag there is", 0, INT_MIN, 0, 10000, 1, 1, 9999},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    SweepMotion m = BeginFling(row.offset, row.drag, row.ms, row.content, row.visible);
    std::vector<int> offsets = RunToEnd(m);
    EXPECT_EQ(offsets.size(), row.frames);
    EXPECT_EQ(offsets.empty() ? m.offset : offsets.back(), row.last);
  }
  // Short drags settle: an offset in range stays, one out of range comes back.
  EXPECT_EQ(BeginSettle(10, -10, 100, 1200, 400).phase, SweepMotion::kIdle);
  EXPECT_EQ(RunToEnd(BeginSettle(-10, 10, 100, 1200, 400)), std::vector<int>{0});
}

TEST(SweepFrames, TwoAxisFlingStaysInRange) {
  struct Row {
    const char* what;
    int x, y, dx, dy;
    int contentWidth, visibleWidth;
    bool runs;
    int lastX, lastY;
  } rows[] = {
      {"both drags under 11 px", 0, 0, -10, 10, 960, 480, false, 0, 0},
      {"up and left", 400, 300, -100, -100, 960, 480, true, 419, 400},
      {"far up and left, clamped at both ends", 470, 300, -300, -300, 960, 480, true, 480, 400},
      {"down and right, clamped at 0", 10, 50, 100, 100, 960, 480, true, 0, 0},
      {"no widths: no sideways movement", 0, 0, -100, -100, 0, 0, true, 0, 100},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    SweepMotion2D m = BeginFling2D(row.x, row.y, row.dx, row.dy, 100, row.contentWidth, row.visibleWidth, 800, 400);
    EXPECT_EQ(m.running, row.runs);
    for (int i = 0; m.running && i < 10000; ++i) StepSweep2D(m);
    EXPECT_EQ(m.x, row.lastX);
    EXPECT_EQ(m.y, row.lastY);
  }
}

// An owner that writes down the engine's offset each time it paints after it changed.
class SweepOwner : public CNotifyLog {
 public:
  CCMSweepCtrl sweep;
  Frames frames;
  int paints = 0;
  DWORD pen_up = 0;
  int last = 0;

  void PenUp(int offset, int drag, DWORD ms) {
    frames.clear();
    sweep.SetOffset(offset);
    last = offset;
    pen_up = GetTickCount();
    sweep.SetInterrupted(TRUE);
    sweep.Flick(drag, ms);
  }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_PAINT) ++paints;
    if (message == WM_PAINT && sweep.Offset() != last) {
      last = sweep.Offset();
      frames.emplace_back(static_cast<int>(GetTickCount() - pen_up), last);
    }
    return CNotifyLog::WindowProc(message, wParam, lParam);
  }
};

// A 480 x 400 view over 1200 pixels of content.
class SweepTest : public UiTest {
 protected:
  void SetUp() override {
    StartUi([this] {
      ASSERT_TRUE(owner_.Make(CRect(0, 52, 480, 452)));
      owner_.sweep.Init(0, owner_, &owner_, 480, 1200, 400);
      owner_.sweep.SetIndicatorImages(nullptr, 23196, 23196, 23196, 23197);
    });
  }
  SweepOwner owner_;
};

TEST_F(SweepTest, FramesAndTheirTimesAfterThePenUp) {
  struct Row {
    const char* what;
    int offset, drag;
    DWORD ms;
    Frames frames;
  } rows[] = {
      {"fast flick", 0, -100, 100,
       {{51, 20}, {101, 39}, {151, 57}, {201, 74}, {251, 90}, {301, 105}, {351, 119}, {401, 132}, {451, 144},
        {501, 155}, {551, 165}, {601, 174}}},
      {"flick of 600 ms", 0, -100, 600, {}},
      {"drag of 10 px", 10, -10, 100, {}},
      {"drag of 11 px", 11, -11, 100, {{51, 31}}},
      {"bounce from above the top", -120, 150, 300, {{31, -90}, {61, -61}, {91, -33}, {121, -6}, {151, 0}}},
      {"stop before the end", 600, -200, 100, {{51, 620}, {101, 639}, {151, 657}, {201, 674}, {251, 690}, {301, 705}}},
      {"past the end after a short drag", 900, -8, 100,
       {{30, 886}, {60, 873}, {90, 861}, {120, 850}, {150, 840}, {180, 831}, {210, 823}, {240, 816}, {270, 810},
        {300, 805}, {330, 800}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    h().OnUi([&] { owner_.PenUp(row.offset, row.drag, row.ms); });
    h().Advance(3000);
    EXPECT_EQ(owner_.frames, row.frames);
    h().OnUi([&] {
      EXPECT_FALSE(owner_.sweep.IsAnimating());
      EXPECT_FALSE(owner_.sweep.IsInterrupted());
      EXPECT_FALSE(owner_.sweep.IsIndicatorShown());
    });
  }
}

TEST_F(SweepTest, PenDownOrNewFlickEndsTheRunningAnimationAtOnce) {
  h().OnUi([&] {
    owner_.sweep.ShowIndicator(TRUE);
    owner_.PenUp(0, -100, 100);
  });
  h().Advance(160);
  h().OnUi([&] { owner_.sweep.Stop(); });
  h().Advance(3000);
  EXPECT_EQ(owner_.frames, (Frames{{51, 20}, {101, 39}, {151, 57}}));
  h().OnUi([&] {
    EXPECT_TRUE(owner_.sweep.IsStopSet());
    EXPECT_TRUE(owner_.sweep.IsInterrupted());  // the pen-up that follows is no tap
    EXPECT_FALSE(owner_.sweep.IsAnimating());
  });

  // A pen-down before the fling's first frame leaves no fling behind either.
  h().OnUi([&] { owner_.PenUp(0, -100, 100); });
  h().OnUi([&] { owner_.sweep.Stop(); });
  h().Advance(3000);
  EXPECT_TRUE(owner_.frames.empty());

  // Two flicks 20 ms apart: only the second one moves.
  h().OnUi([&] { owner_.PenUp(0, -100, 100); });
  h().Advance(20);
  h().OnUi([&] { owner_.PenUp(300, 100, 100); });
  h().Advance(3000);
  ASSERT_FALSE(owner_.frames.empty());
  EXPECT_EQ(owner_.frames.front(), (std::pair<int, int>{51, 280}));
  EXPECT_EQ(owner_.frames.back().second, 126);
}

TEST_F(SweepTest, IndicatorFollowsTheOffsetOnlyWhenContentIsTaller) {
  h().OnUi([&] {
    CCMScrollIndicator& indicator = owner_.sweep.Indicator();
    ASSERT_NE(indicator.GetSafeHwnd(), nullptr);
    EXPECT_FALSE(indicator.IsWindowVisible());
    owner_.sweep.ShowIndicator(TRUE);
    EXPECT_TRUE(indicator.IsWindowVisible());
    EXPECT_EQ(indicator.GetThumbLength(), 400 * 400 / 1200);
    owner_.sweep.SetOffset(400);  // half of the 800 pixels it can scroll
    owner_.sweep.UpdateIndicator();
    EXPECT_EQ(indicator.GetPos(), 50);
    EXPECT_EQ(indicator.GetThumbTop(), 1 + (indicator.GetBottomLimit() - 1) / 2);
    owner_.sweep.SetOffset(-60);  // bouncing above the top
    owner_.sweep.UpdateIndicator();
    EXPECT_EQ(indicator.GetPos(), 0);

    owner_.sweep.Init(0, owner_, &owner_, 480, 300, 400);  // content that fits
    owner_.sweep.SetOffset(50);
    owner_.sweep.UpdateIndicator();
    EXPECT_EQ(indicator.GetPos(), 0);
  });
}

// The pen on the indicator moves only its thumb; a track with no room for the thumb to move
// gives position 0.
TEST_F(SweepTest, IndicatorThumbFollowsThePen) {
  h().OnUi([&] { owner_.sweep.ShowIndicator(TRUE); });  // thumb 133 px at the top of a 398 px track
  h().Drag({{476, 103}, {476, 203}}, 100);
  h().OnUi([&] {
    CCMScrollIndicator& indicator = owner_.sweep.Indicator();
    EXPECT_EQ(indicator.GetThumbTop(), 101);
    EXPECT_EQ(indicator.GetPos(), static_cast<int>(100 / (263.0 / 100)));
    indicator.SetThumbLength(396);
    indicator.SetPos(0);
    EXPECT_EQ(indicator.GetBottomLimit(), indicator.GetTopLimit());
  });
  h().Drag({{476, 103}, {476, 203}}, 100);
  h().OnUi([&] { EXPECT_EQ(owner_.sweep.Indicator().GetPos(), 0); });
  EXPECT_EQ(owner_.sweep.Offset(), 0);
}

TEST_F(SweepTest, SizesOfZeroNeitherDivideNorAnimate) {
  h().OnUi([&] {
    owner_.sweep.Init(0, owner_, &owner_, 480, 0, 0);
    owner_.sweep.SetIndicatorImages(nullptr, 23196, 23196, 23196, 23197);
    EXPECT_EQ(owner_.sweep.Indicator().GetSafeHwnd(), nullptr);
    owner_.sweep.ShowIndicator(TRUE);
    owner_.PenUp(-40, 200, 100);
  });
  h().Advance(1000);
  EXPECT_EQ(owner_.frames, (Frames{{1, 0}}));  // straight back when the fling would start

  h().OnUi([&] {
    owner_.sweep.Init2D(0, 0, owner_, &owner_, 0, 0, 1200, 400);
    owner_.sweep.Flick2D(-100, -100, 100);
  });
  h().Advance(2000);
  h().OnUi([&] {
    EXPECT_EQ(owner_.sweep.OffsetX(), 0);
    EXPECT_EQ(owner_.sweep.Offset(), 174);
  });
}

// The engine of a control destroyed in the middle of a fling runs no further frame.
TEST_F(SweepTest, EngineDestroyedMidFlingRunsNoLaterFrame) {
  auto engine = std::make_unique<CCMSweepCtrl>();
  h().OnUi([&] {
    engine->Init(0, owner_, &owner_, 480, 1200, 400);
    engine->SetIndicatorImages(nullptr, 23196, 23196, 23196, 23197);
    engine->Flick(-100, 100);
  });
  const int before = owner_.paints;
  h().Advance(120);
  EXPECT_EQ(owner_.paints, before + 2);  // the frames at 51 and 101 ms
  h().OnUi([&] {
    engine->Shutdown();
    engine.reset();
  });
  h().Advance(3000);
  EXPECT_EQ(owner_.paints, before + 2);
}

}  // namespace
