#include "ScrollPane.h"

#include <algorithm>

#include "pal/shellops.h"
#include "DrawHelpers.h"
#include "pal/trace.h"

int ClampScrollExtent(long long v) { return static_cast<int>(std::clamp<long long>(v, 0, kScrollExtentLimit)); }

int BandStep(int rowHeight, int visibleHeight) {
  return rowHeight > 0 && rowHeight <= visibleHeight / 2 ? rowHeight : std::max(1, visibleHeight / 4);
}

// ---- the ring ------------------------------------------------------------------------------------

BOOL ScrollBand::Create(HWND window, int width, int visibleHeight, int contentHeight, int step) {
  Free();
  if (width <= 0 || visibleHeight <= 0 || contentHeight < 0 || step <= 0) return FALSE;
  const long long whole = static_cast<long long>(ClampScrollExtent(contentHeight)) + 2LL * visibleHeight;
  const long long ring = std::min(whole, visibleHeight + 3LL * step);
  if (!m_back.Create(window, width, static_cast<int>(ring))) return FALSE;
  m_nWidth = width;
  m_nVisibleHeight = visibleHeight;
  m_nStep = step;
  SetContentHeight(contentHeight);
  return TRUE;
}

void ScrollBand::Free() {
  m_back.Free();
  m_nDrawnTop = m_nDrawnBottom = 0;
}

void ScrollBand::SetContentHeight(int contentHeight) {
  m_nVirtualTop = -m_nVisibleHeight;
  m_nVirtualBottom = ClampScrollExtent(contentHeight) + m_nVisibleHeight;
  Forget();
}

int ScrollBand::RingRow(int contentY) const {
  const int ring = m_back.Height();
  const int at = contentY % ring;
  return at < 0 ? at + ring : at;
}

void ScrollBand::Paint(HDC dc, int offset, const DrawFn& draw, COLORREF transparentKey) {
  if (!m_back.IsReady()) return;
  const int top = offset;
  const long long bottom = static_cast<long long>(top) + m_nVisibleHeight;
  // Dragged beyond the margins: the part outside them shows the background.
  if (top < m_nVirtualTop || bottom > m_nVirtualBottom) {
    const RECT all{0, 0, m_nWidth, m_nVisibleHeight};
    FillSolid(dc, all, kNavyBackground);
  }
  const int from = std::max(top, m_nVirtualTop);
  const int to = static_cast<int>(std::min<long long>(bottom, m_nVirtualBottom));
  if (from >= to) return;
  EnsureDrawn(from, to, draw);
  const int ring = m_back.Height();
  for (int y = from; y < to;) {
    const int at = RingRow(y);
    const int end = std::min(to, y + (ring - at));
    if (transparentKey == kNoKey) {
      BitBlt(dc, 0, y - top, m_nWidth, end - y, m_back.GetDC(), 0, at, SRCCOPY);
    } else {
      TransparentImage(dc, 0, y - top, m_nWidth, end - y, m_back.GetDC(), 0, at, m_nWidth, end - y, transparentKey);
    }
    y = end;
  }
}

// Makes the ring hold [top, bottom) of the content (within the margins, at most the ring's
// height). Moving on from what it holds draws only the new rows, a step ahead; anything else
// draws the band afresh.
void ScrollBand::EnsureDrawn(int top, int bottom, const DrawFn& draw) {
  if (top >= bottom || (top >= m_nDrawnTop && bottom <= m_nDrawnBottom)) return;
  const int ring = m_back.Height();
  const int step = m_nStep;
  auto stepDown = [step](long long y) { return (y >= 0 ? y : y - step + 1) / step * step; };
  const bool drawn = m_nDrawnTop < m_nDrawnBottom;
  if (drawn && top >= m_nDrawnTop && top <= m_nDrawnBottom && bottom > m_nDrawnBottom) {
    const int end = static_cast<int>(std::min<long long>(m_nVirtualBottom, stepDown(bottom + 2LL * step - 1)));
    DrawBand(m_nDrawnBottom, end, draw);
    m_nDrawnBottom = end;
    m_nDrawnTop = std::max(m_nDrawnTop, end - ring);
  } else if (drawn && bottom <= m_nDrawnBottom && bottom >= m_nDrawnTop && top < m_nDrawnTop) {
    const int begin = static_cast<int>(std::max<long long>(m_nVirtualTop, stepDown(top - step)));
    DrawBand(begin, m_nDrawnTop, draw);
    m_nDrawnTop = begin;
    m_nDrawnBottom = std::min(m_nDrawnBottom, begin + ring);
  } else {
    // Drawn afresh: only the rows in view, so a new screen shows without drawing ahead; moving
    // on from here draws a step ahead as above.
    const int begin = std::max(m_nVirtualTop, top);
    const int end = static_cast<int>(std::min<long long>(static_cast<long long>(begin) + ring, bottom));
    DrawBand(begin, end, draw);
    m_nDrawnTop = begin;
    m_nDrawnBottom = end;
  }
}

