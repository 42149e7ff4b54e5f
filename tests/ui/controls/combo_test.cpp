// The combo box and its drop-down list: where the list opens and how tall it is, what a tap on a
// row, on the opener button and on the combo box does on the virtual clock, how a drag scrolls,
// how they look, and what hostile entries do to them.
#include <functional>
#include <string>
#include <vector>

#include "CCMComboBox.h"
#include "CCMComboDropList.h"
#include "DrawHelpers.h"
#include "pal/text_audit.h"
#include "ui_test.h"

namespace {

constexpr UINT kComboId = 1000;

// The usual combo box of a screen, (14, 96)-(466, 156) of a full-screen parent: screen
// (14, 148)-(466, 208); its list opens below, at screen y 208.
class ComboTest : public UiTest {
 protected:
  void SetUp() override {
    StartUi([this] {
      ASSERT_TRUE(parent_.Make(CRect(0, 52, 480, 800)));
      ASSERT_TRUE(Build(combo_, CRect(14, 96, 466, 156), 8));
    });
  }

  // Creates a combo box with the screens' pictures and `items` entries "Entry 0", "Entry 1" ...,
  // entry 0 chosen (call on the UI thread).
  bool Build(CCMComboBox& combo, const RECT& rect, int items) {
    if (!combo.Create(rect, &parent_, kComboId)) return false;
    combo.ShowWindow(SW_SHOW);
    combo.SetBackground(LibraryBitmap(23203));
    combo.SetButtonImages(LibraryBitmap(23207), LibraryBitmap(23206));
    combo.SetListImages(LibraryBitmap(23204), LibraryBitmap(23205));
    for (int i = 0; i < items; ++i) combo.AddItem(i, (u"Entry " + std::u16string(1, u'0' + i % 10)).c_str());
    combo.SetCurSel(0);
    return true;
  }

  CCMComboDropList* List() {
    CCMComboDropList* list = nullptr;
    h().OnUi([&] { list = combo_.GetDropList(); });
    return list;
  }
  RECT ListRect() {
    RECT r{};
    h().OnUi([&] {
      if (combo_.GetDropList()) combo_.GetDropList()->GetWindowRect(&r);
    });
    return r;
  }
  int32_t Selected() {
    int32_t s = 0;
    h().OnUi([&] { s = combo_.GetCurSel(); });
    return s;
  }
  // Screen points: the combo box's text, its opener button, and row i of a list opened below.
  static constexpr POINT kBody{150, 178};
  static constexpr POINT kOpener{440, 178};
  static POINT RowAt(int i) { return POINT{150, 208 + 30 + 60 * i}; }
  void TapAt(POINT p, uint32_t holdMs = 0) { h().Tap(p.x, p.y, holdMs); }

  CNotifyLog parent_;
  CCMComboBox combo_;
};

TEST_F(ComboTest, WhereTheListOpensAndHowTallItIs) {
  TapAt(kBody);
  ASSERT_NE(List(), nullptr);
  h().OnUi([&] {
    const CCMComboDropList* list = combo_.GetDropList();
    EXPECT_EQ(list->VisibleHeight(), 300);  // five of the eight rows
    EXPECT_EQ(list->ContentHeight(), 480);
    EXPECT_EQ(list->PressedRow(), 0);       // the chosen entry is drawn pressed
  });
  const RECT below = ListRect();
  EXPECT_EQ(below.left, 14);
  EXPECT_EQ(below.top, 208);
  EXPECT_EQ(below.right, 466);
  EXPECT_EQ(below.bottom, 508);
  TapAt(kBody);  // the combo box again: closes it
  EXPECT_EQ(List(), nullptr);

  // Three entries on a combo box ending at screen y 700 do not fit below (700 + 180 > 800) and
  // open above, one pixel clear of it; ending at 600 they open below.
  struct Row {
    int bottom;
    int listTop, listBottom;
  } rows[] = {{700, 459, 639}, {600, 600, 780}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.bottom);
    CCMComboBox other;
    h().OnUi([&] {
      combo_.DestroyWindow();
      ASSERT_TRUE(Build(other, CRect(14, row.bottom - 52 - 60, 466, row.bottom - 52), 3));
    });
    h().Tap(150, row.bottom - 30);
    RECT r{};
    h().OnUi([&] {
      ASSERT_NE(other.GetDropList(), nullptr);
      other.GetDropList()->GetWindowRect(&r);
      other.DestroyWindow();
    });
    EXPECT_EQ(r.top, row.listTop);
    EXPECT_EQ(r.bottom, row.listBottom);
  }
}

