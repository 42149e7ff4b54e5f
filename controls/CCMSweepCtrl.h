// The flick-scrolling engine every scrolling control embeds (list, icon grid, detail view, the
// combo box's drop-down list, and the pannable summary pane in its two-axis form). It owns no
// window: it keeps the owner's scroll offset, animates it after a flick, bounces it back into
// range, and drives a thin scroll indicator that it makes as a child of the owner. The owner does
// all hit testing and drawing; the engine only writes the offset, invalidates the owner and
// moves the indicator's thumb.
//
// How an owner uses it (CCMScrollingView does all of this for the program's scrolling views):
//   creation   Init (or Init2D) with offset 0, then UseStandardIndicator()
//   pen-down   Stop() (ends a running animation at once), ShowIndicator(TRUE)
//   drag       move the offset with SetOffset where the press (DragGesture) puts it, then
//              UpdateIndicator(); FollowPenPath and PanPenPath in ScrollPane.h do both
//   pen-up     the press, told IsInterrupted(), answers: a tap hides the indicator
//              (ShowIndicator(FALSE)); a flick is SetInterrupted(TRUE) and Flick(drag, ms), or
//              Flick2D on both axes
//   paint      read Offset()
//   teardown   Shutdown() in the owner's OnDestroy: no frame runs after it
//
// Every frame is a step of the UI thread's loop: fling frames every 50 ms, settle (bounce-back)
// frames every 30 ms. The arithmetic of a frame is the plain step functions below, which know
// nothing of windows.
#pragma once

#include "CCMScrollIndicator.h"
#include "CLoopTimer.h"
#include "DragGesture.h"
#include "pal/afxwin.h"

// ---- the frames, apart from any window ------------------------------------------------------------

constexpr UINT kSweepStartMs = 1;    // from the pen-up to the start of a fling
constexpr UINT kFlingFrameMs = 50;
constexpr UINT kSettleFrameMs = 30;

// One axis in motion: a fling (deceleration) or a settle (the bounce back into range).
struct SweepMotion {
  enum Phase { kIdle, kFling, kSettle };
  Phase phase = kIdle;
  int offset = 0;
  int step = 0;    // pixels the next frame moves
  int frames = 0;  // fling frames left
  int drag = 0;    // < 0: the content moves up (the offset grows)
  int limit = 0;   // the largest offset in range: max(0, content - visible)
  int visible = 0;
};

// The motion a flick starts: a settle when the offset is out of range, a fling when the flick
// was quick enough to move, else none. Sizes of 0 or less start nothing.
SweepMotion BeginFling(int offset, int drag, DWORD gestureMs, int content, int visible);
// The bounce back into range after a short drag (none when the offset is already in range).
SweepMotion BeginSettle(int offset, int drag, DWORD gestureMs, int content, int visible);
// Moves one frame. Each frame moves at least one pixel; the last one leaves the offset in range
// (the nearer end when it was out of range) and the phase idle.
void StepSweep(SweepMotion& motion);
// A running motion ended by a pen-down: where the offset stays.
int StoppedSweepOffset(const SweepMotion& motion);

// Both axes of the two-axis fling. It never leaves the range and never bounces.
struct SweepMotion2D {
  bool running = false;
  int x = 0, y = 0;
  int stepX = 0, stepY = 0;
  int frames = 0;
  int dragX = 0, dragY = 0;
  int limitX = 0, limitY = 0;
};
SweepMotion2D BeginFling2D(int offsetX, int offsetY, int dragX, int dragY, DWORD gestureMs, int contentWidth,
                           int visibleWidth, int contentHeight, int visibleHeight);
void StepSweep2D(SweepMotion2D& motion);

// The indicator's position in percent for an offset (below 0 or above 100 while bouncing; the
// indicator clamps it); 0 when the content fits its view.
int SweepIndicatorPercent(int offset, int content, int visible);

// ---- the engine -----------------------------------------------------------------------------------

class CCMSweepCtrl : public CWnd {
  DECLARE_DYNAMIC(CCMSweepCtrl)

