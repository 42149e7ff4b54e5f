// The sports grid: where the grid starts for each band (combo box, sub-title, neither), the
// pictograms of known and unknown codes, what an icon and a combo choice ask for, a page without
// sports.
#include "CCMRegKey.h"
#include "CZorvTesra_SportsDlg.h"
#include "screen_rig.h"

namespace {

// Picks what ShowSports writes into the record: kCombo fills the sub-title and two combo links,
// kSubTitle only the sub-title, and kNeither leaves the sub-title empty.
enum class Band { kCombo, kSubTitle, kNeither };

class SportsTest : public ScreenRig<CZorvTesra_SportsDlg> {
 protected:
  // ScreenRig::TearDown counts this exact line in the trace and expects it once.
  SportsTest() { ExpectTeardownLine(u"CZorvTesra_SportsDlg"); }

  void ShowSports(Band band, bool sports = true, const char16_t* aid = u"A_SC_003") {
    Show([band, sports] {
      // Empties the record first, so items from an earlier pass in the same test do not pile up.
      DeleteDisciplineListData();
      CopyField(DisciplineListData.title, u"Schedule & Result");
      CopyField(DisciplineListData.subTitle, band == Band::kNeither ? u"" : u"Saturday 13 February");
      if (band == Band::kCombo) {
        AddLink(DisciplineListData.combo, u"aid=A_ME_001", u"Overall");
        AddLink(DisciplineListData.combo, u"aid=A_ME_010", u"By sport");
        DisciplineListData.combo.selected = 1;
      }
      // Without sports the discipline list stays empty, which is what leaves the screen with no
      // grid.
      if (!sports) return;
      AddListItem(DisciplineListData.disciplines, u"aid=A_SC_004&sport=BT", u"Biathlon", u"", u"BT");
      AddListItem(DisciplineListData.disciplines, u"aid=A_SC_004&sport=CU", u"Curling", u"", u"CU");
      AddListItem(DisciplineListData.disciplines, u"aid=A_SC_004&sport=XX", u"Bandy", u"", u"XX");
      AddListItem(DisciplineListData.disciplines, u"aid=A_SC_004&sport=SS", u"Speed Skating", u"", u"SS");
    }, aid);
  }
};

TEST_F(SportsTest, TheGridStartsUnderTheBandOrTakesIt) {
  const struct {
    Band band;
    bool combo;
    int gridTop;
    const char* reference;
  } rows[] = {
      {Band::kCombo, true, 156, "sports_combo"},
      {Band::kSubTitle, false, 156, "sports_subtitle"},
      {Band::kNeither, false, 96, "sports_plain"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.reference);
    ShowSports(row.band);
    EXPECT_EQ(Visible(u"KW_COMBO_BOX"), row.combo);
    // 653 is the screen's height. Both banded cases start the grid at 156, and with neither band
    // it starts at 96.
    EXPECT_EQ(RectOf(u"ZorvTesra_IconList"), Rect(14, row.gridTop, 467, 653));
    ExpectScreen(row.reference);
    // Called by hand so the next pass gets a fresh screen and emptied records; because it resets
    // screen_, the fixture's own final TearDown skips the screen part.
    TearDown();
  }
}

TEST_F(SportsTest, APageWithoutSportsHasNoGrid) {
  ShowSports(Band::kSubTitle, false);
  EXPECT_EQ(h().Find(u"ZorvTesra_IconList"), nullptr);
  ExpectScreen("sports_none");
}

TEST_F(SportsTest, WhatAnIconAsksFor) {
  ShowSports(Band::kNeither);
  const struct {
    WPARAM position;
    Log heard;
  } rows[] = {
      {0, {"request aid=A_SC_004&sport=BT"}},
      {2, {"request aid=A_SC_004&sport=XX"}},
      {3, {"request aid=A_SC_004&sport=SS"}},
      {40, {"request aid=A_SC_004&sport=SS"}},  // past the end: the last one
      {WPARAM(-1), {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.position);
    main_.log.clear();
    Notify(WM_ZT_ICONCLICK, row.position);
    EXPECT_EQ(main_.log, row.heard);
  }
  // A tap on the second pictogram, as a person does it.
  main_.log.clear();
  // The grid spans 467 − 14 = 453 pixels, three columns of 151. So 14 + 151 + 75 is the middle of
  // the second column, and 52 + 96 + 70 lies inside the first row.
  h().Tap(14 + 151 + 75, 52 + 96 + 70);
  EXPECT_EQ(main_.log, (Log{"request aid=A_SC_004&sport=CU"}));
}

TEST_F(SportsTest, ACombosChoiceIsRememberedUnderTheSportMedalPageOnly) {
  ShowSports(Band::kCombo, true, u"A_ME_010");
  CCMComboBox* combo = Child<CCMComboBox>(u"KW_COMBO_BOX");
  ASSERT_NE(combo, nullptr);
  for (const auto& [aid, remembered] : {std::pair{u"A_ME_010", true}, std::pair{u"A_SC_003", false}}) {
    SCOPED_TRACE(WStrToUtf8(aid));
    main_.log.clear();
    // `aid = aid` copies the structured binding, which a C++17 lambda cannot capture directly.
    h().OnUi([&, aid = aid] {
      WStrCpyN(g_szCurrentAid, kCurrentAidChars, aid);
      SetMedalURL(u"before");
      combo->SetCurSel(0);
    });
    // Identifier 1001 belongs to no combo here, so it asks for nothing. The 1000 notification then
    // requests row 0's link.
    Notify(WM_ZT_COMBOSELECT, 0, 1001);
    Notify(WM_ZT_COMBOSELECT, 0, 1000);
    EXPECT_EQ(main_.log, (Log{"request aid=A_ME_001"}));
    WCHAR stored[255] = {};
    h().OnUi([&] { GetMedalURL(stored, sizeof stored); });
    EXPECT_EQ(WStrToUtf8(stored), remembered ? "aid=A_ME_001" : "before");
  }
}

}  // namespace
