// The base of every scrolling view of the program: the list, the icon grid, the detail view, the
// combo box's drop-down list (a dialog) and the summary's two-axis pane. It owns the sweep engine,
// the drag gesture and the band of the content's picture, and it handles what every one of them
// does alike, once:
//
//   creation   Window::OnCreate, then the view's CreateView; the view lays its content out and
//              calls ReadyScrolling (or ReadyScrolling2D) once it knows its content's size
//   paint      the band from the scroll offset, drawn piece by piece by the view's DrawPiece
//   pen-down   the busy filter, the press started and a running fling stopped, the hold asked of
//              the shell where the view has holds, then the capture and the indicator
//   pen moves  the content follows the pen (one axis, elastic; two axes, within range)
//   pen-up     the capture released; a tap hides the indicator, a flick flings
//   teardown   the sweep shut down (no frame runs after it), the band freed, then DestroyView
//
// A view supplies its content's size, its drawing and what a press, a tap or a hold does, by
// overriding the hooks below; the pen handlers themselves are not its own. A notification a hook
// sends synchronously may destroy the view: after it, the hook returns.
//
// The template lets the drop-down list keep its dialog base; the views of the program derive from
// one of the two names at the end of this file.
#pragma once

#include <utility>

#include "CCMBaseDlg.h"
#include "CCMSweepCtrl.h"
#include "DragGesture.h"
#include "ScrollPane.h"
#include "pal/afxwin.h"

// How a view scrolls; fixed for its life.
struct ScrollingStyle {
  // One axis (elastic past either end, bouncing back) or two (kept in range, no bounce).
  DragGesture::Axes axes = DragGesture::kVertical;
  // Whether a press held in place is a hold: the shell is asked on every pen-down, which waits
  // until it knows; a held press neither drags nor taps.
  bool holds = false;
  // Band pixels of this colour are not painted (they show what the window's surface holds).
  COLORREF bandKey = ScrollBand::kNoKey;
  // Written when the pen's path cannot be read.
  LPCWSTR penPathFailTrace = u"[Zorv]Mouse Move Fail !!\n";
};

template <class Window>
class CCMScrollingView : public Window {
 public:
  int ScrollOffset() const { return m_sweep.Offset(); }
  CCMSweepCtrl& Sweep() { return m_sweep; }

 protected:
  // The window base's own constructor arguments follow the style (a dialog's template and parent).
  template <class... WindowArgs>
  explicit CCMScrollingView(const ScrollingStyle& style, WindowArgs&&... args)
      : Window(std::forward<WindowArgs>(args)...), m_style(style), m_press(style.axes) {}

  // ---- what a view supplies ----------------------------------------------------------------------

  // The window was created: make what the view needs (fonts, layout, the band) and ready the
  // scrolling where the content's size is known by now.
  virtual void CreateView() {}
  // Draws the content's rows [top, bottom) dy pixels below their place (see ScrollBand::DrawFn).
  virtual void DrawPiece(HDC dc, int top, int bottom, int dy) {}
  // The whole paint, for a view that keeps its picture otherwise than in the band.
  virtual void Paint(HDC dc);
  // How far the content may be pulled past either end while the pen drags it: the content's
  // height as the sweep was readied with it.
  virtual int PullLimit() const { return m_sweep.ContentHeight(); }

  // The pen went down on a view that takes it: what must happen before the press is taken, and
  // before the shell is asked about a hold.
  virtual void OnPenDown(CPoint point) {}
  // The press is taken (and, with holds, known to be held or not): how the view shows it.
  virtual void OnPress(CPoint point) {}
  // The press was held in place.
  virtual void OnHold(CPoint point) {}
  // The pen came up where it went down, without stopping a fling.
  virtual void OnTap(CPoint point) {}
  // The pen came up and the capture is released, before the release is read as a tap or a flick:
  // false ends the gesture there.
  virtual bool OnPenUp(CPoint point) { return true; }
  // The window is going: the view frees what it holds (the band and the sweep are done with).
  virtual void DestroyView() {}

  // ---- what a view calls ---------------------------------------------------------------------------

  // The content is width wide and contentHeight high in a view visibleHeight high: the sweep
  // starts at offset 0 with the standard indicator. A content of 0 does not scroll.
  void ReadyScrolling(int width, int contentHeight, int visibleHeight);
  // The same on both axes.
  void ReadyScrolling2D(int contentWidth, int visibleWidth, int contentHeight, int visibleHeight);

  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

  const ScrollingStyle m_style;
  CCMSweepCtrl m_sweep;
  DragGesture m_press;
  // The picture of the content round the scroll offset; the view makes it once it knows its size.
  ScrollBand m_band;
};

// A scrolling child window, and a scrolling dialog of the program.
using CCMScrollingWnd = CCMScrollingView<CWnd>;
using CCMScrollingDlg = CCMScrollingView<CCMBaseDlg>;

extern template class CCMScrollingView<CWnd>;
extern template class CCMScrollingView<CCMBaseDlg>;
