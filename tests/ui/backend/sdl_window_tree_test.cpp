// The whole display path for people: a window tree drawn by the window manager, presented by the
// SDL backend into an X window, read back from the X server; and a click on that window reaching
// the window under it as a pen message. Runs on a private Xvfb; skipped where none can start.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "pal/afxwin.h"
#include "pal/backend.h"
#include "x_client.h"
#include "xvfb_server.h"

namespace {

class CColour : public CWnd {
 public:
  explicit CColour(COLORREF c) : colour_(c) {}
  std::vector<CPoint> downs;

  BOOL Make(CWnd* parent, const RECT& r) {
    return Create(AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW), u"", (parent ? WS_CHILD : WS_POPUP) | WS_VISIBLE, r,
                  parent, 0);
  }

 protected:
  void OnPaint() {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    dc.FillSolidRect(&r, colour_);
  }
  void OnLButtonDown(UINT, CPoint p) { downs.push_back(p); }
  DECLARE_MESSAGE_MAP()

 private:
  COLORREF colour_;
};

BEGIN_MESSAGE_MAP(CColour, CWnd)
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

// Runs the message loop for up to a few seconds of real time, until check() holds.
template <class F>
bool PumpUntil(F check) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < until) {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    if (check()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(SdlWindowTree, DrawnTreeReachesTheXServerAndAClickReachesTheWindow) {
  XvfbServer server;
  if (!server.Start(1024, 1024)) GTEST_SKIP() << "no X server for the SDL backend: " << server.Error();
  setenv("DISPLAY", server.Display().c_str(), 1);
  unsetenv("WAYLAND_DISPLAY");
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("ZORV_BACKEND", "sdl", 1);
  PalBackend* backend = PalEnsureBackend(480, 800);
  ASSERT_NE(backend, nullptr);
  ASSERT_STREQ(backend->Name(), "sdl");

  XClient x;
  ASSERT_TRUE(x.Connect(server.Display()));
  ASSERT_TRUE(x.FindWindow("ZorvTesra"));
  {
    CColour main(RGB(6, 25, 45));
    CColour child(RGB(255, 128, 0));
    ASSERT_TRUE(main.Make(nullptr, CRect(0, 52, 480, 800)));
    ASSERT_TRUE(child.Make(&main, CRect(100, 100, 200, 150)));

    std::vector<uint32_t> shown;
    ASSERT_TRUE(PumpUntil([&] {
      shown = x.ReadPixels(480, 800);
      return !shown.empty() && shown[static_cast<size_t>(152) * 480 + 100] == 0xFF8000u;
    })) << "the composed screen never reached the X server";
    EXPECT_EQ(shown[static_cast<size_t>(52) * 480 + 0], 0x06192Du);
    EXPECT_EQ(shown[static_cast<size_t>(201) * 480 + 199], 0xFF8000u);
    EXPECT_EQ(shown[static_cast<size_t>(202) * 480 + 199], 0x06192Du);

    x.HoverMove(150, 180);
    x.PenDown(150, 180);
    x.PenUp(150, 180);
    ASSERT_TRUE(PumpUntil([&] { return !child.downs.empty(); })) << "the click never reached the child";
    EXPECT_EQ(child.downs.front(), CPoint(50, 28));
  }
  PalInstallBackend(nullptr);
}

}  // namespace
