/*
 * Draws the five-button strip into a back buffer and turns pen presses into WM_ZT_NAVIGATE posts.
 * Render builds the whole strip (bar picture, then each button's enabled or disabled picture, then
 * the pressed overlay), and skips the work when the enabled flags, the pressed button and the
 * picture library match what was last drawn. OnPaint only copies the buffer. A pen-down records
 * the enabled button under the pen and captures the pen; the pen-up releases the capture and posts
 * only when it lands on that same button.
 */
#include "CMNavigationBar.h"

#include <algorithm>
#include <iterator>

#include "CImageLibrary.h"
#include "ControlKit.h"
#include "ControlMessages.h"
#include "DrawHelpers.h"
#include "ProcessState.h"
#include "Rotation.h"
#include "pal/shellops.h"

namespace {

constexpr UINT kBarPicture = 23240;        // 480 x 96
// Button i's disabled picture is 23240 + i and its enabled one 23245 + i, so button 1 uses 23241
// or 23246, and its pressed overlay is 23251.
constexpr UINT kDisabledPicture = 23240;   // + button number
constexpr UINT kEnabledPicture = 23245;    // + button number
constexpr UINT kPressedOverlay = 23250;    // + button number, drawn over the enabled picture

}  // namespace

IMPLEMENT_DYNAMIC(CMNavigationBar, CWnd)

BEGIN_MESSAGE_MAP(CMNavigationBar, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_PAINT()
  ON_WM_ACTIVATE()
END_MESSAGE_MAP()

// ---- creation ------------------------------------------------------------------------------------

BOOL CMNavigationBar::Create(const RECT& rect, CWnd* parent, UINT id, DWORD style) {
  return CWnd::Create(ControlWindowClass(), u"CMNavigationBar", style, rect, parent, id);
}

int CMNavigationBar::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  // Clearing the buffer and the drawn record makes the Render(0) below draw the first strip in
  // full.
  m_back.Free();
  m_bDrawn = false;
  m_nPressed = 0;
  Render(0);
  return 0;
}

RECT CMNavigationBar::ButtonRect(int i) {
  if (i < 1 || i > kButtons) return RECT{0, 0, 0, 0};
  // Buttons are 72 wide with 20 between them: button 5 spans x 388 to 460 of the 480-wide bar.
  const int left = 20 + 92 * (i - 1);
  return RECT{left, 13, left + 72, 85};
}

// ---- drawing -------------------------------------------------------------------------------------

void CMNavigationBar::Render(int pressed) {
  if (m_hWnd == nullptr) return;
  Drawn now{};
  std::copy(std::begin(m_bEnabled), std::end(m_bEnabled), now.enabled);
  now.pressed = pressed;
  now.library = g_pImageLibrary;
  // Every page's answer renders the bar; mostly nothing on it has changed.
  if (m_bDrawn && m_back.IsReady() && now == m_drawn) return;
  // The buffer is made on first use; if that fails nothing is recorded, so the next call tries
  // again.
  if (!m_back.IsReady() && !m_back.CreateForClient(m_hWnd)) return;
  m_drawn = now;
  m_bDrawn = true;
  HDC dc = m_back.GetDC();
  if (HBITMAP bar = LibraryBitmap(kBarPicture)) {
    StretchBitmap(dc, 0, 0, 480, 96, bar);
    DeleteObject(bar);
  }
  SetBkMode(dc, TRANSPARENT);
  if (g_pImageLibrary != nullptr) {
    for (int i = 1; i <= kButtons; ++i) {
      const RECT rect = ButtonRect(i);
      g_pImageLibrary->DrawImage(dc, &rect, (m_bEnabled[i - 1] ? kEnabledPicture : kDisabledPicture) + i, u"GIF");
      if (i == pressed) g_pImageLibrary->DrawImage(dc, &rect, kPressedOverlay + i, u"GIF");
    }
  }
  Invalidate(FALSE);
}

void CMNavigationBar::OnPaint() {
  CPaintDC dc(this);
  m_back.PaintTo(dc);
}

// ---- pen -----------------------------------------------------------------------------------------

int CMNavigationBar::HitButton(CPoint point) const {
  for (int i = 1; i <= kButtons; ++i) {
    const RECT rect = ButtonRect(i);
    if (PtInRect(&rect, point)) return i;
  }
  return 0;
}

void CMNavigationBar::OnLButtonDown(UINT flags, CPoint point) {
  if (PenIgnored()) {
    Default();
    return;
  }
  const int hit = HitButton(point);
  // A hit on a disabled button counts as no press, so its pen-up posts nothing.
  m_nPressed = hit != 0 && m_bEnabled[hit - 1] ? hit : 0;
  if (m_nPressed != 0) {
    Render(m_nPressed);
    // UpdateWindow shows the pressed overlay at once rather than at the next paint.
    UpdateWindow();
  }
  // Captured also when nothing was hit, so that sliding onto a button and lifting there does not
  // count as a press of it.
  SetCapture();
  Default();
}

void CMNavigationBar::OnLButtonUp(UINT flags, CPoint point) {
  // Without the capture taken at pen-down, the lift is left to default handling.
  if (PenIgnored() || GetCapture() != this) {
    Default();
    return;
  }
  ReleaseCapture();
  if (m_nPressed == 0) {
    Default();
    return;
  }
  const RECT rect = ButtonRect(m_nPressed);
  // Posted, not sent: the parent handles the navigation after this handler has returned.
  if (PtInRect(&rect, point)) GetParent()->PostMessage(WM_ZT_NAVIGATE, static_cast<WPARAM>(m_nPressed), 0);
  // The pressed look is cleared whether or not the lift was over the button.
  Render(0);
  Default();
}

// ---- activation, teardown ------------------------------------------------------------------------

void CMNavigationBar::OnActivate(UINT state, CWnd* other, BOOL minimized) {
  KeepPortraitOnActivate(m_hWnd, state, other != nullptr);
  Default();
}

void CMNavigationBar::OnDestroy() {
  m_back.Free();
  m_bDrawn = false;
  CWnd::OnDestroy();
}
