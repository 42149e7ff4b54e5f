/*
 * Runs the busy animation in a small transparent window. OnCreate takes the pen capture, moves the
 * window to a fixed 97 x 97 place, hides the shell's menu bar and input panels, draws the first
 * frame and starts m_frames, which calls Step every kBusyFrameMs. Each Step loads the current
 * frame picture, fills m_back with what lies under the window and has LayOnPanel blend only the
 * frame's disc over it through a 32-bit panel bitmap whose alpha comes from BusyPanelCoverage;
 * OnPaint copies m_back to the screen. OnDestroy stops the loop before freeing the buffers and
 * gives back the capture.
 */
#include "CZorvNetworkAni.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ControlKit.h"
#include "DrawHelpers.h"
#include "pal/shellops.h"
#include "pal/trace.h"

namespace {

// Window classes whose windows HideShellWindows hides if found.
const WCHAR* const kInputPanelClasses[] = {u"SipWndClass", u"MS_SIPBUTTON", u"XT9UI_IME"};

}  // namespace

uint8_t BusyPanelCoverage(int x, int y) {
  const double centre = kBusyFrameSide / 2.0;
  // Distance from the pixel's centre to the frame's centre (48, 48).
  const double d = std::hypot(x + 0.5 - centre, y + 0.5 - centre);
  const double cover = std::clamp(kBusyPanelRadius - d + 0.5, 0.0, 1.0);
  // For example, pixel (48, 48) is 0.71 away and gives 255; pixel (93, 48) is 45.5 away, cover
  // 0.997, giving 254; pixel (94, 48) is 46.5 away and gives 0.
  return static_cast<uint8_t>(std::lround(cover * 255));
}

IMPLEMENT_DYNAMIC(CZorvNetworkAni, CWnd)

