// The medal event list: how an event's text splits into name and second text, its medal, the own
// country panel (also empty), a page without events, what a row and a combo choice ask for.
#include "CCMRegKey.h"
#include "CZorvTesra_MedalEventListDlg.h"
#include "pal/text_audit.h"
#include "screen_test.h"

namespace {

TEST(MedalEventRow, TheTextSplitsAtItsFirstBar) {
  const struct {
    const char16_t* text;
    const char16_t* medalKind;
    const char* name;
    const char* detail;
    int medal;
  } rows[] = {
      {u"Men's 10 km Sprint|Ole Haldor", u"G", "Men's 10 km Sprint", "Ole Haldor", 0},
      {u"Relay|NOR|2nd leg", u"S", "Relay", "NOR|2nd leg", 1},
      {u"Only a second text", u"B", "", "Only a second text", 2},
      {u"Ends with a bar|", u"T", "Ends with a bar", "", 3},
      {u"|Starts with a bar", u"", "", "Starts with a bar", 3},
      {u"", u"g", "", "", 3},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(WStrToUtf8(row.text));
    PageListItem item{};
    CopyField(item.text, row.text);
    CopyField(item.medalKind, row.medalKind);
    CopyField(item.param, u"aid=A_ME_003&ev=1");
    const MedalEventRow made = MakeMedalEventRow(item);
    EXPECT_EQ(WStrToUtf8(made.name), row.name);
    EXPECT_EQ(WStrToUtf8(made.detail), row.detail);
    EXPECT_EQ(made.medalIndex, row.medal);
    EXPECT_EQ(WStrToUtf8(made.query), "aid=A_ME_003&ev=1");
  }
  // A name longer than its field is cut, never written past it.
  PageListItem item{};
  CopyField(item.text, std::u16string(200, u'x') + u"|rest");
  const MedalEventRow made = MakeMedalEventRow(item);
  EXPECT_EQ(WStrLen(made.name), 127u);
  EXPECT_EQ(WStrToUtf8(made.detail), "rest");
}

class MedalEventListTest : public ScreenTest<CZorvTesra_MedalEventListDlg> {
 protected:
  MedalEventListTest() : ScreenTest(u"CZorvTesra_MedalEventListDlg") {}

  void ShowEvents(bool events = true, bool myCountry = true) {
    Show([events, myCountry] {
      DeleteEventListData();
      if (myCountry)
        EventListData.myCountry = MedalRow({u"GER", u"2", u"8", u"9", u"7", u"24", u""});
      AddLink(EventListData.combo, u"aid=A_ME_002&noc=GER", u"Germany");
      AddLink(EventListData.combo, u"aid=A_ME_002&noc=NOR", u"Norway");
      if (!events) return;
      AddListItem(EventListData.list, u"aid=A_ME_003&ev=1", u"Men's 10 km Sprint|Ole Haldor", u"G");
      AddListItem(EventListData.list, u"aid=A_ME_003&ev=22", u"Two-man Bob|Germany I", u"T");
      AddListItem(EventListData.list, u"aid=A_ME_003&ev=21", u"Luge singles, Lena Brandt", u"S");
      AddListItem(EventListData.list, u"aid=A_ME_003&ev=23", u"Team pursuit|Germany", u"B");
      AddListItem(EventListData.list, u"aid=A_ME_003&ev=24", u"Ski cross|Jonas Weber", u"");
    }, u"A_ME_002");
  }
};

// A name as wide as the row leaves the second text two fifths of the row: the name ends in an
// ellipsis, the second text wraps in its own room (no word broken inside itself), and no text is
// drawn past its cell.
TEST_F(MedalEventListTest, ALongNameLeavesTheSecondTextItsRoom) {
  PalTextAudit audit;
  Show([] {
    DeleteEventListData();
    AddListItem(EventListData.list, u"aid=A_ME_003&ev=1",
                u"Biathlon - Men's 12.5 km Pursuit, final standings|S. Aasen", u"G");
  }, u"A_ME_002");
  CCMListCtrl* list = Child<CCMListCtrl>(u"CMLISTCTRL");
  ASSERT_NE(list, nullptr);
  EXPECT_LE(list->GetRow(0)->cells[3].x, 453 - (2 * 453 + 4) / 5);
  for (const PalTextAudit::Finding& f : audit.Take()) ADD_FAILURE() << PalTextAudit::Describe(f);
}

TEST_F(MedalEventListTest, TheOwnCountryOverItsEvents) {
  ShowEvents();
  EXPECT_EQ(ChildRect(u"CMLISTCTRL"), (RECT{14, 264, 467, 624}));
  CCMListCtrl* list = Child<CCMListCtrl>(u"CMLISTCTRL");
  ASSERT_NE(list, nullptr);
  // The medal pictures; none exists for a kind other than G, S, B.
  const UINT medals[] = {50000, 50003, 50001, 50002, 50003};
  for (int r = 0; r < 5; ++r) EXPECT_EQ(list->GetRow(r)->cells[0].param1, medals[r]) << r;
  // Without a name the separator stands at 72 and the text at 100.
  EXPECT_EQ(list->GetRow(2)->cells[2].x, 72);
  EXPECT_EQ(list->GetRow(2)->cells[3].x, 100);
  EXPECT_GT(list->GetRow(0)->cells[2].x, 72);
  EXPECT_EQ(list->GetRow(0)->cells[3].x - list->GetRow(0)->cells[2].x, 28);
  ExpectScreen("medal_events");
}

TEST_F(MedalEventListTest, NoEventsAndNoOwnCountry) {
  ShowEvents(false, false);
  EXPECT_EQ(h().Find(u"CMLISTCTRL"), nullptr);
  EXPECT_TRUE(HasChild(u"KW_COMBO_BOX"));
  ExpectScreen("medal_events_empty");
}

TEST_F(MedalEventListTest, WhatARowAndTheComboAskFor) {
  ShowEvents();
  const struct {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    Log heard;
  } rows[] = {
      {WM_ZT_LISTCLICK, 1, 0, {"request aid=A_ME_003&ev=22"}},
      {WM_ZT_LISTCLICK, 17, 0, {"request aid=A_ME_003&ev=24"}},
      {WM_ZT_LISTCLICK, WPARAM(-1), 0, {}},
      {WM_ZT_COMBOSELECT, 0, 1001, {}},
      {WM_ZT_COMBOSELECT, 0, 1000, {"request aid=A_ME_002&noc=GER"}},
  };
  h().OnUi([] { SetMedalURL(u"before"); });
  for (const auto& row : rows) {
    SCOPED_TRACE(row.wParam);
    main_.log.clear();
    Notify(row.message, row.wParam, row.lParam);
    EXPECT_EQ(main_.log, row.heard);
  }
  WCHAR stored[255] = {};
  h().OnUi([&] { GetMedalURL(stored, sizeof stored); });
  EXPECT_EQ(WStrToUtf8(stored), "before") << "the event list remembers no view";
}

}  // namespace