// Draws [top, bottom) of the content into the ring, in one or two pieces where it wraps, each
// clipped to its piece and filled with the background before the owner draws into it.
void ScrollBand::DrawBand(int top, int bottom, const DrawFn& draw) {
  HDC dc = m_back.GetDC();
  if (dc == nullptr) return;
  const int ring = m_back.Height();
  SetBkMode(dc, TRANSPARENT);
  for (int y = top; y < bottom;) {
    const int at = RingRow(y);
    const int end = std::min(bottom, y + (ring - at));
    const RECT piece{0, at, m_nWidth, at + (end - y)};
    PalSetClipRect(dc, &piece);
    FillSolid(dc, piece, kNavyBackground);
    draw(dc, y, end, at - y);
    y = end;
  }
  PalSetClipRect(dc, nullptr);
}

// ---- the pen -------------------------------------------------------------------------------------

BOOL RecognizeHold(CWnd& owner, POINT at) {
  const DWORD quietly = SHELL_TAPHOLD_RETURN | SHELL_TAPHOLD_QUIET;
  SHELL_TAPHOLD_INFO hold{sizeof(SHELL_TAPHOLD_INFO), owner.GetSafeHwnd(), at, quietly};
  return Shell_RecognizeTapHold(&hold) != 0;
}

UINT ReadPenPath(CWnd& owner, POINT (&points)[kPenPathPoints], LPCWSTR failTrace) {
  UINT count = 0;
  if (!GetMouseMovePoints(points, kPenPathPoints, &count)) {
    DebugTrace(u"%s", failTrace);
    return 0;
  }
  count = std::min(count, kPenPathPoints);
  // The path is kept in screen pixels times four.
  for (UINT i = 0; i < count; ++i) {
    points[i] = POINT{points[i].x / 4, points[i].y / 4};
    owner.ScreenToClient(&points[i]);
  }
  return count;
}

void FollowPenPath(CWnd& owner, CCMSweepCtrl& sweep, DragGesture& press, int content, LPCWSTR failTrace) {
  POINT points[kPenPathPoints];
  const UINT count = ReadPenPath(owner, points, failTrace);
  if (count == 0) return;
  for (UINT i = 0; i < count; ++i) sweep.SetOffset(press.Follow(points[i].y, sweep.Offset(), content));
  owner.Invalidate(FALSE);
  sweep.ShowIndicator(TRUE);
  sweep.UpdateIndicator();
}

void PanPenPath(CWnd& owner, CCMSweepCtrl& sweep, DragGesture& press, LPCWSTR failTrace) {
  POINT points[kPenPathPoints];
  const UINT count = ReadPenPath(owner, points, failTrace);
  const POINT limit{std::max(0, sweep.ContentWidth() - sweep.VisibleWidth()),
                    std::max(0, sweep.ContentHeight() - sweep.VisibleHeight())};
  for (UINT i = 0; i < count; ++i) {
    const POINT offset = press.Pan(points[i], POINT{sweep.OffsetX(), sweep.Offset()}, limit);
    sweep.SetOffsetX(offset.x);
    sweep.SetOffset(offset.y);
  }
  owner.Invalidate(FALSE);
  sweep.ShowIndicator(TRUE);
  sweep.UpdateIndicator();
}
