// The two icon grid screens, countries and sports, as one table of two configurations: where the
// grid starts for each band (combo box, sub-title, neither), the pictures of known and unknown
// codes, what an icon and a combo choice ask for, what a combo choice is remembered as, a page
// without icons.
#include "CCMRegKey.h"
#include "CZorvTesra_CountryDlg.h"
#include "CZorvTesra_SportsDlg.h"
#include "screen_test.h"

namespace {

enum class Band { kCombo, kSubTitle, kNeither };

struct IconTap {
  WPARAM position;
  Log heard;
};

// The flags of a country page: the neutral flag for a code the table lacks and for none.
struct Countries {
  using Screen = CZorvTesra_CountryDlg;
  static constexpr const char16_t* kClass = u"CZorvTesra_CountryDlg";
  static constexpr const char* kReferences = "countries";
  static constexpr const char16_t* kPage = u"A_AB_004";
  static constexpr bool kRemembersCombo = false;
  static void Fill(Band band, bool icons) {
    DeleteNocListData();
    CopyField(NocListData.title, u"Country");
    CopyField(NocListData.subTitle, band == Band::kNeither ? u"" : u"Participating countries");
    if (band == Band::kCombo) {
      AddLink(NocListData.combo, u"aid=A_ME_001", u"Athletes");
      AddLink(NocListData.combo, u"aid=A_AB_007&kind=coa", u"Coaches");
    }
    if (!icons) return;
    for (const char16_t* noc : {u"NOR", u"GER", u"RSA", u"IOA", u"", u"usa"})
      AddListItem(NocListData.list, u"aid=A_AB_005&noc=" + std::u16string(noc), u"", u"", u"", noc);
  }
  static std::vector<IconTap> Taps() {
    return {{0, {"request aid=A_AB_005&noc=NOR"}},
            {3, {"request aid=A_AB_005&noc=IOA"}},  // the neutral flag asks all the same
            {60, {"request aid=A_AB_005&noc=usa"}},
            {WPARAM(-1), {}}};
  }
  // The third flag (four to a row) under the combo box, as a person taps it.
  static constexpr Band kTapBand = Band::kCombo;
  static constexpr POINT kTapAt{14 + 2 * 113 + 56, 156 + 45};
  static constexpr const char* kTapped = "request aid=A_AB_005&noc=RSA";
  static constexpr Band kEmptyBand = Band::kCombo;
  static constexpr const char* kEmptyReference = nullptr;
};

// The pictograms of a sports page: the first pictograms for a code the table lacks.
struct Sports {
  using Screen = CZorvTesra_SportsDlg;
  static constexpr const char16_t* kClass = u"CZorvTesra_SportsDlg";
  static constexpr const char* kReferences = "sports";
  static constexpr const char16_t* kPage = u"A_SC_003";
  static constexpr bool kRemembersCombo = true;
  static void Fill(Band band, bool icons) {
    DeleteDisciplineListData();
    CopyField(DisciplineListData.title, u"Schedule & Result");
    CopyField(DisciplineListData.subTitle, band == Band::kNeither ? u"" : u"Saturday 13 February");
    if (band == Band::kCombo) {
      AddLink(DisciplineListData.combo, u"aid=A_ME_001", u"Overall");
      AddLink(DisciplineListData.combo, u"aid=A_ME_010", u"By sport");
      DisciplineListData.combo.selected = 1;
    }
    if (!icons) return;
    AddListItem(DisciplineListData.disciplines, u"aid=A_SC_004&sport=BT", u"Biathlon", u"", u"BT");
    AddListItem(DisciplineListData.disciplines, u"aid=A_SC_004&sport=CU", u"Curling", u"", u"CU");
    AddListItem(DisciplineListData.disciplines, u"aid=A_SC_004&sport=XX", u"Bandy", u"", u"XX");
    AddListItem(DisciplineListData.disciplines, u"aid=A_SC_004&sport=SS", u"Speed Skating", u"", u"SS");
  }
  static std::vector<IconTap> Taps() {
    return {{0, {"request aid=A_SC_004&sport=BT"}},
            {2, {"request aid=A_SC_004&sport=XX"}},
            {3, {"request aid=A_SC_004&sport=SS"}},
            {40, {"request aid=A_SC_004&sport=SS"}},  // past the end: the last one
            {WPARAM(-1), {}}};
  }
  // The second pictogram of a grid that takes the band.
  static constexpr Band kTapBand = Band::kNeither;
  static constexpr POINT kTapAt{14 + 151 + 75, 96 + 70};
  static constexpr const char* kTapped = "request aid=A_SC_004&sport=CU";
  static constexpr Band kEmptyBand = Band::kSubTitle;
  static constexpr const char* kEmptyReference = "sports_none";
};

template <class Grid>
class IconGridTest : public ScreenTest<typename Grid::Screen> {
 protected:
  IconGridTest() : ScreenTest<typename Grid::Screen>(Grid::kClass) {}

