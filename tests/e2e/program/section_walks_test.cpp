// News, host city, countries, sports, participants, venues and weather walked as a person would:
// each tap shows the page's screen, the server sees the page's query (none for a page from the
// device), the busy state is over and the screen before has written its teardown line once.
#include <algorithm>
#include <functional>

#include "CCMRegKey.h"
#include "CZorvTesra_IconList.h"
#include "program_rig.h"

namespace {

class SectionWalk : public ProgramTest {
 protected:
  // One step: act, then the screen on display and the query the server saw last ("" for none).
  void Step(const std::string& what, const std::function<void()>& act, const std::string& screen,
            const std::string& query) {
    SCOPED_TRACE(what);
    const size_t asked = ServerQueries().size();
    const std::string before = ScreenName();
    h().ClearTrace();
    act();
    EXPECT_EQ(ScreenName(), screen);
    const std::vector<std::string> queries = ServerQueries();
    if (query.empty()) {
      EXPECT_EQ(queries.size(), asked) << "a page from the device";
    } else {
      ASSERT_EQ(queries.size(), asked + 1);
      EXPECT_EQ(queries.back(), query);
    }
    EXPECT_EQ(Busy(), 0);
    EXPECT_EQ(Shown(), ShownMessage{});
    if (before != "ZorvTesra_MainMenuDlg") {
      const std::string className = before[0] == 'C' ? before : "C" + before;
      EXPECT_EQ(TraceCount(WStrFromUtf8("[" + className + "] OnDestroy()_Complete")), 1) << className;
    }
  }

  // Icon i of the grid on display, scrolled as it is now: three columns of pictograms or four of
  // flags, rows 150 apart.
  void TapIcon(int i, int columns) {
    const HWND grid = h().Find(u"ZorvTesra_IconList");
    RECT rect{};
    for (const PalWindowInfo& w : h().Windows())
      if (w.hwnd == grid) rect = w.rect;
    int offset = 0;
    h().OnUi([&] {
      if (auto* icons = dynamic_cast<CZorvTesra_IconList*>(CWnd::FromHandlePermanent(grid))) offset = icons->ScrollOffset();
    });
    const int width = 453 / columns;
    h().Tap(rect.left + width * (i % columns) + width / 2, rect.top + (columns == 3 ? 60 : 30) + (i / columns) * 150 - offset);
    Settle();
  }
  // Drags the grid or list on display up until it stands at its end.
  void ScrollToEnd() {
    for (int drag = 0; drag < 3; ++drag) {
      h().Drag({{240, kTop + 600}, {240, kTop + 250}}, 400);
      h().Advance(3000);
      Settle();
    }
  }

