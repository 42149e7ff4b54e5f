/*
 * Draws a vertical scroll indicator from library pictures into a back buffer and lets the pen move
 * its position. Create loads the pictures and fixes the geometry: track length, thumb limits and
 * cap rectangles. SetPos and ScrollBy map a position in 0..range onto the thumb through
 * PlaceThumb, while a thumb drag maps the thumb back onto a position. Presses on the caps or the
 * track start repeat timers that keep calling ScrollBy until the pen lifts or the thumb reaches
 * the press. Each ScrollBy and thumb move posts WM_COMMAND with the identifier to the parent.
 */
#include "CCMScrollIndicator.h"

#include "DrawHelpers.h"
#include "ProcessState.h"

namespace {

// One repeat timer for each pressed area, plus a timer that polls whether the cursor has left the
// window.
constexpr UINT_PTR kUpTimer = 1, kDownTimer = 2, kPageUpTimer = 3, kPageDownTimer = 4, kLeaveTimer = 100;
constexpr UINT kRepeatMs = 50;
constexpr UINT kLeaveMs = 100;

}  // namespace

BEGIN_MESSAGE_MAP(CCMScrollIndicator, CWnd)
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_TIMER()
  ON_WM_SETFOCUS()
  ON_WM_KEYUP()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

// ---- creation ------------------------------------------------------------------------------------

CCMScrollIndicator::~CCMScrollIndicator() { FreePictures(); }

BOOL CCMScrollIndicator::Create(const RECT& rect, CWnd* parent, UINT id, HINSTANCE, UINT topCap, UINT thumb,
                                UINT bottomCap, UINT track, int thumbLength) {
  FreePictures();
  // The order follows the Slot enum: top cap, thumb, bottom cap, track. A zero identifier leaves
  // its slot empty, with zero size.
  const UINT ids[kSlots] = {topCap, thumb, bottomCap, track};
  for (int slot = 0; slot < kSlots; ++slot) {
    Picture& p = m_pictures[slot];
    p.bitmap = ids[slot] != 0 ? LibraryBitmap(ids[slot]) : nullptr;
    if (!BitmapSize(p.bitmap, &p.width, &p.height)) p.width = p.height = 0;
  }
  // Without a thumb or a track there is nothing to draw, so Create fails and releases whatever
  // pictures did load.
  if (m_pictures[kThumb].bitmap == nullptr || m_pictures[kTrack].bitmap == nullptr) {
    FreePictures();
    return FALSE;
  }
  const int top = m_pictures[kTopCap].height;
  const int bottom = m_pictures[kBottomCap].height;
  // The track fills the window height between the caps: a 200-high window with 10-high caps gives
  // 180.
  m_nTrackLength = (rect.bottom - rect.top) - (top + bottom);
  m_nThumbLength = thumbLength > 0 ? thumbLength : 1;
  m_nId = id;
  if (!CWnd::Create(AfxRegisterWndClass(0), u"", WS_CHILD | WS_VISIBLE, rect, parent, id)) {
    FreePictures();
    return FALSE;
  }
  m_back.CreateForClient(m_hWnd);
  m_upCap = top > 0 ? RECT{0, 0, m_pictures[kTopCap].width, top} : RECT{};
  m_downCap = bottom > 0 ? RECT{0, top + m_nTrackLength, m_pictures[kBottomCap].width, top + m_nTrackLength + bottom}
                         : RECT{};
  // The thumb's top moves from one pixel below the top cap to one pixel short of the track's end.
  // With a top cap of 10, a track of 180 and a thumb of 20, that is 11 to 169.
  m_nTopLimit = top + 1;
  m_nBottomLimit = top + m_nTrackLength - m_nThumbLength - 1;
  m_nRange = m_nPos = 0;
  m_thumb = RECT{0, top, m_pictures[kThumb].width, top + m_nThumbLength};
  m_nLineStep = m_nPageStep = 5;
  return TRUE;
}

// ---- setters -------------------------------------------------------------------------------------

void CCMScrollIndicator::SetRange(int range) { m_nRange = range > 0 ? range : 0; }

void CCMScrollIndicator::SetPos(int pos) {
  // Anything below 1, negatives included, sets position 0; anything above the range is clamped to
  // the range.
  m_nPos = pos < 1 ? 0 : (pos > m_nRange ? m_nRange : pos);
  PlaceThumb();
  Redraw();
}

void CCMScrollIndicator::SetThumbLength(int length) {
  m_nThumbLength = length > 0 ? length : 1;
  // The bottom limit depends on the thumb length, so it is worked out again; the thumb keeps its
  // top.
  m_nBottomLimit = m_pictures[kTopCap].height + m_nTrackLength - m_nThumbLength - 1;
  m_thumb.bottom = m_thumb.top + m_nThumbLength;
  Redraw();
}

