/*
 * Checks CFileFindWnd over a TempDeviceRoot. FindFile opens a search for a backslash path or
 * pattern and sets the root to its folder part. Each FindNextFile makes the next match current and
 * returns FALSE once no further match follows it. The getters then describe the current match, and
 * a failed search leaves no current file.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "CFileFindWnd.h"
#include "temp_root.h"

namespace {

TEST(FileFinder, FindsAnExistingFileAndNothingElse) {
  TempDeviceRoot root;
  root.put("Application Data/Zorv/Image/p1.png", "12345");
  CFileFindWnd finder;
  EXPECT_EQ(finder.GetFileName(), u"");
  ASSERT_TRUE(finder.FindFile(u"\\Application Data\\Zorv\\Image\\p1.png"));
  EXPECT_EQ(finder.GetRoot(), u"\\Application Data\\Zorv\\Image");
  // FALSE because no entry follows, yet p1.png has become the current match.
  EXPECT_FALSE(finder.FindNextFile());  // the only entry
  EXPECT_EQ(finder.GetFileName(), u"p1.png");
  EXPECT_EQ(finder.GetFilePath(), u"\\Application Data\\Zorv\\Image\\p1.png");
  EXPECT_EQ(finder.GetLength(), 5u);
  EXPECT_FALSE(finder.IsDirectory());
  EXPECT_FALSE(finder.IsDots());

  // A missing file fails the search and clears the current name, so FindNextFile has nothing to
  // step to.
  EXPECT_FALSE(finder.FindFile(u"\\Application Data\\Zorv\\Image\\p2.png"));
  EXPECT_EQ(finder.GetFileName(), u"");
  EXPECT_FALSE(finder.FindNextFile());
  EXPECT_FALSE(finder.FindFile(u"\\No Folder\\p1.png"));
}

TEST(FileFinder, WalksEveryMatchOfAPattern) {
  TempDeviceRoot root;
  root.put("Image/a.png", "a");
  root.put("Image/b.png", "b");
  root.put("Image/c.txt", "c");
  CFileFindWnd finder;
  ASSERT_TRUE(finder.FindFile(u"\\Image\\*.png"));
  std::set<std::u16string> names;
  BOOL more = TRUE;
  while (more) {
    // The last match comes with FALSE, so the name is stored before the loop test ends it.
    more = finder.FindNextFile();
    names.insert(finder.GetFileName());
  }
  EXPECT_EQ(names, (std::set<std::u16string>{u"a.png", u"b.png"}));
  // A pattern whose only separator is the first character searches the root.
  ASSERT_TRUE(finder.FindFile(u"\\Image"));
  // The root is "\", so the single match is the Image folder itself.
  EXPECT_EQ(finder.GetRoot(), u"\\");
  finder.FindNextFile();
  EXPECT_TRUE(finder.IsDirectory());
}

TEST(FileFinder, RepeatedSearchesLeaveNoSearchOpen) {
  TempDeviceRoot root;
  root.put("x.txt", "x");
  // Each search is closed by the next one or by destruction; many rounds must not exhaust
  // anything.
  for (int i = 0; i < 2000; ++i) {
    // 2000 rounds: a second FindFile on the same finder must close the first search, and
    // destruction must close the last.
    CFileFindWnd finder;
    ASSERT_TRUE(finder.FindFile(u"\\x.txt"));
    ASSERT_TRUE(finder.FindFile(u"\\x.txt"));
  }
}

}  // namespace
