// The detail view: how items are placed one under the other, how pictures are fitted to the view,
// that taps do nothing and drags scroll, how an article looks, and articles no page would have.
#include <cstdint>
#include <string>
#include <vector>

#include "CCMDetailCtrl.h"
#include "ServerPicture.h"
#include "temp_root.h"
#include "ui_test.h"

namespace {

const std::string kFolder = "Application Data/Zorv/Image/";

// A PNG of width x height in two colours (top and bottom half), as the host writes it (through a
// scratch file in the test's own device root).
std::string Png(const TempDeviceRoot& root, int width, int height, uint32_t top, uint32_t bottom) {
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) pixels[static_cast<size_t>(y) * width + x] = y < height / 2 ? top : bottom;
  }
  const std::string file = root.host("scratch.png");
  EXPECT_TRUE(PalWritePng(file, pixels.data(), width, height));
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  std::filesystem::remove(file);
  return bytes;
}

uint32_t Crc(const std::string& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    crc ^= b;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::string BigEndian(uint32_t v) {
  return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                     static_cast<char>(v)};
}

// A well-formed PNG header that claims 100000 x 100000 pixels, followed by no picture data.
std::string HugeHeaderPng() {
  const std::string ihdr = "IHDR" + BigEndian(100000) + BigEndian(100000) + std::string("\x08\x06\x00\x00\x00", 5);
  return std::string("\x89PNG\r\n\x1a\n", 8) + BigEndian(13) + ihdr + BigEndian(Crc(ihdr));
}

// The detail view where the country page puts it, (34, 172)-(447, 627) of a full-screen parent:
// 413 x 455, its client area at screen (34, 224).
class DetailTest : public UiTest {
 protected:
  void SetUp() override {
    root_.put(kFolder + "tall.png", Png(root_, 300, 200, 0xFF3070C0u, 0xFFE0A030u));
    root_.put(kFolder + "wide.png", Png(root_, 600, 150, 0xFF40A040u, 0xFFC04040u));
    root_.put(kFolder + "broken.png", Png(root_, 40, 40, 0xFFFFFFFFu, 0xFF000000u).substr(0, 60));
    root_.put(kFolder + "huge.png", HugeHeaderPng());
    StartUi([this] { ASSERT_TRUE(parent_.Make(CRect(0, 52, 480, 800))); });
  }
  // Adds the items as a screen does (on the UI thread), then creates the view.
  void Show(const std::function<void()>& items) {
    h().OnUi([&] {
      detail_.ResetLayout();
      detail_.SetContentWidth(413);
      items();
      ASSERT_TRUE(detail_.Create(CRect(34, 172, 447, 627), &parent_, 0));
    });
  }
  // What a screen hands over for a picture the page names.
  static std::u16string PicturePath(LPCWSTR name) {
    WCHAR path[kPicturePathChars];
    ServerPicturePath(name, path);
    return path;
  }

  TempDeviceRoot root_;
  CNotifyLog parent_;
  CCMDetailCtrl detail_;
};

const char16_t kArticle[] =
    u"The women's downhill was run in bright sunshine on a fast course. The winner came down "
    u"more than half a second ahead of the field.";

TEST_F(DetailTest, ItemsStackTenPixelsApart) {
  Show([&] {
    detail_.AddTextItem(0, 14, kArticle);
    detail_.AddImageItem(1, 0, 0, PicturePath(u"TALL.PNG").c_str());
    detail_.AddTextItem(0, 14, u"Results follow.");
    detail_.AddImageItem(1, 0, 0, PicturePath(u"wide.png").c_str());
  });
  h().OnUi([&] {
    const DetailItem* text = detail_.Item(0);
    const DetailItem* picture = detail_.Item(1);
    const int textHeight = text->rect.bottom - text->rect.top;
    EXPECT_GT(textHeight, 0);
    EXPECT_EQ(text->rect.top, 10);
    EXPECT_EQ(text->rect.left, 14);
    EXPECT_EQ(picture->rect.top, text->rect.bottom + 10);
    EXPECT_EQ(picture->rect.bottom - picture->rect.top, 200);
    EXPECT_EQ(picture->rect.right, 300);  // the width
    const DetailItem* wide = detail_.Item(3);
    EXPECT_EQ(detail_.ContentHeight(), wide->rect.bottom);
    EXPECT_EQ(detail_.Item(2)->rect.top, picture->rect.bottom + 10);
  });
  // The wide picture is squeezed to the view's width at its own height; the tall one is centred.
  ExpectScreen("detail_top");
  h().Drag({{240, 600}, {240, 400}, {240, 300}}, 100);
  h().Advance(3000);
  ExpectScreen("detail_end");
}

