// The SDL backend on a private X server: the presented screen reaches the display, and the mouse,
// the keys and the window's close button arrive as pen, key and quit input.
#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "pal/backend.h"
#include "x_client.h"
#include "xvfb_server.h"

namespace {

constexpr int kW = 480;
constexpr int kH = 800;

class SdlBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!server_.Start(1024, 1024)) GTEST_SKIP() << "no X server for the SDL backend: " << server_.Error();
    setenv("DISPLAY", server_.Display().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_VIDEODRIVER", "x11", 1);
    ASSERT_TRUE(x_.Connect(server_.Display()));
    backend_ = PalCreateBackend("sdl");
    ASSERT_NE(backend_, nullptr);
    ASSERT_TRUE(backend_->Open(kW, kH));
    ASSERT_TRUE(x_.FindWindow("ZorvTesra")) << "the backend's window is on the display";
  }

  void TearDown() override {
    if (backend_) backend_->Close();
  }

  // Reads the window back from the X server, waiting until the picture has arrived there.
  std::vector<uint32_t> WaitForPixel(int x, int y, uint32_t rgb) {
    for (int i = 0; i < 200; ++i) {
      Collect(0);
      std::vector<uint32_t> px = x_.ReadPixels(kW, kH);
      if (!px.empty() && px[static_cast<size_t>(y) * kW + x] == rgb) return px;
    }
    return {};
  }

  // Collects input until `count` events arrived or a few seconds passed.
  std::vector<PalInputEvent> Collect(size_t count, int tries = 300) {
    std::vector<PalInputEvent> got;
    for (int i = 0; i < tries; ++i) {
      backend_->WaitInput(10);
      PalInputEvent ev;
      while (backend_->PollInput(&ev)) got.push_back(ev);
      if (got.size() >= count) break;
    }
    return got;
  }

  XvfbServer server_;
  XClient x_;
  std::unique_ptr<PalBackend> backend_;
};

TEST_F(SdlBackendTest, PresentedScreenReachesTheDisplay) {
  // Four bands, so that a swapped channel or a shifted row shows; the last one was never
  // painted (alpha 0) and must still show opaque.
  std::vector<uint32_t> screen(static_cast<size_t>(kW) * kH);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      uint32_t c = y < 200 ? 0xFFFF0000u : y < 400 ? 0xFF00FF00u : y < 600 ? 0xFF0000FFu : 0x00FADDBFu;
      if (x == 0 && y == 0) c = 0xFF123456u;
      screen[static_cast<size_t>(y) * kW + x] = c;
    }
  }
  backend_->Present(screen.data(), kW, kH, kW);
  std::vector<uint32_t> shown = WaitForPixel(0, 0, 0x123456u);
  ASSERT_FALSE(shown.empty()) << "the screen never reached the X server";
  struct {
    int x, y;
    uint32_t rgb;
  } probes[] = {{1, 0, 0xFF0000},   {479, 199, 0xFF0000},  {240, 200, 0x00FF00},
                {0, 450, 0x0000FF}, {479, 799, 0xFADDBF}, {100, 600, 0xFADDBF}};
  for (auto& p : probes) EXPECT_EQ(shown[static_cast<size_t>(p.y) * kW + p.x], p.rgb) << "at " << p.x << "," << p.y;
}

TEST_F(SdlBackendTest, MouseKeysAndCloseBecomePenKeyAndQuit) {
  // SDL places a click at the pointer's last position, so the pointer moves there first, as
  // it always does on a real display.
  x_.HoverMove(30, 40);
  x_.PenDown(30, 40);
  x_.PenMove(35, 60);
  x_.PenMove(36, 61);
  x_.PenUp(36, 61);
  x_.HoverMove(50, 50);  // no button held: not a pen move
  x_.KeyDown(XClient::Key::Return);
  x_.KeyUp(XClient::Key::Return);
  x_.KeyDown(XClient::Key::LetterA);  // not a key of the device
  x_.KeyDown(XClient::Key::F4);
  x_.KeyDown(XClient::Key::Escape);

  // A loop that polls the backend's descriptor learns of the input without asking SDL.
  pollfd ready{backend_->InputFd(), POLLIN, 0};
  EXPECT_EQ(poll(&ready, 1, 5000), 1);

  std::vector<PalInputEvent> got = Collect(8);
  struct {
    PalInputKind kind;
    int x, y;
    uint32_t vk;
  } expected[] = {
      {PalInputKind::PenDown, 30, 40, 0}, {PalInputKind::PenMove, 35, 60, 0}, {PalInputKind::PenMove, 36, 61, 0},
      {PalInputKind::PenUp, 36, 61, 0},
      {PalInputKind::KeyDown, 0, 0, 13},  {PalInputKind::KeyUp, 0, 0, 13},    {PalInputKind::KeyDown, 0, 0, 115},
      {PalInputKind::KeyDown, 0, 0, 27},
  };
  ASSERT_EQ(got.size(), std::size(expected));
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].kind, expected[i].kind) << "event " << i;
    EXPECT_EQ(got[i].x, expected[i].x) << "event " << i;
    EXPECT_EQ(got[i].y, expected[i].y) << "event " << i;
    EXPECT_EQ(got[i].vk, expected[i].vk) << "event " << i;
  }

  x_.CloseWindow();
  got = Collect(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].kind, PalInputKind::Quit);
  EXPECT_TRUE(Collect(1, 20).empty()) << "the close is reported once";
}

TEST_F(SdlBackendTest, WakeEndsAWaitFromAnotherThread) {
  auto start = std::chrono::steady_clock::now();
  std::thread waker([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    backend_->Wake();
  });
  backend_->WaitInput(20000);
  waker.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

}  // namespace
