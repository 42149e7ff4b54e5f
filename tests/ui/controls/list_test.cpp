// The list control: what its parent hears for each gesture, how it looks (mixed rows, a tapped
// row, a long-pressed row's ticker, a drag with the indicator, a drag past the end), the bounds
// of what it stores, and hostile rows.
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CCMListCtrl.h"
#include "DrawHelpers.h"
#include "temp_root.h"
#include "ui_test.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255), kGreen = 0x2BAD80, kLightBlue = 0xFADDBF;
constexpr int kTop = 152;    // the list's top on the screen (parent at 52, list at 100 in it)
constexpr int kRow = 72;
constexpr int kX = 240;

// The middle of row r on the screen at scroll offset 0.
int RowY(int r) { return kTop + r * kRow + kRow / 2; }

using Fill = std::function<void(CCMListCtrl&)>;

// Twelve rows: fitting and cut texts, wrapped lines, a flag, a sport pictogram, a picture file.
void MixedRows(CCMListCtrl& list) {
  const std::u16string longName = u"Men's 4 x 10 km relay, classic and free technique, final standings";
  list.AddItem(4, 0, 0, 10, nullptr, 0, nullptr, 0, 40083, 0);  // NOR
  list.SetItemCell(0, 0, 1, 80, u"Norway", kWhite, nullptr, 0, 0, 0);
  list.AddItem(0, 1, 0, 10, longName.c_str(), kWhite, nullptr, 0, 0, 0);
  list.AddItem(2, 2, 0, 10, u"Cross-country skiing sprint heats and the final", kWhite, nullptr, 0, 0, 0);
  list.AddItem(2, 3, 0, 10, (longName + u" after the photo finish").c_str(), kLightBlue, nullptr, 0, 0, 0);
  list.AddItem(4, 4, 0, 10, nullptr, 0, nullptr, 0, 30405, 0);
  list.SetItemCell(0, 4, 1, 90, u"Biathlon", kWhite, nullptr, 0, 0, 0);
  list.AddItem(4, 5, 0, 10, u"\\Application Data\\Zorv\\athlete.png", 0, nullptr, 0, 0, 0);
  list.SetItemCell(0, 5, 1, 90, u"Picture from a file", kWhite, nullptr, 0, 0, 0);
  list.AddItem(0, 6, 0, 10, u"Gold", kGreen, nullptr, 0, 0, 0);
  list.AddItem(1, 7, 0, 10, u"Upper text", kWhite, u"\nLower text", kLightBlue, 0, 0);
  list.AddItem(2, 8, 0, 10, u"Supercalifragilisticexpialidocious-and-much-more-than-that", kWhite, nullptr, 0, 0, 0);
  list.AddItem(0, 9, 0, 10, u"Short", kWhite, nullptr, 0, 0, 0);
  list.AddItem(2, 10, 0, 10, u"First line\nsecond line\nthird line, never below the row", kLightBlue, nullptr, 0,
               0, 0);
  list.AddItem(0, 11, 0, 10, u"Last row", kWhite, nullptr, 0, 0, 0);
}

void PlainRows(CCMListCtrl& list, int count) {
  for (int r = 0; r < count; ++r) {
    const std::u16string text = u"Row " + std::u16string(1, static_cast<char16_t>(u'A' + r % 26));
    list.AddItem(0, r, 0, 10, text.c_str(), kWhite, nullptr, 0, 0, 0);
  }
}

// A 480 x 600 list at (0, 100) of a full-screen parent; rows of 72 px.
class ListTest : public UiTest {
 protected:
  void SetUp() override {
    WritePicture();
    StartUi([this] { ASSERT_TRUE(parent_.Make(CRect(0, 52, 480, 800))); });
    Build(MixedRows);
  }
  void TearDown() override {
    UiTest::TearDown();
    list_.reset();
  }

