// The participant screens: the entry page's six buttons, a list page with and without combo box
// over the paging bar, at most 100 rows, and a participant's page from the pieces of the remark.
#include "CCMDetailCtrl.h"
#include "CZorvTesra_ParticipantDetailDlg.h"
#include "CZorvTesra_ParticipantsDlg.h"
#include "CZorvTesra_ParticipantsResultsDlg.h"
#include "screen_test.h"

namespace {

// Fixture for the participants entry screen; the screen is built under its registered name so Show
// can load the local A_AB_006 page into it.
class ParticipantsEntryTest : public ScreenTest<CZorvTesra_ParticipantsDlg> {
 protected:
  ParticipantsEntryTest() : ScreenTest(u"CZorvTesra_ParticipantsDlg") {}
};

// The six centres are tapped left then right, row by row, 150 pixels apart, and the log pairs
// A_AB_007 with A_AB_010 for each kind, so buttons take the links in reading order.
TEST_F(ParticipantsEntryTest, SixButtonsSixLinks) {
  Show("local/A_AB_006");
  ExpectScreen("participants_entry");
  const POINT centres[] = {{132, 196}, {348, 196}, {132, 346}, {348, 346}, {132, 496}, {348, 496}};
  for (const POINT& p : centres) TapAt(p.x, p.y);
  EXPECT_EQ(Heard(), (Log{"request aid=A_AB_007&kind=ath", "request aid=A_AB_010&kind=ath", "request aid=A_AB_007&kind=coa",
                          "request aid=A_AB_010&kind=coa", "request aid=A_AB_007&kind=jud", "request aid=A_AB_010&kind=jud"}));
}

// Fewer links than buttons: the buttons beyond them ask for the last link.
TEST_F(ParticipantsEntryTest, MissingLinksFallBackToTheLast) {
  // Four of the six links are taken off the tail, and each is deleted, before the screen is built,
  // leaving only the two athlete links.
  Show("local/A_AB_006", [] {
    for (int i = 0; i < 4; ++i) delete static_cast<LinkItem*>(LinkListData.links.items.RemoveTail());
  });
  // Five button ids give four requests: 0 takes the first link, 1 the second, 2 and 5 fall back to
  // the last, and 6 asks for nothing.
  for (int id : {0, 1, 2, 5, 6}) h().OnUi([&] { screen().SendMessage(WM_ZT_BUTTONCLICK, id, 3); });
  EXPECT_EQ(Heard(), (Log{"request aid=A_AB_007&kind=ath", "request aid=A_AB_010&kind=ath", "request aid=A_AB_010&kind=ath",
                          "request aid=A_AB_010&kind=ath"}));
}

class ParticipantsListTest : public ScreenTest<CZorvTesra_ParticipantsResultsDlg> {
 protected:
  ParticipantsListTest() : ScreenTest(u"CZorvTesra_ParticipantsResultsDlg") {}
  // Each row as "<pictogram> <text>".
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    auto* list = Child<CCMListCtrl>(u"CMLISTCTRL");
    h().OnUi([&] {
      for (int i = 0; list != nullptr && i < list->GetRowCount(); ++i)
        rows.push_back(std::to_string(list->GetRow(i)->cells[0].param1) + " " + WStrToUtf8(list->GetRow(i)->cells[1].text1));
    });
    return rows;
  }
};

// With a combo box the list starts at its bottom edge, 226, and ends at 552 above the paging bar.
TEST_F(ParticipantsListTest, ByCountryWithCombo) {
  Show("ab-008-participants-page-1");
  EXPECT_EQ(ChildRect(u"KW_COMBO_BOX"), (RECT{14, 166, 466, 226}));
  EXPECT_EQ(ChildRect(u"CMLISTCTRL"), (RECT{14, 226, 467, 552}));
  const std::vector<std::string> rows = Rows();
  ASSERT_EQ(rows.size(), 40u);
  EXPECT_EQ(rows[0], "30401 Erling Haldor");  // BT
  EXPECT_EQ(rows[1], "30403 Sigrid Haldor");  // CC
  ExpectScreen("participants_list");

  // The tap lands 47 pixels into the list, on the first row, which asks for participant 1000. From
  // page 1, the page 2 button and next both ask for page 2.
  TapAt(240, 226 + 47);
  TapAt(241, 603);  // page 2 of three
  TapAt(425, 603);  // next
  EXPECT_EQ(Heard(), (Log{"request aid=A_AB_009&id=1000", "request aid=A_AB_008&kind=ath&noc=NOR&page=2",
                          "request aid=A_AB_008&kind=ath&noc=NOR&page=2"}));
  // Entry 1 of the control with id 2000 asks for the same kind with noc=GER and no page.
  ASSERT_TRUE(ChooseInCombo(2000, 1));
  EXPECT_EQ(Heard(), (Log{"request aid=A_AB_008&kind=ath&noc=GER"}));
}

