// The medal, sports and country screens in the whole program: walks from the main menu by taps,
// each step checked for the screen on display, the query the server saw, the busy state ended
// and the screen before it gone once.
#include "CCMRegKey.h"
#include "CZorvTesra_IconList.h"
#include "pal/registry.h"
#include "program_rig.h"

namespace {

class ScreensWalk : public ProgramTest {
 protected:
  struct Step {
    const char* what;
    std::function<void()> act;
    const char* screen;
    const char* query;  // what the server saw; null for a page answered from the device
  };

  // Runs the steps in order; the screen of each step must be gone once after the next.
  void Walk(const std::vector<Step>& steps) {
    std::string before = ScreenName();
    for (const Step& step : steps) {
      SCOPED_TRACE(step.what);
      server_.ClearRequests();
      h().ClearTrace();
      step.act();
      EXPECT_EQ(ScreenName(), step.screen);
      EXPECT_EQ(ServerQueries(), step.query ? std::vector<std::string>{step.query} : std::vector<std::string>{});
      EXPECT_EQ(TraceCount(u"OnCreateNetworkAni()"), step.query ? 1 : 0);
      EXPECT_EQ(Busy(), 0);
      EXPECT_EQ(Shown(), ShownMessage{});
      if (before != "ZorvTesra_MainMenuDlg" && !before.empty()) {
        EXPECT_EQ(TraceCount(u"[C" + std::u16string(before.begin(), before.end()) + u"] OnDestroy()_Complete"), 1)
            << before;
      }
      before = step.screen;
    }
  }

  // The combo box of a page: opened, then its entry i chosen (the list opens below it).
  void ChooseComboEntry(int i) {
    TapAt(150, 126);
    TapAt(150, 156 + 30 + 60 * i);
  }
  // The icon i of a grid starting at top: three columns of pictograms, or four of flags.
  void TapIcon(int i, int top, int columns) {
    const int width = 453 / columns;
    TapAt(14 + width * (i % columns) + width / 2, top + (columns == 3 ? 60 : 30) + (i / columns) * 150);
  }
  int GridTop() {
    for (const PalWindowInfo& w : h().Windows())
      if (w.name == u"ZorvTesra_IconList") return w.rect.top - kTop;
    return -1;
  }
  // The flag picture of a row of the medal table on display.
  UINT MedalRowFlag(int row) {
    UINT flag = 0;
    HWND list = h().Find(u"CMLISTCTRL");
    h().OnUi([&] {
      auto* ctrl = dynamic_cast<CCMListCtrl*>(CWnd::FromHandlePermanent(list));
      if (ctrl != nullptr && row < ctrl->GetRowCount()) flag = ctrl->GetRow(row)->cells[1].param1;
    });
    return flag;
  }
};

TEST_F(ScreensWalk, MedalTableToEventsToResult) {
  Start();
  Walk({
      {"the medals tile", [this] { TapTile(0); }, "ZorvTesra_MedalsDlg", "aid=A_ME_001"},
      {"Norway's row", [this] { TapListRow(0); }, "ZorvTesra_MedalEventListDlg", "aid=A_ME_002&noc=NOR"},
      {"its first gold", [this] { TapListRow(0); }, "ZorvTesra_MedalResultDlg", "aid=A_ME_003&ev=1051"},
  });
  ExpectScreen("program_medal_result");
}

TEST_F(ScreensWalk, TheOtherViewToAResultWhoseTitleRuns) {
  Start();
  TapTile(0);
  Walk({
      {"by total in the combo", [this] { ChooseComboEntry(1); }, "ZorvTesra_MedalsDlg", "aid=A_ME_004"},
      {"Austria's row", [this] { TapListRow(4); }, "ZorvTesra_MedalEventListDlg", "aid=A_ME_005&noc=AUT"},
      {"its Nordic combined team gold", [this] { TapListRow(1); }, "ZorvTesra_MedalResultDlg", "aid=A_ME_006&ev=1291"},
  });
  EXPECT_NE(h().Find(u"WE_FLOW_TEXT"), nullptr) << "the title is wider than its band";
  h().Advance(2000);
  ExpectScreen("program_medal_result_flowing");
}

// By sport is answered from the device: no request, no busy state.
TEST_F(ScreensWalk, BySportToASportsMedalsAndItsResult) {
  Start();
  TapTile(0);
  Walk({
      {"by sport in the combo", [this] { ChooseComboEntry(2); }, "ZorvTesra_SportsDlg", nullptr},
      {"biathlon", [this] { TapIcon(1, 156, 3); }, "ZorvTesra_MedalsDlg", "aid=A_ME_011&sport=BT"},
      {"Norway's row", [this] { TapListRow(0); }, "ZorvTesra_MedalEventListDlg", "aid=A_ME_012&sport=BT&noc=NOR"},
      {"its first gold", [this] { TapListRow(0); }, "ZorvTesra_MedalResultDlg", "aid=A_ME_013&ev=1051"},
  });
}

TEST_F(ScreensWalk, TheRememberedMedalViewSurvivesARestart) {
  Start();
  TapTile(0);
  ChooseComboEntry(1);
  ASSERT_EQ(CurrentAid(), "A_ME_004");
  h().CloseDisplay();
  ASSERT_TRUE(h().BodyFinished());
  h_.reset();
  PalRegistryReload();  // what a new start reads is what was written to the device folder

  Start();
  server_.ClearRequests();
  TapTile(0);
  EXPECT_EQ(ServerQueries(), std::vector<std::string>{"aid=A_ME_004"});
  EXPECT_EQ(ScreenName(), "ZorvTesra_MedalsDlg");
}

// Independent athletes have no flag and no page of their own: the neutral flag, and the empty
// query finds no page.
TEST_F(ScreensWalk, AnIndependentRowHasTheNeutralFlagAndNoPage) {
  Start();
  TapTile(0);
  constexpr int kIndependent = 23;  // the independent athletes' bronze: the last rank
  EXPECT_EQ(MedalRowFlag(kIndependent), 40000u);
  EXPECT_EQ(MedalRowFlag(0), 40000u + 83) << "Norway's own";
  for (const PalWindowInfo& w : h().Windows()) {
    if (w.name == u"CMLISTCTRL") {
      EXPECT_EQ(w.rect.bottom - kTop, 653) << "more rows than fit: the list stops and scrolls";
    }
  }
  // The table scrolled to its end, then the row tapped.
  for (int drag = 0; drag < 2; ++drag) {
    h().Drag({{240, kTop + 640}, {240, kTop + 250}}, 400);
    h().Advance(3000);
    Settle();
  }
  server_.ClearRequests();
  TapListRow(kIndependent);
  EXPECT_EQ(ServerQueries(), std::vector<std::string>{""});
  EXPECT_EQ(Shown(), (ShownMessage{1, "Connection failure."}));
  DismissMessage();
  EXPECT_EQ(ScreenName(), "ZorvTesra_MedalsDlg");
  EXPECT_EQ(Busy(), 0);
}

TEST_F(ScreensWalk, CountryGridToACountry) {
  Start();
  Walk({
      {"the countries", [this] { Request(u"aid=A_AB_004&cateid=06"); }, "ZorvTesra_CountryDlg", "aid=A_AB_004&cateid=06"},
      {"Norway's flag", [this] { TapIcon(0, 156, 4); }, "ZorvTesra_CountryDetailDlg", "aid=A_AB_005&noc=NOR"},
  });
  ExpectScreen("program_country_page");
  Walk({{"the countries without a band", [this] { Request(u"aid=A_AB_004&cateid=06&group=2"); },
         "ZorvTesra_CountryDlg", "aid=A_AB_004&cateid=06&group=2"}});
  ExpectScreen("program_countries_plain");
}

TEST_F(ScreensWalk, TheSportsGridInBothModes) {
  Start();
  Walk({
      {"today's sports", [this] { TapTile(1); }, "ZorvTesra_SportsDlg", "aid=A_TO_001&cateid=03"},
  });
  EXPECT_EQ(GridTop(), 156) << "under the sub-title";
  ExpectScreen("program_todays_sports");
  Walk({
      {"the closing day", [this] { Request(u"aid=A_SC_003&date=20100228"); }, "ZorvTesra_SportsDlg",
       "aid=A_SC_003&date=20100228"},
  });
  EXPECT_EQ(GridTop(), 96) << "without sub-title or combo the grid takes the band";
  ExpectScreen("program_sports_plain");
  Walk({{"a day without sports", [this] { Request(u"aid=A_SC_003&date=20100212&case=none"); }, "ZorvTesra_SportsDlg",
         "aid=A_SC_003&date=20100212&case=none"}});
  EXPECT_EQ(CountWindows(u"ZorvTesra_IconList"), 0) << "no sports that day";
}

}  // namespace

