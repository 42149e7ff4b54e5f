/*
 * Holds the arithmetic of one-axis and two-axis fling and bounce frames as free functions on plain
 * motion structs, and the engine that runs them on two loop timers for its owner. A flick stores
 * the drag and the gesture's duration and waits kSweepStartMs on m_start. A Begin function then
 * builds the motion, and m_frames calls FlingFrame or Fling2DFrame: each steps it, copies the
 * offset into m_nOffset, repaints the owner and moves the indicator until the motion ends. Init,
 * Flick, Flick2D and Stop all stop both timers first, so only one animation runs at a time;
 * EndAnimation hides the indicator and clears the interrupted flag.
 */
#include "CCMSweepCtrl.h"

#include <climits>
#include <cstdlib>

namespace {

constexpr UINT kIndicatorId = 9833;
constexpr int kIndicatorWidth = 7;
constexpr int kFlingStepFloor = 4;
constexpr int kSettleStepFloor = 5;
constexpr int kFling2DStepFloor = 2;

// Clamps in 64 bits before narrowing, so each frame adds its step to the offset as long long and
// the sum cannot overflow int.
int Clamp(long long v, long long lo, long long hi) { return static_cast<int>(v < lo ? lo : (v > hi ? hi : v)); }
long long Abs(int v) { return v < 0 ? -static_cast<long long>(v) : v; }
// The largest in-range offset; 0 when the content fits, for example content 300 in a view of 400.
int Limit(int content, int visible) { return content > visible ? content - visible : 0; }
// Slows a motion by one pixel a frame until the step reaches floor; a step already at or below
// floor, even 0 or 1, stays as it is.
int Shrink(int step, int floor) { return step > floor ? step - 1 : step; }

// The quick-flick bonus: 3 to 9 for a gesture under 600 ms, else 0 (no movement).
int FlingSpeed(DWORD gestureMs) { return gestureMs < 600 ? static_cast<int>((900 - gestureMs) / 100) : 0; }

// How far a fling carries grows with the content: twice the number of screens it holds, or half
// of it for very long content.
int FlingFactor(int content, int visible) {
  // Needs visible above 0, which both callers check. Content 2000 in a view of 400 is ratio 5 and
  // factor 10; ratio 9 gives 18, but ratio 10 gives 5.
  const int ratio = content / visible;
  return ratio < 10 ? ratio * 2 : ratio / 2;
}

// A motion that does not run: the offset only comes back into range, without frames.
SweepMotion Idle(int offset, int content, int visible) {
  SweepMotion m;
  // Negative sizes count as 0, so the offset lands in [0, max(0, content - visible)] and the phase
  // stays kIdle.
  m.offset = Clamp(offset, 0, Limit(content > 0 ? content : 0, visible > 0 ? visible : 0));
  return m;
}

}  // namespace

// ---- the frames ----------------------------------------------------------------------------------

SweepMotion BeginSettle(int offset, int drag, DWORD gestureMs, int content, int visible) {
  if (content <= 0 || visible <= 0) return Idle(offset, content, visible);
  SweepMotion m;
  m.offset = offset;
  m.limit = Limit(content, visible);
  m.visible = visible;
  m.drag = drag;
  // An offset already in range returns a kIdle motion, which RunMotion ends at once.
  if (offset >= 0 && offset <= m.limit) return m;
  // A longer drag over a longer content bounces back faster: drag 100 with content 2000 in a view
  // of 400 gives 100 * 5 / 50 = 10, adding 20 to the step.
  const long long factor = Abs(drag) * (content / visible) / 50;
  // Quicker gestures start faster: 300 ms gives base 12; from 1600 ms on the base is negative and
  // becomes 10.
  long long base = 15 - static_cast<long long>(gestureMs / 100);
  if (base < 0) base = 10;
  // A gesture of 1500 to 1599 ms would give a step of 0 and a bounce that never ends.
  m.step = Clamp(base + factor * 2, 1, INT_MAX / 2);
  m.phase = SweepMotion::kSettle;
  return m;
}

