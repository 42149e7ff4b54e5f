/*
 * Checks the wide-string helpers and the code-page conversions against fixed tables, where each
 * row holds an input and the result it must give, and a loop compares them. Bounded copies are
 * checked with guard characters just past the size limit. Conversions are checked byte for byte in
 * Latin-1 and UTF-8, including the replacement characters produced for malformed or unmappable
 * input and the behaviour when the output buffer is too small.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pal/codepage.h"
#include "pal/wstr.h"

namespace {

TEST(WStr, CompareAndSearch) {
  struct Case {
    int got, want;
  };
  // Sign-only comparison results are turned into 0 or 1 by a relational test, so they share one
  // int field with the rows that expect exactly zero.
  const Case cases[] = {
      {WStrCmp(u"A_AB_001", u"A_AB_001"), 0},
      {WStrCmp(u"A_AB_001", u"A_AB_002") < 0, 1},
      {WStrCmp(u"abc", u"ab") > 0, 1},
      {WStrCmp(nullptr, u""), 0},
      {WStrICmp(u"Content-Type:", u"content-TYPE:"), 0},
      {WStrICmp(u"\u00C9T\u00C9", u"\u00E9t\u00E9"), 0},  // Latin-1 letters fold
      {WStrICmp(u"\u00D7", u"\u00F7") != 0, 1},            // multiplication / division signs do not
      {WStrNCmp(u"aid=A_IN_001", u"aid=X", 4), 0},
      {WStrNICmp(u"TEXT/xml; charset", u"text/XML", 8), 0},
      {WStrNICmp(u"text", u"texts", 5) < 0, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);

  const WCHAR* hay = u"content-type:text/xml";
  // "content-type:" is 13 characters, so the match starts at hay + 13, the colon sits at index 12
  // and the whole string is 21 long; an empty needle matches at the start.
  EXPECT_EQ(WStrStr(hay, u"text/xml"), hay + 13);
  EXPECT_EQ(WStrStr(hay, u"image"), nullptr);
  EXPECT_EQ(WStrStr(hay, u""), hay);
  EXPECT_EQ(WStrChr(hay, u':'), hay + 12);
  EXPECT_EQ(WStrChr(hay, u'#'), nullptr);
  EXPECT_EQ(WStrLen(hay), 21u);
  EXPECT_EQ(WCharUpper(u'\u00FF'), u'\u00FF');  // no upper case inside Latin-1
}

TEST(WStr, BoundedCopyAndAppendCutAndTerminate) {
  struct Case {
    const WCHAR* start;
    const WCHAR* src;
    bool append;
    std::u16string want;
  };
  // The limit is 5 throughout, so at most four characters plus the NUL fit: "abcdef" is cut to
  // "abcd", appending to a full "abcd" adds nothing, and a null source leaves an empty string.
  const Case cases[] = {
      {u"", u"abc", false, u"abc"},     {u"", u"abcdef", false, u"abcd"},
      {u"ab", u"cd", true, u"abcd"},    {u"ab", u"cdef", true, u"abcd"},
      {u"abcd", u"x", true, u"abcd"},   {u"", nullptr, false, u""},
  };
  for (const Case& c : cases) {
    WCHAR buf[8] = {u'#', u'#', u'#', u'#', u'#', u'#', u'#', u'#'};
    WStrCpyN(buf, 5, c.start);
    if (c.append) WStrCatN(buf, 5, c.src);
    else WStrCpyN(buf, 5, c.src);
    EXPECT_EQ(std::u16string(buf), c.want);
    // buf[5] keeps its '#', showing that neither the copy nor the append writes past the size
    // given.
    EXPECT_EQ(buf[5], u'#');
  }
}

TEST(WStr, CopyIntoAWholeArrayTakesItsSize) {
  struct {
    WCHAR field[4];
    WCHAR after;
  } record{{u'#', u'#', u'#', u'#'}, u'#'};
  // The two-argument overload takes the array's size, 4, so "abcdef" becomes "abc" plus the NUL
  // and the next field is untouched.
  WStrCpyN(record.field, u"abcdef");
  EXPECT_EQ(std::u16string(record.field), u"abc");
  EXPECT_EQ(record.after, u'#');
}

TEST(WStr, SplitAtASeparator) {
  struct Case {
    std::u16string text;
    size_t maxPieces;
    std::vector<std::u16string> want;
  };
  // maxPieces caps the count, and the last piece keeps the rest, separators included; 0 and 1 both
  // return the whole text. Empty text gives one empty piece, and a trailing separator gives a
  // trailing empty piece.
  const Case cases[] = {
      {u"", SIZE_MAX, {u""}},
      {u"a", SIZE_MAX, {u"a"}},
      {u"a||b|", SIZE_MAX, {u"a", u"", u"b", u""}},
      {u"|", SIZE_MAX, {u"", u""}},
      {u"10:00|Final|Men", 2, {u"10:00", u"Final|Men"}},
      {u"no bar", 2, {u"no bar"}},
      {u"a|b", 1, {u"a|b"}},
      {u"a|b", 0, {u"a|b"}},
  };
  for (const Case& c : cases) {
    std::vector<std::u16string> got;
    for (std::u16string_view piece : WStrSplit(c.text, u'|', c.maxPieces)) got.emplace_back(piece);
    EXPECT_EQ(got, c.want) << WStrToUtf8(c.text) << " / " << c.maxPieces;
  }
}

TEST(WStr, NumberParsing) {
  struct Case {
    const WCHAR* text;
    int base;
    long value;
    size_t consumed;
  };
  // consumed counts leading spaces and the sign, so "  -17xyz" stops after 5. Base 0 reads the
  // prefix: "0x1F" is 31 and "017" is octal 15. Out-of-range values clamp to the 32-bit limits but
  // still consume every digit, and text with no digits gives 0 with nothing consumed.
  const Case cases[] = {
      {u"2000", 10, 2000, 4},         {u"  -17xyz", 10, -17, 5},     {u"0x1F", 0, 31, 4},
      {u"ff", 16, 255, 2},            {u"017", 0, 15, 3},            {u"abc", 10, 0, 0},
      {u"99999999999", 10, 2147483647, 11}, {u"-99999999999", 10, -2147483648L, 12},
  };
  for (const Case& c : cases) {
    const WCHAR* end = nullptr;
    EXPECT_EQ(WStrToL(c.text, &end, c.base), c.value) << std::string(c.text, c.text + WStrLen(c.text));
    EXPECT_EQ(static_cast<size_t>(end - c.text), c.consumed);
  }
  EXPECT_EQ(WStrToI(u"60000"), 60000);
  EXPECT_EQ(WStrToI(u"x"), 0);
}

TEST(CodePage, AnsiIsLatin1AndRoundTripsEveryByte) {
  char bytes[256];
  for (int i = 0; i < 256; ++i) bytes[i] = static_cast<char>(i);
  WCHAR wide[257];
  // Each byte maps to the code point of the same value and back, and usedDefault is cleared
  // because nothing needed replacing.
  ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, bytes, 256, wide, 257), 256);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(wide[i], static_cast<WCHAR>(i));
  char back[257];
  BOOL usedDefault = TRUE;
  ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, 256, back, 257, nullptr, &usedDefault), 256);
  EXPECT_EQ(std::string(back, 256), std::string(bytes, 256));
  EXPECT_FALSE(usedDefault);
  EXPECT_EQ(GetACP(), static_cast<UINT>(CP_LATIN1));
}

TEST(CodePage, WideToAnsi) {
  struct Case {
    std::u16string text;
    std::string want;
    bool replaced;
  };
  const Case cases[] = {
      {u"caf\u00E9", "caf\xE9", false},
      {u"\u20AC 5", "? 5", true},            // above U+00FF
      {u"\xD83D\xDE00", "??", true},         // a surrogate pair is two characters here
      {std::u16string(254, u'a'), std::string(254, 'a'), false},  // 254 characters fit 255 bytes
  };
  for (const Case& c : cases) {
    char out[255];
    BOOL used = FALSE;
    // With length -1 the NUL is converted too, so n is one more than the visible text; 254
    // characters plus the NUL fill the 255-byte buffer exactly.
    const int n = WideCharToMultiByte(CP_ACP, 0, c.text.c_str(), -1, out, 255, nullptr, &used);
    EXPECT_EQ(n, static_cast<int>(c.want.size()) + 1);
    EXPECT_EQ(std::string(out), c.want);
    EXPECT_EQ(used != FALSE, c.replaced);
  }
}

TEST(CodePage, Utf8ToWide) {
  struct Case {
    std::string utf8;
    std::u16string want;
  };
  const Case cases[] = {
      {"plain", u"plain"},
      {"\xC3\xA9\xE2\x82\xAC", u"\u00E9\u20AC"},
      {"\xF0\x9F\x98\x80", u"\xD83D\xDE00"},              // 4-byte sequence: surrogate pair
      {"a\xFF" "b", u"a\uFFFD" "b"},                       // byte that never starts a sequence
      {"\xC0\xAF", u"\uFFFD\uFFFD"},                       // overlong
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},             // encoded surrogate
      {"\xE2\x82", u"\uFFFD"},                             // cut at the end
      {"\xE2\x82" "x", u"\uFFFD" "x"},                     // cut in the middle
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},   // above U+10FFFF
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WStrFromUtf8(c.utf8), c.want);
    WCHAR out[16];
    // A counted source without its NUL produces no terminator, so n equals the expected character
    // count.
    const int n = MultiByteToWideChar(CP_UTF8, 0, c.utf8.data(), static_cast<int>(c.utf8.size()), out, 16);
    ASSERT_EQ(n, static_cast<int>(c.want.size()));
    EXPECT_EQ(std::u16string(out, n), c.want);
  }
  EXPECT_EQ(WStrToUtf8(u"\u00E9\xD83D\xDE00"), "\xC3\xA9\xF0\x9F\x98\x80");
  EXPECT_EQ(WStrToUtf8(u"a\xD800"), "a\xEF\xBF\xBD");  // unpaired surrogate
}

TEST(CodePage, LengthThenConvertAndBounds) {
  const char* text = "Gr\xC3\xBC\xC3\x9F dich";  // "Grüß dich"
  // A null buffer of size 0 asks only for the size, NUL included.
  const int needed = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  ASSERT_EQ(needed, 10);  // nine characters and the NUL
  std::vector<WCHAR> buf(needed);
  ASSERT_EQ(MultiByteToWideChar(CP_UTF8, 0, text, -1, buf.data(), needed), needed);
  EXPECT_EQ(std::u16string(buf.data()), u"Gr\u00FC\u00DF dich");

  // Too small: fails, stays inside the buffer and leaves a terminated prefix.
  WCHAR small[5] = {u'#', u'#', u'#', u'#', u'#'};
  WCHAR guard = u'#';
  SetLastError(0);
  // Four characters hold "Grü" plus the NUL; the call returns 0 and reports
  // ERROR_INSUFFICIENT_BUFFER, yet leaves that terminated prefix.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, text, -1, small, 4), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(std::u16string(small), u"Gr\u00FC");
  EXPECT_EQ(small[4], u'#');
  EXPECT_EQ(guard, u'#');

  char narrow[4];
  // Each euro sign takes 3 UTF-8 bytes, so with the NUL 7 are needed and a 4-byte buffer fails.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u20AC\u20AC", -1, narrow, 4, nullptr, nullptr), 0);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u20AC\u20AC", -1, nullptr, 0, nullptr, nullptr), 7);
  // A counted source is terminated too when there is room.
  WCHAR counted[8] = {u'#', u'#', u'#', u'#', u'#', u'#', u'#', u'#'};
  // Count 5 takes "abc\r\n"; index 5 still has room, so a NUL lands there.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc\r\ndef", 5, counted, 8), 5);
  EXPECT_EQ(std::u16string(counted), u"abc\r\n");
}

}  // namespace
