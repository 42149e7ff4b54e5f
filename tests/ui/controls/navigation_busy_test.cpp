// The navigation bar and the busy animation: what a tap posts, what the bar and the spinner look
// like, the spinner's frames on the clock, and that nothing takes a tap while it runs.
#include <functional>
#include <memory>

#include "CKWButton.h"
#include "CMNavigationBar.h"
#include "CZorvNetworkAni.h"
#include "DrawHelpers.h"
#include "ui_test.h"

namespace {

// The bar at the bottom of a main window that starts at screen y 52: screen y 704 to 800.
constexpr int kBarTop = 704;
constexpr int kButtonY = kBarTop + 49;
int ButtonX(int i) { return 20 + 92 * (i - 1) + 36; }

class NavigationTest : public UiTest {
 protected:
  void SetUp() override {
    StartUi([this] {
      ASSERT_TRUE(main_.Make(CRect(0, 52, 480, 800)));
      ASSERT_TRUE(bar_.Create(CRect(0, kBarTop - 52, 480, 800 - 52), &main_, 0));
    });
    Enable({1, 1, 1, 1, 1});
  }
  void Enable(std::array<int, 5> flags) {
    h().OnUi([&] {
      for (int i = 0; i < 5; ++i) bar_.m_bEnabled[i] = flags[i];
      bar_.Render(0);
    });
  }

  CNotifyLog main_;
  CMNavigationBar bar_;
};

TEST_F(NavigationTest, WhatATapPosts) {
  struct Row {
    const char* what;
    std::function<void(PalHarness&)> act;
    Log heard;
  } rows[] = {
      {"tap on parent page", [](PalHarness& h) { h.Tap(ButtonX(4), kButtonY); }, {"navigate 4"}},
      {"tap on disabled back", [](PalHarness& h) { h.Tap(ButtonX(2), kButtonY); }, {}},
      {"down on home, up over reload",
       [](PalHarness& h) { h.Drag({{ButtonX(1), kButtonY}, {ButtonX(3), kButtonY}}, 100); }, {}},
      {"tap between two buttons", [](PalHarness& h) { h.Tap(100, kButtonY); }, {}},
      {"right after parent page: from between onto it",
       [](PalHarness& h) {
         h.Tap(ButtonX(4), kButtonY);
         h.Drag({{100, kButtonY}, {ButtonX(4), kButtonY}}, 100);
       },
       {"navigate 4"}},
  };
  Enable({1, 0, 1, 1, 1});
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    main_.log.clear();
    row.act(h());
    EXPECT_EQ(main_.log, row.heard);
  }
}

TEST_F(NavigationTest, BusyTapsChangeNothing) {
  h().OnUi([] { g_bBusy = 1; });
  h().PenDown(ButtonX(1), kButtonY);
  ExpectScreen("navigation_all_enabled");
  h().PenUp(ButtonX(1), kButtonY);
  EXPECT_TRUE(main_.log.empty());
}

TEST_F(NavigationTest, Looks) {
  ExpectScreen("navigation_all_enabled");
  Enable({1, 0, 1, 0, 1});
  ExpectScreen("navigation_two_disabled");
  h().PenDown(ButtonX(3), kButtonY);
  ExpectScreen("navigation_reload_held");
  h().PenUp(ButtonX(3), kButtonY);
  ExpectScreen("navigation_two_disabled");
}

// ---- busy animation ------------------------------------------------------------------------------

TEST(BusyFrames, EightPicturesInTurn) {
  int frame = 0;
  std::vector<UINT> shown;
  for (int i = 0; i < 10; ++i) {
    shown.push_back(BusyFramePicture(frame));
    frame = NextBusyFrame(frame);
  }
  EXPECT_EQ(shown, (std::vector<UINT>{60101, 60102, 60103, 60104, 60105, 60106, 60107, 60108, 60101, 60102}));
}