  // (Re)makes the list with these rows.
  void Build(const Fill& fill, int mode = CCMListCtrl::kModeNormal, int height = 600) {
    h().OnUi([&] {
      list_.reset();
      list_ = std::make_unique<CCMListCtrl>();
      list_->Init();
      list_->SetMode(mode);
      list_->SetRowHeight(kRow);
      list_->SetWidth(480);
      fill(*list_);
      ASSERT_TRUE(list_->Create(CRect(0, 100, 480, 100 + height), &parent_, 3));
    });
    parent_.log.clear();
  }
  int Offset() {
    int offset = 0;
    h().OnUi([&] { offset = list_->GetScrollOffset(); });
    return offset;
  }
  int Selected() {
    int row = 0;
    h().OnUi([&] { row = list_->GetSelectedRow(); });
    return row;
  }
  // Whether the screen shows library picture id at (x, y), drawn over a white row.
  bool ShowsPicture(UINT id, int x, int y) {
    bool same = true;
    h().OnUi([&] {
      const int w = g_pImageLibrary->GetImageWidth(id, u"GIF"), hgt = g_pImageLibrary->GetImageHeight(id, u"GIF");
      HDC dc = CreateCompatibleDC(nullptr);
      HBITMAP bitmap = CreateCompatibleBitmap(dc, w, hgt);
      HGDIOBJ old = SelectObject(dc, bitmap);
      RECT all{0, 0, w, hgt};
      FillSolid(dc, all, kWhite);
      g_pImageLibrary->DrawImage(dc, &all, id, u"GIF");
      for (int py = 0; py < hgt && same; ++py) {
        for (int px = 0; px < w && same; ++px) {
          const COLORREF c = GetPixel(dc, px, py);
          same = h().Pixel(x + px, y + py) == PalRgb(GetRValue(c), GetGValue(c), GetBValue(c));
        }
      }
      same = same && w > 0;
      SelectObject(dc, old);
      DeleteObject(bitmap);
      DeleteDC(dc);
    });
    return same;
  }

  void WritePicture() {
    std::vector<uint32_t> pixels(60 * 40);
    for (int i = 0; i < 60 * 40; ++i) pixels[i] = (i % 60 < 30) ? 0xFFE03C31u : 0xFF2E86DEu;
    std::filesystem::create_directories(root_.host("Application Data/Zorv"));
    ASSERT_TRUE(PalWritePng(root_.host("Application Data/Zorv/athlete.png"), pixels.data(), 60, 40));
  }

  TempDeviceRoot root_;
  CNotifyLog parent_;
  std::unique_ptr<CCMListCtrl> list_;
};

