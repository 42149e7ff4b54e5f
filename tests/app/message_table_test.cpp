// What the main window shows for each failure code the data manager can post: the text (from the
// string table or the server) and the message dialog's type.
#include <gtest/gtest.h>

#include <string>

#include "CZorvTesra_MainWnd.h"
#include "pal/wstr.h"

namespace {

struct Shown {
  bool shown;
  std::u16string text;
  int type;
};

Shown For(int code, LPCWSTR serverText = u"From the server.") {
  Shown s{false, u"", 0};
  s.shown = CZorvTesra_MainWnd::MessageForCode(code, serverText, &s.text, &s.type);
  return s;
}

TEST(MessageTable, EveryCodeItsTextAndType) {
  const struct {
    int code;
    const char16_t* text;  // null: nothing is shown
    int type;
  } rows[] = {
      {0, nullptr, 0},
      {1, u"Unknown error.", 1},  // its server text is not shown
      {2, u"Connection failure.", 1},
      {3, u"No response from server.", 1},
      {4, u"Network failure.", 1},
      {5, u"Cannot write to server.", 1},
      {6, u"Cannot read data from server.", 1},
      {7, u"Memory error.", 1},
      {8, u"Not enough space to download.", 1},
      {9, u"Not in service.", 1},
      {10, u"Authorization required.", 1},
      {11, u"Connection failure.", 1},
      {18, u"Connection failure.", 1},  // HTTP 404
      {27, u"Connection failure.", 1},
      {28, u"Data error.", 1},
      {29, u"From the server.", 1},
      {32, u"From the server.", 1},
      {33, u"No data.", 1},
      {34, nullptr, 0},
      {36, nullptr, 0},
      {37, u"Data error.", 1},
      {38, u"From the server.", 4},
      {39, nullptr, 0},
      {-1, nullptr, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.code);
    const Shown s = For(row.code);
    EXPECT_EQ(s.shown, row.text != nullptr);
    if (!row.text) continue;
    EXPECT_EQ(s.text, std::u16string(row.text));
    EXPECT_EQ(s.type, row.type);
  }
}

TEST(MessageTable, ServerTextIsShownAsItStandsWhateverItHolds) {
  // Format directives and a text far longer than any line buffer.
  std::u16string hostile = u"%s%n%d%S%%";
  hostile.append(100000, u'x');
  for (int code : {29, 30, 31, 32, 38}) {
    const Shown s = For(code, hostile.c_str());
    EXPECT_EQ(s.text, hostile) << code;
  }
  EXPECT_EQ(For(29, nullptr).text, u"");
  EXPECT_EQ(For(38, u"").text, u"");
}

}  // namespace
