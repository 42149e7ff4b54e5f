/*
 * Checks the wide-character formatter. FormatWStr, reached through fmt, is tested for each
 * specifier, flag, width, precision and length modifier. FormatW is tested for how it fills a
 * bounded buffer, what it returns and how it terminates the text.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "pal/format.h"

namespace {

// Lets each case build its formatted string inline by passing its arguments on to FormatWStr.
std::u16string fmt(const WCHAR* f, auto... args) { return FormatWStr(f, args...); }

TEST(FormatW, PlatformSpecifiers) {
  struct Case {
    std::u16string got, want;
  };
  const WCHAR* nullWide = nullptr;
  // Passed to the %n case and checked after the loop to still hold 77.
  int untouched = 77;
  // Worked values: %hd of 70000 keeps the low 16 bits, 70000 - 65536 = 4464, and %hhu of 300 gives
  // 300 - 256 = 44. %05d of -42 counts the sign in the width of 5. %.1f of 2.25 gives 2.2, because
  // 2.25 is exact in binary and the tie rounds to even.
  const Case cases[] = {
      // %s takes a wide string in a wide format; %S and %hs a narrow one.
      {fmt(u"URL:%s|", u"aid=A_IN_001"), u"URL:aid=A_IN_001|"},
      {fmt(u"%ls/%ws", u"a", u"b"), u"a/b"},
      {fmt(u"%S-%hs", "narrow", "bytes"), u"narrow-bytes"},
      {fmt(u"%S", "\xE9\xFF"), u"\u00E9\u00FF"},  // narrow text is Latin-1
      {fmt(u"%s\\%s", u"\\Application Data\\Zorv\\Image", u"p1.jpg"),
       u"\\Application Data\\Zorv\\Image\\p1.jpg"},
      {fmt(u"%s", nullWide), u"(null)"},
      {fmt(u"%c%C", u'\u00E9', 'x'), u"\u00E9x"},
      // Numbers, flags and widths.
      {fmt(u"%02d.%02d", 3, 12), u"03.12"},
      {fmt(u"%d %i %u", -42, 7, 4000000000u), u"-42 7 4000000000"},
      {fmt(u"%x %X %#x %o", 0x23, 0xABu, 255, 8), u"23 AB 0xff 10"},
      {fmt(u"-CMERROR 0x%x -report", 0x10u), u"-CMERROR 0x10 -report"},
      {fmt(u"[%5d][%-5d][%+d][% d]", 42, 42, 42, 42), u"[   42][42   ][+42][ 42]"},
      {fmt(u"[%05d][%.3d][%*d][%-*d]", -42, 7, 4, 1, 3, 2), u"[-0042][007][   1][2  ]"},
      {fmt(u"[%6s][%-6s][%.2s]", u"abc", u"abc", u"abc"), u"[   abc][abc   ][ab]"},
      // A negative "*" width pads on the right; a negative "*" precision is none.
      {fmt(u"[%*d][%.*s][%-3c]", -4, 1, -1, u"abc", u'z'), u"[1   ][abc][z  ]"},
      {fmt(u"%p", reinterpret_cast<void*>(0xBEEF)), sizeof(void*) == 8 ? u"000000000000BEEF" : u"0000BEEF"},
      {fmt(u"%ld %lu", INT_MIN, 0xFFFFFFFFu), u"-2147483648 4294967295"},  // "l" is 32 bits
      {fmt(u"%lld %I64u %zu", -5LL, 1ULL << 40, size_t{9}), u"-5 1099511627776 9"},
      {fmt(u"%hd %hhu", 70000, 300), u"4464 44"},
      {fmt(u"100%% %.1f", 2.25), u"100% 2.2"},
      {fmt(u"Temperature : %s\u02DAC", u"-3"), u"Temperature : -3\u02DAC"},
      // Unknown or cut-off specifications print as written; %n never writes.
      {fmt(u"%y|%"), u"%y|%"},
      {fmt(u"a%nb%d", &untouched, 5), u"ab5"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
  EXPECT_EQ(untouched, 77);
}

TEST(FormatW, BoundedBufferAlwaysTerminatesAndReportsCut) {
  struct Case {
    size_t cch;
    int ret;
    std::u16string text;
  };
  // cch counts characters including the NUL, so the 11-character text needs 12. At 11 the call
  // returns -1 and keeps 10 characters plus the terminator.
  const Case cases[] = {
      {16, 11, u"hello world"},  // fits
      {12, 11, u"hello world"},  // exactly fits with its NUL
      {11, -1, u"hello worl"},   // one short: cut, still terminated
      {1, -1, u""},
  };
  for (const Case& c : cases) {
    WCHAR buf[20];
    // The '#' fill lets the check below see whether the slot at index cch was written.
    for (WCHAR& w : buf) w = u'#';
    EXPECT_EQ(FormatW(buf, c.cch, u"%s %s", u"hello", u"world"), c.ret) << c.cch;
    EXPECT_EQ(std::u16string(buf), c.text);
    EXPECT_EQ(buf[c.cch], u'#') << "wrote past the buffer";
  }
  WCHAR untouched = u'#';
  // With a size of zero not even a terminator is written, and the call reports -1.
  EXPECT_EQ(FormatW(&untouched, 0, u"x"), -1);
  EXPECT_EQ(untouched, u'#');
}

TEST(FormatW, MemoryStatusLine) {
  WCHAR buf[512];
  const int n = FormatW(buf, 512,
                        u"[Zorv][TI][%02d.%02d %02d:%02d:%02d]  Phys [%d/%d(%d)] Virtual[%d/%d(%d)] "
                        u"Amount of Inc/Dec[%d (Max[%d]]%s\r\n",
                        2, 14, 9, 5, 7, 100, 200, 100, 10, 20, 10, 0, 10, u" tag");
  const std::u16string want =
      u"[Zorv][TI][02.14 09:05:07]  Phys [100/200(100)] Virtual[10/20(10)] Amount of Inc/Dec[0 "
      u"(Max[10]] tag\r\n";
  EXPECT_EQ(std::u16string(buf), want);
  // The return value counts the characters written without the NUL, as in the fitting cases above.
  EXPECT_EQ(n, static_cast<int>(want.size()));
}

}  // namespace