// A sport page without combo box starts its list right under the band; a participant without a
// known sport has no pictogram.
TEST_F(ParticipantsListTest, BySportWithoutCombo) {
  // The last item loses its discipline id before the screen reads the data, so its row should show
  // pictogram 0.
  Show("ab-011-participants-biathlon", [] {
    auto* last = static_cast<PageListItem*>(EventListData.list.items.GetTail());
    ClearField(last->disciplineId);
  });
  EXPECT_FALSE(HasChild(u"KW_COMBO_BOX", false));
  // Without a combo box the list starts at 156, the bottom of the title band.
  EXPECT_EQ(ChildRect(u"CMLISTCTRL").top, 156);
  const std::vector<std::string> rows = Rows();
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.back().substr(0, 2), "0 ");
  ExpectScreen("participants_list_by_sport");
}

// Page 3 shows exactly 100 rows. A click on index 100 is still answered with 1 but requests
// nothing.
TEST_F(ParticipantsListTest, AtMostAHundredRows) {
  Show("ab-008-participants-page-3");
  EXPECT_EQ(Rows().size(), 100u);
  LRESULT result = 0;
  h().OnUi([&] { result = screen().SendMessage(WM_ZT_LISTCLICK, 100, 0); });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(Heard(), Log{}) << "the 101st participant is out of reach";
}

// From the rows: "a:b:c" keeps everything after the first colon, giving "b:c"; "Name:" has nothing
// after its colon and keeps "Name"; a remark without a colon stays whole.
TEST(ParticipantHeader, FromTheRemark) {
  const struct {
    const char16_t* remark;
    const char16_t* header;
  } rows[] = {
      {u"Name: Erling Haldor|Born 1984|Club: Kesta", u" Erling Haldor"},
      {u"Sigrid Haldor", u"Sigrid Haldor"},
      {u"||Name: Tor|x", u" Tor"},
      {u"::Name: Tor", u" Tor"},
      {u"Name:", u"Name"},
      {u"Name:|Born", u"Name"},
      {u":::", u""},
      {u"", u""},
      {u"a:b:c", u"b:c"},
  };
  for (const auto& row : rows)
    EXPECT_EQ(CZorvTesra_ParticipantDetailDlg::HeaderText(row.remark), std::u16string(row.header)) << WStrToUtf8(row.remark);
}

class ParticipantDetailTest : public ScreenTest<CZorvTesra_ParticipantDetailDlg> {
 protected:
  ParticipantDetailTest() : ScreenTest(u"CZorvTesra_ParticipantDetailDlg") {}
  std::vector<std::string> Items() { return DetailItems(); }
};

// The first remark piece becomes the header, so the column holds the photo and then each later
// piece as text.
TEST_F(ParticipantDetailTest, PhotoAndTheFurtherPieces) {
  Show("ab-009-participant");
  EXPECT_EQ(Items(), (std::vector<std::string>{"picture \\Application Data\\Zorv\\Image\\ab009-athlete.jpg",
                                               "text Born 3 March 1984 in Kesta", "text Club: Kesta Skiskyttarlag",
                                               "text Events: 10 km Sprint (gold), 12.5 km Pursuit"}));
  EXPECT_FALSE(HasChild(u"WE_FLOW_TEXT", false));
  EXPECT_EQ(ChildRect(u"CMDetailCtrl"), (RECT{34, 172, 447, 627}));
  ExpectScreen("participant");
}

// A remark with no bar yields only the header, so the column is empty.
TEST_F(ParticipantDetailTest, APlainRemarkIsTheNameAlone) {
  Show("ab-009-participant-plain-remark");
  EXPECT_EQ(Items(), std::vector<std::string>{});
  ExpectScreen("participant_plain_remark");
}

TEST_F(ParticipantDetailTest, ALongNameFlows) {
  // The flowing text shows two spaces before the header, whose own space after "Name:" makes
  // three.
  Show("ab-012-participant", [] { CopyField(ResultInfoData.remark, u"Name: Mika Tarvo-Lindqvist of the Oulun Hiihtoseura|x"); });
  EXPECT_EQ(ChildRect(u"WE_FLOW_TEXT"), (RECT{17, 96, 463, 156}));
  auto* flow = Child<CWEFlowText>(u"WE_FLOW_TEXT");
  ASSERT_NE(flow, nullptr);
  h().OnUi([&] {
    EXPECT_EQ(WStrToUtf8(flow->GetText()), "   Mika Tarvo-Lindqvist of the Oulun Hiihtoseura");
  });
  ExpectScreen("participant_flowing_name");
}

}  // namespace
