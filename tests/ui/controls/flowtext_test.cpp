// The ticker: its step periods and positions as plain arithmetic, then on the virtual clock: one
// pixel per period, re-entry at the right edge, pause back to the start, the text bound, and a
// parent that destroys it while it passes the pen on.
#include <string>

#include "CWEFlowText.h"
#include "ui_test.h"

namespace {

TEST(FlowSteps, SpeedToStepPeriod) {
  struct Row {
    int speed;
    UINT ms;
  } rows[] = {{1, 60}, {2, 51}, {3, 43}, {4, 36}, {5, 30}, {6, 25}, {7, 21}, {8, 18}, {9, 12}, {10, 7},
              {0, 27}, {11, 7}, {-3, 60}};
  for (const Row& row : rows) EXPECT_EQ(FlowStepPeriod(row.speed), row.ms) << "speed " << row.speed;
}

TEST(FlowSteps, PositionsMoveLeftAndReEnterAtTheRightEdge) {
  struct Row {
    int x, textWidth, clientWidth, next;
  } rows[] = {
      {0, 100, 412, -1},        // one pixel left
      {-99, 100, 412, -100},    // the last pixel column still shows
      {-100, 100, 412, 412},    // gone past the left edge: back at the right edge
      {412, 30, 412, 411},      // a short text flows too
  };
  for (const Row& row : rows) EXPECT_EQ(NextFlowPosition(row.x, row.textWidth, row.clientWidth), row.next);
  EXPECT_EQ(FlowDrawX(kFlowAtStart, 0), 0);
  EXPECT_EQ(FlowDrawX(kFlowAtStart, 15), 15);
  EXPECT_EQ(FlowDrawX(-40, 15), -40);
}

// A parent that destroys the ticker when the pen goes down on it, as the list control does.
class DestroyingParent : public CNotifyLog {
 public:
  CWEFlowText* ticker = nullptr;
  int downs = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_LBUTTONDOWN) {
      ++downs;
      if (ticker != nullptr && ticker->GetSafeHwnd() != nullptr) ticker->DestroyWindow();
      return 0;
    }
    return CNotifyLog::WindowProc(message, wParam, lParam);
  }
};

// A 412 x 60 ticker at (34, 96) of a full-screen parent (screen y 148).
class FlowTextTest : public UiTest {
 protected:
  void SetUp() override {
    StartUi([this] {
      ASSERT_TRUE(parent_.Make(CRect(0, 52, 480, 800)));
      parent_.ticker = &ticker_;
      ASSERT_TRUE(ticker_.Create(CRect(34, 96, 446, 156), &parent_, 9));
    });
  }
  void Start(const std::u16string& text) {
    h().OnUi([&] {
      ticker_.SetText(text.c_str());
      ticker_.StartThread();
      ticker_.SetSpeed(5);
      ticker_.Resume();
    });
  }
  int Position() {
    int p = 0;
    h().OnUi([&] { p = ticker_.GetPosition(); });
    return p;
  }

  DestroyingParent parent_;
  CWEFlowText ticker_;
};

TEST_F(FlowTextTest, OnePixelPerPeriodThenBackAtTheRightEdge) {
  Start(u"Ski jumping, large hill");
  EXPECT_EQ(Position(), -1);  // the first step is drawn at once, at the start
  h().Advance(29);
  EXPECT_EQ(Position(), -1);
  h().Advance(1);
  EXPECT_EQ(Position(), -2);
  h().Advance(90);
  EXPECT_EQ(Position(), -5);

  int last = Position();
  for (int i = 0; i < 1000 && Position() < 0; ++i) {
    last = Position();
    h().Advance(30);
  }
  EXPECT_LT(last, -10);             // minus the text's width
  EXPECT_EQ(Position(), 412);       // re-entered at the client width
  h().Advance(30);
  EXPECT_EQ(Position(), 411);
}

TEST_F(FlowTextTest, PauseWithResetShowsTheStartAndStaysThere) {
  Start(u"Ice hockey final");
  h().Advance(600);
  h().OnUi([&] { ticker_.Pause(TRUE); });
  EXPECT_EQ(Position(), kFlowAtStart);
  h().Advance(1000);
  EXPECT_EQ(Position(), kFlowAtStart);
  ExpectScreen("flowtext_start");

  h().OnUi([&] { ticker_.Resume(); });  // a paused ticker goes on after one period
  EXPECT_EQ(Position(), kFlowAtStart);
  h().Advance(30);
  EXPECT_EQ(Position(), -1);
}

TEST_F(FlowTextTest, LongTextsAreCutAndStyleEntriesAreChecked) {
  const std::u16string text(3000, u'x');
  h().OnUi([&] {
    ticker_.SetText(text.c_str());
    EXPECT_EQ(ticker_.GetTextLength(), kFlowTextChars);
    EXPECT_EQ(std::u16string(ticker_.GetText()), text.substr(0, kFlowTextChars));

    // An entry of height 1 (or weight 99) keeps its font and colour: the text stays white.
    FlowTextStyle style{u"Tahoma", u"Tahoma", 1, 28, 400, 99, RGB(255, 0, 0), RGB(0, 255, 0), 0};
    ticker_.SetStyle(style);
    ticker_.SetText(u"HHHH");
    ticker_.StartThread();
    ticker_.Pause(TRUE);
  });
  int grey = 0, reddish = 0;
  for (int y = 148; y < 208; ++y) {
    for (int x = 34; x < 80; ++x) {
      const uint32_t p = h().Pixel(x, y);
      const int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
      grey += r > 64 && r == g && g == b;
      reddish += r > 64 && g < r / 2;
    }
  }
  EXPECT_GT(grey, 0);
  EXPECT_EQ(reddish, 0);
}

// The parent destroys the running ticker while it handles the pen-down the ticker passed on.
TEST_F(FlowTextTest, ParentDestroysTheTickerOnThePenItPassesOn) {
  Start(u"Biathlon relay");
  h().Tap(100, 170);
  EXPECT_EQ(parent_.downs, 1);
  h().OnUi([&] { EXPECT_EQ(ticker_.GetSafeHwnd(), nullptr); });
  EXPECT_TRUE(parent_.log.empty());  // the pen-up went to the parent itself, not through a ticker
  h().Advance(1000);                  // and no step runs any more
}

TEST_F(FlowTextTest, PenUpPostsTheClickAndPassesThePenOn) {
  parent_.ticker = nullptr;
  Start(u"Curling");
  h().Tap(100, 170);
  EXPECT_EQ(parent_.downs, 1);
  EXPECT_EQ(parent_.log, (Log{"flowtext 1 9"}));
}

}  // namespace
