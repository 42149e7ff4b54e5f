// A country's page with and without its sub-title, picture and text.
#include <fstream>
#include <sstream>

#include "CZorvTesra_CountryDetailDlg.h"
#include "screen_test.h"

namespace {

class CountryDetailTest : public ScreenTest<CZorvTesra_CountryDetailDlg> {
 protected:
  CountryDetailTest() : ScreenTest(u"CZorvTesra_CountryDetailDlg") {}

  // Copies the fixture picture into the test's device root as lower-case "ab005-nor.png", then
  // fills the result record and shows page A_AB_005. The caller's imageId may differ in case, as
  // "AB005-NOR.png" in the first test still yields a picture.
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
  // Asks Item(n) on the UI thread until it returns null, so n is the number of items in the
  // column; a missing control counts 0.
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
  EXPECT_EQ(ChildRect(u"CMDetailCtrl"), (RECT{34, 172, 447, 627}));
  // Two items: the picture and the text under the name.
  EXPECT_EQ(ColumnItems(), 2u);
  ExpectScreen("country_page");
}

// Without a sub-title: no band and no panel; without picture and text: an empty column.
TEST_F(CountryDetailTest, NothingButTheTitle) {
  ShowCountry(u"", u"", u"");
  // The control still exists with nothing to show, which separates an empty column from no column
  // at all.
  EXPECT_NE(h().Find(u"CMDetailCtrl"), nullptr);
  EXPECT_EQ(ColumnItems(), 0u);
  ExpectScreen("country_page_empty");
}

}  // namespace