// An article in Chinese, Japanese and Korean without spaces, with a character beyond the 16-bit
// range and a Thai line: every line breaks inside the view and nothing is a missing-glyph box.
TEST_F(DetailTest, AnEastAsianArticleWrapsInsideTheView) {
  Show([&] {
    detail_.AddTextItem(0, 14,
                        u"\u5317\u4EAC\u51AC\u5B63\u5965\u8FD0\u4F1A\u7684\u5973\u5B50\u9AD8\u5C71"
                        u"\u6ED1\u96EA\u6BD4\u8D5B\u5728\u9633\u5149\u660E\u5A9A\u7684\u8D5B\u9053"
                        u"\u4E0A\u8FDB\u884C\uFF0C\u51A0\u519B\u9886\u5148\u534A\u79D2\u591A\u3002"
                        u"\U00020BB7\u91CE\u5BB6");
    detail_.AddTextItem(0, 14,
                        u"\u5973\u5B50\u30C0\u30A6\u30F3\u30D2\u30EB\u306F\u6674\u5929\u306E"
                        u"\u4E0B\u3001\u9AD8\u901F\u30B3\u30FC\u30B9\u3067\u884C\u308F\u308C"
                        u"\u307E\u3057\u305F\u3002\u512A\u52DD\u8005\u306F\u0030\u002E\u0035"
                        u"\u79D2\u4EE5\u4E0A\u306E\u5DEE\u3092\u3064\u3051\u307E\u3057\u305F\u3002");
    detail_.AddTextItem(0, 14,
                        u"\uC5EC\uC790\uD65C\uAC15\uACBD\uAE30\uB294\uB9D1\uC740\uB0A0\uC528"
                        u"\uC18D\uC5D0\uBE60\uB978\uCF54\uC2A4\uC5D0\uC11C\uC5F4\uB838\uB2E4.");
    detail_.AddTextItem(0, 14, u"\u0E01\u0E32\u0E23\u0E41\u0E02\u0E48\u0E07\u0E02\u0E31\u0E19"
                               u"\u0E2A\u0E01\u0E35\u0E25\u0E07\u0E40\u0E02\u0E32");
  });
  h().OnUi([&] {
    for (int i = 0; i < 4; ++i) EXPECT_LE(detail_.Item(i)->rect.right, 413) << i;
  });
  ExpectScreen("detail_east_asian_article");
}

TEST_F(DetailTest, ShortContentFillsTheViewAndDoesNotScroll) {
  Show([&] { detail_.AddTextItem(0, 14, u"Short."); });
  h().OnUi([&] { EXPECT_EQ(detail_.ContentHeight(), 455); });
  h().Drag({{240, 600}, {240, 300}}, 100);
  h().Advance(3000);
  h().OnUi([&] { EXPECT_EQ(detail_.ScrollOffset(), 0); });
  // Dragged down past the top by more than the view's height: where the buffer has no rows the
  // view shows its navy, never what was there before.
  h().PenDown(240, 230);
  h().PenMove(240, 790);
  int other = 0;
  for (int y = 224; y < 224 + 100; ++y) {
    for (int x = 34; x < 447 - 10; ++x) other += h().Pixel(x, y) != PalRgb(6, 25, 45);
  }
  EXPECT_EQ(other, 0);
  h().PenUp(240, 790);
  h().Advance(3000);
  h().OnUi([&] { EXPECT_EQ(detail_.ScrollOffset(), 0); });
}

