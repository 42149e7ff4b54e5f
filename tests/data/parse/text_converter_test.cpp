// UTF-8 decoding of the page document and the percent-coding of its parameters.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CZorvTesra_TextConverter.h"

namespace {

struct Utf8Case {
  const char* name;
  std::vector<unsigned char> bytes;  // without the terminator
  std::u16string expected;
};

// Decodes from a buffer of exactly the source bytes and its NUL, so a read past the terminator
// shows under the address sanitizer.
std::u16string Decode(const std::vector<unsigned char>& bytes, unsigned cbDst, unsigned* written = nullptr) {
  std::unique_ptr<char[]> src(new char[bytes.size() + 1]);
  if (!bytes.empty()) std::memcpy(src.get(), bytes.data(), bytes.size());
  src[bytes.size()] = 0;
  std::vector<WCHAR> dst(cbDst / 2 + 2, u'#');
  const unsigned n = CZorvTesra_TextConverter().Utf8ToUnicode(src.get(), dst.data(), cbDst);
  if (written) *written = n;
  return std::u16string(dst.data());
}

TEST(Utf8ToUnicode, DecodesOneTwoAndThreeByteSequences) {
  const Utf8Case cases[] = {
      {"empty", {}, u""},
      {"ascii", {'a', 'B', '1'}, u"aB1"},
      {"two bytes", {0xC3, 0xA9}, u"\u00e9"},
      {"three bytes", {0xE2, 0x82, 0xAC}, u"\u20ac"},
      {"mixed", {'x', 0xC3, 0xA9, 0xE2, 0x82, 0xAC, 'y'}, u"x\u00e9\u20acy"},
      // No validation: a stray continuation byte is a two-byte lead, a four-byte lead is read
      // as a three-byte one with its low four bits.
      {"stray continuation", {0x80, 0x41}, u"\u0001"},
      {"four-byte lead", {0xF0, 0x9F, 0x98, 0x80, 0x7A}, u"\u07d8:"},
      // Cut short by the end of the text: the conversion ends before the broken sequence.
      {"cut three-byte", {'a', 0xE2, 0x82}, u"a"},
      {"cut two-byte", {'a', 0xC3}, u"a"},
      {"cut four-byte", {'a', 'b', 0xF0, 0x9F}, u"ab"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    unsigned written = 0;
    const std::u16string got = Decode(c.bytes, 2 * static_cast<unsigned>(c.bytes.size()) + 2, &written);
    const std::u16string want(c.expected.c_str());  // compare up to the first NUL
    EXPECT_EQ(got, want);
    EXPECT_EQ(written, 2 * want.size());
  }
}

TEST(Utf8ToUnicode, NeverWritesBeyondTheDestination) {
  const std::vector<unsigned char> abc = {'a', 'b', 'c'};
  struct {
    unsigned size;
    std::u16string expected;
  } cases[] = {{2, u""}, {3, u""}, {4, u"a"}, {6, u"ab"}, {100, u"abc"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    unsigned written = 99;
    EXPECT_EQ(Decode(abc, c.size, &written), c.expected);
    EXPECT_EQ(written, 2 * c.expected.size());
  }
  // Below two bytes nothing fits, not even the terminator: nothing is written.
  WCHAR dst[2] = {u'#', u'#'};
  EXPECT_EQ(CZorvTesra_TextConverter().Utf8ToUnicode("abc", dst, 1), 0u);
  EXPECT_EQ(CZorvTesra_TextConverter().Utf8ToUnicode("abc", dst, 0), 0u);
  EXPECT_EQ(CZorvTesra_TextConverter().Utf8ToUnicode(nullptr, dst, 4), 0u);
  EXPECT_EQ(CZorvTesra_TextConverter().Utf8ToUnicode("abc", nullptr, 4), 0u);
  EXPECT_EQ(dst[0], u'#');
}

// The counted form reads only the bytes it is given and, like the terminated form, stops at a NUL
// among them; a sequence cut short by the count ends the text. A long ASCII run is decoded whole.
TEST(Utf8ToUnicode, CountedSourceStopsAtItsEndOrAtANul) {
  const CZorvTesra_TextConverter converter;
  const std::string ascii(100, 'x');
  struct {
    std::string bytes;
    size_t count;
    std::u16string expected;
  } cases[] = {
      {"abcdef", 3, u"abc"},
      {std::string("ab\0cd", 5), 5, u"ab"},
      {"a\xC3\xA9", 2, u"a"},  // the two-byte sequence is cut by the count
      {"a\xC3\xA9", 3, u"a\u00E9"},
      {ascii + "\xE2\x82\xAC" + ascii, 203,
       std::u16string(100, u'x') + u"\u20AC" + std::u16string(100, u'x')},
  };
  for (const auto& c : cases) {
    std::vector<WCHAR> dst(c.count + 1, u'#');
    const unsigned written =
        converter.Utf8ToUnicode(c.bytes.data(), c.count, dst.data(), static_cast<unsigned>(dst.size() * 2));
    EXPECT_EQ(std::u16string(dst.data()), c.expected) << c.count;
    EXPECT_EQ(written, 2 * c.expected.size());
  }
}

TEST(UrlDecode, DecodesTwoHexDigitsAfterAPercentOnly) {
  const struct {
    std::u16string in;
    std::u16string out;
  } cases[] = {
      {u"a%41b", u"aAb"},
      {u"%4a", u"J"},
      {u"aid%3DA_IN_001", u"aid=A_IN_001"},
      {u"100%", u"100%"},
      {u"a%4", u"a%4"},
      {u"%G1x", u"%G1x"},
      {u"%\u01004", u"%\u01004"},
      {u"a+b", u"a+b"},
      {u"%C3%A9", u"\u00c3\u00a9"},  // bytes are not joined into UTF-8 characters
      {u"%25%41", u"%A"},            // decoded once
      {u"", u""},
      {u"%00", std::u16string(1, u'\0')},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CZorvTesra_TextConverter().UrlDecode(c.in), c.out) << std::string(c.in.begin(), c.in.end());
  }
}

TEST(UrlEncode, KeepsLettersAndDigitsOnly) {
  const struct {
    std::u16string in;
    std::u16string out;
  } cases[] = {
      {u"a b/c", u"a%20b%2Fc"}, {u"\u00e9", u"%E9"},    {u"\u20ac", u"\u20ac"},
      {u"Az09", u"Az09"},       {u"-_.", u"%2D%5F%2E"},
  };
  for (const auto& c : cases) EXPECT_EQ(CZorvTesra_TextConverter().UrlEncode(c.in), c.out);
}

}  // namespace
