/*
 * Checks the runtime type information, string class and pointer list from pal/afxcore.h against
 * fixed inputs. The two classes declared here form a three-level chain with CObject, so IsKindOf
 * can be tested both up and down the chain. The string test cleans a header-like line, then tries
 * search, slicing, formatting, replacement and buffer access, including indexes out of range. The
 * list test fills 25 entries, then trims them from the head and from a middle position.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "pal/afxcore.h"

namespace {

class ZorvSocketConnect : public CObject {
  DECLARE_DYNAMIC(ZorvSocketConnect)
};
IMPLEMENT_DYNAMIC(ZorvSocketConnect, CObject)

class ZorvHttpConnect : public ZorvSocketConnect {
  DECLARE_DYNAMIC(ZorvHttpConnect)
};
IMPLEMENT_DYNAMIC(ZorvHttpConnect, ZorvSocketConnect)

TEST(RuntimeClass, NamesAndDerivation) {
  ZorvHttpConnect http;
  const CObject& obj = http;
  EXPECT_STREQ(obj.GetRuntimeClass()->m_lpszClassName, "ZorvHttpConnect");
  EXPECT_TRUE(obj.IsKindOf(RUNTIME_CLASS(ZorvSocketConnect)));
  EXPECT_TRUE(obj.IsKindOf(RUNTIME_CLASS(CObject)));
  ZorvSocketConnect sock;
  // IsKindOf only follows base classes upward, so a base object does not pass for the derived
  // class.
  EXPECT_FALSE(sock.IsKindOf(RUNTIME_CLASS(ZorvHttpConnect)));
}

TEST(CString, Operations) {
  CString s(u" Content-Type : text/xml \r");
  s.Remove(u' ');
  s.Remove(u'\r');
  s.MakeLower();
  EXPECT_EQ(s, u"content-type:text/xml");
  // After cleaning, the text is "content-type:text/xml". The colon is at index 12 and the type
  // starts at 13.
  EXPECT_EQ(s.Find(u':'), 12);
  EXPECT_EQ(s.Find(u"text/xml"), 13);
  EXPECT_EQ(s.Find(u"image"), -1);
  EXPECT_EQ(s.Find(u':', 99), -1);
  EXPECT_EQ(s.Mid(13), u"text/xml");
  EXPECT_EQ(s.Mid(13, 4), u"text");
  // Indexes out of range are tolerated: Mid past the end gives an empty string, Right with a
  // longer count gives the whole string, and GetAt past the end gives NUL.
  EXPECT_EQ(s.Mid(50, 4), u"");
  EXPECT_EQ(s.Left(7), u"content");
  EXPECT_EQ(s.Right(3), u"xml");
  EXPECT_EQ(s.Right(99), s);
  EXPECT_EQ(s.ReverseFind(u't'), 16);
  EXPECT_EQ(s.GetAt(999), u'\0');

  CString path;
  path.Format(u"%s\\%s", u"\\Application Data\\Zorv\\Image", CString(u"p1.jpg").GetString());
  EXPECT_EQ(path, u"\\Application Data\\Zorv\\Image\\p1.jpg");
  path.AppendFormat(u"?%d", 7);
  EXPECT_EQ(path.Right(2), u"?7");

  CString q = CString(u"aid=") + u"A_IN_001" + u'&';
  EXPECT_EQ(q, u"aid=A_IN_001&");
  EXPECT_EQ(q.Replace(u"A_IN", u"B"), 1);
  EXPECT_EQ(q, u"aid=B_001&");
  EXPECT_EQ(q.CompareNoCase(u"AID=b_001&"), 0);
  EXPECT_TRUE(u"aid=B_001&" == q);  // compares texts, not pointers
  EXPECT_FALSE(u"aid=B_001&" != q);
  EXPECT_TRUE(CString().IsEmpty());
  EXPECT_EQ(CString(static_cast<const WCHAR*>(nullptr)), u"");

  CString buf;
  WCHAR* raw = buf.GetBuffer(10);
  std::memcpy(raw, u"abc", 4 * sizeof(WCHAR));
  // ReleaseBuffer with no length counts up to the first NUL, so copying "abc" and its terminator
  // leaves a length of 3.
  buf.ReleaseBuffer();
  EXPECT_EQ(buf.GetLength(), 3);
  EXPECT_EQ(CString(u"  x \t").Trim(), u"x");
}

TEST(CPtrList, ListOperations) {
  int items[25];
  CPtrList list;
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.RemoveHead(), nullptr);  // empty: null, no crash
  EXPECT_EQ(list.GetHeadPosition(), nullptr);
  for (int& i : items) list.AddTail(&i);  // more than two blocks of ten
  EXPECT_EQ(list.GetCount(), 25);

  std::vector<void*> seen;
  for (POSITION pos = list.GetHeadPosition(); pos;) seen.push_back(list.GetNext(pos));
  ASSERT_EQ(seen.size(), 25u);
  for (int i = 0; i < 25; ++i) EXPECT_EQ(seen[i], &items[i]);

  EXPECT_EQ(list.GetAt(list.FindIndex(7)), &items[7]);
  // FindIndex is zero-based, so 25 is one past the last entry and gives no position, as does -1.
  EXPECT_EQ(list.FindIndex(25), nullptr);
  EXPECT_EQ(list.FindIndex(-1), nullptr);

  // Keep at most 20, oldest first out; then truncate from a position to the end.
  while (list.GetCount() > 20) list.RemoveHead();
  EXPECT_EQ(list.GetHead(), &items[5]);
  POSITION pos = list.FindIndex(10);
  while (pos) {
    // The position is saved before GetNext advances it, so RemoveAt never removes the position the
    // loop goes on with. Indexes 10 to 19, which hold items 15 to 24, are removed.
    POSITION cur = pos;
    list.GetNext(pos);
    list.RemoveAt(cur);
  }
  EXPECT_EQ(list.GetCount(), 10);
  EXPECT_EQ(list.GetTail(), &items[14]);
  EXPECT_EQ(list.RemoveTail(), &items[14]);
  list.InsertAfter(list.GetHeadPosition(), &items[0]);
  EXPECT_EQ(list.GetAt(list.FindIndex(1)), &items[0]);
  EXPECT_EQ(list.Find(&items[0]), list.FindIndex(1));
  list.RemoveAll();
  EXPECT_TRUE(list.IsEmpty());
  list.AddHead(&items[3]);
  EXPECT_EQ(list.GetHead(), &items[3]);
}

}  // namespace
