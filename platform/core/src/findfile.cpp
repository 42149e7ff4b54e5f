// What a device folder holds: a file's attributes, and searches (FindFirstFile and its
// companions).
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "devicepath.h"
#include "handles.h"
#include "pal/files.h"
#include "pal/wstr.h"

namespace {

// Chooses how FindFirstFile searches: a last component without '*' or '?' is looked up as one
// entry, and any other is matched against every name in the folder.
bool hasWildcard(const std::u16string& s) {
  return s.find_first_of(u"*?") != std::u16string::npos;
}

// ---- searches -------------------------------------------------------------------------------

class FindObject : public pal::KernelObject {
 public:
  // The results are taken once, when FindFirstFile runs. `next` is the index FindNextFile hands
  // out; FindFirstFile returns entries[0] itself and so starts it at 1.
  static constexpr Kind kKind = Kind::Find;
  FindObject() : KernelObject(kKind) {}
  std::vector<WIN32_FIND_DATA> entries;
  size_t next = 0;
};

FILETIME toFileTime(const timespec& ts) {
  // 100-ns intervals since 1601-01-01.
  const int64_t secs = static_cast<int64_t>(ts.tv_sec) + 11644473600LL;
  const uint64_t ticks = secs < 0 ? 0 : static_cast<uint64_t>(secs) * 10000000ULL + static_cast<uint64_t>(ts.tv_nsec) / 100;
  return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

DWORD attributesOf(const struct stat& st) {
  // A fifo, socket or device node is reported as a device. A regular file reads as read-only when
  // its owner write bit is clear.
  if (S_ISDIR(st.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
  if (!S_ISREG(st.st_mode)) return FILE_ATTRIBUTE_DEVICE;
  return (st.st_mode & S_IWUSR) ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
}

// A symbolic link is not reported: it is no file of the device.
bool fillFindData(int dirFd, const std::string& name, WIN32_FIND_DATA& fd) {
  struct stat st;
  if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISLNK(st.st_mode)) return false;
  const std::u16string wide = WStrFromUtf8(name);
  // A host name that is not valid UTF-8, or too long for the record, cannot be reported.
  if (wide.size() >= MAX_PATH || WStrToUtf8(wide) != name) return false;
  fd = WIN32_FIND_DATA{};
  fd.dwFileAttributes = attributesOf(st);
  fd.ftCreationTime = toFileTime(st.st_ctim);
  fd.ftLastAccessTime = toFileTime(st.st_atim);
  fd.ftLastWriteTime = toFileTime(st.st_mtim);
  // The record was zeroed above, so a folder reports size zero.
  if (!S_ISDIR(st.st_mode)) {
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    fd.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    fd.nFileSizeLow = static_cast<DWORD>(size);
  }
  std::copy(wide.begin(), wide.end(), fd.cFileName);
  fd.cFileName[wide.size()] = 0;
  return true;
}

// '*' any run, '?' one character, letters ignoring case.
bool wildcardMatch(const WCHAR* pat, const WCHAR* name) {
  // A backtracking match: starPat and starName remember the last '*'. On a mismatch, the star
  // absorbs one more character and matching resumes there. For "a*c" against "abxc", 'c' fails on
  // 'b' and then on 'x', then matches the final 'c'.
  const WCHAR* starPat = nullptr;
  const WCHAR* starName = nullptr;
  while (*name) {
    if (*pat == u'*') {
      starPat = ++pat;
      starName = name;
    } else if (*pat == u'?' || (*pat && WCharLower(*pat) == WCharLower(*name))) {
      ++pat;
      ++name;
    } else if (starPat) {
      pat = starPat;
      name = ++starName;
    } else {
      return false;
    }
  }
  while (*pat == u'*') ++pat;
  return *pat == 0;
}

}  // namespace

DWORD GetFileAttributes(LPCWSTR fileName) {
  pal::BeneathPath at;
  bool exists = false;
  if (!pal::ResolveBeneathLast(fileName, at, exists)) return INVALID_FILE_ATTRIBUTES;
  struct stat st;
  // The root has no name in a parent folder, so its own descriptor is examined instead.
  const int r = at.isRoot ? ::fstat(at.dir, &st) : ::fstatat(at.dir, at.name.c_str(), &st, AT_SYMLINK_NOFOLLOW);
  if (r != 0) {
    pal::SetErrorFromErrno(errno);
    return INVALID_FILE_ATTRIBUTES;
  }
  // A link is reported as access denied, just as searches leave links out.
  if (S_ISLNK(st.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_FILE_ATTRIBUTES;
  }
  return attributesOf(st);
}

// ---- searches ---------------------------------------------------------------------------------

HANDLE FindFirstFile(LPCWSTR fileName, LPWIN32_FIND_DATA findData) {
  if (!fileName || !findData) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  const std::u16string pattern(fileName, WStrLen(fileName));
  // The pattern splits at its last separator: "\data\*.txt" gives folder "\data\" and last
  // "*.txt". A pattern with no separator searches the root.
  const size_t cut = pattern.find_last_of(u"\\/");
  const std::u16string folder = cut == std::u16string::npos ? u"\\" : pattern.substr(0, cut + 1);
  const std::u16string last = cut == std::u16string::npos ? pattern : pattern.substr(cut + 1);
  auto search = std::make_shared<FindObject>();
  if (last.empty() || last == u"." || last == u"..") {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  if (!hasWildcard(last)) {
    // One exact entry (found ignoring case).
    pal::BeneathPath at;
    bool exists = false;
    // The whole path is resolved so that the last component takes its stored spelling, whatever
    // case was asked for.
    if (!pal::ResolveBeneathLast(fileName, at, exists)) return INVALID_HANDLE_VALUE;
    WIN32_FIND_DATA fd;
    if (exists && !at.isRoot && !at.trailing && fillFindData(at.dir, at.name, fd)) search->entries.push_back(fd);
  } else {
    pal::BeneathPath at;
    // The appended "." is dropped lexically, so the folder itself is resolved without counting as
    // a trailing separator.
    if (!pal::ResolveBeneath((folder + u".").c_str(), at)) return INVALID_HANDLE_VALUE;
    const int dirFd = pal::OpenBeneath(at, O_RDONLY | O_DIRECTORY);
    DIR* dir = dirFd >= 0 ? ::fdopendir(dirFd) : nullptr;
    if (!dir) {
      const int err = errno;
      if (dirFd >= 0) ::close(dirFd);
      // A missing folder becomes ENOTDIR, which maps to path not found.
      pal::SetErrorFromErrno(err == ENOENT ? ENOTDIR : err);
      return INVALID_HANDLE_VALUE;
    }
    // "*.*" is widened to "*", so names without a dot match too.
    const std::u16string wildcard = last == u"*.*" ? u"*" : last;
    std::vector<std::string> names;
    while (dirent* e = ::readdir(dir)) {
      const std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      if (wildcardMatch(wildcard.c_str(), WStrFromUtf8(name).c_str())) names.push_back(name);
    }
    // Sorting by bytes makes the order independent of the directory's arbitrary order.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      WIN32_FIND_DATA fd;
      // A matched name can still be dropped here if it is a link, cannot be reported, or vanished
      // since it was read.
      if (fillFindData(::dirfd(dir), name, fd)) search->entries.push_back(fd);
    }
    ::closedir(dir);
  }
  // No handle is made for an empty result.
  if (search->entries.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  *findData = search->entries[0];
  search->next = 1;
  SetLastError(ERROR_SUCCESS);
  return pal::HandleInsert(search);
}

BOOL FindNextFile(HANDLE findFile, LPWIN32_FIND_DATA findData) {
  auto search = pal::HandleGetAs<FindObject>(findFile);
  if (!search || !findData) {
    // A valid handle with a null record is a parameter error, not a bad handle.
    SetLastError(search ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (search->next >= search->entries.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  *findData = search->entries[search->next++];
  return TRUE;
}

BOOL FindClose(HANDLE findFile) {
  // The kind check keeps CloseHandle from closing a handle that is not a search.
  if (!pal::HandleGetAs<FindObject>(findFile)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return CloseHandle(findFile);
}
