// The frame's shared patterns: the record a position asks for, and the combo box of a page.
#include <vector>

#include "PageItems.h"
#include "ScreenFrame.h"
#include "ui_test.h"

namespace {

TEST(ScreenFrame, RecordAtAPosition) {
  const std::vector<int> three{10, 20, 30};
  const std::vector<int> none;
  struct Row {
    const std::vector<int>* list;
    long long n;
    int want;  // 0: none
  } rows[] = {{&three, 0, 10}, {&three, 2, 30}, {&three, 3, 30}, {&three, 1000, 30}, {&three, -1, 0}, {&none, 0, 0}};
  for (const Row& row : rows) {
    const int* got = RecordAt(*row.list, row.n);
    EXPECT_EQ(got ? *got : 0, row.want) << row.n;
  }
}

// A screen with a combo box filled from a set of three entries, the second chosen.
class ComboPatternTest : public UiTest {
 protected:
  void SetUp() override {
    StartUi([this] {
      ASSERT_TRUE(main_.Make(CRect(0, 52, 480, 800)));
      ASSERT_TRUE(screen_.Make(CRect(0, 0, 480, 653), &main_, u"Screen"));
      ASSERT_TRUE(frame_.CreateCombo(combo_));
    });
  }
  void Fill(int entries, int selected) {
    h().OnUi([&] {
      ComboSet set;
      for (int i = 0; i < entries; ++i) {
        auto* item = new LinkItem{};
        CopyField(item->param, u"aid=A_ME_001&sport=" + std::u16string(1, char16_t(u'A' + i)));
        CopyField(item->text, u"Sport " + std::u16string(1, char16_t(u'A' + i)));
        set.items.AddTail(item);
      }
      set.selected = selected;
      CScreenFrame::FillCombo(combo_, set, &records_);
      FreeListItems<LinkItem>(set.items);
    });
  }
  CNotifyLog main_;
  CNotifyLog screen_;
  CScreenFrame frame_{screen_, u"Screen", u"Screen"};
  CCMComboBox combo_;
  std::vector<LinkItem> records_;
};

TEST_F(ComboPatternTest, AnEmptySetLeavesTheComboHidden) {
  Fill(0, 0);
  bool visible = true;
  h().OnUi([&] { visible = combo_.IsWindowVisible(); });
  EXPECT_FALSE(visible);
}

TEST_F(ComboPatternTest, AChoiceAsksForItsEntryAlsoWhenAlreadyChosen) {
  Fill(3, 1);
  LRESULT other = 0, own = 0;
  h().OnUi([&] {
    EXPECT_TRUE(combo_.IsWindowVisible());
    other = frame_.OnComboChoice(combo_, records_, 1001);
    own = frame_.OnComboChoice(combo_, records_, CScreenFrame::kComboId);
  });
  EXPECT_EQ(other, -1);
  EXPECT_EQ(own, 0);
  EXPECT_EQ(main_.log, (Log{"request aid=A_ME_001&sport=B"}));
}

}  // namespace
