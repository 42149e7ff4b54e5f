// The medal result: the header's medal and title from the sub-title, a title that runs as a
// ticker, the paragraphs and the picture of the column, a picture that is missing or refused.
#include <fstream>
#include <sstream>

#include "CZorvTesra_MedalResultDlg.h"
#include "ControlKit.h"
#include "screen_test.h"

namespace {

TEST(MedalResultHeader, TheSubTitleGivesMedalAndTitle) {
  const struct {
    const char16_t* subTitle;
    int medal;
    const char* text;
  } rows[] = {
      {u"G|Men's 10 km Sprint", 0, "Men's 10 km Sprint"},
      {u"S|Relay", 1, "Relay"},
      {u"B|Team pursuit", 2, "Team pursuit"},
      {u"T|Two-man Bob", 3, "Two-man Bob"},          // another letter: no medal
      {u"g|Luge", 3, "Luge"},                        // letters compare exactly
      {u"Ladies' Slalom", 0, "Ladies' Slalom"},      // no bar: the whole title, the gold medal
      {u"", 0, ""},                                  // nothing: the gold medal alone
      {u"Gold|Slalom", 0, "ld|Slalom"},              // the title starts at the third character
      {u"G|", 0, ""},
      {u"|", 3, ""},                                 // too short for a title: none
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(WStrToUtf8(row.subTitle));
    const MedalResultHeader header = MakeMedalResultHeader(row.subTitle);
    EXPECT_EQ(header.medalIndex, row.medal);
    EXPECT_EQ(WStrToUtf8(header.text), row.text);
  }
}

class MedalResultTest : public ScreenTest<CZorvTesra_MedalResultDlg> {
 protected:
  MedalResultTest() : ScreenTest(u"CZorvTesra_MedalResultDlg") {}

  void ShowResult(const std::u16string& subTitle, const std::u16string& imageId = u"ME003-Podium.png") {
    std::ifstream in(SourcePath("tests/fixtures/site/pages/me-003-medal-result/me003-podium.png"), std::ios::binary);
    std::stringstream png;
    png << in.rdbuf();
    root_.put("Application Data/Zorv/Image/me003-podium.png", png.str());
    Show([subTitle, imageId] {
      DeleteResultInfoData();
      CopyField(ResultInfoData.title, u"Medals");
      CopyField(ResultInfoData.subTitle, subTitle);
      CopyField(ResultInfoData.top, u"Biathlon||14 February 2010, Kesta Nordic Centre|");
      CopyField(ResultInfoData.imageId, imageId);
      CopyField(ResultInfoData.bottom, u"1. E. Haldor (NOR) 24:16.4|2. J. Brandt (GER) +8.2");
    }, u"A_ME_003");
  }
  std::vector<std::string> Column() {
    std::vector<std::string> items;
    CCMDetailCtrl* detail = Child<CCMDetailCtrl>(u"CMDetailCtrl");
    h().OnUi([&] {
      for (size_t i = 0; detail != nullptr && detail->Item(i) != nullptr; ++i) {
        const DetailItem* item = detail->Item(i);
        items.push_back(item->kind == DetailItem::kText ? WStrToUtf8(item->text.c_str()) : "picture " + WStrToUtf8(item->path));
      }
    });
    return items;
  }
};

TEST_F(MedalResultTest, HeaderAndColumn) {
  ShowResult(u"G|Men's 10 km Sprint");
  EXPECT_EQ(h().Find(u"WE_FLOW_TEXT"), nullptr);
  EXPECT_EQ(ChildRect(u"CMDetailCtrl"), (RECT{34, 172, 447, 627}));
  EXPECT_EQ(Column(), (std::vector<std::string>{"Biathlon", "14 February 2010, Kesta Nordic Centre",
                                                 "picture \\Application Data\\Zorv\\Image\\me003-podium.png",
                                                 "1. E. Haldor (NOR) 24:16.4", "2. J. Brandt (GER) +8.2"}));
  ExpectScreen("medal_result");
}

TEST_F(MedalResultTest, AnotherLetterShowsNoMedal) {
  ShowResult(u"T|Two-man Bob");
  ExpectScreen("medal_result_other_letter");
}

// Missing, and names that may not become a path: the texts stay, the picture keeps its gap only.
TEST_F(MedalResultTest, APictureThatIsNotThereOrRefused) {
  for (const char16_t* name : {u"me003-finish.png", u"../me003-podium.png", u".me003-podium.png"}) {
    SCOPED_TRACE(WStrToUtf8(name));
    ShowResult(u"", name);
    const std::vector<std::string> column = Column();
    ASSERT_EQ(column.size(), 5u);
    EXPECT_EQ(column[2], "picture ");
    if (name[0] == u'm') ExpectScreen("medal_result_no_subtitle_no_picture");
    TearDown();
  }
}

TEST_F(MedalResultTest, ATitleTooWideRunsAsATicker) {
  ShowResult(u"S|Ladies' 4 x 6 km Relay, Kesta Nordic Centre, final standings");
  const HWND ticker = h().Find(u"WE_FLOW_TEXT");
  ASSERT_NE(ticker, nullptr);
  EXPECT_EQ(ChildRect(u"WE_FLOW_TEXT"), (RECT{68, 96, 446, 156}));
  CWEFlowText* flow = Child<CWEFlowText>(u"WE_FLOW_TEXT");
  EXPECT_EQ(WStrToUtf8(flow->GetText()), "  Ladies' 4 x 6 km Relay, Kesta Nordic Centre, final standings");
  EXPECT_TRUE(flow->IsRunning());
  h().Advance(1500);
  ExpectScreen("medal_result_flowing");
}

// The band holds a title of up to 378 pixels; one pixel more and it runs.
TEST_F(MedalResultTest, TheWidestTitleThatStandsStill) {
  ShowResult(u"G|Luge");
  // Titles of the widths either side of the limit, made of wide and narrow letters.
  std::u16string titles[2];
  h().OnUi([&] {
    CFont font;
    CreateTahomaFont(font, 28, 400);
    for (int wide = 0; wide < 40 && (titles[0].empty() || titles[1].empty()); ++wide) {
      for (int narrow = 0; narrow < 80; ++narrow) {
        const std::u16string title = std::u16string(size_t(wide), u'W') + std::u16string(size_t(narrow), u'i');
        const int width = WindowTextWidth(screen(), font, title.c_str());
        if (width == 378 && titles[0].empty()) titles[0] = title;
        if (width == 379 && titles[1].empty()) titles[1] = title;
      }
    }
  });
  ASSERT_FALSE(titles[0].empty());
  ASSERT_FALSE(titles[1].empty());
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(378 + i);
    TearDown();
    ShowResult(u"B|" + titles[i]);
    EXPECT_EQ(h().Find(u"WE_FLOW_TEXT") != nullptr, i == 1);
  }
}

}  // namespace