void CCMScrollIndicator::SetSteps(int lineStep, int pageStep) {
  m_nLineStep = lineStep;
  m_nPageStep = pageStep;
}

void CCMScrollIndicator::ScrollBy(int delta) {
  if (m_nRange > 0) {
    // The sum is taken in 64 bits, so a large delta cannot overflow before the clamp.
    long long pos = static_cast<long long>(m_nPos) + delta;
    m_nPos = pos < 0 ? 0 : (pos > m_nRange ? m_nRange : static_cast<int>(pos));
    PlaceThumb();
  } else {
    // With no range, the thumb rests at the bottom limit rather than at the top.
    m_thumb.top = m_nBottomLimit;
    m_thumb.bottom = m_thumb.top + m_nThumbLength;
  }
  Redraw();
  if (CWnd* parent = GetParent()) parent->PostMessage(WM_COMMAND, m_nId, reinterpret_cast<LPARAM>(m_hWnd));
}

void CCMScrollIndicator::PlaceThumb() {
  int top = m_nTopLimit;
  if (m_nPos > 0 && m_nRange > 0) {
    const double span = m_nBottomLimit - m_nTopLimit;
    // The thumb's top is proportional to pos/range: range 100, pos 50 and limits 11..169 give 11 +
    // 158 / 2 = 90.
    top = m_nTopLimit + static_cast<int>(span / (static_cast<double>(m_nRange) / m_nPos));
  }
  m_thumb = RECT{0, top, m_pictures[kThumb].width, top + m_nThumbLength};
}

void CCMScrollIndicator::Redraw() {
  if (m_hWnd != nullptr) Invalidate(TRUE);
}

// ---- paint ---------------------------------------------------------------------------------------

void CCMScrollIndicator::OnPaint() {
  CPaintDC dc(this);
  HDC back = m_back.GetDC();
  if (back == nullptr) return;
  const Picture& track = m_pictures[kTrack];
  const Picture& thumb = m_pictures[kThumb];
  const int top = m_pictures[kTopCap].height;
  // The track is stretched over the whole track length, the caps are drawn at their own size over
  // it, and the thumb is stretched to its length last.
  StretchBitmap(back, 0, top, track.width, top + m_nTrackLength, track.bitmap);
  if (m_pictures[kTopCap].bitmap) DrawBitmap(back, m_upCap.left, m_upCap.top, 0, 0, m_pictures[kTopCap].bitmap);
  if (m_pictures[kBottomCap].bitmap) {
    DrawBitmap(back, m_downCap.left, m_downCap.top, 0, 0, m_pictures[kBottomCap].bitmap);
  }
  StretchBitmap(back, 0, m_thumb.top, thumb.width, m_thumb.top + m_nThumbLength, thumb.bitmap);
  // Only the track picture's width of the buffer is copied to the window.
  m_back.PaintTo(dc, 0, 0, track.width, m_back.Height());
}

// ---- pen -----------------------------------------------------------------------------------------

void CCMScrollIndicator::OnLButtonDown(UINT, CPoint point) {
  if (PenIgnored()) {
    Default();
    return;
  }
  KillTimer(kLeaveTimer);
  // Capture keeps the moves and the pen-up coming here even when the pen strays outside the
  // indicator.
  SetCapture();
  if (PtInRect(&m_upCap, point)) {
    m_bUpPressed = TRUE;
    ScrollBy(-m_nLineStep);
    SetTimer(kUpTimer, kRepeatMs);
  } else if (PtInRect(&m_downCap, point)) {
    m_bDownPressed = TRUE;
    ScrollBy(m_nLineStep);
    SetTimer(kDownTimer, kRepeatMs);
  } else if (PtInRect(&m_thumb, point)) {
    m_bThumbPressed = TRUE;
    m_thumbPress = point;
  } else if (point.y < m_thumb.top) {
    // The press point is kept so that the page timer stops once the thumb reaches it.
    m_trackPress = point;
    ScrollBy(-m_nPageStep);
    SetTimer(kPageUpTimer, kRepeatMs);
  } else {
    m_trackPress = point;
    ScrollBy(m_nPageStep);
    SetTimer(kPageDownTimer, kRepeatMs);
  }
  Redraw();
}

