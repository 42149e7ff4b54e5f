#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "pal/files.h"
#include "pal/module.h"
#include "temp_root.h"

namespace {

const char kLibrary[] = "ZorvTestModule.dll";

// The library, copied into a fresh device root as the program's libraries are installed.
class Module : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(root_.host("Application Data/Zorv"));
    std::filesystem::copy_file(PalExecutableFolder() + "/" + kLibrary,
                               root_.host(std::string("Application Data/Zorv/") + kLibrary));
  }
  TempDeviceRoot root_;
};

TEST_F(Module, LoadsByDevicePathAndBindsExportsByName) {
  HMODULE h = LoadLibrary(u"\\Application Data\\Zorv\\zorvtestmodule.DLL");
  ASSERT_NE(h, nullptr);
  auto add = reinterpret_cast<int (*)(int, int)>(GetProcAddress(h, "ZorvTestAdd"));
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add(2, 3), 5);
  EXPECT_EQ(GetProcAddress(h, "HTTP_Send"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  EXPECT_EQ(GetProcAddress(h, "malloc"), nullptr);  // a symbol of a dependency is no export
  EXPECT_EQ(GetProcAddress(h, nullptr), nullptr);
  EXPECT_EQ(GetModuleHandle(u"ZORVTESTMODULE.dll"), h);

  // A second load shares the module; it goes with the last FreeLibrary.
  HMODULE again = LoadLibrary(u"/application data/zorv/ZorvTestModule.dll");
  EXPECT_EQ(again, h);
  EXPECT_TRUE(FreeLibrary(again));
  EXPECT_NE(GetProcAddress(h, "ZorvTestAdd"), nullptr);
  EXPECT_TRUE(FreeLibrary(h));
  EXPECT_EQ(GetProcAddress(h, "ZorvTestAdd"), nullptr);
  EXPECT_FALSE(FreeLibrary(h));
  // Loaded again after its last FreeLibrary: the same module under the same handle, every time.
  for (int i = 0; i < 3; ++i) {
    HMODULE back = LoadLibrary(u"\\Application Data\\Zorv\\ZorvTestModule.dll");
    EXPECT_EQ(back, h);
    EXPECT_NE(GetProcAddress(back, "ZorvTestAdd"), nullptr);
    EXPECT_TRUE(FreeLibrary(back));
  }
}

TEST_F(Module, MissingOrForeignLibrariesFail) {
  struct Case {
    const WCHAR* name;
  };
  root_.put("Application Data/Zorv/NotALibrary.dll", "plain text");
  const Case cases[] = {
      {u"\\Application Data\\Zorv\\Missing.dll"},
      {u"\\Application Data\\Zorv\\NotALibrary.dll"},
      {u"\\Application Data\\Zorv"},                 // a folder
      {u"\\..\\ZorvTestModule.dll"},                  // outside the root
      {u"libc.so.6"},                                 // a bare name is not searched on the host's path
      {u""},
  };
  for (const Case& c : cases) EXPECT_EQ(LoadLibrary(c.name), nullptr);
}

TEST_F(Module, BareNameIsFoundBesideTheExecutable) {
  HMODULE h = LoadLibrary(u"zorvtestmodule.dll");
  ASSERT_NE(h, nullptr);
  EXPECT_NE(GetProcAddress(h, "ZorvTestAdd"), nullptr);
  EXPECT_TRUE(FreeLibrary(h));
}

TEST_F(Module, ResourcesByIdentifierAndType) {
  HMODULE h = LoadLibrary(u"\\Application Data\\Zorv\\ZorvTestModule.dll");
  ASSERT_NE(h, nullptr);
  struct Case {
    const WCHAR* name;
    const WCHAR* type;
    std::string bytes;  // empty: not found
  };
  const Case cases[] = {
      {MAKEINTRESOURCE(23019), u"GIF", std::string("\x89PNG\r\n\x1A\n", 8)},
      {MAKEINTRESOURCE(60101), u"gif", "\xFF\xD8\xFF\xD9"},
      {u"#1", u"TEXT", "hello"},
      {MAKEINTRESOURCE(30015), u"GIF", ""},   // just past a family
      {MAKEINTRESOURCE(23019), u"PNG", ""},   // wrong type
      {MAKEINTRESOURCE(1), MAKEINTRESOURCE(10), ""},
      {u"named", u"GIF", ""},
      {MAKEINTRESOURCE(23019), u"AVERYLONGTYPENAMEXX", ""},
  };
  for (const Case& c : cases) {
    HRSRC r = FindResource(h, c.name, c.type);
    if (c.bytes.empty()) {
      EXPECT_EQ(r, nullptr);
      continue;
    }
    ASSERT_NE(r, nullptr);
    const DWORD size = SizeofResource(h, r);
    const void* data = LockResource(LoadResource(h, r));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(data), size), c.bytes);
  }
  // A resource handle is only good with its own module.
  HRSRC r = FindResource(h, MAKEINTRESOURCE(23019), u"GIF");
  EXPECT_EQ(LoadResource(nullptr, r), nullptr);
  EXPECT_EQ(SizeofResource(nullptr, r), 0u);
  // The test program itself carries no resource directory.
  EXPECT_EQ(FindResource(GetModuleHandle(nullptr), MAKEINTRESOURCE(23019), u"GIF"), nullptr);
  EXPECT_TRUE(FreeLibrary(h));
}

TEST(LoadString, CopiesFromTheRegisteredTable) {
  static const PalStringEntry table[] = {
      {11000, u"Zorv is not supported in landscape mode. Switch to Portrait."},
      {4016, u"OK"},
  };
  PalRegisterStringTable(table, 2);
  struct Case {
    UINT id;
    int cch;
    int ret;
    std::u16string text;
  };
  const Case cases[] = {
      {4016, 100, 2, u"OK"},
      {11000, 5, 4, u"Zorv"},  // cut, terminated
      {4016, 1, 0, u""},
      {4999, 100, 0, u""},     // unknown
  };
  for (const Case& c : cases) {
    WCHAR buf[100];
    buf[0] = u'#';
    EXPECT_EQ(LoadString(reinterpret_cast<HINSTANCE>(GetModuleHandle(nullptr)), c.id, buf, c.cch), c.ret);
    EXPECT_EQ(std::u16string(buf), c.text);
  }
}

}  // namespace
