// The venues screen: the venues of every list set, the combo box of venue groups when there is
// one, and what a tap asks for.
#include "CZorvTesra_VenuesListDlg.h"
#include "screen_test.h"

namespace {

class VenuesTest : public ScreenTest<CZorvTesra_VenuesListDlg> {
 protected:
  VenuesTest() : ScreenTest(u"CZorvTesra_VenuesListDlg") {}
  int Rows() {
    int n = -1;
    auto* list = Child<CCMListCtrl>(u"CMLISTCTRL");
    h().OnUi([&] {
      if (list != nullptr) n = list->GetRowCount();
    });
    return n;
  }
  void TapRow(int i) { TapAt(240, 166 + 72 * i + 36); }
};

TEST_F(VenuesTest, TwoListSetsUnderTheGroups) {
  Show("ab-015-venues");
  EXPECT_EQ(ChildRect(u"KW_COMBO_BOX"), (RECT{14, 96, 466, 156}));
  EXPECT_EQ(ChildRect(u"CMLISTCTRL").top, 166);
  EXPECT_EQ(Rows(), 8);
  ExpectScreen("venues");

  TapRow(0);
  TapRow(3);  // the first of the second set
  TapRow(6);  // the last one in view
  EXPECT_EQ(Heard(), (Log{"request aid=A_AB_016&venue=6", "request aid=A_AB_016&venue=1", "request aid=A_AB_016&venue=4"}));
  ASSERT_TRUE(ChooseInCombo(3000, 2));
  ASSERT_TRUE(ChooseInCombo(3000, 2));  // the one already chosen asks again
  EXPECT_EQ(Heard(), (Log{"request aid=A_AB_015&cateid=06&cluster=2", "request aid=A_AB_015&cateid=06&cluster=2"}));
  LRESULT other = 0;
  h().OnUi([&] { other = screen().SendMessage(WM_ZT_COMBOSELECT, 1, 1000); });
  EXPECT_EQ(other, -1);
  EXPECT_EQ(Heard(), Log{});
}

TEST_F(VenuesTest, WithoutGroupsTheListStaysWhereItWas) {
  Show("ab-015-venues-no-combo");
  EXPECT_FALSE(HasChild(u"KW_COMBO_BOX", false));
  EXPECT_EQ(ChildRect(u"CMLISTCTRL").top, 166);
  ExpectScreen("venues_no_combo");
}

}  // namespace
