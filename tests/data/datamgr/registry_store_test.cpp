/*
 * Tests CCMRegKey over the file-backed registry of a TempDeviceRoot, and the URL store functions
 * built on SOFTWARE\Zorv\Tesra. A key object remembers the result, subkey, value type and value
 * size of its last call. Key and value names match without regard to case, strings are written
 * with the byte count given, and reads add no NUL. GetMedalURL and GetWeatherURL create the key on
 * first use and fail, leaving an empty string, when the value is missing, of another type, or too
 * long for the buffer. PalRegistryReload makes the store be read again from its file, as a new run
 * does.
 */
#include <gtest/gtest.h>

#include <string>

#include "CCMRegKey.h"
#include "temp_root.h"
#include "pal/wstr.h"

namespace {

TEST(RegistryKey, OpenCreateAndValuesKeepTheirTypeAndSize) {
  TempDeviceRoot root;
  CCMRegKey key(HKEY_LOCAL_MACHINE);
  EXPECT_EQ(key.GetKey(), HKEY_LOCAL_MACHINE);
  // A missing key fails, sets a nonzero last result, and still records the subkey asked for.
  EXPECT_FALSE(key.Open(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Nowhere"));
  EXPECT_NE(key.GetLastResult(), 0);
  EXPECT_EQ(std::u16string(key.GetSubKey()), u"SOFTWARE\\Nowhere");

  ASSERT_TRUE(key.Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Test"));
  // No value has been written yet, so the remembered type is 0.
  EXPECT_EQ(key.GetValueType(), 0u);
  // Six bytes are three UTF-16 units, "abc", with no NUL.
  ASSERT_TRUE(key.SetString(u"Text", u"abc", 6));
  EXPECT_EQ(key.GetValueType(), static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(key.GetValueSize(), 6u);
  ASSERT_TRUE(key.SetDWORD(u"Number", 0x10));
  EXPECT_EQ(key.GetValueType(), static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(key.GetValueSize(), 4u);
  key.Close();
  EXPECT_EQ(key.GetKey(), nullptr);

  // Opened in lower case to show that key and value names match without regard to case.
  ASSERT_TRUE(key.Open(HKEY_LOCAL_MACHINE, u"software\\test"));
  DWORD number = 0;
  ASSERT_TRUE(key.GetDWORD(u"number", &number));
  EXPECT_EQ(number, 0x10u);
  WCHAR text[8] = {u'x', u'x', u'x', u'x', u'x', 0};
  // sizeof(text) is 16 bytes; the 6 stored bytes fill only text[0] to text[2].
  ASSERT_TRUE(key.GetString(u"Text", text, sizeof(text)));
  EXPECT_EQ(key.GetValueSize(), 6u);
  EXPECT_EQ(std::u16string(text, 3), u"abc");
  // Stored without a NUL: the bytes after the value are untouched.
  EXPECT_EQ(text[3], u'x');
  // A buffer that is too small fails and is not written.
  WCHAR small[2] = {u'q', u'q'};
  // Four bytes cannot hold six: the call fails and small is left as it was.
  EXPECT_FALSE(key.GetString(u"Text", small, sizeof(small)));
  EXPECT_EQ(small[0], u'q');
}

TEST(RegistryStore, FirstGetCreatesTheKeyAndFindsNothing) {
  TempDeviceRoot root;
  WCHAR buffer[255] = {0};
  EXPECT_FALSE(GetMedalURL(buffer, sizeof(buffer)));
  EXPECT_EQ(buffer[0], 0);
  CCMRegKey key(HKEY_LOCAL_MACHINE);
  EXPECT_TRUE(key.Open(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Zorv\\Tesra"));
}

TEST(RegistryStore, SetSurvivesARestartAndIsStoredWithoutNul) {
  TempDeviceRoot root;
  ASSERT_TRUE(SetWeatherURL(u"aid=A_WE_001&city=04"));
  ASSERT_TRUE(SetMedalURL(u"aid=A_ME_004"));
  PalRegistryReload();  // as a new run reads the store from its file
  WCHAR buffer[255] = {0};
  ASSERT_TRUE(GetWeatherURL(buffer, sizeof(buffer)));
  EXPECT_EQ(std::u16string(buffer), u"aid=A_WE_001&city=04");
  ASSERT_TRUE(GetMedalURL(buffer, sizeof(buffer)));
  EXPECT_EQ(std::u16string(buffer), u"aid=A_ME_004");

  CCMRegKey key(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(key.Open(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Zorv\\Tesra"));
  WCHAR raw[64];
  ASSERT_TRUE(key.GetString(u"MedalURL", raw, sizeof(raw)));
  // "aid=A_ME_004" is 12 units, 24 bytes: the trailing NUL is not stored.
  EXPECT_EQ(key.GetValueSize(), 12u * sizeof(WCHAR));
}

TEST(RegistryStore, QueryLengthsAtAndBeyondTheBuffer) {
  struct Case {
    size_t length;
    bool readBack;
  };
  // A 254-unit query plus its NUL fills the 255-unit buffer; at 255 units or more the read fails,
  // writes an empty string, and must not touch buffer[255].
  for (const Case& c : {Case{1, true}, Case{254, true}, Case{255, false}, Case{300, false}}) {
    TempDeviceRoot root;
    // Builds a query of exactly c.length units: the 15-unit prefix padded with 'a', then resized,
    // so length 1 gives just "a".
    std::u16string query = u"aid=A_ME_001&x=" + std::u16string(c.length - std::min<size_t>(c.length, 15), u'a');
    query.resize(c.length, u'b');
    ASSERT_TRUE(SetMedalURL(query.c_str())) << c.length;
    WCHAR buffer[256];
    for (WCHAR& ch : buffer) ch = u'#';
    // The menu's buffer: 255 characters.
    EXPECT_EQ(GetMedalURL(buffer, 255 * sizeof(WCHAR)), c.readBack ? TRUE : FALSE) << c.length;
    if (c.readBack)
      EXPECT_EQ(std::u16string(buffer), query);
    else
      EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(buffer[255], u'#') << "written past the buffer";
  }
}

TEST(RegistryStore, AValueOfAnotherTypeCountsAsMissing) {
  TempDeviceRoot root;
  CCMRegKey key(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(key.Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Zorv\\Tesra"));
  // A DWORD stored under the URL's name counts as no URL: FALSE and an empty buffer.
  ASSERT_TRUE(key.SetDWORD(u"WeatherURL", 7));
  key.Close();
  WCHAR buffer[255] = {0};
  EXPECT_FALSE(GetWeatherURL(buffer, sizeof(buffer)));
  EXPECT_EQ(buffer[0], 0);
}

}  // namespace