TEST_F(ListTest, EdgeCasesOfThePen) {
  struct Row {
    const char* what;
    Fill fill;
    std::function<void(PalHarness&)> act;
    Log heard;
    int selected;
    int mode = CCMListCtrl::kModeNormal;
  } rows[] = {
      {"pen-up 10 px from the pen-down is a tap", [](CCMListCtrl& l) { PlainRows(l, 12); },
       [](PalHarness& h) { h.Drag({{kX, RowY(2)}, {kX, RowY(2) - 10}}, 100); }, {"list 2"}, 2},
      {"11 px flings", [](CCMListCtrl& l) { PlainRows(l, 12); },
       [](PalHarness& h) { h.Drag({{kX, RowY(2)}, {kX, RowY(2) - 11}}, 100); }, {}, -1},
      {"a tap that stops a fling is no click", [](CCMListCtrl& l) { PlainRows(l, 40); },
       [](PalHarness& h) {
         h.Drag({{kX, RowY(5)}, {kX, RowY(5) - 100}}, 100);
         h.Advance(120);
         h.Tap(kX, RowY(3));
       },
       {}, -1},
      {"a long press selects and posts nothing", [](CCMListCtrl& l) { PlainRows(l, 12); },
       [](PalHarness& h) { h.LongPress(kX, RowY(4), 1000); }, {}, 4},
      {"a tap below the last row", [](CCMListCtrl& l) { PlainRows(l, 3); },
       [](PalHarness& h) { h.Tap(kX, RowY(5)); }, {}, -1},
      {"a picture at the top of row 0 ends every tap", [](CCMListCtrl& l) {
         PlainRows(l, 3);
         l.SetItemCell(6, 0, 1, 300, nullptr, 0, nullptr, 0, 23138, 0);
       },
       [](PalHarness& h) { h.Tap(kX, RowY(2)); }, {}, -1},
      {"pen ignored while busy", [](CCMListCtrl& l) { PlainRows(l, 12); },
       [](PalHarness& h) {
         h.OnUi([] { g_bBusy = 1; });
         h.Tap(kX, RowY(1));
         h.OnUi([] { g_bBusy = 0; });
       },
       {}, -1},
      {"row buttons report their row and leave the selection", [](CCMListCtrl& l) {
         l.SetRowButton(400, 23138);
         PlainRows(l, 3);
         for (int r = 0; r < 3; ++r) l.SetItemCell(5, r, 1, 400, nullptr, 0, nullptr, 0, 23138, 23139);
       },
       [](PalHarness& h) {
         h.Tap(kX, RowY(1));  // beside the button
         h.Tap(410, RowY(1));
       },
       {"list 1"}, 1, CCMListCtrl::kModeButtons},
      {"pen-ups ignored", [](CCMListCtrl& l) { PlainRows(l, 12); },
       [](PalHarness& h) { h.Tap(kX, RowY(1)); }, {}, -1, CCMListCtrl::kModeNoPenUp},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Build(row.fill, row.mode);
    row.act(h());
    h().Advance(3000);
    EXPECT_EQ(parent_.log, row.heard);
    EXPECT_EQ(Selected(), row.selected);
  }
}

// The list keeps only a band of its picture and draws rows into it as they come into view. Moved
// there in small steps, down and back up (so the band wraps round and is drawn piece by piece),
// it shows at each offset what a list drawn afresh at that offset shows: pictures taller than
// their rows reaching into the rows around them, wrapped texts, the selected row, the line above
// the first row and the margins beyond both ends.
TEST_F(ListTest, ScrolledStepByStepAsDrawnAfresh) {
  std::vector<uint32_t> tall(60 * 300);
  for (size_t i = 0; i < tall.size(); ++i) tall[i] = i / 60 % 40 < 20 ? 0xFF31C0E0u : 0xFFDE862Eu;
  ASSERT_TRUE(PalWritePng(root_.host("Application Data/Zorv/tall.png"), tall.data(), 60, 300));
  const Fill rows = [](CCMListCtrl& l) {
    for (int r = 0; r < 40; ++r) {
      const std::u16string text = u"Row " + std::u16string(1, static_cast<char16_t>(u'A' + r % 26)) +
                                  u" of the relay, with more words than one line holds";
      if (r % 9 == 4) {
        l.AddItem(4, r, 0, 10 + 40 * (r % 4), u"\\Application Data\\Zorv\\tall.png", 0, nullptr, 0, 0, 0);
        l.SetItemCell(0, r, 1, 250, text.c_str(), kWhite, nullptr, 0, 0, 0);
      } else {
        l.AddItem(r % 2 == 0 ? 0 : 2, r, 0, 10, text.c_str(), r % 3 == 0 ? kLightBlue : kWhite, nullptr, 0, 0, 0);
      }
    }
    l.SetSelectedRow(13);
  };
  auto moveTo = [&](int offset) {
    h().OnUi([&] {
      list_->Sweep().SetOffset(offset);
      list_->Invalidate(FALSE);
    });
    h().RunUntilIdle();
  };
  auto shown = [&] {
    std::vector<uint32_t> band;
    for (int y = kTop; y < kTop + 600; ++y)
      for (int x = 0; x < 480; ++x) band.push_back(h().Pixel(x, y));
    return band;
  };
  // The content is 40 x 72 = 2880 high, the margins 600 above and below.
  Build(rows);
  int at = 0;
  for (const int target : {130, 1000, 2280, 2900, 3200, 1777, 515, 0, -333, -700, 61}) {
    SCOPED_TRACE(target);
    for (const int step = target > at ? 29 : -29; at != target;) {
      at = std::abs(target - at) < 29 ? target : at + step;
      moveTo(at);
    }
    const std::vector<uint32_t> stepped = shown();
    Build(rows);
    moveTo(target);
    EXPECT_TRUE(stepped == shown());
  }
}

