// Home, back, reload and parent page from the help screen, as a person taps them.
#include <algorithm>
#include <cstdlib>
#include <functional>

#include "program_rig.h"

namespace {

// The largest difference of one colour channel between two 0xRRGGBB pixels.
int ChannelStep(uint32_t a, uint32_t b) {
  int most = 0;
  for (int shift : {16, 8, 0})
    most = std::max(most, std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)));
  return most;
}

// The title band's shading runs across the band without a seam: along each row above the
// title's letters, from past the section's icon to before the band's rounded end, no two
// neighbouring columns differ by more than the gradient's own steps (its average step, at most
// doubled where the shading eases, and one more for rounding).
void ExpectSeamlessTitleBand(PalHarness& h) {
  constexpr int kBandTop = 52 + 32;  // the header picture in the help page's tall title band
  constexpr int kLeft = 14 + 40, kRight = 466 - 20;
  for (int y = kBandTop + 1; y <= kBandTop + 8; ++y) {
    int steepest = 0, steepestAt = 0;
    for (int x = kLeft; x < kRight; ++x) {
      const int step = ChannelStep(h.Pixel(x, y), h.Pixel(x + 1, y));
      if (step > steepest) steepest = step, steepestAt = x;
    }
    const int total = ChannelStep(h.Pixel(kLeft, y), h.Pixel(kRight, y));
    const int average = (total + (kRight - kLeft) - 1) / (kRight - kLeft);
    EXPECT_LE(steepest, 2 * average + 1) << "row " << y << ": a step at x " << steepestAt;
  }
}

// Where the program is after each step: the page identifier, the screen, the server's last query
// and the history's size.
TEST_F(ProgramTest, HomeBackReloadAndParent) {
  Start();
  const HWND menu = h().Find(u"ZorvTesra_MainMenuDlg");
  struct Step {
    const char* what;
    std::function<void()> act;
    const char* aid;
    const char* screen;
    std::vector<std::string> queries;  // the server saw these since the step before
    int history;
    const char* bar;  // the bar's buttons, '1' enabled
  };
  const Step steps[] = {
      {"help tile", [this] { TapTile(6); }, "A_HE_002", "ZorvTesra_HelpDlg", {"aid=A_HE_002&cateid=10"}, 1, "11111"},
      {"home", [this] { TapBar(1); }, "A_IN_001", "ZorvTesra_MainMenuDlg", {}, 2, "01101"},
      {"back", [this] { TapBar(2); }, "A_HE_002", "ZorvTesra_HelpDlg", {"aid=A_HE_002&cateid=10"}, 2, "11111"},
      {"reload", [this] { TapBar(3); }, "A_HE_002", "ZorvTesra_HelpDlg", {"aid=A_HE_002&cateid=10"}, 2, "11111"},
      {"parent", [this] { TapBar(4); }, "A_IN_001", "ZorvTesra_MainMenuDlg", {}, 2, "01101"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    server_.ClearRequests();
    h().ClearTrace();
    const HWND helpBefore = h().Find(u"ZorvTesra_HelpDlg");
    step.act();
    if (std::string(step.what) == "reload") {
      EXPECT_NE(h().Find(u"ZorvTesra_HelpDlg"), helpBefore) << "reload builds the screen anew";
      EXPECT_EQ(TraceCount(u"[CZorvTesra_HelpDlg] OnDestroy()_Complete"), 1);
    }
    EXPECT_EQ(CurrentAid(), step.aid);
    EXPECT_EQ(ScreenName(), step.screen);
    EXPECT_EQ(ServerQueries(), step.queries);
    EXPECT_EQ(Shown(), ShownMessage{});
    EXPECT_EQ(HistoryCount(), step.history);
    EXPECT_EQ(BarButtons(), step.bar);
    if (std::string(step.what) == "help tile") {
      ExpectScreen("program_help");
      ExpectSeamlessTitleBand(h());
    }
  }
  EXPECT_EQ(h().Find(u"ZorvTesra_MainMenuDlg"), menu) << "the one main menu, shown again";
}

}  // namespace
