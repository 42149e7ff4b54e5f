/*
 * Tests how device-style paths map to files below a temporary root, and how the file, folder,
 * search and free-space calls behave there. Device paths may use either separator, and names are
 * matched ignoring case while keeping the spelling already stored. Paths that would climb above
 * the root, and writes through a symbolic link, are refused with Windows error codes. The
 * TempDeviceRoot helpers reach the host files directly, so each test can compare what a call did
 * with what is actually on disk. The PalFolderLookupBatch tests cover lookups grouped by folder on
 * one thread.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "pal/files.h"
#include "pal/wstr.h"
#include "temp_root.h"

namespace {

HANDLE openRead(const WCHAR* path) {
  return CreateFile(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}
HANDLE openWrite(const WCHAR* path) {
  return CreateFile(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Returns a marker string instead of the contents when the open fails or fewer bytes arrive than
// GetFileSize reported, so either problem shows up in the comparison.
std::string readWhole(const WCHAR* path) {
  HANDLE h = openRead(path);
  if (h == INVALID_HANDLE_VALUE) return "<cannot open>";
  const DWORD size = GetFileSize(h, nullptr);
  std::string bytes(size, '\0');
  DWORD got = 0;
  const BOOL ok = ReadFile(h, bytes.data(), size, &got, nullptr);
  CloseHandle(h);
  return ok && got == size ? bytes : "<short read>";
}

TEST(DevicePaths, MapBelowTheRoot) {
  TempDeviceRoot root;
  root.put("Application Data/Zorv/Image/keep", "");
  struct Case {
    const WCHAR* device;
    bool ok;
    std::string host;  // relative to the root
  };
  // Doubled separators, "." and ".." are resolved, and stored folders keep their disk spelling
  // ("ZORV" maps to "Zorv"). A missing folder keeps the spelling given, and a trailing separator
  // is kept. Any ".." that climbs above the root fails, with or without a leading separator.
  const Case cases[] = {
      {u"\\Application Data\\Zorv\\Image", true, "Application Data/Zorv/Image"},
      {u"\\Application Data\\Zorv\\Image\\", true, "Application Data/Zorv/Image/"},
      {u"/application data/ZORV/image/new.jpg", true, "Application Data/Zorv/Image/new.jpg"},
      {u"\\Application Data\\\\Zorv\\.\\Image\\..\\Image", true, "Application Data/Zorv/Image"},
      {u"\\Missing\\Deeper\\x.pdu", true, "Missing/Deeper/x.pdu"},
      {u"\\Application Data\\..\\..\\etc\\passwd", false, ""},  // would leave the root
      {u"..\\x", false, ""},
      {u"\\a\\..\\..\\b", false, ""},
  };
  for (const Case& c : cases) {
    std::string host;
    EXPECT_EQ(PalMapDevicePath(c.device, host), c.ok) << c.host;
    if (c.ok) {
      EXPECT_EQ(host, root.host(c.host));
    }
  }
  std::string host;
  // A null path maps to nothing.
  EXPECT_FALSE(PalMapDevicePath(nullptr, host));
}

TEST(DevicePaths, OpenCasesAgainstTheFileSystem) {
  TempDeviceRoot root;
  root.put("Application Data/Zorv/Image/Photo1.JPG", "jpeg bytes");
  root.put("Application Data/Zorv/Local PDU/A_IN_001.pdu", "page");
  ::symlink("/etc/hostname", root.host("Application Data/Zorv/Image/link.jpg").c_str());
  struct Case {
    const WCHAR* path;
    DWORD access;
    DWORD disposition;
    bool opens;
    DWORD error;
  };
  const Case cases[] = {
      {u"\\Application Data\\Zorv\\Image\\photo1.jpg", GENERIC_READ, OPEN_EXISTING, true, 0},
      {u"\\APPLICATION DATA\\zorv\\local pdu\\a_in_001.PDU", GENERIC_READ, OPEN_EXISTING, true, 0},
      {u"\\Application Data\\Zorv\\Image\\none.jpg", GENERIC_READ, OPEN_EXISTING, false, ERROR_FILE_NOT_FOUND},
      // A folder, or a path ending in a separator, is not a file.
      {u"\\Application Data\\Zorv\\Image", GENERIC_READ, OPEN_EXISTING, false, ERROR_ACCESS_DENIED},
      {u"\\Application Data\\Zorv\\Image", GENERIC_WRITE, CREATE_ALWAYS, false, ERROR_ACCESS_DENIED},
      {u"\\Application Data\\Zorv\\Image\\", GENERIC_WRITE, CREATE_ALWAYS, false, ERROR_INVALID_NAME},
      {u"\\..\\escape.txt", GENERIC_WRITE, CREATE_ALWAYS, false, ERROR_BAD_PATHNAME},
      {u"\\No Folder\\x.pdu", GENERIC_WRITE, CREATE_ALWAYS, false, ERROR_PATH_NOT_FOUND},
      // Nothing is written through a symbolic link.
      {u"\\Application Data\\Zorv\\Image\\link.jpg", GENERIC_WRITE, CREATE_ALWAYS, false, ERROR_ACCESS_DENIED},
  };
  for (const Case& c : cases) {
    // The error is cleared first so that a stale code cannot satisfy the check.
    SetLastError(0);
    HANDLE h = CreateFile(c.path, c.access, 0, nullptr, c.disposition, 0, nullptr);
    EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens) << WStrToUtf8(c.path);
    if (h != INVALID_HANDLE_VALUE) {
      CloseHandle(h);
    } else {
      EXPECT_EQ(GetLastError(), c.error) << WStrToUtf8(c.path);
    }
  }
}

TEST(Files, CreateReusesTheExistingSpellingAndTruncates) {
  TempDeviceRoot root;
  root.put("Image/Photo.JPG", "old contents that are longer");
  // CREATE_ALWAYS on a file stored as Photo.JPG opens that file, truncates it and sets
  // ERROR_ALREADY_EXISTS while still succeeding. No second file spelled photo.jpg appears.
  HANDLE h = openWrite(u"\\image\\photo.jpg");
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  const std::string data("new\r\n\0bytes", 11);  // written unchanged, NUL included
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(h, data.data(), static_cast<DWORD>(data.size()), &written, nullptr));
  EXPECT_EQ(written, data.size());
  CloseHandle(h);
  EXPECT_EQ(root.read("Image/Photo.JPG"), data);
  EXPECT_FALSE(std::filesystem::exists(root.host("Image/photo.jpg")));
  EXPECT_EQ(readWhole(u"\\IMAGE\\PHOTO.jpg"), data);

  // An empty body gives an empty file; a file made new is not reported as existing.
  SetLastError(ERROR_ALREADY_EXISTS);
  // The error was preset to ALREADY_EXISTS, so reading ERROR_SUCCESS afterwards proves that a
  // fresh create sets it.
  h = openWrite(u"\\Image\\empty.bin");
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  CloseHandle(h);
  EXPECT_EQ(readWhole(u"\\Image\\empty.bin"), "");
}

// Nothing about a folder is remembered between calls: a case variant that another program stores
// after this one last looked is still the file a create reuses and a delete removes.
TEST(Files, CaseVariantsStoredBehindOurBackAreFound) {
  TempDeviceRoot root;
  root.put("Image/keep", "");
  for (const WCHAR* first : {u"\\Image\\a.bin", u"\\Image\\c.bin"}) {
    HANDLE h = openWrite(first);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
  }
  // B.BIN is written straight to the host after the earlier creates have read the folder. The
  // create of b.bin must still find B.BIN, truncate it and add no b.bin.
  root.put("Image/B.BIN", "stored elsewhere");
  HANDLE h = openWrite(u"\\Image\\b.bin");
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  CloseHandle(h);
  EXPECT_EQ(root.read("Image/B.BIN"), "");
  EXPECT_FALSE(root.exists("Image/b.bin"));

  root.put("Image/D.BIN", "d");
  EXPECT_TRUE(DeleteFile(u"\\Image\\d.bin"));
  EXPECT_FALSE(root.exists("Image/D.BIN"));
}

// Deleting a symbolic link removes the link, never what it points to outside the root.
TEST(Files, DeleteRemovesALinkNotItsTarget) {
  TempDeviceRoot root;
  TempDeviceRoot outside;  // the second root only provides a folder outside the first
  // Device paths are pointed at root explicitly because outside was made after it.
  PalSetDeviceRoot(root.path().c_str());
  outside.put("target.txt", "keep");
  root.put("Image/keep", "");
  ASSERT_EQ(::symlink(outside.host("target.txt").c_str(), root.host("Image/Link.jpg").c_str()), 0);
  EXPECT_TRUE(DeleteFile(u"\\Image\\link.JPG"));
  EXPECT_FALSE(std::filesystem::is_symlink(root.host("Image/Link.jpg")));
  EXPECT_EQ(outside.read("target.txt"), "keep");
}

TEST(Files, ReadsLongerThanOneHostTransferCompleteAndSeekWorks) {
  TempDeviceRoot root;
  std::string big(3 * 1024 * 1024 + 7, 'x');
  // Each byte is i*31 cut to a byte, so a chunk that was misplaced or repeated would not compare
  // equal.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 31);
  root.put("big.bin", big);
  EXPECT_EQ(readWhole(u"\\big.bin"), big);

  HANDLE h = openRead(u"\\big.bin");
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // The size is 3145735, so seeking -7 from the end puts the pointer at 3145728.
  EXPECT_EQ(SetFilePointer(h, -7, nullptr, FILE_END), big.size() - 7);
  char tail[16];
  DWORD got = 0;
  ASSERT_TRUE(ReadFile(h, tail, sizeof tail, &got, nullptr));  // end of file: a short read is fine
  EXPECT_EQ(got, 7u);
  EXPECT_EQ(std::string(tail, 7), big.substr(big.size() - 7));
  CloseHandle(h);

  // Once closed, the handle is stale: a read fails with ERROR_INVALID_HANDLE and a second close
  // fails.
  EXPECT_FALSE(ReadFile(h, tail, 1, &got, nullptr));  // closed handle
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(CloseHandle(h));
}

TEST(Files, FoldersAndDeletion) {
  TempDeviceRoot root;
  EXPECT_TRUE(CreateDirectory(u"\\Application Data", nullptr));
  EXPECT_TRUE(CreateDirectory(u"\\Application Data\\Zorv", nullptr));
  // A case variant of an existing folder counts as existing.
  EXPECT_FALSE(CreateDirectory(u"\\application data\\ZORV", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_FALSE(CreateDirectory(u"\\Missing\\Image", nullptr));  // one level only
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(GetFileAttributes(u"\\Application Data\\zorv"), FILE_ATTRIBUTE_DIRECTORY);

  root.put("Application Data/Zorv/a.jpg", "a");
  EXPECT_EQ(GetFileAttributes(u"\\Application Data\\Zorv\\A.JPG"), FILE_ATTRIBUTE_NORMAL);
  // DeleteFile refuses a folder with ACCESS_DENIED in any spelling. A second delete of the removed
  // file gives FILE_NOT_FOUND.
  EXPECT_FALSE(DeleteFile(u"\\Application Data\\Zorv"));  // not a file
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(DeleteFile(u"\\application data\\ZORV"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(DeleteFile(u"\\Application Data\\Zorv\\A.jpg"));
  EXPECT_FALSE(DeleteFile(u"\\Application Data\\Zorv\\a.jpg"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(GetFileAttributes(u"\\Application Data\\Zorv\\a.jpg"), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(RemoveDirectory(u"\\Application Data\\Zorv"));
}

// Collects every name a search yields, in the order given, and checks that the search ended with
// ERROR_NO_MORE_FILES rather than another failure. A search that finds nothing returns an empty
// list without calling FindClose.
std::vector<std::u16string> findAll(const WCHAR* pattern) {
  std::vector<std::u16string> names;
  WIN32_FIND_DATA fd;
  HANDLE h = FindFirstFile(pattern, &fd);
  if (h == INVALID_HANDLE_VALUE) return names;
  do names.push_back(fd.cFileName);
  while (FindNextFile(h, &fd));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
  EXPECT_TRUE(FindClose(h));
  return names;
}

TEST(Files, FindWithExactPathsAndWildcards) {
  TempDeviceRoot root;
  root.put("Image/p1.jpg", "12345");
  root.put("Image/P2.JPG", "");
  root.put("Image/README", "");
  root.put("Image/sub/x", "");
  using V = std::vector<std::u16string>;
  struct Case {
    const WCHAR* pattern;
    V want;
  };
  // The expected lists are in ascending byte order of the stored names, so upper-case names come
  // first. Folders such as sub match wildcards. A pattern ending in a separator or in "..", or
  // naming a missing folder, finds nothing.
  const Case cases[] = {
      {u"\\Image\\p1.jpg", V{u"p1.jpg"}},
      {u"\\image\\P1.JPG", V{u"p1.jpg"}},  // found ignoring case, reported as stored
      {u"\\Image\\p3.jpg", V{}},
      {u"\\Image\\*.*", V{u"P2.JPG", u"README", u"p1.jpg", u"sub"}},  // "*.*" takes names without a dot
      {u"\\Image\\*.jpg", V{u"P2.JPG", u"p1.jpg"}},
      {u"\\Image\\p?.*", V{u"P2.JPG", u"p1.jpg"}},
      {u"\\Image\\", V{}},
      {u"\\Image\\sub\\..", V{}},
      {u"\\Nowhere\\*.*", V{}},
  };
  for (const Case& c : cases) EXPECT_EQ(findAll(c.pattern), c.want) << WStrToUtf8(c.pattern);

  WIN32_FIND_DATA fd;
  HANDLE h = FindFirstFile(u"\\Image\\p1.jpg", &fd);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // p1.jpg holds the 5 bytes "12345".
  EXPECT_EQ(fd.nFileSizeLow, 5u);
  EXPECT_EQ(fd.dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
  EXPECT_GT(fd.ftLastWriteTime.dwHighDateTime, 0u);
  // INVALID_HANDLE_VALUE is not a handle that can be closed, and a find handle closes only once.
  EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
  EXPECT_TRUE(FindClose(h));
  EXPECT_FALSE(FindClose(h));
}

TEST(Files, FreeStorageHasATestSeam) {
  TempDeviceRoot root;
  ULARGE_INTEGER avail{}, total{}, free{};
  // The path and any of the outputs may be null.
  ASSERT_TRUE(GetDiskFreeSpaceEx(nullptr, &avail, &total, &free));
  EXPECT_GT(total.QuadPart, 0u);
  PalSetFreeStorageOverride(1234);
  ASSERT_TRUE(GetDiskFreeSpaceEx(u"\\", &avail, nullptr, nullptr));
  EXPECT_EQ(avail.QuadPart, 1234u);
  // An override of -1 removes the fixed figure, so the real available space comes back.
  PalSetFreeStorageOverride(-1);
  ASSERT_TRUE(GetDiskFreeSpaceEx(u"\\", &avail, nullptr, nullptr));
  EXPECT_NE(avail.QuadPart, 1234u);
  EXPECT_FALSE(GetDiskFreeSpaceEx(u"\\Missing", &avail, nullptr, nullptr));
}

HANDLE createNew(const WCHAR* path) {
  return CreateFile(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Within a lookup batch, names in its folder are found in any case from the folder's one reading,
// and the entries this thread makes and removes there are kept in step.
TEST(LookupBatch, NamesAreFoundIgnoringCaseAndKeptInStep) {
  TempDeviceRoot root;
  root.put("pics/Taken.PNG", "theirs");
  root.put("pics/b.png", "lower");
  root.put("pics/B.png", "upper");
  PalFolderLookupBatch batch(u"\\Pics");  // the folder itself is stored in another case
  // CREATE_NEW fails with ERROR_FILE_EXISTS when any case variant of the name is stored, even
  // though the folder itself was named in another case.
  EXPECT_EQ(createNew(u"\\Pics\\taken.png"), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));

  HANDLE h = createNew(u"\\Pics\\new.png");
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(h, "mine", 4, &written, nullptr));
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_EQ(root.read("pics/new.png"), "mine");
  // A file this thread has just made counts as present under any spelling within the batch.
  EXPECT_EQ(createNew(u"\\Pics\\NEW.PNG"), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  EXPECT_EQ(readWhole(u"\\Pics\\New.Png"), "mine");

  EXPECT_TRUE(DeleteFile(u"\\Pics\\NEW.png"));
  EXPECT_FALSE(root.exists("pics/new.png"));
  // After the delete above, new.png is gone and the spelled delete reports FILE_NOT_FOUND. It then
  // succeeds on the spelling that was just created.
  EXPECT_FALSE(PalDeleteFileAsSpelled(u"\\Pics\\new.png"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  h = createNew(u"\\Pics\\New.png");  // the name is free again
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_TRUE(PalDeleteFileAsSpelled(u"\\Pics\\New.png"));

  // Of two spellings, the smallest is the one a case variant names.
  EXPECT_TRUE(DeleteFile(u"\\Pics\\b.PNG"));
  // "B.png" sorts before "b.png", so deleting b.PNG removes B.png and leaves the lower-case file.
  EXPECT_FALSE(root.exists("pics/B.png"));
  EXPECT_EQ(root.read("pics/b.png"), "lower");
}

// One batch after another on a thread: each works in the folder it names (the outermost of
// nested ones), and a path elsewhere meanwhile goes where it says.
TEST(LookupBatch, EachBatchWorksInTheFolderItNames) {
  TempDeviceRoot outside;
  TempDeviceRoot root;
  root.put("One/keep", "");
  root.put("Two/keep", "");
  ASSERT_EQ(::symlink(outside.path().c_str(), root.host("Link").c_str()), 0);
  struct Case {
    const WCHAR* folder;
    const WCHAR* inner;  // a batch nested in it, or null
    const WCHAR* file;
    const char* lands;  // null: the create fails with `error`
    DWORD error;
  };
  // A batch on Two still lets a path in One land in One, and of nested batches the outer one
  // governs. A folder named with "..", "." or in another case still resolves to One. A missing
  // folder gives PATH_NOT_FOUND, and a folder that links outside the root gives ACCESS_DENIED.
  const Case cases[] = {
      {u"\\One", nullptr, u"\\One\\a", "One/a", 0},
      {u"\\Two", nullptr, u"\\Two\\b", "Two/b", 0},
      {u"\\Two", nullptr, u"\\One\\c", "One/c", 0},
      {u"\\One", u"\\Two", u"\\One\\d", "One/d", 0},
      {u"\\Two\\..\\One\\.", nullptr, u"\\One\\e", "One/e", 0},
      {u"\\one", nullptr, u"\\one\\f", "One/f", 0},
      {u"\\Missing", nullptr, u"\\Missing\\g", nullptr, ERROR_PATH_NOT_FOUND},
      {u"\\Link", nullptr, u"\\Link\\h", nullptr, ERROR_ACCESS_DENIED},
      {u"\\One", nullptr, u"\\One\\i", "One/i", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(WStrToUtf8(c.folder) + " " + WStrToUtf8(c.file));
    // The batch lasts one iteration, so each case starts with no batch open. The nested batch is
    // destroyed first because it was declared after the outer one.
    PalFolderLookupBatch batch(c.folder);
    std::unique_ptr<PalFolderLookupBatch> inner;
    if (c.inner) inner = std::make_unique<PalFolderLookupBatch>(c.inner);
    HANDLE h = createNew(c.file);
    if (!c.lands) {
      EXPECT_EQ(h, INVALID_HANDLE_VALUE);
      EXPECT_EQ(GetLastError(), c.error);
      continue;
    }
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_TRUE(root.exists(c.lands));
  }
  // No case wrote anything into the outside folder through Link.
  EXPECT_TRUE(std::filesystem::is_empty(outside.path()));
}

}  // namespace