// A main window with a button and the navigation bar, and the spinner over them.
class BusyTest : public UiTest {
 protected:
  void SetUp() override {
    StartUi([this] {
      ASSERT_TRUE(main_.Make(CRect(0, 52, 480, 800)));
      ASSERT_TRUE(button_.Create(CRect(14, 44, 174, 104), &main_, 7));
      button_.SetImageIds(nullptr, 23118, 23119);
      ASSERT_TRUE(bar_.Create(CRect(0, kBarTop - 52, 480, 800 - 52), &main_, 0));
      for (int32_t& on : bar_.m_bEnabled) on = 1;
      bar_.Render(0);
    });
  }
  // What the main window does when a request begins and ends.
  void Begin() {
    h().OnUi([this] {
      g_bBusy = 1;
      ani_ = std::make_unique<CZorvNetworkAni>();
      ASSERT_TRUE(ani_->Create(CRect(0, 0, 97, 97), &main_, 0));
      ani_->UpdateWindow();
    });
  }
  void End() {
    h().OnUi([this] {
      ani_->DestroyWindow();
      ani_.reset();
      g_bBusy = 0;
    });
  }
  // The picture the spinner shows now: the screen at its place compared with each frame, inside
  // the round panel the frames are laid on.
  UINT Shown() {
    UINT shown = 0;
    h().OnUi([&] {
      for (int f = 0; f < kBusyFrames && shown == 0; ++f) {
        HBITMAP bitmap = LibraryBitmap(BusyFramePicture(f));
        auto pixels = PalGetBitmapSurface(bitmap);
        bool same = pixels != nullptr;
        for (int y = 0; same && y < 96; y += 7)
          for (int x = 0; same && x < 96; x += 7)
            same = BusyPanelCoverage(x, y) != 255 || (pixels->row(y)[x] & 0xFFFFFF) == h().Pixel(192 + x, 378 + y);
        DeleteObject(bitmap);
        if (same) shown = BusyFramePicture(f);
      }
    });
    return shown;
  }

  CNotifyLog main_;
  CKWButton button_;
  CMNavigationBar bar_;
  std::unique_ptr<CZorvNetworkAni> ani_;
};

TEST_F(BusyTest, OneFrameEvery50Milliseconds) {
  Begin();
  std::vector<UINT> shown{Shown()};
  for (int i = 0; i < 9; ++i) {
    h().Advance(50);
    shown.push_back(Shown());
  }
  EXPECT_EQ(shown, (std::vector<UINT>{60101, 60102, 60103, 60104, 60105, 60106, 60107, 60108, 60101, 60102}));
  h().Advance(49);
  EXPECT_EQ(Shown(), 60102u) << "no frame before its time";
  End();
}

// The frames are opaque pictures laid on a round panel: around the disc the page shows as it was,
// and the panel's edge is a blend of the two.
TEST_F(BusyTest, ThePageShowsAroundItsRoundPanel) {
  CNotifyLog patch(RGB(200, 120, 40));  // a page beneath unlike any frame
  h().OnUi([&] { ASSERT_TRUE(patch.Make(CRect(170, 300, 310, 450), &main_, u"Patch")); });
  std::vector<uint32_t> before;
  for (int y = 0; y < 96; ++y)
    for (int x = 0; x < 96; ++x) before.push_back(h().Pixel(192 + x, 378 + y));
  Begin();
  int outside = 0, edge = 0;
  for (int y = 0; y < 96; ++y)
    for (int x = 0; x < 96; ++x) {
      const uint8_t cover = BusyPanelCoverage(x, y);
      if (cover == 0) {
        ++outside;
        EXPECT_EQ(h().Pixel(192 + x, 378 + y), before[static_cast<size_t>(y) * 96 + x]) << x << "," << y;
      } else if (cover != 255) {
        ++edge;
      }
    }
  EXPECT_GT(outside, 4 * 300) << "each corner of the square is the page's";
  EXPECT_GT(edge, 100) << "the panel's rim is smooth";
  EXPECT_EQ(BusyPanelCoverage(48, 48), 255);
  EXPECT_EQ(BusyPanelCoverage(0, 0), 0);
  End();
  h().OnUi([&] { patch.DestroyWindow(); });
}

TEST_F(BusyTest, LooksAtTwoFrames) {
  Begin();
  ExpectScreen("busy_frame1");
  h().Advance(150);
  ExpectScreen("busy_frame4");
  End();
}

TEST_F(BusyTest, NoTapReachesAControlWhileItRuns) {
  Begin();
  h().Tap(94, 126);                 // the button
  h().Tap(ButtonX(1), kButtonY);    // home
  h().Tap(240, 426);                // the spinner itself
  EXPECT_TRUE(main_.log.empty());
  End();
  h().Tap(94, 126);
  EXPECT_EQ(main_.log, (Log{"button 7 3"}));
}

// A request that ends within its first frame: the spinner goes on the tick it came, and no frame
// runs after it.
TEST_F(BusyTest, DestroyedOnItsCreationTick) {
  h().ClearTrace();
  h().OnUi([this] {
    CZorvNetworkAni ani;
    ASSERT_TRUE(ani.Create(CRect(0, 0, 97, 97), &main_, 0));
    ani.DestroyWindow();
  });
  h().Advance(500);
  int lines = 0;
  for (const std::u16string& line : h().TraceLines()) lines += line == u"[CZorvNetworkAni] OnDestroy()_Complete \r\n";
  EXPECT_EQ(lines, 1);
  h().Tap(94, 126);
  EXPECT_EQ(main_.log, (Log{"button 7 3"})) << "the capture went with it";
}

}  // namespace
