// The press every scrolling control shares, without a window: what a pen trace (down, path, up,
// on the loop's clock) turns out to be, and where the offset goes while the pen moves.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "DragGesture.h"

namespace {

using Axes = DragGesture::Axes;

TEST(DragGesture, WhatAPressTurnsOutToBe) {
  struct Row {
    const char* what;
    Axes axes;
    POINT down;
    DWORD downMs;
    POINT up;
    DWORD upMs;
    bool afterFling, held;
    DragGesture::Outcome outcome;
    int dragX, dragY;
    DWORD ms;
  } rows[] = {
      {"pen lifted where it went down", DragGesture::kVertical, {100, 300}, 1000, {100, 300}, 1080, false, false,
       DragGesture::kTap, 0, 0, 80},
      {"10 px down is still a tap", DragGesture::kVertical, {100, 300}, 1000, {100, 310}, 1200, false, false,
       DragGesture::kTap, 0, 10, 200},
      {"11 px up flicks", DragGesture::kVertical, {100, 300}, 1000, {100, 289}, 1100, false, false,
       DragGesture::kFlick, 0, -11, 100},
      {"sideways across a list is a tap", DragGesture::kVertical, {100, 300}, 1000, {400, 305}, 1100, false, false,
       DragGesture::kTap, 0, 5, 100},
      {"sideways across the table flicks", DragGesture::kBothAxes, {100, 300}, 1000, {111, 300}, 1100, false, false,
       DragGesture::kFlick, 11, 0, 100},
      {"10 px on both axes of the table is a tap", DragGesture::kBothAxes, {100, 300}, 1000, {90, 310}, 1100, false,
       false, DragGesture::kTap, -10, 10, 100},
      {"a short press that stopped a fling is no tap", DragGesture::kVertical, {100, 300}, 1000, {100, 303}, 1050,
       true, false, DragGesture::kFlick, 0, 3, 50},
      {"a held press is neither", DragGesture::kVertical, {100, 300}, 1000, {100, 500}, 2000, false, true,
       DragGesture::kNothing, 0, 0, 0},
      {"the clock wraps between down and up", DragGesture::kVertical, {100, 300}, 0xFFFFFFF0u, {100, 100}, 0x20u,
       false, false, DragGesture::kFlick, 0, -200, 0x30u},
      {"the farthest drag there is", DragGesture::kBothAxes, {INT_MIN, INT_MIN}, 0, {INT_MAX, INT_MAX}, 10, false,
       false, DragGesture::kFlick, INT_MAX, INT_MAX, 10},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    DragGesture press(row.axes);
    press.Down(row.down, row.downMs);
    if (row.held) press.Hold();
    const DragGesture::Release up = press.Up(row.up, row.upMs, row.afterFling);
    EXPECT_EQ(up.outcome, row.outcome);
    EXPECT_EQ(up.dragX, row.dragX);
    EXPECT_EQ(up.dragY, row.dragY);
    EXPECT_EQ(up.ms, row.ms);
  }
}

// The pen goes down at y 300 over content at offset 0; each point of its path, then the offset.
TEST(DragGesture, OneAxisFollowsThePenOutToOneContentHeight) {
  struct Row {
    const char* what;
    int content;
    bool held;
    std::vector<int> path;
    std::vector<int> offsets;
  } rows[] = {
      {"down, further down, then up past where it began", 1000, false, {310, 330, 300, 250}, {-10, -30, 0, 50}},
      {"a point where the pen already was", 1000, false, {300, 320, 320}, {0, -20, -20}},
      {"pulled a whole content height out, it stays there", 100, false, {360, 420, 430, 300, 0},
       {-60, -120, -120, -120, -120}},
      {"up past the end by a content height", 100, false, {200, 100, 300}, {100, 100, 100}},
      {"content of no height does not move", 0, false, {310, 250}, {0, 0}},
      {"a held press does not drag", 1000, true, {310, 400}, {0, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    DragGesture press;
    press.Down(POINT{240, 300}, 0);
    if (row.held) press.Hold();
    int offset = 0;
    std::vector<int> offsets;
    for (int y : row.path) offsets.push_back(offset = press.Follow(y, offset, row.content));
    EXPECT_EQ(offsets, row.offsets);
  }
}

// Both axes: the content follows the pen's every step, each offset kept in range without
// remembering how far the pen went beyond it.
TEST(DragGesture, BothAxesFollowThePenWithinRange) {
  DragGesture press(DragGesture::kBothAxes);
  press.Down(POINT{100, 100}, 0);
  struct Step {
    POINT at;
    POINT offset;
  } steps[] = {
      {{80, 60}, {70, 90}},      // up and left: the content moves on
      {{0, 0}, {150, 100}},      // beyond the bottom end
      {{400, 400}, {0, 0}},      // far back, beyond the top and left ends
      {{390, 380}, {10, 20}},    // the next step counts from there, not from the ends
  };
  POINT offset{50, 50};
  for (const Step& step : steps) {
    offset = press.Pan(step.at, offset, POINT{200, 100});
    EXPECT_EQ(offset.x, step.offset.x);
    EXPECT_EQ(offset.y, step.offset.y);
  }
  // A view larger than its content has nowhere to go.
  press.Down(POINT{100, 100}, 0);
  offset = press.Pan(POINT{0, 0}, POINT{0, 0}, POINT{-50, -50});
  EXPECT_EQ(offset.x, 0);
  EXPECT_EQ(offset.y, 0);
}

}  // namespace
