// The main menu: what each tile asks for, remembered queries, its look.
#include "CCMRegKey.h"
#include "CZorvTesra_MainMenuDlg.h"
#include "temp_root.h"
#include "ui_test.h"

namespace {

// The menu where the main window puts it: (0, 0)-(480, 653) of a window at screen y 52.
class MainMenuTest : public UiTest {
 protected:
  // The main window starts at screen y 52, so a point in menu coordinates is tapped 52 pixels
  // lower, as TapTile adds.
  void SetUp() override {
    StartUi([this] {
      ASSERT_TRUE(main_.Make(CRect(0, 52, 480, 800)));
      ASSERT_TRUE(menu_.Create(CRect(0, 0, 480, 653), &main_, 0));
    });
  }
  // A tile's middle on the screen.
  void TapTile(int left, int top, int right, int bottom) { h().Tap((left + right) / 2, 52 + (top + bottom) / 2); }

  // Declared before main_ and menu_, so it is built before them and destroyed after them.
  TempDeviceRoot root_;
  CNotifyLog main_;
  CZorvTesra_MainMenuDlg menu_;
};

// Each row is a tile in menu coordinates and the single request its tap must send. For example,
// tile (12,121)-(145,279) is tapped at screen point (78, 252).
TEST_F(MainMenuTest, EachTileAsksForItsSection) {
  struct Row {
    RECT tile;
    const char* heard;
  } rows[] = {
      {{12, 121, 145, 279}, "request aid=A_ME_001"},
      {{173, 121, 306, 279}, "request aid=A_TO_001&cateid=03"},
      {{330, 121, 463, 279}, "request aid=A_SC_001"},
      {{12, 295, 145, 453}, "request aid=A_NE_010&cateid=05"},
      {{161, 295, 318, 453}, "request aid=A_AB_001&cateid=06"},
      {{330, 295, 463, 453}, "request aid=A_WE_001&cateid=07"},
      {{12, 468, 145, 626}, "request aid=A_HE_002&cateid=10"},
  };
  for (const Row& row : rows) {
    // Clearing the log before each tap makes each row check exactly one request.
    main_.log.clear();
    TapTile(row.tile.left, row.tile.top, row.tile.right, row.tile.bottom);
    EXPECT_EQ(main_.log, (Log{row.heard}));
  }
  main_.log.clear();
  // Menu y 660 lies below the last tile's bottom at 626 and past the menu's height of 653, so no
  // request may follow.
  h().Tap(240, 52 + 660);  // below the tiles
  EXPECT_TRUE(main_.log.empty());
}

// The medal and weather tiles send the query stored through SetMedalURL and SetWeatherURL in place
// of the defaults seen in the first test.
TEST_F(MainMenuTest, MedalsAndWeatherAskForTheRememberedPage) {
  h().OnUi([] {
    SetMedalURL(u"aid=A_ME_001&cateid=02&noc=KOR");
    SetWeatherURL(u"aid=A_WE_001&cateid=07&region=2");
  });
  TapTile(12, 121, 145, 279);
  TapTile(330, 295, 463, 453);
  EXPECT_EQ(main_.log, (Log{"request aid=A_ME_001&cateid=02&noc=KOR", "request aid=A_WE_001&cateid=07&region=2"}));
}

TEST_F(MainMenuTest, BusyTilesDoNothing) {
  // With g_bBusy set, a tap on the medal tile must leave the log empty.
  h().OnUi([] { g_bBusy = 1; });
  TapTile(12, 121, 145, 279);
  EXPECT_TRUE(main_.log.empty());
}

TEST_F(MainMenuTest, Look) { ExpectScreen("main_menu"); }

}  // namespace
