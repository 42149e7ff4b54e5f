/*
 * Exercises the emulated registry, whose contents live in Registry/registry.reg under each test's
 * device root. Helpers create keys, write strings and DWORDs, and read values through an open,
 * query and close sequence. PalRegistryReload makes the store be read again from disk between
 * steps. The tests check that types and byte counts round-trip, that lookups ignore case but keep
 * the first spelling, and that a failed write leaves the old contents. They also check that a seed
 * file fills an empty or unusable store and that bad arguments are refused.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "pal/registry.h"
#include "pal/wstr.h"
#include "temp_root.h"

namespace {

// Each test gets its own device root; the store follows the root.
class Registry : public testing::Test {
 protected:
  // root_ is built with the fixture before SetUp runs, so this reload reads the store of this
  // test's fresh root rather than what an earlier test left in memory.
  void SetUp() override { PalRegistryReload(); }
  TempDeviceRoot root_;
};

// Creates or opens the key with full access and flags a failure through EXPECT_EQ. k starts null,
// so a failed call hands back nullptr. Pass disposition to learn whether the key was new.
HKEY create(HKEY root, const WCHAR* path, DWORD* disposition = nullptr) {
  HKEY k = nullptr;
  EXPECT_EQ(RegCreateKeyEx(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, disposition), ERROR_SUCCESS);
  return k;
}

LONG setString(HKEY k, const WCHAR* name, const WCHAR* text) {
  // As the program stores texts: two bytes per character, no NUL.
  return RegSetValueEx(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), static_cast<DWORD>(2 * WStrLen(text)));
}

LONG setDword(HKEY k, const WCHAR* name, DWORD v) {
  return RegSetValueEx(k, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
}

struct Read {
  LONG result;
  DWORD type;
  std::vector<BYTE> bytes;
};

Read read(HKEY root, const WCHAR* path, const WCHAR* name, DWORD bufSize = 512) {
  HKEY k = nullptr;
  Read r{RegOpenKeyEx(root, path, 0, KEY_ALL_ACCESS, &k), 0, {}};
  if (r.result != ERROR_SUCCESS) return r;
  // The buffer is pre-filled with 0xAA. On success it is cut to the size the query reported, so
  // bytes holds only what was written. After a failed query it keeps all bufSize filler bytes.
  r.bytes.assign(bufSize, 0xAA);
  DWORD size = bufSize;
  r.result = RegQueryValueEx(k, name, nullptr, &r.type, r.bytes.data(), &size);
  if (r.result == ERROR_SUCCESS) r.bytes.resize(size);
  RegCloseKey(k);
  return r;
}

// Gives the raw bytes of the UTF-16 code units, two per unit with no terminator, which is the form
// setString stores. For example, u"abcd" gives 8 bytes.
std::vector<BYTE> utf16Bytes(std::u16string_view s) {
  std::vector<BYTE> out(reinterpret_cast<const BYTE*>(s.data()), reinterpret_cast<const BYTE*>(s.data()) + 2 * s.size());
  return out;
}

TEST_F(Registry, KeepsTypesAndSizesAsStored) {
  HKEY k = create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Zorv\\Tesra");
  const BYTE blob[] = {0, 1, 2, 0xFF, 0};
  ASSERT_EQ(setString(k, u"WeatherURL", u"aid=A_WE_001&dd=1"), ERROR_SUCCESS);
  ASSERT_EQ(setDword(k, u"Count", 0x10), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueEx(k, u"Blob", 0, REG_BINARY, blob, sizeof blob), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueEx(k, u"Odd", 0, REG_SZ, blob, 3), ERROR_SUCCESS);  // stored as given
  // Null data with a length of zero is accepted and reads back as an empty value.
  ASSERT_EQ(RegSetValueEx(k, u"Empty", 0, REG_SZ, nullptr, 0), ERROR_SUCCESS);
  RegCloseKey(k);

  struct Case {
    const WCHAR* name;
    DWORD type;
    std::vector<BYTE> bytes;
  };
  const DWORD sixteen = 0x10;
  // The names and the key path are looked up below in other cases, such as "count" and "BLOB", so
  // each case also checks case-insensitive lookup.
  const Case cases[] = {
      {u"WeatherURL", REG_SZ, utf16Bytes(u"aid=A_WE_001&dd=1")},  // 34 bytes, no NUL added
      {u"count", REG_DWORD, std::vector<BYTE>(reinterpret_cast<const BYTE*>(&sixteen), reinterpret_cast<const BYTE*>(&sixteen) + 4)},
      {u"BLOB", REG_BINARY, std::vector<BYTE>(blob, blob + sizeof blob)},
      {u"Odd", REG_SZ, std::vector<BYTE>(blob, blob + 3)},
      {u"Empty", REG_SZ, {}},
  };
  // Before and after the store is read back from its file.
  for (int pass = 0; pass < 2; ++pass) {
    for (const Case& c : cases) {
      const Read r = read(HKEY_LOCAL_MACHINE, u"Software\\ZORV\\tesra", c.name);
      ASSERT_EQ(r.result, ERROR_SUCCESS) << WStrToUtf8(c.name);
      EXPECT_EQ(r.type, c.type);
      EXPECT_EQ(r.bytes, c.bytes) << WStrToUtf8(c.name);
    }
    // Pass 0 reads what is in memory after the writes. The reload then makes pass 1 read the same
    // values as parsed back from the store file.
    PalRegistryReload();
  }
}

TEST_F(Registry, BufferTooSmallFailsWithoutWriting) {
  HKEY k = create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Zorv\\Tesra");
  ASSERT_EQ(setString(k, u"MedalURL", u"abcd"), ERROR_SUCCESS);  // 8 bytes
  struct Case {
    DWORD size;
    LONG result;
    DWORD reported;
  };
  // With 7 or 0 bytes of room the 8-byte value does not fit. The call fails with ERROR_MORE_DATA,
  // still reports the needed 8 and the type, and writes nothing. With 8 or 64 bytes of room
  // exactly 8 bytes are written.
  const Case cases[] = {{7, ERROR_MORE_DATA, 8}, {0, ERROR_MORE_DATA, 8}, {8, ERROR_SUCCESS, 8}, {64, ERROR_SUCCESS, 8}};
  for (const Case& c : cases) {
    BYTE buf[64];
    std::memset(buf, 0xAA, sizeof buf);
    DWORD size = c.size, type = 0;
    EXPECT_EQ(RegQueryValueEx(k, u"MedalURL", nullptr, &type, buf, &size), c.result) << c.size;
    EXPECT_EQ(size, c.reported);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    const size_t written = c.result == ERROR_SUCCESS ? 8 : 0;
    for (size_t i = written; i < sizeof buf; ++i) ASSERT_EQ(buf[i], 0xAA) << "byte " << i << " written";
  }
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueEx(k, u"MedalURL", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 8u);  // size query
  EXPECT_EQ(RegQueryValueEx(k, u"Missing", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  RegCloseKey(k);
}

TEST_F(Registry, KeysAndNamesIgnoreCaseAndKeepTheFirstSpelling) {
  DWORD disposition = 0;
  HKEY a = create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Zorv\\Tesra", &disposition);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  // This key shares its first two segments with the first key, so the store writes it as
  // SOFTWARE\Zorv\LAUNCHER\SET, keeping the spelling those segments were created with.
  HKEY b = create(HKEY_LOCAL_MACHINE, u"Software\\Zorv\\LAUNCHER\\SET", &disposition);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  HKEY c = create(HKEY_LOCAL_MACHINE, u"software\\zorv\\tesra", &disposition);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
  ASSERT_EQ(setDword(a, u"bMotionAutomatic", 1), ERROR_SUCCESS);
  ASSERT_EQ(setDword(c, u"BMOTIONAUTOMATIC", 2), ERROR_SUCCESS);  // same value
  ASSERT_EQ(setDword(b, u"x", 3), ERROR_SUCCESS);
  for (HKEY k : {a, b, c}) RegCloseKey(k);

  // The value keeps the name it was first written under, bMotionAutomatic, with the later data 2.
  // Key headers name the root in full.
  const std::string store = root_.read("Registry/registry.reg");
  EXPECT_NE(store.find("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zorv\\Tesra]\n\"bMotionAutomatic\"=dword:00000002"), std::string::npos)
      << store;
  EXPECT_NE(store.find("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Zorv\\LAUNCHER\\SET]"), std::string::npos) << store;

  HKEY k = nullptr;
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Zorv\\Nothing", 0, KEY_ALL_ACCESS, &k), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(k, nullptr);
  // HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE hold separate keys, so a path created under one is
  // not found under the other.
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"SOFTWARE\\Zorv\\Tesra", 0, KEY_ALL_ACCESS, &k), ERROR_FILE_NOT_FOUND);
  // A subkey below an open key.
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"SOFTWARE", 0, KEY_ALL_ACCESS, &k), ERROR_SUCCESS);
  HKEY sub = nullptr;
  // A path relative to an open key continues from that key, here SOFTWARE, and is matched ignoring
  // case.
  EXPECT_EQ(RegOpenKeyEx(k, u"zorv\\launcher\\set", 0, KEY_ALL_ACCESS, &sub), ERROR_SUCCESS);
  RegCloseKey(sub);
  RegCloseKey(k);
  EXPECT_EQ(RegCloseKey(k), ERROR_INVALID_HANDLE);
}

TEST_F(Registry, SurvivesReopenAndDeletesValues) {
  HKEY k = create(HKEY_CURRENT_USER, u"ControlPanel\\MotionSensor");
  ASSERT_EQ(setDword(k, u"AutoOrientation", 0), ERROR_SUCCESS);
  ASSERT_EQ(setDword(k, u"ForcedOrientation", 1), ERROR_SUCCESS);
  // Texts with quotes, backslashes, control characters and non-ASCII survive the text store.
  ASSERT_EQ(setString(k, u"Odd \"name\"", u"a\\b\"c\r\n\u00E9\u20AC\xD83D\xDE00\xD800"), ERROR_SUCCESS);
  // Value names are matched ignoring case on delete too, and a second delete finds nothing.
  ASSERT_EQ(RegDeleteValue(k, u"forcedorientation"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValue(k, u"forcedorientation"), ERROR_FILE_NOT_FOUND);
  PalRegistryReload();
  // The open handle still names the key after the store was read again.
  DWORD v = 99, size = sizeof v;
  EXPECT_EQ(RegQueryValueEx(k, u"AutoOrientation", nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size), ERROR_SUCCESS);
  EXPECT_EQ(v, 0u);
  RegCloseKey(k);
  // After the reload the deletion still holds. The quoted name is found under another case with
  // its text intact, including the unpaired surrogate at the end.
  EXPECT_EQ(read(HKEY_CURRENT_USER, u"ControlPanel\\MotionSensor", u"ForcedOrientation").result, ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(read(HKEY_CURRENT_USER, u"ControlPanel\\MotionSensor", u"odd \"NAME\"").bytes,
            utf16Bytes(u"a\\b\"c\r\n\u00E9\u20AC\xD83D\xDE00\xD800"));
}

TEST_F(Registry, InterruptedWriteLeavesTheOldStoreWhole) {
  HKEY k = create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Zorv\\Tesra");
  ASSERT_EQ(setString(k, u"WeatherURL", u"old"), ERROR_SUCCESS);
  const std::string before = root_.read("Registry/registry.reg");
  // The cuts fall at the very start, 20 bytes in, and one byte before the old store's length. Each
  // must leave the file byte for byte as it was.
  for (size_t cut : {size_t{0}, size_t{20}, before.size() - 1}) {
    PalRegistrySimulateCrashOnNextWrite(cut);
    EXPECT_EQ(setString(k, u"WeatherURL", u"new"), ERROR_WRITE_FAULT);
    EXPECT_EQ(root_.read("Registry/registry.reg"), before);
    // The failed change is not kept in memory either.
    EXPECT_EQ(read(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Zorv\\Tesra", u"WeatherURL").bytes, utf16Bytes(u"old"));
    PalRegistryReload();
    EXPECT_EQ(read(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Zorv\\Tesra", u"WeatherURL").bytes, utf16Bytes(u"old"));
  }
  // With no fault armed, the same change succeeds and survives a reload.
  ASSERT_EQ(setString(k, u"WeatherURL", u"new"), ERROR_SUCCESS);
  RegCloseKey(k);
  PalRegistryReload();
  EXPECT_EQ(read(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Zorv\\Tesra", u"WeatherURL").bytes, utf16Bytes(u"new"));
}

TEST_F(Registry, SeedSuppliesTheFirstContentsAndBrokenLinesAreSkipped) {
  // The seed file is found through ZORV_SOURCE_DIR. With no registry.reg in the fresh root, the
  // reload takes its contents from Registry/seed.reg.
  const char* src = std::getenv("ZORV_SOURCE_DIR");
  ASSERT_NE(src, nullptr);
  std::filesystem::create_directories(root_.host("Registry"));
  std::filesystem::copy_file(std::string(src) + "/platform/core/seed/registry.reg", root_.host("Registry/seed.reg"));
  PalRegistryReload();
  const DWORD wifi = 0x10, one = 1;
  EXPECT_EQ(read(HKEY_LOCAL_MACHINE, u"System\\State\\Hardware", u"WiFi").bytes,
            std::vector<BYTE>(reinterpret_cast<const BYTE*>(&wifi), reinterpret_cast<const BYTE*>(&wifi) + 4));
  EXPECT_EQ(read(HKEY_CURRENT_USER, u"ControlPanel\\MotionSensor", u"AutoOrientation").bytes,
            std::vector<BYTE>(reinterpret_cast<const BYTE*>(&one), reinterpret_cast<const BYTE*>(&one) + 4));
  // A 64-byte buffer holds 32 two-byte characters. A longer value would fail with ERROR_MORE_DATA
  // and stop the test at the next line.
  const Read model = read(HKEY_LOCAL_MACHINE, u"Ident", u"OrigName", 64);
  ASSERT_EQ(model.result, ERROR_SUCCESS);
  EXPECT_EQ(model.type, static_cast<DWORD>(REG_SZ));
  EXPECT_GT(model.bytes.size(), 0u);
  EXPECT_LE(model.bytes.size(), 62u);  // fits the 32-character model field with its NUL

  // A damaged store: every line that parses is kept, the rest is skipped.
  root_.put("Registry/registry.reg",
            "[HKLM\\Good]\n\"a\"=dword:00000007\n\"b\"=dword:zz\n\"c\"=hex(3):01,0\n\"d\"=sz:\"unterminated\n"
            "\"e\"=hex(3):0a,0b\r\n[HKEY_NOWHERE\\X]\n\"f\"=dword:1\n[HKCU\n\"g\"=dword:2\n\x01\xff garbage\n");
  PalRegistryReload();
  // Only a and e parse. b has a non-hex number, c and d are malformed, f sits under an unknown
  // root, and g follows a header with no closing bracket, so none of these land under Good. e's
  // line ends in CR LF and still parses.
  EXPECT_EQ(read(HKEY_LOCAL_MACHINE, u"Good", u"a").bytes, std::vector<BYTE>({7, 0, 0, 0}));
  EXPECT_EQ(read(HKEY_LOCAL_MACHINE, u"Good", u"e").bytes, std::vector<BYTE>({0x0a, 0x0b}));
  for (const WCHAR* name : {u"b", u"c", u"d", u"f", u"g"})
    EXPECT_EQ(read(HKEY_LOCAL_MACHINE, u"Good", name).result, ERROR_FILE_NOT_FOUND) << WStrToUtf8(name);
}

// A store that yields no key at all is no store: the seed is used, and the damaged file is kept
// aside under a name of its own (never overwritten, nor an earlier one) before anything is written.
TEST_F(Registry, AStoreWithoutAnyKeyIsKeptAsideAndTheSeedIsUsed) {
  const char* src = std::getenv("ZORV_SOURCE_DIR");
  ASSERT_NE(src, nullptr);
  std::filesystem::create_directories(root_.host("Registry"));
  std::filesystem::copy_file(std::string(src) + "/platform/core/seed/registry.reg", root_.host("Registry/seed.reg"));
  // Built with an explicit length of 24 because the literal holds a NUL byte, where a plain const
  // char* constructor would stop.
  const std::string noise("\x01\xff\0garbage [ \"x\"=dword:1\n\xfe", 24);
  const struct {
    const char* name;
    std::function<void()> damage;
    const char* asideAs;
  } cases[] = {
      {"random bytes", [&] { root_.put("Registry/registry.reg", noise); }, "Registry/registry.reg.damaged"},
      {"empty", [&] { root_.put("Registry/registry.reg", ""); }, "Registry/registry.reg.damaged-2"},
      {"a folder", [&] { std::filesystem::create_directories(root_.host("Registry/registry.reg")); },
       "Registry/registry.reg.damaged-3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one root, so each first removes any store left by the case before, then
    // damages it anew.
    std::filesystem::remove(root_.host("Registry/registry.reg"));
    c.damage();
    PalRegistryReload();
    EXPECT_EQ(read(HKEY_LOCAL_MACHINE, u"System\\State\\Hardware", u"WiFi").bytes, std::vector<BYTE>({0x10, 0, 0, 0}));
    // Earlier copies are kept, so each damaged file goes aside under a new suffix: .damaged, then
    // -2, then -3.
    EXPECT_TRUE(std::filesystem::exists(root_.host(c.asideAs)));
    HKEY k = create(HKEY_CURRENT_USER, u"Software\\Zorv");
    EXPECT_EQ(setDword(k, u"Written", 1), ERROR_SUCCESS);
    RegCloseKey(k);
    // After a write and a reload, both a seed key and the new value are present, so the written
    // store starts from the seed.
    PalRegistryReload();
    EXPECT_EQ(read(HKEY_LOCAL_MACHINE, u"Ident", u"OrigName", 64).result, ERROR_SUCCESS) << "the seed is written on";
    EXPECT_EQ(read(HKEY_CURRENT_USER, u"Software\\Zorv", u"Written").bytes, std::vector<BYTE>({1, 0, 0, 0}));
  }
  EXPECT_EQ(root_.read("Registry/registry.reg.damaged"), noise) << "the first one kept is not overwritten";
}

TEST_F(Registry, LargeStoreLoadsInLinearTime) {
  // A store file is read whole at start: many values in one key must not cost quadratic time
  // (this one took minutes when every line was compared with every value before it).
  std::string text = "[HKLM\\Big]\n";
  constexpr int kValues = 200000;
  for (int i = 0; i < kValues; ++i) text += "\"V" + std::to_string(i) + "\"=dword:" + std::to_string(i % 10) + "\n";
  text += "\"v0\"=dword:00000009\n";  // a repeated name, other case: the later line wins
  root_.put("Registry/registry.reg", text);
  PalRegistryReload();
  // V0's first line gives 0 % 10 = 0, but the later v0 line gives 9. The last name, looked up as
  // v199999, holds 199999 % 10 = 9.
  EXPECT_EQ(read(HKEY_LOCAL_MACHINE, u"Big", u"V0").bytes, std::vector<BYTE>({9, 0, 0, 0}));
  EXPECT_EQ(read(HKEY_LOCAL_MACHINE, u"Big", u"v199999").bytes, std::vector<BYTE>({9, 0, 0, 0}));
}

TEST_F(Registry, RejectsBadArguments) {
  HKEY k = create(HKEY_LOCAL_MACHINE, u"A");
  BYTE buf[4];
  // A buffer given without a size pointer is refused.
  EXPECT_EQ(RegQueryValueEx(k, u"x", nullptr, nullptr, buf, nullptr), ERROR_INVALID_PARAMETER);
  // Null data with a nonzero length is refused, and so is data one byte over
  // PAL_REG_MAX_VALUE_BYTES.
  EXPECT_EQ(RegSetValueEx(k, u"x", 0, REG_BINARY, nullptr, 4), ERROR_INVALID_PARAMETER);
  std::vector<BYTE> huge(PAL_REG_MAX_VALUE_BYTES + 1);
  EXPECT_EQ(RegSetValueEx(k, u"x", 0, REG_BINARY, huge.data(), static_cast<DWORD>(huge.size())), ERROR_INVALID_PARAMETER);
  HKEY bad = nullptr;
  // A key path holding a line break is refused.
  EXPECT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, u"A\\line\nbreak", 0, nullptr, 0, 0, nullptr, &bad, nullptr),
            ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegSetValueEx(reinterpret_cast<HKEY>(0x1234), u"x", 0, REG_DWORD, buf, 4), ERROR_INVALID_HANDLE);
  RegCloseKey(k);
}

}  // namespace