TEST_F(DetailTest, TapsDoNothingAndDragsScroll) {
  Show([&] {
    for (int i = 0; i < 20; ++i) detail_.AddTextItem(0, 14, kArticle);
  });
  h().Tap(240, 400);
  h().Advance(1000);
  h().OnUi([&] { EXPECT_EQ(detail_.ScrollOffset(), 0); });
  h().PenDown(240, 600);
  h().PenMove(240, 450);
  h().OnUi([&] { EXPECT_EQ(detail_.ScrollOffset(), 150); });
  h().PenUp(240, 450);
  h().Advance(3000);
  EXPECT_TRUE(parent_.log.empty());
}

TEST_F(DetailTest, ArticlesNoPageWouldHave) {
  const std::u16string longText(30000, u'x');
  const std::u16string longPath = u"\\Application Data\\Zorv\\Image\\" + std::u16string(300, u'a') + u".png";
  Show([&] {
    ASSERT_NE(detail_.AddTextItem(0, 14, longText.c_str()), nullptr);
    detail_.AddImageItem(1, 0, 0, PicturePath(u"broken.png").c_str());
    detail_.AddImageItem(1, 0, 0, PicturePath(u"huge.png").c_str());
    detail_.AddImageItem(1, 0, 0, longPath.c_str());
    detail_.AddImageItem(1, 0, 0, PicturePath(u"../../sentinel.png").c_str());
    detail_.AddImageItem(1, 0, 99999, nullptr);
    for (int i = 0; i < 5000; ++i) detail_.AddTextItem(0, 14, kArticle);
  });
  h().OnUi([&] {
    EXPECT_EQ(detail_.Item(0)->text.size(), 20479u);
    EXPECT_EQ(std::u16string(detail_.Item(3)->path).size(), 255u);
    // Pictures that cannot be loaded take only their gap.
    for (size_t i = 1; i <= 5; ++i) {
      EXPECT_EQ(detail_.Item(i)->rect.bottom - detail_.Item(i)->rect.top, 0) << i;
    }
    // Every text takes its place: the column is as tall as its items.
    EXPECT_EQ(detail_.ContentHeight(), detail_.Item(5005)->rect.bottom);
  });
  for (int i = 0; i < 30; ++i) h().Drag({{240, 650}, {240, 250}}, 60);
  h().Advance(5000);
  h().OnUi([&] {
    EXPECT_GT(detail_.ScrollOffset(), 0);
    EXPECT_LE(detail_.ScrollOffset(), detail_.ContentHeight() - 455);
  });
}

// An article of the longest text a page can give, far taller than any buffer of it: flung to
// its end, the view shows the text's last line.
TEST_F(DetailTest, TheLongestTextReachesItsLastLine) {
  std::u16string text;
  while (text.size() < 20479 - 40) text += kArticle + std::u16string(u" ");
  text.resize(20479 - 40);
  text += u" This is the last line of the article.";
  text.resize(20479, u'.');
  Show([&] { ASSERT_NE(detail_.AddTextItem(0, 14, text.c_str()), nullptr); });
  int content = 0;
  h().OnUi([&] {
    EXPECT_EQ(detail_.Item(0)->text.size(), 20479u);
    content = detail_.ContentHeight();
  });
  EXPECT_GT(content, 10000);
  int offset = 0;
  for (int i = 0; i < 300 && offset < content - 455; ++i) {
    h().Drag({{240, 650}, {240, 250}}, 60);
    h().Advance(3000);
    h().OnUi([&] { offset = detail_.ScrollOffset(); });
  }
  EXPECT_EQ(offset, content - 455);
  ExpectScreen("detail_longest_text_end");
}

}  // namespace