  // Opens the combo box on display whose top is at y (main-window coordinates) and taps row i of
  // the list it opens.
  void ChooseInCombo(int comboTop, int row) {
    h().Advance(100);
    const std::vector<PalWindowInfo> before = h().Windows();
    h().Tap(120, kTop + comboTop + 30);
    for (const PalWindowInfo& w : h().Windows()) {
      const bool isNew = std::none_of(before.begin(), before.end(), [&](const PalWindowInfo& b) { return b.hwnd == w.hwnd; });
      if (isNew && w.depth == 0 && w.visible) {
        h().Tap(w.rect.left + 100, w.rect.top + 30 + 60 * row);
        Settle();
        return;
      }
    }
    ADD_FAILURE() << "no list opened under the combo box at y " << comboTop;
  }
};

TEST_F(SectionWalk, News) {
  Start();
  Step("the news tile", [&] { TapTile(3); }, "ZorvTesra_NewsListDlg", "aid=A_NE_010&cateid=05");
  Step("page button 2", [&] { TapAt(241, 603); }, "ZorvTesra_NewsListDlg", "aid=A_NE_010&cateid=05&page=2");
  Step("next", [&] { TapAt(425, 603); }, "ZorvTesra_NewsListDlg", "aid=A_NE_010&cateid=05&page=3");
  Step("previous", [&] { TapAt(55, 603); }, "ZorvTesra_NewsListDlg", "aid=A_NE_010&cateid=05&page=2");
  Step("page button 1", [&] { TapAt(157, 603); }, "ZorvTesra_NewsListDlg", "aid=A_NE_010&cateid=05&page=1");
  Step("the first headline", [&] { TapListRow(0); }, "ZorvTesra_NewsDetailDlg", "aid=A_NE_011&newsid=1");
  EXPECT_EQ(CountWindows(u"CMDetailCtrl"), 1);
  ExpectScreen("program_news_article");
  Step("parent page", [&] { TapBar(4); }, "ZorvTesra_NewsListDlg", "aid=A_NE_010&cateid=05");
  Step("the second headline", [&] { TapListRow(1); }, "ZorvTesra_NewsDetailDlg", "aid=A_NE_011&newsid=2");
  EXPECT_EQ(CountWindows(u"WE_FLOW_TEXT"), 1) << "its headline flows";
}

TEST_F(SectionWalk, HostCityAndVenues) {
  Start();
  Step("the host-city tile", [&] { TapTile(4); }, "CZorvTesra_LorvaneDlg", "");
  Step("Lorvane 2010", [&] { TapListRow(0); }, "ZorvTesra_LorvaneListDlg", "aid=A_AB_002&cateid=06");
  Step("the city", [&] { TapListRow(0); }, "ZorvTesra_LorvaneDetailDlg", "aid=A_AB_003&topic=1");
  Step("the old town from the combo box", [&] { ChooseInCombo(156, 1); }, "ZorvTesra_LorvaneDetailDlg",
       "aid=A_AB_003&topic=2");
  ExpectScreen("program_lorvane_topic");
  Step("home", [&] { TapBar(1); }, "ZorvTesra_MainMenuDlg", "");
  Step("the host-city tile again", [&] { TapTile(4); }, "CZorvTesra_LorvaneDlg", "");
  Step("venues", [&] { TapListRow(4); }, "ZorvTesra_VenuesListDlg", "aid=A_AB_015&cateid=06");
  Step("the Kesta cluster", [&] { ChooseInCombo(96, 2); }, "ZorvTesra_VenuesListDlg", "aid=A_AB_015&cateid=06&cluster=2");
  Step("a venue", [&] { TapListRow(0); }, "ZorvTesra_LorvaneDetailDlg", "aid=A_AB_016&venue=1");
}

// Entries whose pages have no screen of their own keep the host-city screen on display, and the
// tapped row does not stay chosen on it.
TEST_F(SectionWalk, HostCityEntriesWithoutAScreenLeaveNoRowChosen) {
  Start();
  Step("the host-city tile", [&] { TapTile(4); }, "CZorvTesra_LorvaneDlg", "");
  auto chosenRow = [&] {
    int chosen = -2;
    const HWND rows = h().Find(u"CMLISTCTRL");
    h().OnUi([&] {
      if (auto* list = dynamic_cast<CCMListCtrl*>(CWnd::FromHandlePermanent(rows))) chosen = list->GetSelectedRow();
    });
    return chosen;
  };
  ASSERT_EQ(chosenRow(), -1);
  for (int row : {5, 6, 7, 8}) {  // my page, settings, the venue directory, updates
    SCOPED_TRACE(row);
    TapListRow(row);
    EXPECT_EQ(ScreenName(), "CZorvTesra_LorvaneDlg");
    EXPECT_EQ(chosenRow(), -1);
  }
  // A row whose page has a screen still leads to it.
  Step("Lorvane 2010", [&] { TapListRow(0); }, "ZorvTesra_LorvaneListDlg", "aid=A_AB_002&cateid=06");
}

// The participants entry page comes from the device; by country and by sport lead through the
// country and sports grids to the lists and on to a participant.
TEST_F(SectionWalk, Participants) {
  Start();
  Step("the host-city tile", [&] { TapTile(4); }, "CZorvTesra_LorvaneDlg", "");
  Step("participants", [&] { TapListRow(2); }, "ZorvTesra_ParticipantsDlg", "");
  Step("athletes by country", [&] { TapAt(132, 196); }, "ZorvTesra_CountryDlg", "aid=A_AB_007&kind=ath");
  Step("Norway", [&] { TapIcon(0, 4); }, "ZorvTesra_ParticipantsResultsDlg", "aid=A_AB_008&kind=ath&noc=NOR");
  Step("page 2", [&] { TapAt(241, 603); }, "ZorvTesra_ParticipantsResultsDlg", "aid=A_AB_008&kind=ath&noc=NOR&page=2");
  Step("page 3", [&] { TapAt(325, 603); }, "ZorvTesra_ParticipantsResultsDlg", "aid=A_AB_008&kind=ath&noc=NOR&page=3");
  const HWND rows = h().Find(u"CMLISTCTRL");
  h().OnUi([&] {
    auto* list = dynamic_cast<CCMListCtrl*>(CWnd::FromHandlePermanent(rows));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetRowCount(), 100);
  });
  Step("a participant", [&] { TapListRow(0); }, "ZorvTesra_ParticipantDetailDlg", "aid=A_AB_009&id=1080");
  Step("home", [&] { TapBar(1); }, "ZorvTesra_MainMenuDlg", "");
  Step("the host-city tile again", [&] { TapTile(4); }, "CZorvTesra_LorvaneDlg", "");
  Step("participants again", [&] { TapListRow(2); }, "ZorvTesra_ParticipantsDlg", "");
  Step("athletes by sport", [&] { TapAt(348, 196); }, "ZorvTesra_SportsDlg", "aid=A_AB_010&kind=ath");
  Step("biathlon", [&] { TapIcon(1, 3); }, "ZorvTesra_ParticipantsResultsDlg", "aid=A_AB_011&kind=ath&sport=BT");
  Step("a biathlete", [&] { TapListRow(1); }, "ZorvTesra_ParticipantDetailDlg", "aid=A_AB_012&id=2001");
}

