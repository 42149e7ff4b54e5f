// The host-city screens: the menu of links, a list of topics from several sets, and a topic's page
// with and without combo boxes, with its picture when the name is one the folder may hold.
#include "CCMDetailCtrl.h"
#include "CCMRegKey.h"
#include "CZorvTesra_LorvaneDetailDlg.h"
#include "CZorvTesra_LorvaneDlg.h"
#include "CZorvTesra_LorvaneListDlg.h"
#include "Rotation.h"
#include "screen_test.h"

namespace {

// Row i of a bullet list starting at y 96, in the screen's coordinates.
constexpr POINT RowAt(int i) { return POINT{240, 96 + 72 * i + 36}; }

class LorvaneMenuTest : public ScreenTest<CZorvTesra_LorvaneDlg> {
 protected:
  LorvaneMenuTest() : ScreenTest(u"CZorvTesra_LorvaneDlg") {}
};

TEST_F(LorvaneMenuTest, LinksAndWhatTheyAskFor) {
  Show("local/A_AB_001");
  EXPECT_EQ(ChildRect(u"CZorvTesra_LorvaneDlg"), (RECT{0, 0, 480, 653}));
  EXPECT_EQ(ChildRect(u"CMLISTCTRL"), (RECT{14, 96, 467, 653}));
  ExpectScreen("lorvane_menu");
  for (int i : {0, 4, 6}) TapAt(RowAt(i).x, RowAt(i).y);
  EXPECT_EQ(Heard(), (Log{"request aid=A_AB_002&cateid=06", "request aid=A_AB_015&cateid=06", "request aid=A_SE_001"}));
}

// In front the display stays in portrait; handing over to no other window lets rotation go back.
TEST_F(LorvaneMenuTest, KeepsPortraitWhileInFront) {
  Show("local/A_AB_001");
  int forced[3] = {-1, -1, -1};
  h().OnUi([&] {
    CCMRegKey sensor(HKEY_CURRENT_USER), launcher(HKEY_LOCAL_MACHINE);
    sensor.Create(HKEY_CURRENT_USER, u"ControlPanel\\MotionSensor");
    sensor.SetDWORD(u"AutoOrientation", 1);
    launcher.Create(HKEY_LOCAL_MACHINE, u"Software\\Zorv\\LAUNCHER\\SET");
    launcher.SetDWORD(u"bMotionAutomatic", 1);
    screen().SendMessage(WM_ACTIVATE, WA_ACTIVE, 0);
    forced[0] = g_bPortraitForced;
    screen().SendMessage(WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(main_.m_hWnd));
    forced[1] = g_bPortraitForced;
    screen().SendMessage(WM_ACTIVATE, WA_INACTIVE, 0);
    forced[2] = g_bPortraitForced;
  });
  EXPECT_EQ(forced[0], 1);
  EXPECT_EQ(forced[1], 1);
  EXPECT_EQ(forced[2], 0);
}

class LorvaneListTest : public ScreenTest<CZorvTesra_LorvaneListDlg> {
 protected:
  LorvaneListTest() : ScreenTest(u"CZorvTesra_LorvaneListDlg") {}
};

TEST_F(LorvaneListTest, Topics) {
  Show("ab-002-lorvane-topics");
  TapAt(RowAt(0).x, RowAt(0).y);
  EXPECT_EQ(Heard(), (Log{"request aid=A_AB_003&topic=1"}));
  ExpectScreen("lorvane_list");
}

// The test pages come in several sets: their rows follow each other, the border set last.
TEST_F(LorvaneListTest, SeveralSetsFollowEachOther) {
  Show("ab-002-test-pages");
  int rows = 0, expected = 0;
  std::string last;
  CCMListCtrl* list = Child<CCMListCtrl>(u"CMLISTCTRL");
  h().OnUi([&] {
    rows = list->GetRowCount();
    for (POSITION pos = StaticInfoData.lists.GetHeadPosition(); pos != nullptr;)
      expected += static_cast<int>(static_cast<ItemSet*>(StaticInfoData.lists.GetNext(pos))->items.GetCount());
    const auto* border = static_cast<ItemSet*>(StaticInfoData.lists.GetTail());
    last = WStrToUtf8(static_cast<PageListItem*>(border->items.GetTail())->text);
    EXPECT_EQ(WStrToUtf8(list->GetRow(rows - 1)->cells[1].text1), last);
  });
  EXPECT_GT(expected, 9);
  EXPECT_EQ(rows, expected);
}

class LorvaneDetailTest : public ScreenTest<CZorvTesra_LorvaneDetailDlg> {
 protected:
  LorvaneDetailTest() : ScreenTest(u"CZorvTesra_LorvaneDetailDlg") {}
  std::vector<std::string> Items() { return DetailItems(13); }
};

// A combo box of topics, a picture and a sub-title too wide for its band.
TEST_F(LorvaneDetailTest, TopicWithComboAndPicture) {
  Show("ab-003-lorvane-topic-2");
  EXPECT_EQ(ChildRect(u"KW_COMBO_BOX"), (RECT{14, 156, 466, 216}));
  // The detail view starts below the combo box, never over it.
  EXPECT_EQ(ChildRect(u"CMDetailCtrl"), (RECT{34, 232, 447, 627}));
  EXPECT_EQ(ChildRect(u"WE_FLOW_TEXT"), (RECT{34, 96, 446, 156}));
  EXPECT_EQ(Items(), (std::vector<std::string>{"picture \\Application Data\\Zorv\\Image\\ab003-old-town.jpg",
                                               "text The old town "}));
  ExpectScreen("lorvane_topic");
  ASSERT_TRUE(ChooseInCombo(1000, 0));
  EXPECT_EQ(Heard(), (Log{"request aid=A_AB_003&topic=1"}));
}

TEST_F(LorvaneDetailTest, VenueWithoutCombo) {
  Show("ab-016-venue-1");
  EXPECT_FALSE(HasChild(u"KW_COMBO_BOX", false));
  EXPECT_FALSE(HasChild(u"WE_FLOW_TEXT", false));
  EXPECT_EQ(ChildRect(u"CMDetailCtrl"), (RECT{34, 172, 447, 627}));
  ExpectScreen("lorvane_venue");
}

// Entries are numbered on through both sets: entry k asks for the k-th topic, and the page's own
// topic (in the second set) is the one chosen.
TEST_F(LorvaneDetailTest, TwoComboSetsAreOneRunOfEntries) {
  Show("ab-003-lorvane-topic-two-combos");
  CCMComboBox* combo = Combo(1000);
  h().OnUi([&] {
    EXPECT_EQ(combo->GetCount(), 5);
    EXPECT_EQ(combo->GetCurSel(), 3);
  });
  for (int entry : {4, 1, 3}) ASSERT_TRUE(ChooseInCombo(1000, entry));
  EXPECT_EQ(Heard(), (Log{"request aid=A_AB_003&topic=5", "request aid=A_AB_003&topic=2", "request aid=A_AB_003&topic=7"}));
}

// Picture names come from the server: only a name the picture folder may hold is drawn.
TEST_F(LorvaneDetailTest, OnlyASafePictureNameIsShown) {
  struct Row {
    std::u16string imageId;
    bool shown;
  } rows[] = {
      {u"ab003-old-town.jpg", true},
      {u"AB003-OLD-TOWN.JPG", true},
      {u"../ab003-old-town.jpg", false},
      {std::u16string(121, u'a'), false},
      {std::u16string(127, u'a'), false},
  };
  Show("ab-003-lorvane-topic-2");
  for (const Row& row : rows) {
    SCOPED_TRACE(WStrToUtf8(row.imageId));
    size_t items = 0;
    h().OnUi([&] {
      CopyField(StaticInfoData.imageId, row.imageId);
      CZorvTesra_LorvaneDetailDlg other;
      ASSERT_TRUE(other.Create(CRect(0, 0, 480, 653), &main_, 0));
      for (HWND w = GetWindow(other.m_hWnd, GW_CHILD); w != nullptr; w = GetWindow(w, GW_HWNDNEXT))
        if (auto* detail = dynamic_cast<CCMDetailCtrl*>(CWnd::FromHandlePermanent(w)))
          while (detail->Item(items) != nullptr) ++items;
      other.DestroyWindow();
    });
    EXPECT_EQ(items, row.shown ? 2u : 1u);
  }
}

}  // namespace