// A pen-down in the middle of a fling: the list stays where the fling had it and no tap follows.
TEST_F(ListTest, PenDownMidFlingStopsItWhereItIs) {
  Build([](CCMListCtrl& l) { PlainRows(l, 40); });
  h().Drag({{kX, RowY(6)}, {kX, RowY(6) - 60}}, 100);
  h().Advance(230);
  const int during = Offset();
  EXPECT_GT(during, 60);
  h().Tap(kX, RowY(3));
  h().Advance(3000);
  EXPECT_EQ(Offset(), during);
  EXPECT_TRUE(parent_.log.empty());
}

TEST_F(ListTest, StoredRowsAndTheirBounds) {
  h().OnUi([&] {
    CCMListCtrl& l = *list_;
    EXPECT_EQ(l.GetRowCount(), 12);
    EXPECT_EQ(l.GetListHeight(166), 653);
    EXPECT_EQ(l.GetListHeight(-400), 12 * kRow - 400);
    EXPECT_EQ(l.GetContentHeight(), 12 * kRow);

    const std::u16string longText(600, u'w');
    l.SetItemCell(0, 9, 3, 200, longText.c_str(), kWhite, nullptr, 0, 0, 0);
    EXPECT_EQ(std::u16string(l.GetRow(9)->cells[3].text1), longText.substr(0, kListTextChars - 1));
    // A text that just fits is kept whole; a shorter one replaces the longer one entirely.
    const std::u16string fits(kListTextChars - 1, u'f');
    l.SetItemCell(1, 9, 3, 200, fits.c_str(), kWhite, u"second", kWhite, 0, 0);
    EXPECT_EQ(std::u16string(l.GetRow(9)->cells[3].text1), fits);
    EXPECT_EQ(std::u16string(l.GetRow(9)->cells[3].text2), u"second");
    l.SetItemCell(0, 9, 3, 200, u"short", kWhite, nullptr, 0, 0, 0);
    EXPECT_EQ(std::u16string(l.GetRow(9)->cells[3].text1), u"short");
    // Cell indices outside 0..9 and rows that do not exist are ignored.
    l.SetItemCell(0, 9, 10, 50, u"x", kWhite, nullptr, 0, 0, 0);
    l.SetItemCell(0, 9, -1, 50, u"x", kWhite, nullptr, 0, 0, 0);
    l.SetItemCell(0, 12, 0, 50, u"x", kWhite, nullptr, 0, 0, 0);
    EXPECT_EQ(l.GetRowCount(), 12);
    EXPECT_NE(l.AddItem(0, 0, 12, 10, u"x", kWhite, nullptr, 0, 0, 0), nullptr);  // the row, without a cell
    EXPECT_EQ(l.GetRow(12)->cells[0].x, 0);

    // A picture row is as tall as its picture; the difference counts in the list's height.
    ASSERT_NE(l.AddPictureRow(10, 23020), nullptr);
    EXPECT_EQ(l.GetRow(13)->rowRect.bottom - l.GetRow(13)->rowRect.top, 132);
    EXPECT_EQ(l.GetListHeight(-600), -600 + 14 * kRow + (132 - kRow));

    l.RemoveRow(0);
    EXPECT_EQ(l.GetRowCount(), 13);
    EXPECT_EQ(l.GetRow(0)->rowRect.top, 0);
    EXPECT_EQ(std::u16string(l.GetRow(0)->cells[0].text1).substr(0, 5), u"Men's");
    // Rows are found by their new places: the picture row is last, nothing lies beyond it.
    EXPECT_EQ(l.GetRow(12)->cells[0].type, ListCellType::TopPicture);
    EXPECT_EQ(l.GetRow(13), nullptr);
    EXPECT_EQ(l.GetRow(-1), nullptr);
    l.SetItemCell(0, 11, 2, 60, u"moved", kWhite, nullptr, 0, 0, 0);
    EXPECT_EQ(std::u16string(l.GetRow(11)->cells[2].text1), u"moved");
    EXPECT_EQ(l.GetRow(11)->index, 11u);
  });
}