  void ShowGrid(Band band, bool icons = true, const char16_t* aid = Grid::kPage) {
    this->Show([band, icons] { Grid::Fill(band, icons); }, aid);
  }
};

using Grids = ::testing::Types<Countries, Sports>;
TYPED_TEST_SUITE(IconGridTest, Grids);

TYPED_TEST(IconGridTest, TheGridStartsUnderTheBandOrTakesIt) {
  const struct {
    Band band;
    bool combo;
    int gridTop;
    const char* reference;
  } rows[] = {
      {Band::kCombo, true, 156, "_combo"},
      {Band::kSubTitle, false, 156, "_subtitle"},
      {Band::kNeither, false, 96, "_plain"},
  };
  for (const auto& row : rows) {
    const std::string reference = std::string(TypeParam::kReferences) + row.reference;
    SCOPED_TRACE(reference);
    this->ShowGrid(row.band);
    EXPECT_EQ(this->HasChild(u"KW_COMBO_BOX"), row.combo);
    EXPECT_EQ(this->ChildRect(u"ZorvTesra_IconList"), (RECT{14, row.gridTop, 467, 653}));
    this->ExpectScreen(reference.c_str());
    this->TearDown();
  }
}

TYPED_TEST(IconGridTest, APageWithoutIconsHasNoGrid) {
  this->ShowGrid(TypeParam::kEmptyBand, false);
  EXPECT_EQ(this->h().Find(u"ZorvTesra_IconList"), nullptr);
  if (TypeParam::kEmptyReference != nullptr) this->ExpectScreen(TypeParam::kEmptyReference);
}

TYPED_TEST(IconGridTest, WhatAnIconAsksFor) {
  this->ShowGrid(TypeParam::kTapBand);
  for (const IconTap& tap : TypeParam::Taps()) {
    SCOPED_TRACE(tap.position);
    this->main_.log.clear();
    this->Notify(WM_ZT_ICONCLICK, tap.position);
    EXPECT_EQ(this->main_.log, tap.heard);
  }
  this->main_.log.clear();
  this->TapAt(TypeParam::kTapAt.x, TypeParam::kTapAt.y);
  EXPECT_EQ(this->main_.log, (Log{TypeParam::kTapped}));
}

// Only the sports grid remembers a choice, and only on the medal page by sport.
TYPED_TEST(IconGridTest, WhatAComboChoiceAsksForAndKeeps) {
  this->ShowGrid(Band::kCombo, true, u"A_ME_010");
  CCMComboBox* combo = this->template Child<CCMComboBox>(u"KW_COMBO_BOX");
  ASSERT_NE(combo, nullptr);
  for (const auto& [aid, medalPage] : {std::pair{u"A_ME_010", true}, std::pair{u"A_SC_003", false}}) {
    SCOPED_TRACE(WStrToUtf8(aid));
    this->main_.log.clear();
    this->h().OnUi([&, aid = aid] {
      WStrCpyN(g_szCurrentAid, kCurrentAidChars, aid);
      SetMedalURL(u"before");
      combo->SetCurSel(0);
    });
    this->Notify(WM_ZT_COMBOSELECT, 0, 1001);  // another control's
    this->Notify(WM_ZT_COMBOSELECT, 0, 1000);
    EXPECT_EQ(this->main_.log, (Log{"request aid=A_ME_001"}));
    WCHAR stored[255] = {};
    this->h().OnUi([&] { GetMedalURL(stored, sizeof stored); });
    EXPECT_EQ(WStrToUtf8(stored), TypeParam::kRemembersCombo && medalPage ? "aid=A_ME_001" : "before");
  }
}

}  // namespace
