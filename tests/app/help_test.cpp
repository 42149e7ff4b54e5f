// The help screen: its look, an empty and a full-length help text, its teardown.
#include <string>

#include "CZorvTesra_HelpDlg.h"
#include "PageItems.h"
#include "PageRecords.h"
#include "ui_test.h"

namespace {

const char16_t kHelpText[] =
    u"Tap a tile of the main menu to open its section. Drag a list to scroll it, and flick it to let "
    u"it run on.\n\nThe bar at the bottom: home, back, reload, the page one level up, and the list "
    u"of the pages you have seen.";

class HelpTest : public UiTest {
 protected:
  // The help page as the data manager stores it, then the screen where the main window puts it.
  void Show(const std::u16string& remark) {
    StartUi([this, remark] {
      HelpInfoData = HelpInfoRecord{};
      CopyField(HelpInfoData.title, u"Help");
      CopyField(HelpInfoData.remark, remark);
      ASSERT_TRUE(main_.Make(CRect(0, 52, 480, 800)));
      ASSERT_TRUE(help_.Create(CRect(0, 0, 480, 653), &main_, 0));
    });
  }
  void TearDown() override {
    h().ClearTrace();
    h().OnUi([this] { help_.DestroyWindow(); });
    int lines = 0;
    for (const std::u16string& line : h().TraceLines()) lines += line == u"[CZorvTesra_HelpDlg] OnDestroy()_Complete \r\n";
    EXPECT_EQ(lines, 1);
    UiTest::TearDown();
  }

  CNotifyLog main_;
  CZorvTesra_HelpDlg help_;
};

TEST_F(HelpTest, Look) {
  Show(kHelpText);
  ExpectScreen("help_page");
}

TEST_F(HelpTest, AnEmptyHelpTextLeavesAnEmptyPanel) {
  Show(u"");
  ExpectScreen("help_empty");
}

// The record's longest text, 2047 characters, is laid out whole: the view scrolls to its end.
TEST_F(HelpTest, TheLongestHelpTextIsShownWhole) {
  std::u16string remark;
  while (remark.size() < 2047) remark += u"Lorvane 2010 help. ";
  remark.resize(2047);
  Show(remark);
  const CCMDetailCtrl* detail = nullptr;
  h().OnUi([&] { detail = static_cast<const CCMDetailCtrl*>(CWnd::FromHandlePermanent(GetWindow(help_.m_hWnd, GW_CHILD))); });
  ASSERT_NE(detail, nullptr);
  EXPECT_GT(detail->ContentHeight(), 627 - 104);
  EXPECT_EQ(detail->Item(0)->text.size(), 2047u);
}

}  // namespace
