// The message dialog: its looks, how each type ends, its timer, its line breaking, and texts no
// real message has.
#include <memory>
#include <string>

#include "CZorvTesra_MessageDlg.h"
#include "ui_test.h"

namespace {

// Screen middles of the buttons of a dialog at its place on a 480 x 800 screen, (14, 180).
constexpr POINT kOk{240, 422};
// kYes and kCancel share the row at y 412, left and right of the middle, while kOk sits alone at
// the middle. kBody is inside the dialog but on no button, and kOutside at y 120 lies above the
// dialog's top at 180.
constexpr POINT kYes{152, 412};
constexpr POINT kCancel{328, 412};
constexpr POINT kBody{240, 300};
constexpr POINT kOutside{240, 120};

// The newline makes the body two lines, so each type's look includes a line break.
const char16_t kTwoLines[] = u"Connection failure.\nPlease try again later.";

class MessageTest : public UiTest {
 protected:
  void SetUp() override {
    // The screen window covers everything below y 52, which is the area the dialog is placed in
    // and checked against.
    StartUi([this] { ASSERT_TRUE(screen_.Make(CRect(0, 52, 480, 800))); });
  }

  // Runs a dialog of the type modally; the harness returns as soon as its loop is idle.
  void Show(int type, const std::u16string& text) {
    // Each call makes a new dialog, and assigning to dlg_ destroys the previous one, so no state
    // carries over between runs.
    dlg_ = std::make_unique<CZorvTesra_MessageDlg>();
    dlg_->SetMessage(type, text.c_str());
    // -99 is a value no end code in these tests uses. Open() reads it as "still running", and it
    // is overwritten only when DoModal returns.
    code_ = -99;
    // Because the harness returns once the modal loop is idle, code_ still holds -99 here. A later
    // tap or key that ends the dialog lets the lambda finish and store the end code.
    h().OnUi([this] { code_ = dlg_->DoModal(); });
  }
  bool Open() const { return code_ == -99; }
  void Down(POINT p) { h().PenDown(p.x, p.y); }
  void Up(POINT p) { h().PenUp(p.x, p.y); }
  void Tap(POINT p) { h().Tap(p.x, p.y); }

  CNotifyLog screen_;
  std::unique_ptr<CZorvTesra_MessageDlg> dlg_;
  INT_PTR code_ = -99;
};

// Escape is expected to end every one of the five types, so each pass leaves no dialog open for
// the next Show.
TEST_F(MessageTest, LooksOfTheFiveTypes) {
  for (int type = 0; type <= 4; ++type) {
    Show(type, kTwoLines);
    ExpectScreen("message_type" + std::to_string(type));
    h().Key(VK_ESCAPE);
    EXPECT_FALSE(Open());
  }
}

TEST_F(MessageTest, LooksWhileAButtonIsHeld) {
  Show(1, kTwoLines);
  Down(kOk);
  ExpectScreen("message_type1_ok_held");
  // Pressing on OK and releasing on the body neither ends the dialog nor leaves the button drawn
  // as held.
  Up(kBody);
  EXPECT_TRUE(Open()) << "released off the button: the dialog stays";
  ExpectScreen("message_type1");

  h().Key(VK_ESCAPE);
  Show(2, u"Leave the page?");
  Down(kYes);
  ExpectScreen("message_type2_yes_held");
  Up(kYes);
  EXPECT_EQ(code_, CZorvTesra_MessageDlg::kEndYes);
}

TEST_F(MessageTest, AWordWiderThanTheBodyIsBrokenAtTheEdge) {
  Show(1, u"Supercalifragilisticexpialidociously");
  ExpectScreen("message_wide_word");
  h().Key(VK_ESCAPE);
}

TEST_F(MessageTest, EndCodesByTypeAndAction) {
  // The rows record the end codes: a type 1 dialog ends with 1 on OK, hang-up (F4) or Escape. A
  // type 2 dialog ends with 6 on Yes, 7 on Cancel or Escape, and 8 on hang-up. Enter, a tap
  // outside and a tap on the body leave the dialog open.
  enum Action { kTapOk, kTapYes, kTapCancel, kHangUp, kEscape, kEnter, kTapOutside, kTapBody };
  struct Row {
    int type;
    Action action;
    INT_PTR code;  // -99: still open
  } rows[] = {
      {1, kTapOk, 1},       {1, kHangUp, 1},       {1, kEscape, 1},       {1, kEnter, -99},
      {1, kTapOutside, -99}, {2, kTapYes, 6},       {2, kTapCancel, 7},    {2, kEscape, 7},
      {2, kHangUp, 8},      {2, kTapBody, -99},    {0, kHangUp, 8},       {3, kEscape, 8},
      {4, kTapBody, -99},   {4, kEnter, -99},      {4, kHangUp, 8},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "type " << row.type << ", action " << row.action);
    Show(row.type, u"Sure?");
    switch (row.action) {
      case kTapOk: Tap(kOk); break;
      case kTapYes: Tap(kYes); break;
      case kTapCancel: Tap(kCancel); break;
      case kHangUp: h().Key(VK_F4); break;
      case kEscape: h().Key(VK_ESCAPE); break;
      case kEnter: h().Key(VK_RETURN); break;
      case kTapOutside: Tap(kOutside); break;
      case kTapBody: Tap(kBody); break;
    }
    EXPECT_EQ(code_, row.code);
    // A dialog still open is ended with 0 so the next Show starts with no modal loop running. Show
    // then resets code_ to -99.
    if (Open()) h().OnUi([this] { dlg_->EndDialog(0); });
  }
}

