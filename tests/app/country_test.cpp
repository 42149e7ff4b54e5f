// The country screens: the flag grid under each band (combo box, sub-title, neither), the flags
// of known and unknown codes, what a flag and a combo choice ask for; a country's page with and
// without its sub-title, picture and text.
#include <fstream>
#include <sstream>

#include "CZorvTesra_CountryDetailDlg.h"
#include "CZorvTesra_CountryDlg.h"
#include "screen_rig.h"

namespace {

enum class Band { kCombo, kSubTitle, kNeither };

class CountryListTest : public ScreenRig<CZorvTesra_CountryDlg> {
 protected:
  CountryListTest() { ExpectTeardownLine(u"CZorvTesra_CountryDlg"); }

  void ShowCountries(Band band, bool countries = true) {
    Show([band, countries] {
      DeleteNocListData();
      CopyField(NocListData.title, u"Country");
      CopyField(NocListData.subTitle, band == Band::kNeither ? u"" : u"Participating countries");
      if (band == Band::kCombo) {
        AddLink(NocListData.combo, u"aid=A_AB_007&kind=ath", u"Athletes");
        AddLink(NocListData.combo, u"aid=A_AB_007&kind=coa", u"Coaches");
      }
      if (!countries) return;
      for (const char16_t* noc : {u"NOR", u"GER", u"RSA", u"IOA", u"", u"usa"})
        AddListItem(NocListData.list, u"aid=A_AB_005&noc=" + std::u16string(noc), u"", u"", u"", noc);
    }, u"A_AB_004");
  }
};

TEST_F(CountryListTest, TheGridStartsUnderTheBandOrTakesIt) {
  const struct {
    Band band;
    bool combo;
    int gridTop;
    const char* reference;
  } rows[] = {
      {Band::kCombo, true, 156, "countries_combo"},
      {Band::kSubTitle, false, 156, "countries_subtitle"},
      {Band::kNeither, false, 96, "countries_plain"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.reference);
    ShowCountries(row.band);
    EXPECT_EQ(Visible(u"KW_COMBO_BOX"), row.combo);
    EXPECT_EQ(RectOf(u"ZorvTesra_IconList"), Rect(14, row.gridTop, 467, 653));
    ExpectScreen(row.reference);
    TearDown();
  }
}

TEST_F(CountryListTest, APageWithoutCountriesHasNoGrid) {
  ShowCountries(Band::kCombo, false);
  EXPECT_EQ(h().Find(u"ZorvTesra_IconList"), nullptr);
}

TEST_F(CountryListTest, WhatAFlagAndTheComboAskFor) {
  ShowCountries(Band::kCombo);
  const struct {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    Log heard;
  } rows[] = {
      {WM_ZT_ICONCLICK, 0, 0, {"request aid=A_AB_005&noc=NOR"}},
      {WM_ZT_ICONCLICK, 3, 0, {"request aid=A_AB_005&noc=IOA"}},  // the neutral flag asks all the same
      {WM_ZT_ICONCLICK, 60, 0, {"request aid=A_AB_005&noc=usa"}},
      {WM_ZT_ICONCLICK, WPARAM(-1), 0, {}},
      {WM_ZT_COMBOSELECT, 1, 7, {}},
      {WM_ZT_COMBOSELECT, 1, 1000, {"request aid=A_AB_007&kind=ath"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.wParam);
    main_.log.clear();
    Notify(row.message, row.wParam, row.lParam);
    EXPECT_EQ(main_.log, row.heard);
  }
  // A tap on the third flag (four to a row), as a person does it.
  main_.log.clear();
  h().Tap(14 + 2 * 113 + 56, 52 + 156 + 45);
  EXPECT_EQ(main_.log, (Log{"request aid=A_AB_005&noc=RSA"}));
}

class CountryDetailTest : public ScreenRig<CZorvTesra_CountryDetailDlg> {
 protected:
  CountryDetailTest() { ExpectTeardownLine(u"CZorvTesra_CountryDetailDlg"); }

  void ShowCountry(const std::u16string& subTitle, const std::u16string& imageId, const std::u16string& remark) {
    std::ifstream in(SourcePath("tests/fixtures/site/pages/ab-005-country-norway/ab005-nor.png"), std::ios::binary);
    std::stringstream png;
    png << in.rdbuf();
    root_.put("Application Data/Zorv/Image/ab005-nor.png", png.str());
    Show([=] {
      DeleteResultInfoData();
      CopyField(ResultInfoData.title, u"Country");
      CopyField(ResultInfoData.subTitle, subTitle);
      CopyField(ResultInfoData.imageId, imageId);
      CopyField(ResultInfoData.remark, remark);
    }, u"A_AB_005");
  }
  size_t ColumnItems() {
    size_t n = 0;
    CCMDetailCtrl* detail = Child<CCMDetailCtrl>(u"CMDetailCtrl");
    h().OnUi([&] {
      while (detail != nullptr && detail->Item(n) != nullptr) ++n;
    });
    return n;
  }
};

TEST_F(CountryDetailTest, PictureAndTextUnderTheName) {
  ShowCountry(u"Norway", u"AB005-NOR.png",
              u"Norway sends 99 athletes in 12 sports. Flag bearer at the opening ceremony: biathlete Erling Haldor.");
  EXPECT_EQ(RectOf(u"CMDetailCtrl"), "(34,172)-(447,627)");
  EXPECT_EQ(ColumnItems(), 2u);
  ExpectScreen("country_page");
}

// Without a sub-title: no band and no panel; without picture and text: an empty column.
TEST_F(CountryDetailTest, NothingButTheTitle) {
  ShowCountry(u"", u"", u"");
  EXPECT_NE(h().Find(u"CMDetailCtrl"), nullptr);
  EXPECT_EQ(ColumnItems(), 0u);
  ExpectScreen("country_page_empty");
}

}  // namespace