BEGIN_MESSAGE_MAP(CZorvNetworkAni, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_PAINT()
  ON_WM_ACTIVATE()
  ON_WM_SETTINGCHANGE()
END_MESSAGE_MAP()

BOOL CZorvNetworkAni::Create(const RECT& rect, CWnd* parent, UINT id, DWORD style) {
  // Transparent: each frame is drawn over what lies beneath the animation, never over a square.
  return CWnd::CreateEx(WS_EX_TRANSPARENT, ControlWindowClass(), u"CTRL_PROGRESSBAR", style, rect, parent, id);
}

int CZorvNetworkAni::OnCreate(LPCREATESTRUCT cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  // The capture lasts until OnDestroy, so pen input goes to this window meanwhile.
  SetCapture();
  m_back.Free();
  m_nFrame = 0;
  SetWindowPos(&wndTop, 192, 326, 97, 97, SWP_SHOWWINDOW);
  HideShellWindows();
  Shell_WindowState(m_hWnd, 4);
  // The first frame now, the others from the loop: the window may go again before the next tick.
  Step();
  m_frames.Start(kBusyFrameMs, [this] { Step(); });
  return 0;
}

void CZorvNetworkAni::HideShellWindows() {
  if (HWND menuBar = Shell_FindMenuBar(m_hWnd)) ::ShowWindow(menuBar, SW_HIDE);
  for (const WCHAR* cls : kInputPanelClasses) {
    if (HWND panel = FindWindow(cls, nullptr)) ::ShowWindow(panel, SW_HIDE);
  }
  Shell_FullScreen(m_hWnd, SHELL_FS_HIDESIPBUTTON);
}

void CZorvNetworkAni::Step() {
  RECT client;
  GetClientRect(&client);
  // The buffer is one pixel smaller than the client each way: 96 x 96 for the 97 x 97 window, the
  // frame side.
  if (!m_back.IsReady() && !m_back.Create(m_hWnd, client.right - 1, client.bottom - 1)) return;
  // A picture that fails to load leaves the buffer as it was, but the frame number still advances.
  if (HBITMAP picture = LibraryBitmap(BusyFramePicture(m_nFrame))) {
    m_back.FillWithBackground(m_hWnd);
    LayOnPanel(picture);
    // The picture is loaded and deleted on every tick; only the panel bitmap is kept.
    DeleteObject(picture);
  }
  // Wraps from frame 7 back to 0.
  m_nFrame = NextBusyFrame(m_nFrame);
  Invalidate(FALSE);
}

namespace {

// The panel's coverage, the same for every frame and every animation: worked out once.
const std::vector<uint8_t>& PanelCoverage() {
  // A function-local static, built once on the first call.
  static const std::vector<uint8_t> coverage = [] {
    std::vector<uint8_t> c(static_cast<size_t>(kBusyFrameSide) * kBusyFrameSide);
    for (int y = 0; y < kBusyFrameSide; ++y)
      for (int x = 0; x < kBusyFrameSide; ++x) c[static_cast<size_t>(y) * kBusyFrameSide + x] = BusyPanelCoverage(x, y);
    return c;
  }();
  return coverage;
}

}  // namespace

void CZorvNetworkAni::LayOnPanel(HBITMAP frame) {
  int frameWidth = 0, frameHeight = 0;
  if (!BitmapSize(frame, &frameWidth, &frameHeight)) return;
  // Only the area that the buffer, the frame and the panel all cover is blended.
  const int w = std::min({m_back.Width(), frameWidth, kBusyFrameSide});
  const int h = std::min({m_back.Height(), frameHeight, kBusyFrameSide});
  if (m_hPanelDC == nullptr) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kBusyFrameSide;
    info.bmiHeader.biHeight = -kBusyFrameSide;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    // The panel is sized for the full frame side whatever w and h are.
    m_hPanel = CreateDIBSection(m_back.GetDC(), &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (m_hPanel != nullptr && bits != nullptr) m_hPanelDC = CreateCompatibleDC(m_back.GetDC());
    // On any failure the partly made handles are freed and the next call tries again.
    if (m_hPanelDC == nullptr) {
      FreePanel();
      return;
    }
    // The old object is kept so FreePanel can select it back before deleting the DC.
    m_hOldPanel = SelectObject(m_hPanelDC, m_hPanel);
    m_pPanelBits = static_cast<uint32_t*>(bits);
  }
  // The frame is copied onto the cleared panel in one blit and its colour read there, rather than
  // asked for pixel by pixel: a frame with transparent parts laid over nothing keeps its colour.
  std::fill_n(m_pPanelBits, static_cast<size_t>(kBusyFrameSide) * kBusyFrameSide, 0u);
  HDC source = CreateCompatibleDC(m_back.GetDC());
  // Without a source DC this frame is not laid; the panel stays for the next one.
  if (source == nullptr) return;
  HGDIOBJ old = SelectObject(source, frame);
  BitBlt(m_hPanelDC, 0, 0, w, h, source, 0, 0, SRCCOPY);
  SelectObject(source, old);
  DeleteDC(source);
  const std::vector<uint8_t>& coverage = PanelCoverage();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const size_t i = static_cast<size_t>(y) * kBusyFrameSide + x;
      const uint32_t a = coverage[i];
      uint32_t pixel = 0;
      // Pixels outside the disc get alpha 0 and all-zero colour, so the page shows through them.
      if (a != 0) {
        const uint32_t c = m_pPanelBits[i];
        // Premultiplies each channel by the coverage, as AC_SRC_ALPHA blending expects: a channel
        // of 200 at coverage 128 becomes 200 * 128 / 255 = 100.
        const uint32_t r = (c >> 16 & 0xFFu) * a / 255, g = (c >> 8 & 0xFFu) * a / 255, b = (c & 0xFFu) * a / 255;
        pixel = a << 24 | r << 16 | g << 8 | b;
      }
      m_pPanelBits[i] = pixel;
    }
  }
  // Constant alpha 255 leaves the per-pixel alpha alone.
  const BLENDFUNCTION over{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  AlphaBlend(m_back.GetDC(), 0, 0, w, h, m_hPanelDC, 0, 0, w, h, over);
}

void CZorvNetworkAni::FreePanel() {
  if (m_hPanelDC != nullptr) {
    SelectObject(m_hPanelDC, m_hOldPanel);
    DeleteDC(m_hPanelDC);
  }
  if (m_hPanel != nullptr) DeleteObject(m_hPanel);
  // Every field is nulled so the next LayOnPanel builds the panel afresh.
  m_hPanelDC = nullptr;
  m_hPanel = nullptr;
  m_hOldPanel = nullptr;
  m_pPanelBits = nullptr;
}

void CZorvNetworkAni::OnPaint() {
  CPaintDC dc(this);
  m_back.PaintTo(dc);
}

void CZorvNetworkAni::OnActivate(UINT state, CWnd* other, BOOL minimized) {
  Default();
  // Hides the shell windows again each time the window becomes active.
  if (state != WA_INACTIVE && m_hWnd != nullptr) HideShellWindows();
}

void CZorvNetworkAni::OnSettingChange(UINT flags, LPCTSTR section) {
  Shell_FullScreen(m_hWnd, SHELL_FS_HIDESIPBUTTON);
  SetForegroundWindow();
}

void CZorvNetworkAni::OnDestroy() {
  // Stops the loop first so Step cannot run on the buffers freed below.
  m_frames.Stop();
  m_back.Free();
  FreePanel();
  // Releases the capture only if it is still held.
  if (GetCapture() == this) ReleaseCapture();
  DebugTrace(u"[CZorvNetworkAni] OnDestroy()_Complete \r\n");
  CWnd::OnDestroy();
}
