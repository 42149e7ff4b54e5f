// Pictures named by the server: which names find a file in the picture folder, and that nothing
// outside it, nothing but a regular file and no refused name is ever opened.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ServerPicture.h"
#include "pal/testkit.h"
#include "pal/wstr.h"
#include "temp_root.h"
#include "ui_test.h"

namespace {

const std::string kFolder = "Application Data/Zorv/Image/";

// A 4 x 3 PNG as the host writes it (through a scratch file in the test's own device root).
std::string SmallPng(const TempDeviceRoot& root) {
  const std::string file = root.host("scratch.png");
  std::vector<uint32_t> pixels(4 * 3, 0xFF2050A0u);
  EXPECT_TRUE(PalWritePng(file, pixels.data(), 4, 3));
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  std::filesystem::remove(file);
  return bytes;
}

TEST(ServerPicture, WhichNamesFindAPicture) {
  TempDeviceRoot root;
  const std::string png = SmallPng(root);
  root.put(kFolder + "img1.png", png);
  root.put(kFolder + "a b.png", png);
  root.put("Application Data/Zorv/sentinel.png", png);
  std::filesystem::create_directories(root.host(kFolder + "folder.png"));
  ASSERT_EQ(::mkfifo(root.host(kFolder + "pipe.png").c_str(), 0600), 0);

  struct Row {
    std::u16string name;
    const char16_t* path;  // null: refused
  } rows[] = {
      {u"img1.png", u"\\Application Data\\Zorv\\Image\\img1.png"},
      {u"IMG1.PNG", u"\\Application Data\\Zorv\\Image\\img1.png"},  // saved in lower case
      {u"../sentinel.png", nullptr},
      {u"..\\sentinel.png", nullptr},
      {u"a b.png", nullptr},  // blanks are not removed, and a blank is refused
      {u"folder.png", nullptr},
      {u"pipe.png", nullptr},  // would block a reader
      {u"missing.png", nullptr},
      {u".hidden", nullptr},
      {u"", nullptr},
      {std::u16string(121, u'a'), nullptr},
      {std::u16string(300, u'a') + u".png", nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(WStrToUtf8(row.name));
    WCHAR path[kPicturePathChars] = {u'x', 0};
    EXPECT_EQ(ServerPicturePath(row.name.c_str(), path), row.path != nullptr);
    EXPECT_EQ(std::u16string(path), std::u16string(row.path ? row.path : u""));
  }
  WCHAR path[kPicturePathChars];
  EXPECT_FALSE(ServerPicturePath(nullptr, path));
}

TEST(ServerPicture, LoadsOnlyWhatTheRuleLetsThrough) {
  TempDeviceRoot root;
  PalHarness h;  // bitmaps need the display
  ASSERT_TRUE(h.Start([] {}));
  const std::string png = SmallPng(root);
  root.put(kFolder + "img1.png", png);
  root.put(kFolder + "broken.png", png.substr(0, png.size() / 2));
  root.put("Application Data/Zorv/sentinel.png", png);
  h.OnUi([] {
    HBITMAP ok = LoadServerPicture(u"Img1.png");
    ASSERT_NE(ok, nullptr);
    BITMAP info{};
    GetObject(ok, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 4);
    EXPECT_EQ(info.bmHeight, 3);
    DeleteObject(ok);
    EXPECT_EQ(LoadServerPicture(u"broken.png"), nullptr);
    EXPECT_EQ(LoadServerPicture(u"../sentinel.png"), nullptr);
  });
}

}  // namespace