 public:
  CCMSweepCtrl() = default;
  ~CCMSweepCtrl() override;

  void Init(int offset, HWND owner, CWnd* ownerObject, int visibleWidth, int contentHeight, int visibleHeight);
  void Init2D(int offsetY, int offsetX, HWND owner, CWnd* ownerObject, int contentWidth, int visibleWidth,
              int contentHeight, int visibleHeight);
  // Stores the pictures (top cap, thumb, bottom cap, track) and (re)makes the indicator window.
  void SetIndicatorImages(HINSTANCE instance, UINT image1, UINT image2, UINT image3, UINT image4);
  // The indicator every scrolling view of the program shows: one picture for the caps and the
  // thumb, another for the track.
  void UseStandardIndicator();

  // Pen-up: a drag of at most kTapPx bounces back into range, a longer one flings. Replaces any
  // running animation.
  void Flick(int drag, DWORD gestureMs);
  // Two-axis fling; nothing happens when neither drag is longer than kTapPx.
  void Flick2D(int dragX, int dragY, DWORD gestureMs);
  // Pen-down: sets the stop flag and ends a running animation at once (the offset stays where
  // that animation had it, and interrupted becomes 1).
  void Stop();
  // The owner's window is going: no frame runs after this, and the indicator is forgotten.
  void Shutdown();

  void UpdateIndicator();
  void ShowIndicator(BOOL show);

  int Offset() const { return m_nOffset; }
  void SetOffset(int offset) { m_nOffset = offset; }
  int OffsetX() const { return m_nOffsetX; }
  void SetOffsetX(int offset) { m_nOffsetX = offset; }
  int ContentHeight() const { return m_nContentHeight; }
  int VisibleHeight() const { return m_nVisibleHeight; }
  int ContentWidth() const { return m_nContentWidth; }
  int VisibleWidth() const { return m_nVisibleWidth; }
  // Set by Stop() (pen-down), cleared when an animation starts: the owner drags only while set.
  BOOL IsStopSet() const { return m_bStop; }
  // 1 while a fling a pen-up started runs and after an animation was stopped: the owner then
  // treats the next pen-up as a drag, never as a tap.
  BOOL IsInterrupted() const { return m_bInterrupted; }
  void SetInterrupted(BOOL interrupted) { m_bInterrupted = interrupted; }
  BOOL IsAnimating() const { return m_start.IsRunning() || m_frames.IsRunning(); }
  BOOL IsIndicatorShown() const { return m_bIndicatorShown; }
  CCMScrollIndicator& Indicator() { return m_indicator; }

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  void CreateIndicator();
  void FitThumb();
  void BeginDecelerate();
  void RunMotion(const SweepMotion& motion);
  void FlingFrame();
  void Fling2DFrame();
  void EndAnimation();
  void StopTimers();
  void InvalidateOwner();

  HWND m_hOwner = nullptr;
  CWnd* m_pOwner = nullptr;
  int m_nOffset = 0;
  int m_nDrag = 0;
  int m_nContentHeight = 0;
  int m_nVisibleHeight = 0;
  int m_nOffsetX = 0;
  int m_nDragX = 0;
  int m_nContentWidth = 0;
  int m_nVisibleWidth = 0;
  DWORD m_dwGestureMs = 0;
  BOOL m_bStop = FALSE;
  BOOL m_bInterrupted = FALSE;
  BOOL m_bIndicatorShown = FALSE;
  CCMScrollIndicator m_indicator;
  HINSTANCE m_hImageInstance = nullptr;
  UINT m_nImages[4] = {};
  BOOL m_bIndicatorCreated = FALSE;
  BOOL m_bThumbFitted = FALSE;

  // The running animation: m_start waits the 1 ms before a fling begins, m_frames steps it.
  CLoopTimer m_start;
  CLoopTimer m_frames;
  SweepMotion m_motion;
  SweepMotion2D m_motion2D;
  bool m_b2D = false;
};