SweepMotion BeginFling(int offset, int drag, DWORD gestureMs, int content, int visible) {
  if (content <= 0 || visible <= 0) return Idle(offset, content, visible);
  const int limit = Limit(content, visible);
  // A flick released past either end bounces back instead of flinging.
  if (offset < 0 || offset > limit) return BeginSettle(offset, drag, gestureMs, content, visible);
  SweepMotion m;
  m.offset = offset;
  m.limit = limit;
  m.visible = visible;
  m.drag = drag;
  const int speed = FlingSpeed(gestureMs);
  const long long factor = FlingFactor(content, visible);
  // At 300 ms the speed is 6; drag -100 with content 2000 in 400 gives factor 10, so 20 frames
  // with a first step of 6 + 20 = 26 pixels toward larger offsets. A gesture of 600 ms or more
  // gives no frames and a kIdle motion.
  const long long frames = speed > 0 ? Abs(drag) * factor / 50 : 0;
  if (frames <= 0) return m;
  m.frames = Clamp(frames, 0, INT_MAX);
  m.step = Clamp(speed + factor * 2, 1, INT_MAX / 2);
  m.phase = SweepMotion::kFling;
  return m;
}

void StepSweep(SweepMotion& m) {
  if (m.phase == SweepMotion::kFling) {
    bool leave;
    if (m.drag < 0) {
      m.offset = Clamp(static_cast<long long>(m.offset) + m.step, INT_MIN, INT_MAX);
      // Toward the end the fling stops about a quarter of the view before it.
      leave = m.offset >= m.limit - (m.visible / 2) / 2;
    } else {
      m.offset = Clamp(static_cast<long long>(m.offset) - m.step, INT_MIN, INT_MAX);
      // Toward the top it may pass the top by half the view.
      leave = m.offset + m.visible < m.visible / 2;
    }
    // The fling ends at the edge margin or when its frames run out, whichever comes first.
    if (leave || --m.frames <= 0) {
      // The offset returns to the nearer end of the range.
      m.offset = Clamp(m.offset, 0, m.limit);
      m.phase = SweepMotion::kIdle;
      m.frames = 0;
      return;
    }
    // Each frame is one pixel slower until the step reaches 4: the 26-pixel example moves 26, 25,
    // 24 and so on.
    m.step = Shrink(m.step, kFlingStepFloor);
    return;
  }
  if (m.phase != SweepMotion::kSettle) return;
  // A settle moves toward 0 from above the top, or toward limit from past the end, slowing by one
  // pixel a frame down to 5.
  if (m.offset < 0) {
    m.offset = Clamp(static_cast<long long>(m.offset) + m.step, INT_MIN, INT_MAX);
    m.step = Shrink(m.step, kSettleStepFloor);
    // The frame that crosses 0 lands on 0 exactly, so there is no overshoot.
    if (m.offset >= 0) {
      m.offset = 0;
      m.phase = SweepMotion::kIdle;
    }
    return;
  }
  m.offset = Clamp(static_cast<long long>(m.offset) - m.step, INT_MIN, INT_MAX);
  m.step = Shrink(m.step, kSettleStepFloor);
  if (m.offset <= m.limit) {
    // Here the offset is at most limit, so it lands exactly on limit; content that fits has limit
    // 0 and ends at offset 0.
    m.offset = m.offset < m.limit ? m.limit : m.offset;
    if (m.offset < 1) m.offset = 0;
    m.phase = SweepMotion::kIdle;
  }
}

int StoppedSweepOffset(const SweepMotion& m) {
  // A bounce from above the top that is stopped snaps to the top; everything else stays put.
  if (m.phase == SweepMotion::kSettle && m.offset < 1) return 0;
  return m.offset;
}

SweepMotion2D BeginFling2D(int offsetX, int offsetY, int dragX, int dragY, DWORD gestureMs, int contentWidth,
                           int visibleWidth, int contentHeight, int visibleHeight) {
  SweepMotion2D m;
  m.x = offsetX;
  m.y = offsetY;
  // Drags both within kTapPx start nothing, and the returned motion is not running.
  if (Abs(dragX) <= kTapPx && Abs(dragY) <= kTapPx) return m;
  if (visibleHeight <= 0 || contentHeight <= 0) return m;
  const int speed = FlingSpeed(gestureMs);
  const long long factor = FlingFactor(contentHeight, visibleHeight);
  // Only the vertical drag and the duration set the frame count, so a flick with dragY 0 moves
  // neither axis.
  const long long frames = speed > 0 ? Abs(dragY) * factor / 50 : 0;
  if (frames <= 0) return m;
  // Without widths there is no horizontal movement.
  const int ratioX = visibleWidth > 0 && contentWidth > 0 ? contentWidth / visibleWidth : 0;
  m.running = true;
  m.frames = Clamp(frames, 0, INT_MAX);
  // The horizontal step comes from the width ratio alone, not from the gesture's speed: content
  // 1200 wide in 400 gives 6 pixels.
  m.stepX = Clamp(static_cast<long long>(ratioX) * 2, 0, INT_MAX / 2);
  m.stepY = Clamp(speed + factor * 2, 1, INT_MAX / 2);
  m.dragX = dragX;
  m.dragY = dragY;
  m.limitX = visibleWidth > 0 ? Limit(contentWidth, visibleWidth) : 0;
  m.limitY = Limit(contentHeight, visibleHeight);
  return m;
}

