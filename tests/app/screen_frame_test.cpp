// The frame's shared patterns: the record a position asks for, the bands under the title, the
// combo box of a page, the heading that stands in its band or runs as a ticker, what the frame's
// teardown leaves, and the framed screen's own life from creation to its teardown line.
#include <string>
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

// The bands as the pages place them: sub-title band or not, the combo box at the top or the
// bottom of its row or no row, and where the list starts under them.
TEST(ScreenFrame, BandsUnderTheTitle) {
  using Row = CScreenFrame::ComboRow;
  const struct {
    const char* page;
    bool subTitle;
    Row combo;
    RECT wantSubTitle, wantCombo;
    int wantListTop;
  } rows[] = {
      {"event list", false, Row::kBoxAtTop, {}, {14, 96, 466, 156}, 166},
      {"event list with sub-title", true, Row::kBoxAtTop, {14, 96, 466, 156}, {14, 156, 466, 216}, 226},
      {"unit list", false, Row::kBoxAtBottom, {}, {14, 106, 466, 166}, 166},
      {"unit list with sub-title", true, Row::kBoxAtBottom, {14, 96, 466, 156}, {14, 166, 466, 226}, 226},
      {"participants without choices", true, Row::kNone, {14, 96, 466, 156}, {}, 156},
      {"grid with neither", false, Row::kNone, {}, {}, 96},
  };
  auto str = [](const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.page);
    const CScreenFrame::Bands bands = CScreenFrame::LayOutBands(row.subTitle, row.combo);
    EXPECT_EQ(str(bands.subTitle), str(row.wantSubTitle));
    EXPECT_EQ(str(bands.combo), str(row.wantCombo));
    EXPECT_EQ(bands.listTop, row.wantListTop);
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

// A bare screen with its frame and its back buffer drawn.
class HeadingTest : public UiTest {
 protected:
  void SetUp() override {
    StartUi([this] {
      ASSERT_TRUE(main_.Make(CRect(0, 52, 480, 800)));
      ASSERT_TRUE(screen_.Make(CRect(0, 0, 480, 653), &main_, u"Screen"));
      ASSERT_NE(frame_.BeginPage(0), nullptr);
    });
  }
  void TearDown() override {
    h().OnUi([this] { frame_.Teardown(); });
    UiTest::TearDown();
  }
  // A text of wide and narrow letters exactly `width` pixels wide in the pages' font.
  std::u16string TextOfWidth(int width) {
    std::u16string found;
    h().OnUi([&] {
      for (int wide = 0; wide < 40 && found.empty(); ++wide) {
        for (int narrow = 0; narrow < 80 && found.empty(); ++narrow) {
          const std::u16string text = std::u16string(size_t(wide), u'W') + std::u16string(size_t(narrow), u'i');
          if (frame_.TextWidth(frame_.Font(), text.c_str()) == width) found = text;
        }
      }
    });
    return found;
  }
  // The ticker's text, or "none" when no ticker runs.
  std::string Ticker() {
    std::string text = "none";
    h().OnUi([&] {
      if (frame_.Ticker().GetSafeHwnd() != nullptr) text = WStrToUtf8(frame_.Ticker().GetText());
    });
    return text;
  }
  CNotifyLog main_;
  CNotifyLog screen_;
  CScreenFrame frame_{screen_, u"CTestScreen", u"Screen"};
};

// One limit for every page: a heading of up to 412 pixels stands still, one pixel more runs, and
// the ticker's text starts as the page asks.
TEST_F(HeadingTest, StandsInTheBandOrRunsAsATicker) {
  const std::u16string fits = TextOfWidth(CScreenFrame::kBandTextLimit);
  const std::u16string runs = TextOfWidth(CScreenFrame::kBandTextLimit + 1);
  ASSERT_FALSE(fits.empty());
  ASSERT_FALSE(runs.empty());
  using Lead = CScreenFrame::Heading::Lead;
  const std::string running = WStrToUtf8(runs.c_str());
  const struct {
    std::u16string text;
    Lead lead;
    std::string ticker;
  } rows[] = {
      {u"", Lead::kAsGiven, "none"},
      {fits, Lead::kTwoBlanks, "none"},
      {runs, Lead::kAsGiven, running},
      {runs, Lead::kTwoBlanks, "  " + running},
      {u"   " + runs, Lead::kNoBlanks, running},
      {u"   " + runs, Lead::kAsGiven, "   " + running},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(WStrToUtf8(row.text.c_str()) + " lead " + std::to_string(int(row.lead)));
    CScreenFrame::Heading heading;
    heading.lead = row.lead;
    h().OnUi([&] { frame_.ShowHeading(row.text.c_str(), heading); });
    EXPECT_EQ(Ticker(), row.ticker);
    // A second call, as a page drawn again, starts no second ticker.
    h().OnUi([&] { frame_.ShowHeading(row.text.c_str(), heading); });
    EXPECT_EQ(h().Windows().size(), size_t(row.ticker == "none" ? 2 : 3)) << h().DumpWindows();
    h().OnUi([&] { frame_.Teardown(); });
    EXPECT_EQ(Ticker(), "none");
  }
}

// The teardown takes the ticker and the detail view with it and says so once.
TEST_F(HeadingTest, TheTeardownTakesTheFramesWindows) {
  const std::u16string runs = TextOfWidth(CScreenFrame::kBandTextLimit + 1);
  h().OnUi([&] {
    frame_.ShowHeading(runs.c_str());
    frame_.AddDetailText(u"A text block");
    frame_.AddDetailPicture(u"missing.png", true);
    frame_.CreateDetail();
  });
  EXPECT_NE(h().Find(u"WE_FLOW_TEXT"), nullptr);
  EXPECT_NE(h().Find(u"CMDetailCtrl"), nullptr);
  h().ClearTrace();
  h().OnUi([&] { frame_.Teardown(); });
  EXPECT_EQ(h().Find(u"WE_FLOW_TEXT"), nullptr);
  EXPECT_EQ(h().Find(u"CMDetailCtrl"), nullptr);
  int lines = 0;
  for (const std::u16string& line : h().TraceLines()) lines += line == u"[CTestScreen] OnDestroy()_Complete \r\n";
  EXPECT_EQ(lines, 1);
}

// A framed screen with a list and a part of its own; it notes what the base asks of it.
class CListScreen : public CFramedScreen {
 public:
  CListScreen() : CFramedScreen({u"CListScreen", u"ListScreen", Display::kAsItIs}) {}
  std::vector<std::string> calls;

 protected:
  void CreateParts() override {
    calls.push_back("create parts");
    m_frame.BeginPage(0);
    m_pList = m_frame.CreateList(96, 72, 600, [](CCMListCtrl& list) { ListRow(list).Text(10, u"Row", kWhite); });
  }
  void DestroyParts() override { calls.push_back(m_pList ? "destroy parts beside the list" : "destroy parts"); }
};

class FramedScreenTest : public UiTest {
 protected:
  void SetUp() override {
    StartUi([this] {
      ASSERT_TRUE(main_.Make(CRect(0, 52, 480, 800)));
      ASSERT_TRUE(screen_.Create(CRect(0, 0, 480, 653), &main_, 0));
    });
  }
  CNotifyLog main_;
  CListScreen screen_;
};

// The base makes the screen's parts once, and at the end takes the list before the screen frees
// its own parts, then writes the teardown line once, last.
TEST_F(FramedScreenTest, CreatesThePartsAndTearsDownInOneOrder) {
  EXPECT_NE(h().Find(u"CMLISTCTRL"), nullptr);
  EXPECT_EQ(screen_.calls, (std::vector<std::string>{"create parts"}));
  h().ClearTrace();
  h().OnUi([this] { screen_.DestroyWindow(); });
  EXPECT_EQ(h().Find(u"CMLISTCTRL"), nullptr);
  EXPECT_EQ(screen_.calls, (std::vector<std::string>{"create parts", "destroy parts"}));
  std::vector<std::u16string> teardown;
  for (const std::u16string& line : h().TraceLines()) {
    if (line.find(u"OnDestroy()_Complete") != std::u16string::npos) teardown.push_back(line);
  }
  EXPECT_EQ(teardown, (std::vector<std::u16string>{u"[CCMListCtrl] OnDestroy()_Complete() \r\n",
                                                   u"[CListScreen] OnDestroy()_Complete \r\n"}));
}

}  // namespace
