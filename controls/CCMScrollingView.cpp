/*
 * Gives a window class (CWnd or CCMBaseDlg) the pen scrolling that scrolling controls share. A
 * pen-down stops a fling and may become a hold. While the view holds capture, pen moves drag the
 * content through the sweep engine, and the pen-up turns the gesture into a flick, a tap or
 * nothing. Painting goes through the band at the sweep's offset, and the band calls the derived
 * class's DrawPiece for the parts it must draw. Derived classes hook in through CreateView,
 * OnPenDown, OnPress, OnHold, OnPenUp, OnTap and DestroyView.
 */
#include "CCMScrollingView.h"

#include "ProcessState.h"

// The message map of a template is written out: BEGIN_MESSAGE_MAP names one class.
template <class Window>
const AFX_MSGMAP* CCMScrollingView<Window>::GetMessageMap() const {
  return GetThisMessageMap();
}

template <class Window>
const AFX_MSGMAP* CCMScrollingView<Window>::GetThisMessageMap() {
  using ThisClass = CCMScrollingView<Window>;
  static const AFX_MSGMAP_ENTRY entries_[] = {
      ON_WM_CREATE()
      ON_WM_PAINT()
      ON_WM_LBUTTONDOWN()
      ON_WM_MOUSEMOVE()
      ON_WM_LBUTTONUP()
      ON_WM_DESTROY()
      {0, nullptr}};
  // The base map is the Window class's own, so messages not handled here still reach it.
  static const AFX_MSGMAP map_ = {&Window::GetThisMessageMap, &entries_[0]};
  return &map_;
}

// ---- creation ------------------------------------------------------------------------------------

template <class Window>
int CCMScrollingView<Window>::OnCreate(LPCREATESTRUCT cs) {
  if (Window::OnCreate(cs) == -1) return -1;
  // CreateView runs only after the base creation succeeds, so it can rely on m_hWnd.
  CreateView();
  return 0;
}

template <class Window>
void CCMScrollingView<Window>::ReadyScrolling(int width, int contentHeight, int visibleHeight) {
  m_sweep.Init(0, this->m_hWnd, this, width, contentHeight, visibleHeight);
  m_sweep.UseStandardIndicator();
}

template <class Window>
void CCMScrollingView<Window>::ReadyScrolling2D(int contentWidth, int visibleWidth, int contentHeight,
                                                int visibleHeight) {
  m_sweep.Init2D(0, 0, this->m_hWnd, this, contentWidth, visibleWidth, contentHeight, visibleHeight);
  m_sweep.UseStandardIndicator();
}

// ---- drawing -------------------------------------------------------------------------------------

template <class Window>
void CCMScrollingView<Window>::Paint(HDC dc) {
  m_band.Paint(
      dc, m_sweep.Offset(), [this](HDC into, int top, int bottom, int dy) { DrawPiece(into, top, bottom, dy); },
      m_style.bandKey);
}

template <class Window>
void CCMScrollingView<Window>::OnPaint() {
  CPaintDC dc(this);
  Paint(dc);
}

// ---- pen -----------------------------------------------------------------------------------------

template <class Window>
void CCMScrollingView<Window>::OnLButtonDown(UINT, CPoint point) {
  if (PenIgnored()) {
    this->Default();
    return;
  }
  OnPenDown(point);
  m_press.Down(point, GetTickCount());
  m_sweep.Stop();  // ends a running fling
  // The hold test comes before capture. A press that holds never captures, so the move and pen-up
  // handlers pass it on.
  const bool held = m_style.holds && RecognizeHold(*this, point);
  // The shell's wait runs the loop: the view may be gone by now.
  if (this->m_hWnd == nullptr) return;
  OnPress(point);
  if (held) {
    m_press.Hold();
    OnHold(point);
    m_sweep.SetInterrupted(FALSE);
    return;
  }
  this->SetCapture();
  m_sweep.ShowIndicator(TRUE);
}

template <class Window>
void CCMScrollingView<Window>::OnMouseMove(UINT, CPoint) {
  if (PenIgnored()) {
    this->Default();
    return;
  }
  if (Window::GetCapture() == this && m_sweep.IsStopSet()) {
    if (m_style.axes == DragGesture::kBothAxes) {
      PanPenPath(*this, m_sweep, m_press, m_style.penPathFailTrace);
    } else {
      // Dragging on one axis is bounded by the derived class's PullLimit.
      FollowPenPath(*this, m_sweep, m_press, PullLimit(), m_style.penPathFailTrace);
    }
  }
  this->Default();
}

template <class Window>
void CCMScrollingView<Window>::OnLButtonUp(UINT, CPoint point) {
  if (PenIgnored() || Window::GetCapture() != this) {
    this->Default();
    return;
  }
  Window::ReleaseCapture();
  // A false return means the derived class has taken the pen-up, so no flick or tap follows.
  if (!OnPenUp(point)) return;
  const DragGesture::Release up = m_press.Up(point, GetTickCount(), m_sweep.IsInterrupted());
  if (up.outcome == DragGesture::kFlick) {
    if (m_style.axes == DragGesture::kBothAxes) {
      m_sweep.Flick2D(up.dragX, up.dragY, up.ms);
    } else {
      // The pen-up after this one, should it stop the fling, is no tap.
      m_sweep.SetInterrupted(TRUE);
      m_sweep.Flick(up.dragY, up.ms);
    }
    return;
  }
  // A release without a flick hides the indicator; after a flick it stays shown.
  m_sweep.ShowIndicator(FALSE);
  if (up.outcome == DragGesture::kTap) OnTap(point);
}

// ---- teardown ------------------------------------------------------------------------------------

template <class Window>
void CCMScrollingView<Window>::OnDestroy() {
  // The sweep is shut down before the window goes; the band and the derived class's view are freed
  // after.
  m_sweep.Shutdown();
  Window::OnDestroy();
  m_band.Free();
  DestroyView();
}

// The members are defined in this file, so each window class used as a base is instantiated here.
template class CCMScrollingView<CWnd>;
template class CCMScrollingView<CCMBaseDlg>;