TEST_F(MessageTest, ANoticeClosesItselfAfterTwoSeconds) {
  Show(4, u"No data.");
  // The timer must not fire one millisecond early, and it must fire exactly at 2000 ms.
  h().Advance(1999);
  EXPECT_TRUE(Open()) << "+1999 ms";
  h().Advance(1);
  EXPECT_EQ(code_, CZorvTesra_MessageDlg::kEndTimer) << "+2000 ms";
}

TEST_F(MessageTest, StandsAtItsPlaceAndStaysThereAfterASettingChange) {
  Show(1, u"Here.");
  // Each call reads the rectangle afresh on the UI thread, so the checks after the setting change
  // see the new position.
  auto rect = [this] {
    RECT r{};
    h().OnUi([&] { dlg_->GetWindowRect(&r); });
    return r;
  };
  EXPECT_EQ(rect().left, 14);
  EXPECT_EQ(rect().top, 180);
  h().OnUi([this] { dlg_->SendMessage(WM_SETTINGCHANGE, 0, 0); });
  EXPECT_EQ(rect().left, 14);
  EXPECT_EQ(rect().top, 180);
  // A width of 452 at left 14 leaves 14 pixels on each side of the 480-wide screen.
  EXPECT_EQ(rect().right - rect().left, 452);
  h().Key(VK_ESCAPE);
}

// Server texts of any size and make-up: the dialog opens, draws and ends, and nothing is written
// or read out of place (the sanitizer build watches).
TEST_F(MessageTest, HostileTextsStillShowAndEnd) {
  // The texts are: one 100 K-character word, 1000 empty lines, 3000 zero-width spaces, and two
  // 2000-character words joined by a single space.
  const std::u16string texts[] = {
      std::u16string(100 * 1024, u'x'),
      std::u16string(1000, u'\n'),
      std::u16string(3000, u'\u200B'),
      std::u16string(2000, u'a') + u" " + std::u16string(2000, u'b'),
  };
  for (const std::u16string& text : texts) {
    Show(1, text);
    EXPECT_TRUE(Open());
    Tap(kOk);
    EXPECT_EQ(code_, CZorvTesra_MessageDlg::kEndOk);
  }
}

}  // namespace
