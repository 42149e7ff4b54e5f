// The medal table: its rows and flags, what a row and a combo choice ask for, the medal view the
// main menu remembers, a table without rows, the pen held on the screen itself.
#include "CCMRegKey.h"
#include "CZorvTesra_MedalsDlg.h"
#include "screen_test.h"

namespace {

class MedalsTest : public ScreenTest<CZorvTesra_MedalsDlg> {
 protected:
  MedalsTest() : ScreenTest(u"CZorvTesra_MedalsDlg") {}

  // The overall table: three views, the second chosen; five rows, among them a country the flag
  // table lacks with no page of its own, one without a code, and one with counts missing.
  void ShowTable(const char16_t* aid = u"A_ME_001", bool rows = true) {
    Show([rows] {
      DeleteMedalsInfoData();
      AddLink(MedalsInfoData.combo, u"aid=A_ME_001", u"Overall");
      AddLink(MedalsInfoData.combo, u"aid=A_ME_004", u"By total");
      AddLink(MedalsInfoData.combo, u"aid=A_ME_010", u"By sport");
      MedalsInfoData.combo.selected = 1;
      if (!rows) return;
      for (const MedalCounts& c : {MedalCounts{u"NOR", u"1", u"9", u"8", u"6", u"23", u"aid=A_ME_002&noc=NOR"},
                                   MedalCounts{u"GER", u"2", u"8", u"9", u"7", u"24", u"aid=A_ME_002&noc=GER"},
                                   MedalCounts{u"IOA", u"3", u"0", u"1", u"0", u"1", u""},
                                   MedalCounts{u"", u"4", u"0", u"0", u"1", u"1", u"aid=A_ME_002&noc=XXX"},
                                   MedalCounts{u"FIN", u"5", u"0", u"1", u"", u"", u"aid=A_ME_002&noc=FIN"}})
        MedalsInfoData.rows.AddTail(new MedalCountItem(MedalRow(c)));
    }, aid);
  }
};

TEST_F(MedalsTest, RowsUnderTheHeadingsAndTheCombo) {
  ShowTable();
  EXPECT_TRUE(HasChild(u"KW_COMBO_BOX"));
  EXPECT_EQ(ChildRect(u"KW_COMBO_BOX"), (RECT{14, 96, 466, 156}));
  EXPECT_EQ(ChildRect(u"CMLISTCTRL"), (RECT{14, 236, 467, 596}));
  CCMListCtrl* list = Child<CCMListCtrl>(u"CMLISTCTRL");
  ASSERT_NE(list, nullptr);
  // Flags: the country's own, the neutral one for a code the table lacks and for none.
  const UINT flags[] = {40000 + 83, 40000 + 43, 40000, 40000, 40000 + 39};
  for (int r = 0; r < 5; ++r) EXPECT_EQ(list->GetRow(r)->cells[1].param1, flags[r]) << r;
  EXPECT_EQ(WStrToUtf8(list->GetRow(4)->cells[5].text1), "") << "a missing count stays empty";
  ExpectScreen("medals_table");
}

// Three-digit counts, a total of 330 and a shared rank each stay in their column: drawn smaller
// where they are wider, never under the next column or the flag.
// Wide counts and ranks stay in their columns; the counts of the table share one size (the largest
// at which all fit), and so do its ranks, so no count reads smaller than its neighbour.
TEST_F(MedalsTest, WideCountsAndRanksStayInTheirColumns) {
  DrawnSizes sizes;
  Show([] {
    DeleteMedalsInfoData();
    for (const MedalCounts& c : {MedalCounts{u"NOR", u"1", u"118", u"108", u"104", u"330", u""},
                                 MedalCounts{u"GER", u"=34", u"9", u"100", u"7", u"116", u""},
                                 MedalCounts{u"FIN", u"=125", u"0", u"1", u"0", u"1", u""}})
      MedalsInfoData.rows.AddTail(new MedalCountItem(MedalRow(c)));
  }, u"A_ME_001");
  const int counts = sizes.Cell(u"118");
  EXPECT_GT(counts, 14);
  for (const char16_t* count : {u"108", u"104", u"330", u"9", u"100", u"7", u"116", u"0"})
    EXPECT_EQ(sizes.Cell(count), counts) << WStrToUtf8(count);
  EXPECT_EQ(sizes.Cell(u"=34"), sizes.Cell(u"=125"));
  ExpectScreen("medals_wide_counts");
}

TEST_F(MedalsTest, ATableWithoutRowsShowsTheHeadingsOnly) {
  ShowTable(u"A_ME_011", false);
  EXPECT_EQ(h().Find(u"CMLISTCTRL"), nullptr);
  ExpectScreen("medals_no_rows");
}

TEST_F(MedalsTest, WhatARowAsksFor) {
  ShowTable();
  const struct {
    WPARAM row;
    Log heard;
  } rows[] = {
      {0, {"request aid=A_ME_002&noc=NOR"}},
      {2, {"request "}},  // no page of its own: asked for all the same
      {4, {"request aid=A_ME_002&noc=FIN"}},
      {99, {"request aid=A_ME_002&noc=FIN"}},  // past the end: the last row
      {WPARAM(-1), {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.row);
    main_.log.clear();
    Notify(WM_ZT_LISTCLICK, row.row);
    EXPECT_EQ(main_.log, row.heard);
  }
  // A tap on the second row, as a person does it.
  main_.log.clear();
  h().Tap(240, 52 + 236 + 72 + 36);
  EXPECT_EQ(main_.log, (Log{"request aid=A_ME_002&noc=GER"}));
}

// The choice is remembered for the main menu only on the main medal pages.
TEST_F(MedalsTest, AComboChoiceIsRememberedOnTheMainMedalPagesOnly) {
  ShowTable();
  CCMComboBox* combo = Child<CCMComboBox>(u"KW_COMBO_BOX");
  ASSERT_NE(combo, nullptr);
  const struct {
    const char16_t* aid;
    bool remembered;
  } rows[] = {{u"A_ME_001", true}, {u"A_ME_004", true}, {u"A_ME_010", true}, {u"A_ME_011", false}, {u"A_ME_002", false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(WStrToUtf8(row.aid));
    main_.log.clear();
    h().OnUi([&] {
      WStrCpyN(g_szCurrentAid, kCurrentAidChars, row.aid);
      SetMedalURL(u"before");
      combo->SetCurSel(2);
    });
    Notify(WM_ZT_COMBOSELECT, 2, 1001);  // another control's choice is not this screen's
    Notify(WM_ZT_COMBOSELECT, 2, 1000);
    EXPECT_EQ(main_.log, (Log{"request aid=A_ME_010"}));
    WCHAR remembered[255] = {};
    h().OnUi([&] { GetMedalURL(remembered, sizeof remembered); });
    EXPECT_EQ(WStrToUtf8(remembered), row.remembered ? "aid=A_ME_010" : "before");
  }
}

TEST_F(MedalsTest, ThePenOnTheScreenItselfIsHeldUnlessBusy) {
  ShowTable();
  for (int busy : {0, 1}) {
    SCOPED_TRACE(busy);
    HWND held = nullptr;
    h().OnUi([busy] { g_bBusy = busy; });
    h().PenDown(240, 52 + 200);  // between the combo box and the list
    h().OnUi([&] { held = ::GetCapture(); });
    EXPECT_EQ(held, busy ? nullptr : screen().m_hWnd);
    h().OnUi([] { g_bBusy = 0; });
    h().PenUp(240, 52 + 200);
    h().OnUi([&] { held = ::GetCapture(); });
    EXPECT_EQ(held, nullptr);
  }
}

}  // namespace
