// The news screens: a list page with its paging bar (one, two, three and four pages), what taps on
// headlines and page buttons ask for, and articles of text and pictures, of a body only, and with
// attachment names that must not be read.
#include "CCMDetailCtrl.h"
#include "CZorvTesra_NewsDetailDlg.h"
#include "CZorvTesra_NewsListDlg.h"
#include "screen_test.h"

namespace {

class NewsListTest : public ScreenTest<CZorvTesra_NewsListDlg> {
 protected:
  NewsListTest() : ScreenTest(u"CZorvTesra_NewsListDlg") {}
};

TEST_F(NewsListTest, ThreePagesWithPictures) {
  Show("ne-010-news-page-1");
  EXPECT_EQ(ChildRect(u"CMLISTCTRL"), (RECT{14, 96, 467, 552})) << "the list stops above the paging bar";
  EXPECT_EQ(ChildRect(u"ZorvTesra_NewsListDlg"), (RECT{0, 0, 480, 653}));
  ExpectScreen("news_list");

  // Buttons at x 122, 206 and 290, each 70 wide; only the inside of a square counts. The first
  // page is the one on display and asks for nothing.
  struct Row {
    const char* what;
    POINT down, up;
    Log heard;
  } rows[] = {
      {"page 2", {241, 603}, {241, 603}, {"request aid=A_NE_010&cateid=05&page=2"}},
      {"page 3", {325, 603}, {325, 603}, {"request aid=A_NE_010&cateid=05&page=3"}},
      {"page 1, on display", {157, 603}, {157, 603}, {}},
      {"the second square's left edge", {206, 603}, {206, 603}, {}},
      {"just inside it", {207, 603}, {207, 603}, {"request aid=A_NE_010&cateid=05&page=2"}},
      {"its right end", {275, 569}, {275, 569}, {"request aid=A_NE_010&cateid=05&page=2"}},
      {"down on page 3, up elsewhere", {325, 603}, {240, 20}, {"request aid=A_NE_010&cateid=05&page=3"}},
      {"down elsewhere, up on page 2", {240, 20}, {241, 603}, {}},
      {"previous: none before the first page", {55, 603}, {55, 603}, {}},
      {"next", {425, 603}, {425, 603}, {"request aid=A_NE_010&cateid=05&page=2"}},
      {"the first headline", {240, 96 + 51}, {240, 96 + 51}, {"request aid=A_NE_011&newsid=1"}},
      {"the third headline", {240, 96 + 255}, {240, 96 + 255}, {"request aid=A_NE_011&newsid=3"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    h().PenDown(row.down.x, kTop + row.down.y);
    h().Advance(50);
    h().PenUp(row.up.x, kTop + row.up.y);
    h().RunUntilIdle();
    EXPECT_EQ(Heard(), row.heard);
  }
}

TEST_F(NewsListTest, TwoPagesThePressedButtonLightsUp) {
  Show("ne-010-two-pages-1");
  TapAt(230, 603);  // buttons at x 140 and 224: the second
  EXPECT_EQ(Heard(), (Log{"request aid=A_NE_010&cateid=07&page=2"}));
  TapAt(120, 50);  // away from every button: the highlight stays where it was
  EXPECT_EQ(Heard(), Log{});
  ExpectScreen("news_list_two_pages_pressed");
}

TEST_F(NewsListTest, OnePageAsksForNothing) {
  Show("ne-010-one-page");
  TapAt(241, 603);
  TapAt(55, 603);
  TapAt(425, 603);
  EXPECT_EQ(Heard(), Log{});
  ExpectScreen("news_list_one_page");
}

TEST_F(NewsListTest, FourPagesStandOnOneSquareAndOnlyPreviousAndNextAnswer) {
  Show("ne-010-four-pages-2");
  TapAt(241, 603);
  TapAt(157, 603);
  EXPECT_EQ(Heard(), Log{});
  TapAt(55, 603);
  TapAt(425, 603);
  EXPECT_EQ(Heard(), (Log{"request aid=A_NE_010&cateid=08&page=1", "request aid=A_NE_010&cateid=08&page=3"}));
  // Button identifiers reach at most the third page entry; anything else asks for nothing.
  for (WPARAM id : {WPARAM(2), WPARAM(3), WPARAM(1002), WPARAM(-1)})
    h().OnUi([&] { screen().SendMessage(WM_ZT_BUTTONCLICK, id, 3); });
  EXPECT_EQ(Heard(), (Log{"request aid=A_NE_010&cateid=08&page=3"}));
  ExpectScreen("news_list_four_pages");
}

// The page buttons are the screen's own and answer while a page is on its way; the list does not.
TEST_F(NewsListTest, PageButtonsAnswerWhileBusy) {
  Show("ne-010-news-page-1");
  h().OnUi([] { g_bBusy = 1; });
  TapAt(241, 603);
  TapAt(240, 96 + 51);
  EXPECT_EQ(Heard(), (Log{"request aid=A_NE_010&cateid=05&page=2"}));
}

class NewsDetailTest : public ScreenTest<CZorvTesra_NewsDetailDlg> {
 protected:
  NewsDetailTest() : ScreenTest(u"CZorvTesra_NewsDetailDlg") {}
  std::vector<std::string> Items() { return DetailItems(20); }
};

TEST_F(NewsDetailTest, TextPictureTextAndNotTheBody) {
  Show("ne-011-article-1");
  EXPECT_EQ(Items(), (std::vector<std::string>{"text Kesta, 14 February \u2013",
                                               "picture \\Application Data\\Zorv\\Image\\ne011-1-photo.jpg",
                                               "text \u201CI heard the crowd f"}));
  EXPECT_EQ(ChildRect(u"CMDetailCtrl"), (RECT{34, 172, 447, 627}));
  EXPECT_EQ(ChildRect(u"WE_FLOW_TEXT"), (RECT{34, 96, 446, 156})) << "the headline is wider than its band";
  ExpectScreen("news_article");
}

TEST_F(NewsDetailTest, WithoutContentsTheBodyIsShown) {
  Show("ne-011-article-5");
  EXPECT_EQ(Items(), (std::vector<std::string>{"text Eighteen thousand vo"}));
}

TEST_F(NewsDetailTest, AHeadlineThatFitsIsDrawnInItsBand) {
  Show("ne-011-article-5", [] { CopyField(NewsDetailData.subTitle, u"18,000 volunteers"); });
  EXPECT_FALSE(HasChild(u"WE_FLOW_TEXT", false));
  ExpectScreen("news_article_fitting_headline");
}

// Attachment names come from the server: a name that leaves the picture folder is never read, an
// entry of no kind or without a name is left out, and a missing file leaves only its entry out.
TEST_F(NewsDetailTest, OnlyReadableAttachmentsOfTheFolderAreShown) {
  root_.put("Application Data/Zorv/secret.txt", "must not show");
  Show("ne-011-article-1", [this] {
    root_.put("Application Data/Zorv/Image/ok.txt", "shown \xC3\xA9");
    FreeListItems<ContentItem>(NewsDetailData.contents);
    const ContentItem contents[] = {{1, u"../secret.txt"}, {0, u"ok.txt"}, {1, u""}, {2, u"missing.png"},
                                    {1, u"..\\secret.txt"}, {1, u"OK.TXT"}};
    for (const ContentItem& content : contents) NewsDetailData.contents.AddTail(new ContentItem(content));
  });
  EXPECT_EQ(Items(), (std::vector<std::string>{"text shown \xC3\xA9"}));
}

}  // namespace
