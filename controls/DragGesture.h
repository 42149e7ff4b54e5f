// What a press on a scrolling view turns out to be, apart from any window: the list, the icon
// grid, the detail view, the drop-down list and the results table feed it the pen's points and
// the loop's times, and it answers. The window keeps the capture and does what the answer says.
//
//   pen-down   Down(point, now); a press the shell recognises as held is then Hold()
//   pen moves  the offset follows the pen: Follow (one axis, elastic) or Pan (two axes, in range)
//   pen-up     Up(point, now, after a fling) says tap, flick or nothing, and how far and how long
//
// A pen-up within kTapPx of its pen-down (on each axis the view scrolls) is a tap, unless the press
// stopped a running fling: then it is a flick, which the sweep engine turns into a bounce back
// into range when it is that short.
#pragma once

#include "pal/types.h"

// A press that ends at most this many pixels from where it began is a tap, and a drag of at most
// this many pixels does not fling.
constexpr int kTapPx = 10;

class DragGesture {
 public:
  enum Axes { kVertical, kBothAxes };
  enum Outcome { kNothing, kTap, kFlick };
  struct Release {
    Outcome outcome = kNothing;
    int dragX = 0;  // pen-up less pen-down; 0 across a vertical view
    int dragY = 0;
    DWORD ms = 0;   // from pen-down to pen-up
  };

  explicit DragGesture(Axes axes = kVertical) : m_axes(axes) {}

  // The pen went down at `at` (the view's coordinates) at `ms` on the loop's clock.
  void Down(POINT at, DWORD ms);
  // The press was held in place: nothing follows from it, neither a drag nor a tap.
  void Hold() { m_bHeld = true; }
  bool IsHeld() const { return m_bHeld; }

  // The offset once the pen has moved to y, from `offset` over content `content` high: the
  // content follows the pen, past either end too, until it stands a whole content height out;
  // there it stays for the rest of the press.
  int Follow(int y, int offset, int content);
  // The offsets once the pen has moved to `at`: the content follows the pen on both axes, each
  // kept within [0, limit].
  POINT Pan(POINT at, POINT offset, POINT limit);

  // The pen came up at `at` at `ms`. afterFling: the press stopped a running fling (the sweep
  // engine's IsInterrupted), so it is no tap however short.
  Release Up(POINT at, DWORD ms, bool afterFling) const;

 private:
  Axes m_axes;
  POINT m_down{0, 0};
  POINT m_last{0, 0};
  DWORD m_dwDownMs = 0;
  bool m_bHeld = false;
};