void StepSweep2D(SweepMotion2D& m) {
  if (!m.running) return;
  // Each axis moves only where its drag is non-zero, capped at its limit going forward and at 0
  // going back; both steps slow to a floor of 2.
  if (m.dragX < 0) m.x = Clamp(static_cast<long long>(m.x) + m.stepX, INT_MIN, m.limitX);
  if (m.dragX > 0) m.x = Clamp(static_cast<long long>(m.x) - m.stepX, 0, INT_MAX);
  if (m.dragY < 0) m.y = Clamp(static_cast<long long>(m.y) + m.stepY, INT_MIN, m.limitY);
  if (m.dragY > 0) m.y = Clamp(static_cast<long long>(m.y) - m.stepY, 0, INT_MAX);
  m.stepX = Shrink(m.stepX, kFling2DStepFloor);
  m.stepY = Shrink(m.stepY, kFling2DStepFloor);
  // Runs its full frame count even when an edge is reached; the clamps just hold the offset there.
  if (--m.frames <= 0) m.running = false;
}

int SweepIndicatorPercent(int offset, int content, int visible) {
  if (content <= visible) return 0;
  // Offset 800 with content 2000 over 400 gives 800 * 100 / 1600 = 50; an offset of -40 while
  // bouncing gives -2.
  return static_cast<int>(static_cast<long long>(offset) * 100 / (static_cast<long long>(content) - visible));
}

// ---- the engine ----------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CCMSweepCtrl, CWnd)

BEGIN_MESSAGE_MAP(CCMSweepCtrl, CWnd)
END_MESSAGE_MAP()

CCMSweepCtrl::~CCMSweepCtrl() { StopTimers(); }

void CCMSweepCtrl::Init(int offset, HWND owner, CWnd* ownerObject, int visibleWidth, int contentHeight,
                        int visibleHeight) {
  // Any animation is stopped before the new sizes are taken, so no frame runs with the old ones;
  // the engine returns to one axis with interrupted cleared.
  StopTimers();
  m_nOffset = offset;
  m_hOwner = owner;
  m_pOwner = ownerObject;
  m_nVisibleWidth = visibleWidth;
  m_nContentHeight = contentHeight;
  m_nVisibleHeight = visibleHeight;
  m_bInterrupted = FALSE;
  m_b2D = false;
}

void CCMSweepCtrl::Init2D(int offsetY, int offsetX, HWND owner, CWnd* ownerObject, int contentWidth,
                          int visibleWidth, int contentHeight, int visibleHeight) {
  Init(offsetY, owner, ownerObject, visibleWidth, contentHeight, visibleHeight);
  m_nOffsetX = offsetX;
  m_nContentWidth = contentWidth;
  m_b2D = true;
}

void CCMSweepCtrl::SetIndicatorImages(HINSTANCE instance, UINT image1, UINT image2, UINT image3, UINT image4) {
  m_hImageInstance = instance;
  const UINT images[4] = {image1, image2, image3, image4};
  for (int i = 0; i < 4; ++i) m_nImages[i] = images[i];
  // Each call destroys the previous indicator window and makes a new one from the stored pictures,
  // owner and sizes, so it must follow Init.
  CreateIndicator();
}

void CCMSweepCtrl::UseStandardIndicator() {
  constexpr UINT kThumb = 23196, kTrack = 23197;
  SetIndicatorImages(nullptr, kThumb, kThumb, kThumb, kTrack);
}

// ---- indicator -----------------------------------------------------------------------------------