// A row built by name holds what the numbered calls would store, cell after cell or where At
// puts it; a row the list cannot take fills nothing.
TEST_F(ListTest, RowsBuiltByName) {
  h().OnUi([&] {
    CCMListCtrl byName, byNumber;
    for (CCMListCtrl* l : {&byName, &byNumber}) {
      l->Init();
      l->SetRowHeight(kRow);
      l->SetWidth(480);
    }
    ListRow(byName).Picture(10, 40083).Text(80, u"Norway", kWhite).Wrapped(200, u"Two lines", kGreen);
    ListRow(byName).At(2).TextPair(10, u"Up", kWhite, u"Down", kLightBlue).PictureFile(300, u"\\a.png");
    ListRow(byName).Button(400, 23138, 23139).TopPicture(20, 23020).Stored(30, u"kept");
    byNumber.AddItem(4, 0, 0, 10, nullptr, 0, nullptr, 0, 40083, 0);
    byNumber.SetItemCell(0, 0, 1, 80, u"Norway", kWhite, nullptr, 0, 0, 0);
    byNumber.SetItemCell(2, 0, 2, 200, u"Two lines", kGreen, nullptr, 0, 0, 0);
    byNumber.AddItem(1, 1, 2, 10, u"Up", kWhite, u"Down", kLightBlue, 0, 0);
    byNumber.SetItemCell(4, 1, 3, 300, u"\\a.png", 0, nullptr, 0, 0, 0);
    byNumber.AddItem(5, 2, 0, 400, nullptr, 0, nullptr, 0, 23138, 23139);
    byNumber.SetItemCell(6, 2, 1, 20, nullptr, 0, nullptr, 0, 23020, 0);
    byNumber.SetItemCell(3, 2, 2, 30, u"kept", 0, nullptr, 0, 0, 0);
    ASSERT_EQ(byName.GetRowCount(), 3);
    ASSERT_EQ(byNumber.GetRowCount(), 3);
    EXPECT_EQ(byName.GetContentHeight(), byNumber.GetContentHeight());
    for (int r = 0; r < 3; ++r) {
      const ListItem& a = *byName.GetRow(r);
      const ListItem& b = *byNumber.GetRow(r);
      EXPECT_EQ(std::memcmp(&a.rowRect, &b.rowRect, sizeof a.rowRect), 0) << r;
      for (int c = 0; c < kListCells; ++c) {
        SCOPED_TRACE(testing::Message() << "row " << r << ", cell " << c);
        const ListCell &x = a.cells[c], &y = b.cells[c];
        EXPECT_EQ(x.type, y.type);
        EXPECT_EQ(x.x, y.x);
        EXPECT_EQ(std::u16string(x.text1), std::u16string(y.text1));
        EXPECT_EQ(std::u16string(x.text2), std::u16string(y.text2));
        EXPECT_EQ(x.attr1, y.attr1);
        EXPECT_EQ(x.attr2, y.attr2);
        EXPECT_EQ(x.param1, y.param1);
        EXPECT_EQ(x.param2, y.param2);
      }
    }
    EXPECT_EQ(byName.GetRow(1)->cells[0].x, 0);  // At(2) left the first cells empty

    while (byName.GetRowCount() < CCMListCtrl::kMaxRows) ListRow(byName).Text(10, u"row", kWhite);
    ListRow full(byName);
    EXPECT_FALSE(full.Made());
    full.Text(10, u"nowhere", kWhite);
    EXPECT_EQ(byName.GetRowCount(), CCMListCtrl::kMaxRows);
  });
}