TEST_F(ComboTest, TapsOnTheVirtualClock) {
  struct Step {
    const char* what;
    std::function<void()> act;
    Log heard;
    bool listOpen;
    int32_t selected;
  } steps[] = {
      {"the combo box opens the list", [this] { TapAt(kBody); }, {}, true, 0},
      {"a row is chosen", [this] { TapAt(RowAt(2)); }, {"combo 2 1000"}, false, 2},
      {"the first opener click after a choice only ends the close", [this] { TapAt(kOpener); }, {}, false, 2},
      {"the next one opens", [this] { TapAt(kOpener); }, {}, true, 2},
      {"the chosen row again still notifies", [this] { TapAt(RowAt(2)); }, {"combo 2 1000"}, false, 2},
      {"the combo box opens at once after the close", [this] { TapAt(kBody); }, {}, true, 2},
      {"an opener tap held 50 ms closes the list without reopening it", [this] { TapAt(kOpener, 50); }, {}, false, 2},
      {"the combo box opens it again", [this] { TapAt(kBody); }, {}, true, 2},
      {"a drag of 11 px over the rows chooses nothing",
       [this] { h().Drag({RowAt(1), {RowAt(1).x, RowAt(1).y - 11}}, 100); }, {}, true, 2},
      {"a drag of 10 px is a tap", [this] { h().Drag({RowAt(1), {RowAt(1).x, RowAt(1).y - 10}}, 100); },
       {"combo 1 1000"}, false, 1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    parent_.log.clear();
    step.act();
    h().Advance(100);
    EXPECT_EQ(parent_.log, step.heard);
    EXPECT_EQ(List() != nullptr, step.listOpen);
    EXPECT_EQ(Selected(), step.selected);
  }
}

TEST_F(ComboTest, ListClosesWithoutAChoice) {
  struct Row {
    const char* what;
    std::function<void(CCMComboDropList*)> close;
  } rows[] = {
      {"close message", [](CCMComboDropList* l) { l->SendMessage(WM_ZT_CLOSEDROPLIST); }},
      {"command 0x10000001", [](CCMComboDropList* l) { l->SendMessage(WM_COMMAND, 0x10000001); }},
      {"command 0x10000002", [](CCMComboDropList* l) { l->SendMessage(WM_COMMAND, 0x10000002); }},
      {"another window activated", [this](CCMComboDropList*) { parent_.SetForegroundWindow(); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    h().Advance(100);
    TapAt(kBody);
    ASSERT_NE(List(), nullptr);
    parent_.log.clear();
    h().OnUi([&] { row.close(combo_.GetDropList()); });
    h().Advance(100);
    EXPECT_EQ(List(), nullptr);
    EXPECT_TRUE(parent_.log.empty());
    EXPECT_EQ(Selected(), 0);
  }
  // Enter and Escape do not close it.
  h().Advance(100);
  TapAt(kBody);
  h().Key(VK_RETURN);
  h().Key(VK_ESCAPE);
  EXPECT_NE(List(), nullptr);
}

TEST_F(ComboTest, AFlingScrollsTheRows) {
  TapAt(kBody);
  ASSERT_NE(List(), nullptr);
  // A quick flick up over the rows: the list ends at its last rows, and nothing is chosen.
  h().Drag({RowAt(4), RowAt(3), RowAt(1)}, 100);
  h().Advance(3000);
  h().OnUi([&] { EXPECT_EQ(combo_.GetDropList()->ScrollOffset(), 180); });
  EXPECT_TRUE(parent_.log.empty());
  TapAt(RowAt(4));  // now the eighth entry
  EXPECT_EQ(parent_.log, Log{"combo 7 1000"});
}

TEST_F(ComboTest, DisabledEmptyOrBusyOpensNothing) {
  struct Row {
    const char* what;
    std::function<void()> set, undo;
  } rows[] = {
      {"disabled", [this] { combo_.EnableCombo(FALSE); }, [this] { combo_.EnableCombo(TRUE); }},
      {"busy", [] { g_bBusy = 1; }, [] { g_bBusy = 0; }},
      {"no entries", [this] { combo_.RemoveAllItems(); }, [] {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    h().OnUi(row.set);
    TapAt(kBody);
    h().Advance(100);
    TapAt(kOpener);
    EXPECT_EQ(List(), nullptr);
    h().OnUi(row.undo);
  }
}

TEST_F(ComboTest, Looks) {
  struct Row {
    const char* name;
    std::function<void()> set;
  } rows[] = {
      {"combo_closed", [] {}},
      {"combo_open_below", [this] { TapAt(kBody); }},
      {"combo_row_held", [this] {
         h().PenDown(RowAt(3).x, RowAt(3).y);
         h().Advance(1000);  // long enough to be a hold: the row is drawn pressed, nothing chosen
       }},
      {"combo_default_text", [this] {
         h().PenUp(RowAt(3).x, RowAt(3).y);
         h().OnUi([&] { combo_.GetDropList()->SendMessage(WM_ZT_CLOSEDROPLIST); });
         h().OnUi([&] {
           combo_.SetDefaultText(u"Choose a sport");
           combo_.SetCurSel(5);  // renders; the default text wins
         });
       }},
      {"combo_disabled", [this] {
         h().OnUi([&] {
           combo_.SetDefaultText(u"");
           combo_.EnableCombo(FALSE);
           combo_.SetCurSel(1);
         });
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    row.set();
    ExpectScreen(row.name);
  }
  EXPECT_TRUE(parent_.log.empty());
}

// The face is drawn again when the chosen text changes, not on every paint: a paint asked for
// without a change copies the face drawn before and draws no text.
TEST_F(ComboTest, FaceIsDrawnWhenItChanges) {
  auto face = [this] {
    std::vector<uint32_t> pixels;
    for (int y = 148; y < 208; ++y)
      for (int x = 14; x < 466; ++x) pixels.push_back(h().Pixel(x, y));
    return pixels;
  };
  h().RunUntilIdle();
  const std::vector<uint32_t> before = face();
  PalTextAudit audit;
  h().OnUi([&] { combo_.Invalidate(FALSE); });
  h().RunUntilIdle();
  EXPECT_EQ(audit.LinesSeen(), 0u);
  EXPECT_EQ(face(), before);
  h().OnUi([&] { combo_.SetCurSel(3); });
  h().RunUntilIdle();
  EXPECT_EQ(audit.LinesSeen(), 1u);
  EXPECT_NE(face(), before);
}

TEST_F(ComboTest, OpenAboveLooks) {
  CCMComboBox low;
  h().OnUi([&] {
    combo_.DestroyWindow();
    ASSERT_TRUE(Build(low, CRect(14, 640, 466, 700), 3));
  });
  h().Tap(150, 722);
  ExpectScreen("combo_open_above");
  h().OnUi([&] { low.DestroyWindow(); });
}

// An entry that would reach under the opener button when centred is drawn in the space before
// it; one wider than that space is drawn smaller and then cut with an ellipsis.
TEST_F(ComboTest, ALongEntryStopsBeforeTheOpener) {
  h().OnUi([&] {
    combo_.RemoveAllItems();
    combo_.AddItem(10, u"Men's 4 x 10 km relay, classic and free technique, final standings after the third leg");
    combo_.AddItem(11, u"Cross-Country Skiing Stadium");
    combo_.SetCurSel(11);
  });
  ExpectScreen("combo_entry_before_opener");
  h().OnUi([&] { combo_.SetCurSel(10); });
  ExpectScreen("combo_long_entry");
}

TEST_F(ComboTest, HostileEntries) {
  const std::u16string longText(300, u'W');
  const std::u16string longDefault(200, u'D');
  h().OnUi([&] {
    combo_.RemoveAllItems();
    for (int i = 0; i < 1000; ++i) combo_.AddItem(i, longText.c_str());
    combo_.SetDefaultText(longDefault.c_str());
    combo_.SetCurSel(999);
  });
  h().OnUi([&] {
    WCHAR text[CCMComboBox::kTextChars + 10];
    ASSERT_TRUE(combo_.GetItemText(999, text, CCMComboBox::kTextChars + 10));
    EXPECT_EQ(std::u16string(text), longText.substr(0, 255));
    WCHAR small[4];
    ASSERT_TRUE(combo_.GetItemText(3, small, 4));
    EXPECT_EQ(std::u16string(small), u"WWW");
    EXPECT_FALSE(combo_.GetItemText(1000, text, CCMComboBox::kTextChars));
    EXPECT_EQ(combo_.GetCount(), 1000);
  });
  TapAt(kBody);
  ASSERT_NE(List(), nullptr);
  h().OnUi([&] {
    // Every entry has its row.
    EXPECT_EQ(combo_.GetDropList()->RowCount(), 1000);
    EXPECT_EQ(combo_.GetDropList()->ContentHeight(), 1000 * 60);
  });
  // Five quick flicks gather speed far down the long list; once the list rests, a tap chooses.
  for (int i = 0; i < 5; ++i) h().Drag({RowAt(4), RowAt(0)}, 80);
  h().Advance(30000);
  TapAt(RowAt(2));
  EXPECT_EQ(parent_.log.size(), 1u);
}

}  // namespace

namespace {

// The list has a row for each identifier below the entry count, drawn and tapped in that order
// even where identifiers are missing.
// A list far taller than any buffer of it: flung to its end it shows the last entries, and a tap
// on the last row chooses entry 200.
TEST_F(ComboTest, ALongListReachesItsLastEntry) {
  h().OnUi([&] {
    combo_.RemoveAllItems();
    for (int i = 0; i < 200; ++i) combo_.AddItem(i, (u"Entry " + std::u16string(1, u'0' + i % 10)).c_str());
    combo_.SetCurSel(0);
  });
  TapAt(kBody);
  ASSERT_NE(List(), nullptr);
  int offset = 0;
  for (int i = 0; i < 60 && offset < 200 * 60 - 300; ++i) {
    h().Drag({RowAt(4), RowAt(0)}, 80);
    h().Advance(3000);
    h().OnUi([&] { offset = combo_.GetDropList()->ScrollOffset(); });
  }
  EXPECT_EQ(offset, 200 * 60 - 300);
  ExpectScreen("combo_list_end");
  EXPECT_TRUE(parent_.log.empty());
  TapAt(RowAt(4));
  EXPECT_EQ(parent_.log, Log{"combo 199 1000"});
}

TEST_F(ComboTest, EntriesWithGapsInTheirIdentifiers) {
  h().OnUi([&] {
    combo_.RemoveAllItems();
    combo_.AddItem(0, u"Zero");
    combo_.AddItem(2, u"Two");
    combo_.AddItem(7, u"Seven");  // beyond the count of three: no row
  });
  TapAt(kBody);
  h().OnUi([&] { EXPECT_EQ(combo_.GetDropList()->RowCount(), 2); });
  TapAt(RowAt(1));
  EXPECT_EQ(parent_.log, Log{"combo 2 1000"});
}

// One bitmap for both row pictures and one for both opener pictures, lent to a list that was
// opened and closed: each is freed once, by the combo box (the fixture counts the GDI objects).
TEST_F(ComboTest, SharedPicturesAreFreedOnce) {
  h().OnUi([&] {
    HBITMAP row = LibraryBitmap(23204);
    combo_.SetListImages(row, row);
    combo_.SetListImages(row, LibraryBitmap(23205));  // keeps the one handed over again
    combo_.SetListImages(row, row);
    HBITMAP opener = LibraryBitmap(23207);
    combo_.SetButtonImages(opener, opener);
  });
  TapAt(kBody);
  ASSERT_NE(List(), nullptr);
  TapAt(RowAt(1));
  h().Advance(100);
  EXPECT_EQ(List(), nullptr);
  TapAt(kBody);
  h().OnUi([&] { combo_.DestroyWindow(); });
}

}  // namespace
