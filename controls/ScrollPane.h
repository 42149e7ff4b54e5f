// What the program's scrolling controls (list, icon grid, detail view, the combo box's drop-down
// list) share around the sweep engine: the picture of the content with one visible height of
// margin above and below it, shown from the scroll offset, and the pen path of a drag moving that
// offset.
//
// The picture is never made whole: content can be many thousands of pixels tall, so a ScrollBand
// holds only the part in view and a few steps beyond, kept as a ring. Rows of content are drawn
// into the ring as they come into view, each piece clipped and drawn by the owner with every item
// that reaches into it, in the owner's order, so every band shows what one tall picture would.
#pragma once

#include <climits>
#include <functional>

#include "CBackBuffer.h"
#include "CCMSweepCtrl.h"
#include "DragGesture.h"
#include "pal/afxwin.h"

// Content coordinates stay below this, whatever the server sends, so sums of them and of the
// offsets cannot overflow; no real page comes within orders of magnitude of it.
constexpr int kScrollExtentLimit = INT_MAX / 8;

// A content length summed wide, kept within [0, kScrollExtentLimit].
int ClampScrollExtent(long long v);

class ScrollBand {
 public:
  // Draws the content's rows [top, bottom) dy pixels below their place in the content (the clip
  // is set to them and the background filled): everything that reaches into those rows.
  using DrawFn = std::function<void(HDC dc, int top, int bottom, int dy)>;

  ScrollBand() = default;
  ScrollBand(const ScrollBand&) = delete;
  ScrollBand& operator=(const ScrollBand&) = delete;

  // (Re)makes the ring for `window`: width wide, holding the visible height and three steps of
  // `step` rows beyond it (no more than the content and its margins), for content rows
  // [0, contentHeight). Nothing is drawn yet. FALSE, and no ring, when it cannot be made.
  BOOL Create(HWND window, int width, int visibleHeight, int contentHeight, int step);
  void Free();
  BOOL IsReady() const { return m_back.IsReady(); }
  // A DC with the ring's bitmap (for measuring); null when there is no ring.
  HDC GetDC() const { return m_back.GetDC(); }
  // The content changed (a selection, a new look): rows are drawn afresh as they are shown.
  void Forget() { m_nDrawnTop = m_nDrawnBottom = 0; }
  // The content is now [0, contentHeight) (the ring keeps its size); forgets what is drawn.
  void SetContentHeight(int contentHeight);

  // Paints the visible height from content row `offset` into dc at (0, 0), drawing what the ring
  // lacks. Rows beyond the margins show the background. With a transparent key, pixels of that
  // colour are not copied.
  void Paint(HDC dc, int offset, const DrawFn& draw, COLORREF transparentKey = kNoKey);

  static constexpr COLORREF kNoKey = 0xFFFFFFFF;

 private:
  int RingRow(int contentY) const;
  void EnsureDrawn(int top, int bottom, const DrawFn& draw);
  void DrawBand(int top, int bottom, const DrawFn& draw);

  CBackBuffer m_back;
  int m_nWidth = 0;
  int m_nVisibleHeight = 0;
  int m_nStep = 1;
  // The content can be shown within [m_nVirtualTop, m_nVirtualBottom) (the margins included);
  // the ring holds [m_nDrawnTop, m_nDrawnBottom) of it.
  int m_nVirtualTop = 0;
  int m_nVirtualBottom = 0;
  int m_nDrawnTop = 0;
  int m_nDrawnBottom = 0;
};

// The usual step of a ring: a whole row where rows are small (so a row is drawn once as it comes
// into view), else a quarter of the visible height.
int BandStep(int rowHeight, int visibleHeight);

// ---- the pen -------------------------------------------------------------------------------------

// Whether the press at `at` (owner's coordinates) is held in place long enough to be a long
// press. The shell waits for the answer, quietly (no feedback is drawn).
BOOL RecognizeHold(CWnd& owner, POINT at);

// The pen's path since the last call, in the owner's coordinates, oldest first: at most
// kPenPathPoints points. 0 when the path cannot be read; failTrace is written then.
constexpr UINT kPenPathPoints = 100;
UINT ReadPenPath(CWnd& owner, POINT (&points)[kPenPathPoints], LPCWSTR failTrace);

// Moves the offset along the pen's path as the press follows it (content: how far the content
// may be pulled out past either end); when the path held a point, repaints the owner and shows
// the indicator where the offset now is.
void FollowPenPath(CWnd& owner, CCMSweepCtrl& sweep, DragGesture& press, int content, LPCWSTR failTrace);

// The same on both axes: the offsets follow the pen's path, never past either end of the content
// the sweep was readied with; the owner is repainted and the indicator shown in any case.
void PanPenPath(CWnd& owner, CCMSweepCtrl& sweep, DragGesture& press, LPCWSTR failTrace);