TEST_F(ListTest, SelectedSportPictogramShowsItsSelectedForm) {
  Build([](CCMListCtrl& l) {
    l.AddItem(4, 0, 0, 10, nullptr, 0, nullptr, 0, 30405, 0);
    l.AddItem(4, 1, 0, 10, nullptr, 0, nullptr, 0, 30414, 0);
    l.AddItem(4, 2, 0, 10, nullptr, 0, nullptr, 0, 40000, 0);
  });
  struct Row {
    int row;
    UINT shown;
    int top;  // of the picture in its row
  } rows[] = {{0, 30505, 5}, {1, 30514, 5}, {2, 40000, 18}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.row);
    h().Tap(kX, RowY(row.row));
    EXPECT_TRUE(ShowsPicture(row.shown, 10, kTop + row.row * kRow + row.top));
  }
}

// In marker mode the selected row also shows the marker picture.
TEST_F(ListTest, MarkerOnTheSelectedRow) {
  Build([](CCMListCtrl& l) {
    PlainRows(l, 3);
    l.SetMarker(400, 23138);
  }, CCMListCtrl::kModeMarker);
  h().Tap(kX, RowY(1));
  EXPECT_EQ(parent_.log, (Log{"list 1"}));
  EXPECT_TRUE(ShowsPicture(23138, 400, kTop + kRow + (kRow - 26) / 2));
}

TEST_F(ListTest, Looks) {
  ExpectScreen("list_mixed");
  h().Tap(kX, RowY(2));
  EXPECT_EQ(parent_.log, (Log{"list 2"}));
  ExpectScreen("list_tapped");

  // A long press on the cut text: pressed, with its ticker running over the cell.
  h().LongPress(kX, RowY(1), 1000);
  EXPECT_NE(h().Find(u"WE_FLOW_TEXT"), nullptr);
  ExpectScreen("list_ticker_early");
  h().Advance(1500);
  ExpectScreen("list_ticker_later");

  h().PenDown(kX, RowY(6));
  h().PenMove(kX, RowY(6) - 60);
  EXPECT_EQ(h().Find(u"WE_FLOW_TEXT"), nullptr);  // the pen-down ended the ticker
  h().PenMove(kX, RowY(6) - 120);
  EXPECT_EQ(Offset(), 120);
  ExpectScreen("list_mid_drag");
  h().PenMove(kX, RowY(6) - 450);
  EXPECT_EQ(Offset(), 450);  // past the end (264), elastic
  ExpectScreen("list_past_end");
  h().PenUp(kX, RowY(6) - 450);
  h().Advance(3000);
  EXPECT_EQ(Offset(), 12 * kRow - 600);
}

TEST_F(ListTest, HostileRowsAndDragsPastBothEnds) {
  const std::u16string words = [] {
    std::u16string t;
    while (t.size() < 600) t += u"slalom ";
    return t;
  }();
  const std::u16string oneWord(600, u'm');
  Build([&](CCMListCtrl& l) {
    for (int r = 0; r < 200; ++r) {
      const std::u16string& text = r % 3 == 1 ? oneWord : words;
      l.AddItem(r % 2 == 0 ? 0 : 2, r, 0, 10, text.c_str(), kWhite, nullptr, 0, 0, 0);
    }
  });
  h().OnUi([&] {
    EXPECT_EQ(list_->GetRowCount(), 200);
    EXPECT_EQ(list_->GetContentHeight(), 200 * kRow);
  });
  // Far past the top and far past the end, each released and bounced back.
  h().Drag({{kX, 200}, {kX, 400}, {kX, 700}, {kX, 740}}, 300);
  h().Advance(3000);
  EXPECT_EQ(Offset(), 0);
  for (int i = 0; i < 30; ++i) h().Drag({{kX, 740}, {kX, 160}}, 50);
  h().Drag({{kX, 740}, {kX, 160}, {kX, 160}}, 700);
  h().Advance(5000);
  for (int i = 0; i < 30 && Offset() < 200 * kRow - 600; ++i) {
    h().Drag({{kX, 740}, {kX, 160}}, 50);
    h().Advance(3000);
  }
  EXPECT_EQ(Offset(), 200 * kRow - 600);

  // The pressed rows: a word too long to wrap, and words over more than two lines with a ticker.
  for (int k = 0; k < 3; ++k) h().LongPress(kX, RowY(k), 1000);
  EXPECT_TRUE(parent_.log.empty());
}