void CCMSweepCtrl::CreateIndicator() {
  if (m_bIndicatorCreated && m_indicator.GetSafeHwnd() != nullptr) m_indicator.DestroyWindow();
  m_bIndicatorCreated = TRUE;
  m_bIndicatorShown = FALSE;
  // A view of no height has nothing to indicate, and its thumb would divide by zero.
  if (m_pOwner == nullptr || m_pOwner->GetSafeHwnd() == nullptr || m_nVisibleHeight <= 0) return;
  // A content height of 0 or less is replaced in the stored height itself, so later indicator and
  // fling arithmetic sees the content as exactly one view.
  if (m_nContentHeight <= 0) m_nContentHeight = m_nVisibleHeight;
  // A strip kIndicatorWidth wide at the owner's right edge, one pixel in from top and bottom: for
  // a view 400 high, y runs from 1 to 399, 398 pixels.
  const RECT rect{m_nVisibleWidth - kIndicatorWidth, 1, m_nVisibleWidth, 1 + m_nVisibleHeight - 2};
  const long long height = rect.bottom - rect.top;
  // For a view 400 high over content 2000: (398 - 22) * 400 / 2000 = 75.
  const int thumb = Clamp((height - 22) * m_nVisibleHeight / m_nContentHeight, INT_MIN, INT_MAX);
  if (!m_indicator.Create(rect, m_pOwner, kIndicatorId, m_hImageInstance, 0, m_nImages[1], 0, m_nImages[3], thumb)) {
    return;
  }
  // Positions are percentages from SweepIndicatorPercent. The indicator starts hidden, and its
  // thumb is fitted on the first ShowIndicator(TRUE).
  m_indicator.SetRange(100);
  m_indicator.SetPos(0);
  m_indicator.SetSteps(10, 10);
  m_indicator.ShowWindow(SW_HIDE);
  m_bThumbFitted = FALSE;
}

void CCMSweepCtrl::FitThumb() {
  m_bThumbFitted = TRUE;
  if (m_nContentHeight <= 0) return;
  // The thumb is the visible share of the view: 400 * 400 / 2000 = 80, at least 1.
  const long long length = static_cast<long long>(m_nVisibleHeight) * m_nVisibleHeight / m_nContentHeight;
  m_indicator.SetThumbLength(Clamp(length, 1, INT_MAX));
  m_indicator.SetPos(0);
}

void CCMSweepCtrl::UpdateIndicator() {
  if (m_indicator.GetSafeHwnd() == nullptr) return;
  // When the content fits its view, the position stays where it was.
  if (m_nContentHeight > m_nVisibleHeight) {
    m_indicator.SetPos(SweepIndicatorPercent(m_nOffset, m_nContentHeight, m_nVisibleHeight));
  }
}

void CCMSweepCtrl::ShowIndicator(BOOL show) {
  if (m_indicator.GetSafeHwnd() == nullptr) return;
  // Only a change of state acts, so the thumb is fitted once for each indicator window.
  if (show && !m_bIndicatorShown) {
    m_bIndicatorShown = TRUE;
    m_indicator.ShowWindow(SW_SHOW);
    m_indicator.Invalidate(TRUE);
    if (!m_bThumbFitted) FitThumb();
  } else if (!show && m_bIndicatorShown) {
    m_bIndicatorShown = FALSE;
    m_indicator.ShowWindow(SW_HIDE);
  }
}

// ---- animation -----------------------------------------------------------------------------------

void CCMSweepCtrl::Flick(int drag, DWORD gestureMs) {
  StopTimers();
  m_b2D = false;
  m_nDrag = drag;
  m_dwGestureMs = gestureMs;
  // A drag of at most kTapPx does not fling. If the offset is out of range, the bounce back starts
  // now, without the start delay.
  if (Abs(drag) <= kTapPx) {
    m_bStop = FALSE;
    RunMotion(BeginSettle(m_nOffset, drag, gestureMs, m_nContentHeight, m_nVisibleHeight));
    return;
  }
  // Without a timer nothing moves: the offset stays where the drag left it.
  m_start.Start(kSweepStartMs, [this] { BeginDecelerate(); });
}

void CCMSweepCtrl::BeginDecelerate() {
  // The start timer is stopped before the frames begin, so IsAnimating then reflects m_frames
  // alone.
  m_start.Stop();
  m_bStop = FALSE;
  RunMotion(BeginFling(m_nOffset, m_nDrag, m_dwGestureMs, m_nContentHeight, m_nVisibleHeight));
}