namespace {

// The border pages of these screens, each shown from the answer the server gives.
TEST_F(ScreensWalk, BorderPagesShowTheirScreen) {
  Start();
  const struct {
    const char16_t* query;
    const char* screen;
    const char* control;  // a control the page must have; null for none expected
    bool present;
  } rows[] = {
      {u"aid=A_ME_011&sport=CU&case=no-rows", "ZorvTesra_MedalsDlg", "CMLISTCTRL", false},  // no rows
      {u"aid=A_ME_002&noc=GER&case=kinds", "ZorvTesra_MedalEventListDlg", "CMLISTCTRL", true},  // kind "T", none
      {u"aid=A_ME_005&noc=NED&case=none", "ZorvTesra_MedalEventListDlg", "CMLISTCTRL", false},  // no events
      {u"aid=A_ME_012&sport=BT&noc=SWE&case=no-panel", "ZorvTesra_MedalEventListDlg", "CMLISTCTRL", true},  // no own country
      {u"aid=A_ME_003&ev=21", "ZorvTesra_MedalResultDlg", "WE_FLOW_TEXT", false},          // no bar
      {u"aid=A_ME_003&ev=22", "ZorvTesra_MedalResultDlg", "CMDetailCtrl", true},           // letter "T"
      {u"aid=A_ME_003&ev=23", "ZorvTesra_MedalResultDlg", "CMDetailCtrl", true},           // no sub-title
      {u"aid=A_ME_003&ev=24", "ZorvTesra_MedalResultDlg", "CMDetailCtrl", true},           // picture not sent
      {u"aid=A_SC_003&date=20100212&case=none", "ZorvTesra_SportsDlg", "ZorvTesra_IconList", false},  // no sports
      {u"aid=A_AB_005&noc=IOA&case=empty", "ZorvTesra_CountryDetailDlg", "CMDetailCtrl", true},  // nothing to show
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(WStrToUtf8(row.query));
    Request(row.query);
    EXPECT_EQ(ScreenName(), row.screen);
    EXPECT_EQ(Shown(), ShownMessage{});
    EXPECT_EQ(Busy(), 0);
    EXPECT_EQ(CountWindows(std::u16string(row.control, row.control + strlen(row.control))), row.present ? 1 : 0);
  }
}

}  // namespace