// A list of 150 rows, ten thousand pixels and more: scrolled to its end, its last row shows and a
// tap on it reports it.
TEST_F(ListTest, TheLastOfManyRowsCanBeTapped) {
  Build([](CCMListCtrl& l) { PlainRows(l, 150); });
  for (int i = 0; i < 60 && Offset() < 150 * kRow - 600; ++i) {
    h().Drag({{kX, 740}, {kX, 160}}, 50);
    h().Advance(3000);
  }
  ASSERT_EQ(Offset(), 150 * kRow - 600);
  ExpectScreen("list_150_rows_end");
  h().Tap(kX, kTop + 600 - kRow / 2);
  EXPECT_EQ(parent_.log, (Log{"list 149"}));
  EXPECT_EQ(Selected(), 149);
}

// Pulled down by more than a whole view, the copy starts above the buffer: that band shows the
// list's background. A list so wide that even a band of it cannot be made draws nothing and does
// not scroll.
TEST_F(ListTest, BeyondTheBufferAndWithoutOne) {
  Build([](CCMListCtrl& l) { PlainRows(l, 40); });
  h().PenDown(kX, 153);
  h().PenMove(kX, 799);
  EXPECT_EQ(Offset(), -646);
  int other = 0;  // where "Row A" stood before the drag
  for (int y = kTop; y < kTop + 46; ++y) {
    for (int x = 0; x < 200; ++x) other += h().Pixel(x, y) != PalRgb(6, 25, 45);
  }
  EXPECT_EQ(other, 0);
  h().PenUp(kX, 799);
  h().Advance(3000);
  EXPECT_EQ(Offset(), 0);

  h().OnUi([&] {
    list_.reset();
    list_ = std::make_unique<CCMListCtrl>();
    list_->Init();
    list_->SetRowHeight(kRow);
    list_->SetWidth(20000);
    PlainRows(*list_, 200);
    ASSERT_TRUE(list_->Create(CRect(0, 100, 20000, 700), &parent_, 3));
  });
  h().Drag({{kX, 700}, {kX, 200}}, 100);
  h().Advance(3000);
  EXPECT_EQ(Offset(), 0);
  h().Drag({{kX, 200}, {kX, 700}}, 100);
  h().Advance(3000);
  EXPECT_EQ(Offset(), 0);
}

// A tap on a pressed row's ticker reaches the list, which ends the ticker while the ticker is
// still handing the pen on.
TEST_F(ListTest, TapOnTheTickerReachesTheList) {
  h().LongPress(kX, RowY(1), 1000);
  ASSERT_NE(h().Find(u"WE_FLOW_TEXT"), nullptr);
  h().Tap(kX, RowY(1));
  EXPECT_EQ(h().Find(u"WE_FLOW_TEXT"), nullptr);
  EXPECT_EQ(parent_.log, (Log{"list 1"}));
}

// Destroyed mid-fling and with a ticker running: nothing of it runs afterwards.
TEST_F(ListTest, DestroyedWhileMovingLeavesNothingRunning) {
  h().LongPress(kX, RowY(1), 1000);
  ASSERT_NE(h().Find(u"WE_FLOW_TEXT"), nullptr);
  h().OnUi([&] { list_->DestroyWindow(); });
  h().Advance(1000);
  EXPECT_TRUE(h().TraceContains(u"[CCMListCtrl] OnDestroy()_Complete()"));

  Build(MixedRows);
  h().Drag({{kX, RowY(7)}, {kX, RowY(7) - 100}}, 100);
  h().Advance(60);
  h().OnUi([&] { list_.reset(); });
  h().Advance(3000);
  EXPECT_EQ(h().Find(u"CMLISTCTRL"), nullptr);
}

}  // namespace