void CCMSweepCtrl::RunMotion(const SweepMotion& motion) {
  m_motion = motion;
  // The motion's first offset is applied at once: an Idle motion has clamped it into range, and
  // the others keep the current offset.
  if (motion.offset != m_nOffset) {
    m_nOffset = motion.offset;
    InvalidateOwner();
    UpdateIndicator();
  }
  const UINT period = motion.phase == SweepMotion::kFling ? kFlingFrameMs : kSettleFrameMs;
  // An idle motion, or a frame timer that cannot start, ends the animation at once: the indicator
  // is hidden and interrupted is cleared.
  if (motion.phase == SweepMotion::kIdle || !m_frames.Start(period, [this] { FlingFrame(); })) EndAnimation();
}

void CCMSweepCtrl::FlingFrame() {
  // Called by m_frames on each frame; the timer is stopped once the step leaves the phase idle.
  StepSweep(m_motion);
  m_nOffset = m_motion.offset;
  InvalidateOwner();
  UpdateIndicator();
  if (m_motion.phase == SweepMotion::kIdle) {
    m_frames.Stop();
    EndAnimation();
  }
}

void CCMSweepCtrl::Flick2D(int dragX, int dragY, DWORD gestureMs) {
  StopTimers();
  m_b2D = true;
  m_nDragX = dragX;
  m_nDrag = dragY;
  m_dwGestureMs = gestureMs;
  // Within kTapPx on both axes, nothing starts, and the indicator and the interrupted flag are
  // left as they are.
  if (Abs(dragX) <= kTapPx && Abs(dragY) <= kTapPx) return;
  m_start.Start(kSweepStartMs, [this] {
    m_start.Stop();
    m_bStop = FALSE;
    // The motion is built from the offsets as they stand when the start timer fires.
    m_motion2D = BeginFling2D(m_nOffsetX, m_nOffset, m_nDragX, m_nDrag, m_dwGestureMs, m_nContentWidth,
                              m_nVisibleWidth, m_nContentHeight, m_nVisibleHeight);
    if (!m_motion2D.running || !m_frames.Start(kFlingFrameMs, [this] { Fling2DFrame(); })) EndAnimation();
  });
}

void CCMSweepCtrl::Fling2DFrame() {
  StepSweep2D(m_motion2D);
  m_nOffsetX = m_motion2D.x;
  m_nOffset = m_motion2D.y;
  InvalidateOwner();
  UpdateIndicator();
  if (!m_motion2D.running) {
    m_frames.Stop();
    EndAnimation();
  }
}

void CCMSweepCtrl::EndAnimation() {
  // Runs when a motion ends by itself, so the pen-up that follows it can be a tap.
  m_bInterrupted = FALSE;
  ShowIndicator(FALSE);
}

void CCMSweepCtrl::Stop() {
  // Set even when nothing runs; the owner drags only while it is set.
  m_bStop = TRUE;
  if (!IsAnimating()) return;
  // Read before StopTimers, which would make it false. Only a motion already in its frames moves
  // the offset; a fling still waiting on m_start leaves it where the drag put it.
  const bool framesRunning = m_frames.IsRunning();
  StopTimers();
  // A stopped one-axis animation leaves interrupted set, so the pen-up that follows is no tap;
  // the two-axis fling clears it.
  m_bInterrupted = m_b2D ? FALSE : TRUE;
  if (!m_b2D && framesRunning) {
    const int offset = StoppedSweepOffset(m_motion);
    if (offset != m_nOffset) {
      m_nOffset = offset;
      InvalidateOwner();
      UpdateIndicator();
    }
  }
  // Both motions are cleared, so no step or frame count carries over into the next flick.
  m_motion = SweepMotion{};
  m_motion2D = SweepMotion2D{};
  ShowIndicator(FALSE);
}

void CCMSweepCtrl::Shutdown() {
  StopTimers();
  m_bIndicatorShown = FALSE;
  if (m_indicator.GetSafeHwnd() != nullptr) m_indicator.DestroyWindow();
  // Without an owner, InvalidateOwner and CreateIndicator do nothing afterwards.
  m_hOwner = nullptr;
  m_pOwner = nullptr;
}

void CCMSweepCtrl::StopTimers() {
  m_start.Stop();
  m_frames.Stop();
}

void CCMSweepCtrl::InvalidateOwner() {
  // Invalidates without erasing, so the owner's paint covers the whole client.
  if (m_hOwner != nullptr) ::InvalidateRect(m_hOwner, nullptr, FALSE);
}
