// The image button: what its parent hears for each gesture, how long a press must be held, what it
// looks like in each state, and what it owns.
#include <functional>

#include "CKWButton.h"
#include "DrawHelpers.h"
#include "ui_test.h"

namespace {

constexpr UINT kOk = 23118, kOkPressed = 23119;

// A 160 x 60 OK button at (160, 150) of a full-screen parent (screen y 202).
class ButtonTest : public UiTest {
 protected:
  void SetUp() override {
    StartUi([this] {
      ASSERT_TRUE(parent_.Make(CRect(0, 52, 480, 800)));
      ASSERT_TRUE(button_.Create(CRect(160, 150, 320, 210), &parent_, 7));
      button_.SetImageIds(nullptr, kOk, kOkPressed);
    });
  }
  static constexpr int kX = 240, kY = 232;  // the button's middle on the screen

  CNotifyLog parent_;
  CKWButton button_;
};

TEST_F(ButtonTest, GesturesAndWhatTheParentHears) {
  struct Row {
    const char* what;
    std::function<void(PalHarness&)> act;
    Log heard;
  } rows[] = {
      {"short tap", [](PalHarness& h) { h.Tap(kX, kY); }, {"button 7 3"}},
      {"out and released outside", [](PalHarness& h) { h.Drag({{kX, kY}, {kX, 400}}, 100); }, {}},
      {"out and back in", [](PalHarness& h) { h.Drag({{kX, kY}, {kX, 400}, {kX, kY}}, 200); }, {"button 7 3"}},
      {"down outside, up over it", [](PalHarness& h) { h.Drag({{kX, 400}, {kX, kY}}, 100); }, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    parent_.log.clear();
    row.act(h());
    EXPECT_EQ(parent_.log, row.heard);
  }
}

// The press timer ticks every 500 ms; the third tick (1500 ms) is the first past 1300 ms.
TEST_F(ButtonTest, HoldTimesWithLongPressOnAndOff) {
  struct Row {
    uint32_t holdMs;
    bool longPress;
    Log heard;
  } rows[] = {
      {1299, false, {"button 7 3"}}, {1299, true, {"button 7 3"}},
      {1499, false, {"button 7 3"}}, {1499, true, {"button 7 3"}},
      {1500, false, {"button 7 3"}}, {1500, true, {"button 7 1"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.holdMs << " ms, long press " << row.longPress);
    h().OnUi([&] { button_.EnableLongPress(row.longPress); });
    parent_.log.clear();
    h().Tap(kX, kY, row.holdMs);
    EXPECT_EQ(parent_.log, row.heard);
  }
}

TEST_F(ButtonTest, DisabledOrBusyButtonsIgnoreThePen) {
  h().OnUi([&] { button_.EnableButton(FALSE); });
  h().Tap(kX, kY);
  EXPECT_TRUE(parent_.log.empty());

  h().OnUi([&] {
    button_.EnableButton(TRUE);
    g_bBusy = 1;
  });
  h().Tap(kX, kY);
  EXPECT_TRUE(parent_.log.empty());
}

TEST_F(ButtonTest, LooksOfTheFourStates) {
  struct Row {
    const char* name;
    std::function<void()> set;
  } rows[] = {
      {"button_normal", [] {}},
      {"button_pressed", [this] { h().PenDown(kX, kY); }},
      {"button_selected", [this] { h().OnUi([&] { button_.SetSelected(TRUE); }); }},
      {"button_disabled", [this] { h().OnUi([&] { button_.EnableButton(FALSE); }); }},
  };
  h().OnUi([&] { button_.SetImageIds(nullptr, kOk, kOkPressed, 23131, 23178); });
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    row.set();
    ExpectScreen(row.name);
    if (std::string(row.name) == "button_pressed") h().PenUp(kX, 400);
  }
}

// Every state without a picture of its own shows the normal one, and the one bitmap handed over
// for all of them is freed once: the fixture's count check fails on a double or a missed delete.
TEST_F(ButtonTest, OneBitmapForEveryStateIsFreedOnce) {
  h().OnUi([&] {
    HBITMAP shared = LibraryBitmap(kOk);
    button_.SetImageHandles(shared, shared, shared, shared, shared);
  });
  h().OnUi([&] { button_.DestroyWindow(); });
}

}  // namespace