TEST_F(SectionWalk, CountriesAndSports) {
  Start();
  Step("the host-city tile", [&] { TapTile(4); }, "CZorvTesra_LorvaneDlg", "");
  Step("countries", [&] { TapListRow(1); }, "ZorvTesra_CountryDlg", "aid=A_AB_004&cateid=06");
  Step("Norway", [&] { TapIcon(0, 4); }, "ZorvTesra_CountryDetailDlg", "aid=A_AB_005&noc=NOR");
  Step("back", [&] { TapBar(2); }, "ZorvTesra_CountryDlg", "aid=A_AB_004&cateid=06");
  ScrollToEnd();
  Step("the independent athletes, last in the grid", [&] { TapIcon(26, 4); }, "ZorvTesra_CountryDetailDlg",
       "aid=A_AB_005&noc=IOA");
  Step("home", [&] { TapBar(1); }, "ZorvTesra_MainMenuDlg", "");
  Step("the host-city tile again", [&] { TapTile(4); }, "CZorvTesra_LorvaneDlg", "");
  Step("sports", [&] { TapListRow(3); }, "ZorvTesra_SportsDlg", "");
  Step("biathlon", [&] { TapIcon(1, 3); }, "ZorvTesra_LorvaneDetailDlg", "aid=A_AB_014&sport=BT");
}

TEST_F(SectionWalk, WeatherRemembersThePlace) {
  Start();
  Step("the weather tile", [&] { TapTile(5); }, "ZorvTesra_WeatherDlg", "aid=A_WE_001&cateid=07");
  const struct {
    int comboTop, row;
    const char* query;
  } places[] = {
      {356, 1, "aid=A_WE_001&city=02"},
      {432, 0, "aid=A_WE_001&city=06"},
      {508, 2, "aid=A_WE_001&city=12"},
      {584, 3, "aid=A_WE_001&city=17"},
  };
  for (const auto& place : places)
    Step(place.query, [&] { ChooseInCombo(place.comboTop, place.row); }, "ZorvTesra_WeatherDlg", place.query);
  Step("home", [&] { TapBar(1); }, "ZorvTesra_MainMenuDlg", "");
  Step("the weather tile again", [&] { TapTile(5); }, "ZorvTesra_WeatherDlg", "aid=A_WE_001&city=17");
}

}  // namespace
