#include "ScrollPane.h"

#include <cstdlib>

#include "pal/trace.h"

BOOL MakeScrolledBuffer(CBackBuffer& back, HWND window, int width, int contentHeight, int visibleHeight) {
  back.Free();
  if (contentHeight < 0 || visibleHeight < 0) return FALSE;
  const long long height = static_cast<long long>(contentHeight) + 2LL * visibleHeight;
  if (height > CBackBuffer::kMaxPixels || !back.Create(window, width, static_cast<int>(height))) return FALSE;
  RECT all{0, 0, back.Width(), back.Height()};
  HBRUSH navy = CreateSolidBrush(kScrolledBackground);
  FillRect(back.GetDC(), &all, navy);
  DeleteObject(navy);
  return TRUE;
}

void PaintScrolled(HDC dc, const CBackBuffer& back, int offset, int width, int visibleHeight) {
  const long long top = static_cast<long long>(offset) + visibleHeight;
  if (!back.IsReady() || top < 0 || top + visibleHeight > back.Height()) {
    RECT all{0, 0, width, visibleHeight};
    HBRUSH navy = CreateSolidBrush(kScrolledBackground);
    FillRect(dc, &all, navy);
    DeleteObject(navy);
  }
  if (back.IsReady() && top > -visibleHeight && top < back.Height()) {
    if (top >= 0) {
      back.PaintTo(dc, 0, static_cast<int>(top), width, visibleHeight);
    } else {
      BitBlt(dc, 0, static_cast<int>(-top), width, visibleHeight, back.GetDC(), 0, 0, SRCCOPY);
    }
  }
}

void FollowPenPath(CWnd& owner, CCMSweepCtrl& sweep, int& lastY, LPCWSTR failTrace) {
  POINT points[100];
  UINT count = 0;
  if (!GetMouseMovePoints(points, 100, &count)) {
    DebugTrace(u"%s", failTrace);
    count = 0;
  }
  const int content = sweep.ContentHeight();
  for (UINT i = 0; i < count; ++i) {
    POINT p{points[i].x / 4, points[i].y / 4};
    owner.ScreenToClient(&p);
    const int d = p.y - lastY;
    if (d != 0 && std::abs(sweep.Offset()) >= content) break;
    sweep.SetOffset(d < 0 ? sweep.Offset() + -d : sweep.Offset() - d);
    lastY = p.y;
  }
  owner.Invalidate(FALSE);
  sweep.ShowIndicator(TRUE);
  sweep.UpdateIndicator();
}