void CCMScrollIndicator::OnMouseMove(UINT, CPoint point) {
  if (!m_bThumbPressed) {
    m_bUpHover = PtInRect(&m_upCap, point);
    m_bDownHover = PtInRect(&m_downCap, point);
    // Hovering over a cap without capture starts the leave timer, which clears the hover once the
    // cursor is outside.
    if ((m_bUpHover || m_bDownHover) && GetCapture() != this) SetTimer(kLeaveTimer, kLeaveMs);
    return;
  }
  // The thumb follows the pen by its movement since the last move, clamped to the limits.
  int top = m_thumb.top + (point.y - m_thumbPress.y);
  if (top > m_nBottomLimit) top = m_nBottomLimit;
  if (top < m_nTopLimit) top = m_nTopLimit;
  m_thumbPress = point;
  m_thumb.top = top;
  m_thumb.bottom = top + m_nThumbLength;
  // A zero span or a thumb at the top gives position 0; no division by zero.
  const double span = m_nBottomLimit - m_nTopLimit;
  const double moved = top - m_nTopLimit;
  // This is the inverse of PlaceThumb: limits 11..169, a thumb top of 90 and range 100 give 100 /
  // (158 / 79) = 50.
  m_nPos = span > 0 && moved > 0 ? static_cast<int>(m_nRange / (span / moved)) : 0;
  Redraw();
  if (CWnd* parent = GetParent()) parent->PostMessage(WM_COMMAND, m_nId, reinterpret_cast<LPARAM>(m_hWnd));
}

void CCMScrollIndicator::OnLButtonUp(UINT, CPoint) {
  if (PenIgnored()) {
    Default();
    return;
  }
  KillPressTimers();
  if (GetCapture() == this) {
    ReleaseCapture();
    SetTimer(kLeaveTimer, kLeaveMs);
    // Focus returns to the window that held it before the indicator took it, if that window still
    // exists; otherwise it goes to the parent.
    if (m_hPrevFocus != nullptr && m_hPrevFocus != m_hWnd && ::IsWindow(m_hPrevFocus)) {
      ::SetFocus(m_hPrevFocus);
    } else if (CWnd* parent = GetParent()) {
      parent->SetFocus();
    }
  }
  ClearPress();
  Redraw();
}

// ---- timers, focus, keys, teardown ---------------------------------------------------------------

void CCMScrollIndicator::OnTimer(UINT_PTR id) {
  switch (id) {
    case kUpTimer: ScrollBy(-m_nLineStep); break;
    case kDownTimer: ScrollBy(m_nLineStep); break;
    case kPageUpTimer:
      // Paging stops once the thumb's near edge reaches the press point, so a pen held on the
      // track does not page past it.
      if (m_thumb.top <= m_trackPress.y) {
        KillTimer(kPageUpTimer);
      } else {
        ScrollBy(-m_nPageStep);
      }
      break;
    case kPageDownTimer:
      if (m_thumb.bottom >= m_trackPress.y) {
        KillTimer(kPageDownTimer);
      } else {
        ScrollBy(m_nPageStep);
      }
      break;
    case kLeaveTimer: {
      POINT cursor{};
      RECT window{};
      ::GetCursorPos(&cursor);
      GetWindowRect(&window);
      // Both the cursor position and the window rectangle are in screen coordinates.
      if (!PtInRect(&window, cursor)) {
        KillTimer(kLeaveTimer);
        ClearPress();
        Redraw();
      }
      break;
    }
    default: Default();
  }
}

void CCMScrollIndicator::OnSetFocus(CWnd* old) {
  m_hPrevFocus = old != nullptr ? old->GetSafeHwnd() : nullptr;
  Default();
}

void CCMScrollIndicator::OnKeyUp(UINT key, UINT, UINT) {
  // Key releases are passed on to the parent at once, through SendMessage.
  if (CWnd* parent = GetParent()) parent->SendMessage(WM_KEYUP, key, 0);
}

void CCMScrollIndicator::KillPressTimers() {
  for (UINT_PTR id : {kUpTimer, kDownTimer, kPageUpTimer, kPageDownTimer}) KillTimer(id);
}

void CCMScrollIndicator::ClearPress() {
  m_bUpPressed = m_bDownPressed = m_bThumbPressed = m_bUpHover = m_bDownHover = FALSE;
}

void CCMScrollIndicator::OnDestroy() {
  // The pictures and the back buffer are released before the window's own teardown.
  FreePictures();
  m_back.Free();
  CWnd::OnDestroy();
}

void CCMScrollIndicator::FreePictures() {
  for (Picture& p : m_pictures) {
    if (p.bitmap != nullptr) DeleteObject(p.bitmap);
    // Each slot is reset, so a second free (destroy, then the destructor) deletes nothing twice.
    p = Picture{};
  }
}
