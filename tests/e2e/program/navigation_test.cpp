// Home, back, reload and parent page from the help screen, as a person taps them.
#include <functional>

#include "program_rig.h"

namespace {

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
    if (std::string(step.what) == "help tile") ExpectScreen("program_help");
  }
  EXPECT_EQ(h().Find(u"ZorvTesra_MainMenuDlg"), menu) << "the one main menu, shown again";
}

}  // namespace
