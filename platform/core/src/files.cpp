#include "pal/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <vector>

#include "devicepath.h"
#include "handles.h"
#include "pal/wstr.h"

namespace pal {

DWORD ErrorFromErrno(int err) {
  switch (err) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENAMETOOLONG: return ERROR_INVALID_NAME;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EBADF: return ERROR_INVALID_HANDLE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case EIO: return ERROR_WRITE_FAULT;
    default: return ERROR_ACCESS_DENIED;  // EACCES, EPERM, EISDIR, EROFS, ELOOP (a link), ...
  }
}

std::string JoinHost(const std::string& folder, const std::string& name) {
  if (!folder.empty() && folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

namespace {

bool IsAscii(std::string_view s) {
  for (const char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// Whether a folder entry equals the wanted name ignoring case. Names are nearly always ASCII and
// are then compared as they stand; any other name is compared as wide text.
bool SameIgnoringCase(std::string_view entry, std::string_view name, std::u16string& wideName) {
  if (IsAscii(entry) && IsAscii(name)) {
    if (entry.size() != name.size()) return false;
    for (size_t i = 0; i < entry.size(); ++i) {
      if (AsciiLower(entry[i]) != AsciiLower(name[i])) return false;
    }
    return true;
  }
  if (wideName.empty()) wideName = WStrFromUtf8(name);
  return WStrICmp(WStrFromUtf8(entry).c_str(), wideName.c_str()) == 0;
}

// Reads the folder once for the entry that equals name, exactly or else ignoring case.
// `opened` tells whether the folder could be read at all.
bool ScanFolder(const std::string& folder, const std::string& name, std::string& found, bool& opened) {
  int fd;
  do {
    fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  opened = fd >= 0;
  if (!opened) return false;
  std::u16string wideName;
  bool any = false;
  bool exact = false;
  alignas(dirent64) char buffer[8192];
  while (!exact) {
    const ssize_t n = ::getdents64(fd, buffer, sizeof buffer);
    if (n <= 0) break;  // the end, or an error: what was read stands
    for (ssize_t offset = 0; offset < n && !exact;) {
      const auto* e = reinterpret_cast<const dirent64*>(buffer + offset);
      offset += e->d_reclen;
      const std::string_view entry(e->d_name);
      if (entry == "." || entry == "..") continue;
      if (entry == name) {
        exact = true;
        found = name;
      } else if (SameIgnoringCase(entry, name, wideName)) {
        // Directory order is arbitrary: take the smallest spelling so the choice is stable.
        if (!any || entry < std::string_view(found)) found = entry;
        any = true;
      }
    }
  }
  ::close(fd);
  return exact || any;
}

}  // namespace

bool ResolveEntryIgnoringCase(const std::string& folder, const std::string& name, std::string& found) {
  struct stat st;
  if (::lstat(JoinHost(folder, name).c_str(), &st) == 0) {
    found = name;
    return true;
  }
  bool opened = false;
  return ScanFolder(folder, name, found, opened);
}

}  // namespace pal

namespace {

std::mutex g_rootMutex;
std::string g_rootOverride;
bool g_rootOverridden = false;
std::atomic<int64_t> g_freeOverride{-1};

std::string stripTrailingSlashes(std::string s) {
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

bool isSeparator(WCHAR c) { return c == u'\\' || c == u'/'; }

bool hasWildcard(const std::u16string& s) {
  return s.find_first_of(u"*?") != std::u16string::npos;
}

void setError(int err) { SetLastError(pal::ErrorFromErrno(err)); }

// Splits a device path into its components after resolving "." and ".." lexically.
bool deviceComponents(LPCWSTR path, std::vector<std::u16string>& out, bool& trailing) {
  out.clear();
  trailing = false;
  if (!path) return false;
  const size_t n = WStrLen(path);
  size_t i = 0;
  while (i < n) {
    if (isSeparator(path[i])) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < n && !isSeparator(path[j])) ++j;
    std::u16string comp(path + i, j - i);
    if (comp == u"..") {
      if (out.empty()) return false;  // would leave the root
      out.pop_back();
    } else if (comp != u".") {
      out.push_back(std::move(comp));
    }
    i = j;
  }
  trailing = n > 0 && isSeparator(path[n - 1]) && !out.empty();
  return true;
}

// ---- files ----------------------------------------------------------------------------------

class FileObject : public pal::KernelObject {
 public:
  explicit FileObject(int fd) : fd_(fd) {}
  ~FileObject() override { ::close(fd_); }
  int fd() const { return fd_; }

 private:
  int fd_;
};

std::shared_ptr<FileObject> fileFromHandle(HANDLE h) {
  auto f = pal::HandleGetAs<FileObject>(h);
  if (!f) SetLastError(ERROR_INVALID_HANDLE);
  return f;
}

// ---- searches -------------------------------------------------------------------------------

class FindObject : public pal::KernelObject {
 public:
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
  if (S_ISDIR(st.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
  if (!S_ISREG(st.st_mode)) return FILE_ATTRIBUTE_DEVICE;
  return (st.st_mode & S_IWUSR) ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
}

bool fillFindData(const std::string& hostPath, const std::string& name, WIN32_FIND_DATA& fd) {
  struct stat st;
  if (::stat(hostPath.c_str(), &st) != 0) return false;
  const std::u16string wide = WStrFromUtf8(name);
  // A host name that is not valid UTF-8, or too long for the record, cannot be reported.
  if (wide.size() >= MAX_PATH || WStrToUtf8(wide) != name) return false;
  fd = WIN32_FIND_DATA{};
  fd.dwFileAttributes = attributesOf(st);
  fd.ftCreationTime = toFileTime(st.st_ctim);
  fd.ftLastAccessTime = toFileTime(st.st_atim);
  fd.ftLastWriteTime = toFileTime(st.st_mtim);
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

// ---- device root ------------------------------------------------------------------------------

std::string PalExecutableFolder() {
  // The executable does not move while it runs.
  static const std::string folder = [] {
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return std::string(".");
    std::string path(buf, static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : (slash == 0 ? std::string("/") : path.substr(0, slash));
  }();
  return folder;
}

void PalSetDeviceRoot(const char* hostFolder) {
  std::lock_guard<std::mutex> lock(g_rootMutex);
  g_rootOverridden = hostFolder != nullptr;
  g_rootOverride = hostFolder ? stripTrailingSlashes(hostFolder) : std::string();
}

std::string PalDeviceRoot() {
  {
    std::lock_guard<std::mutex> lock(g_rootMutex);
    if (g_rootOverridden) return g_rootOverride;
  }
  const char* env = std::getenv("ZORV_DEVICE_ROOT");
  if (env && *env) return stripTrailingSlashes(env);
  return pal::JoinHost(PalExecutableFolder(), "device");
}

namespace {

// `creating`: the path names a file about to be created, so the folder is read for a case
// variant straight away (that read finds the exact name as well).
bool mapDevicePath(LPCWSTR devicePath, std::string& hostPath, bool creating) {
  std::vector<std::u16string> comps;
  bool trailing = false;
  if (!devicePath) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  if (!deviceComponents(devicePath, comps, trailing)) {
    SetLastError(ERROR_BAD_PATHNAME);
    return false;
  }
  const std::string root = PalDeviceRoot();
  std::vector<std::string> names;
  names.reserve(comps.size());
  for (const std::u16string& comp : comps) names.push_back(WStrToUtf8(comp));

  // Most paths are spelled exactly as stored: one lstat settles the whole path, or, for a file
  // about to be created, one read of its folder looking for a case variant.
  if (!names.empty()) {
    std::string folder = root;
    for (size_t k = 0; k + 1 < names.size(); ++k) folder = pal::JoinHost(folder, names[k]);
    std::string exact = pal::JoinHost(folder, names.back());
    struct stat st;
    bool mapped = !creating && ::lstat(exact.c_str(), &st) == 0;
    if (!mapped) {
      std::string found;
      bool folderRead = false;
      if (pal::ScanFolder(folder, names.back(), found, folderRead)) exact = pal::JoinHost(folder, found);
      mapped = folderRead;
    }
    if (mapped) {
      if (trailing) exact += '/';
      hostPath = std::move(exact);
      return true;
    }
  }

  // Otherwise walk component by component, taking each folder's case variant.
  std::string host = root;
  bool parentExists = true;
  for (const std::u16string& comp : comps) {
    const std::string name = WStrToUtf8(comp);
    std::string found;
    if (parentExists && pal::ResolveEntryIgnoringCase(host, name, found)) {
      host = pal::JoinHost(host, found);
    } else {
      parentExists = false;  // nothing below a missing folder exists either
      host = pal::JoinHost(host, name);
    }
  }
  if (trailing) host += '/';
  hostPath = std::move(host);
  return true;
}

// The host path as spelled, without looking at the file system; false (and an empty path) for a
// path that cannot be mapped or ends in a separator.
bool exactHostPath(LPCWSTR devicePath, std::string& hostPath) {
  hostPath.clear();
  std::vector<std::u16string> comps;
  bool trailing = false;
  if (!deviceComponents(devicePath, comps, trailing) || comps.empty() || trailing) return false;
  std::string host = PalDeviceRoot();
  for (const std::u16string& comp : comps) host = pal::JoinHost(host, WStrToUtf8(comp));
  hostPath = std::move(host);
  return true;
}

}  // namespace

bool PalMapDevicePath(LPCWSTR devicePath, std::string& hostPath) {
  return mapDevicePath(devicePath, hostPath, false);
}

void PalSetFreeStorageOverride(int64_t bytes) { g_freeOverride.store(bytes < 0 ? -1 : bytes); }

// ---- files ------------------------------------------------------------------------------------

HANDLE CreateFile(LPCWSTR fileName, DWORD desiredAccess, DWORD shareMode,
                  LPSECURITY_ATTRIBUTES security, DWORD creationDisposition,
                  DWORD flagsAndAttributes, HANDLE templateFile) {
  std::string path;
  const bool creating = creationDisposition == CREATE_NEW || creationDisposition == CREATE_ALWAYS;
  if (!mapDevicePath(fileName, path, creating)) return INVALID_HANDLE_VALUE;
  if (path.back() == '/') {
    SetLastError(ERROR_INVALID_NAME);
    return INVALID_HANDLE_VALUE;
  }
  const bool wantRead = desiredAccess & GENERIC_READ;
  bool wantWrite = desiredAccess & GENERIC_WRITE;
  int flags = O_CLOEXEC;
  switch (creationDisposition) {
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case TRUNCATE_EXISTING: flags |= O_TRUNC; break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return INVALID_HANDLE_VALUE;
  }
  if (flags & O_TRUNC) wantWrite = true;
  flags |= wantWrite ? (wantRead ? O_RDWR : O_WRONLY) : O_RDONLY;
  // Nothing is created or written through a symbolic link: it could point out of the root.
  if (wantWrite || (flags & O_CREAT)) flags |= O_NOFOLLOW;
  auto openHost = [&path](int openFlags) {
    int fd;
    do {
      fd = ::open(path.c_str(), openFlags, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
  };
  // A file that may or may not exist is first created as new: one call then tells whether it
  // existed, and a file made that way is a plain file.
  bool existed = false;
  bool madeNew = (flags & O_EXCL) != 0;
  int fd;
  if ((flags & O_CREAT) && !madeNew) {
    fd = openHost((flags & ~O_TRUNC) | O_EXCL);
    madeNew = fd >= 0;
    if (fd < 0 && errno == EEXIST) {
      existed = true;
      fd = openHost(flags);
    }
  } else {
    fd = openHost(flags);
  }
  if (fd < 0) {
    const int err = errno;
    if (err == EEXIST) SetLastError(ERROR_FILE_EXISTS);
    else if (err == ENOENT && (flags & O_CREAT)) SetLastError(ERROR_PATH_NOT_FOUND);
    else setError(err);
    return INVALID_HANDLE_VALUE;
  }
  struct stat st;
  if (!madeNew && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
    ::close(fd);  // a folder (or any other special file) cannot be opened as a file
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  HANDLE h = pal::HandleInsert(std::make_shared<FileObject>(fd));
  const bool reportExisting =
      existed && (creationDisposition == CREATE_ALWAYS || creationDisposition == OPEN_ALWAYS);
  SetLastError(reportExisting ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return h;
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead,
              LPOVERLAPPED overlapped) {
  if (bytesRead) *bytesRead = 0;
  auto f = fileFromHandle(file);
  if (!f) return FALSE;
  if (overlapped || (!buffer && bytesToRead > 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto* p = static_cast<uint8_t*>(buffer);
  DWORD done = 0;
  while (done < bytesToRead) {
    const ssize_t n = ::read(f->fd(), p + done, bytesToRead - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      if (bytesRead) *bytesRead = done;
      SetLastError(err == EISDIR ? ERROR_ACCESS_DENIED : (err == EIO ? ERROR_READ_FAULT : pal::ErrorFromErrno(err)));
      return FALSE;
    }
    if (n == 0) break;  // end of file
    done += static_cast<DWORD>(n);
  }
  if (bytesRead) *bytesRead = done;
  return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
               LPOVERLAPPED overlapped) {
  if (bytesWritten) *bytesWritten = 0;
  auto f = fileFromHandle(file);
  if (!f) return FALSE;
  if (overlapped || (!buffer && bytesToWrite > 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const auto* p = static_cast<const uint8_t*>(buffer);
  DWORD done = 0;
  while (done < bytesToWrite) {
    const ssize_t n = ::write(f->fd(), p + done, bytesToWrite - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int err = n < 0 ? errno : ENOSPC;
      if (bytesWritten) *bytesWritten = done;
      setError(err);
      return FALSE;
    }
    done += static_cast<DWORD>(n);
  }
  if (bytesWritten) *bytesWritten = done;
  return TRUE;
}

DWORD GetFileSize(HANDLE file, LPDWORD fileSizeHigh) {
  auto f = fileFromHandle(file);
  struct stat st;
  if (!f) return INVALID_FILE_SIZE;
  if (::fstat(f->fd(), &st) != 0) {
    setError(errno);
    return INVALID_FILE_SIZE;
  }
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  if (fileSizeHigh) *fileSizeHigh = static_cast<DWORD>(size >> 32);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(size);
}

DWORD SetFilePointer(HANDLE file, LONG distance, LPLONG distanceHigh, DWORD moveMethod) {
  auto f = fileFromHandle(file);
  if (!f) return INVALID_SET_FILE_POINTER;
  int whence;
  switch (moveMethod) {
    case FILE_BEGIN: whence = SEEK_SET; break;
    case FILE_CURRENT: whence = SEEK_CUR; break;
    case FILE_END: whence = SEEK_END; break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return INVALID_SET_FILE_POINTER;
  }
  int64_t offset = distance;
  if (distanceHigh) {
    offset = static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*distanceHigh)) << 32) |
                                  static_cast<uint32_t>(distance));
  }
  const off_t pos = ::lseek(f->fd(), static_cast<off_t>(offset), whence);
  if (pos < 0) {
    SetLastError(errno == EINVAL ? 131 /* ERROR_NEGATIVE_SEEK */ : pal::ErrorFromErrno(errno));
    return INVALID_SET_FILE_POINTER;
  }
  if (distanceHigh) *distanceHigh = static_cast<LONG>(static_cast<uint64_t>(pos) >> 32);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(pos);
}

BOOL DeleteFile(LPCWSTR fileName) {
  std::string path;
  // A path spelled exactly as stored is removed in one call; only when that finds nothing is the
  // path looked up ignoring case. A folder is not a file: unlink refuses it (EISDIR), which reads
  // as access denied.
  if (exactHostPath(fileName, path) && ::unlink(path.c_str()) == 0) return TRUE;
  if (!path.empty() && errno != ENOENT && errno != ENOTDIR) {
    setError(errno);
    return FALSE;
  }
  if (!PalMapDevicePath(fileName, path)) return FALSE;
  if (::unlink(path.c_str()) != 0) {
    setError(errno);
    return FALSE;
  }
  return TRUE;
}

BOOL CreateDirectory(LPCWSTR pathName, LPSECURITY_ATTRIBUTES security) {
  std::string path;
  if (!PalMapDevicePath(pathName, path)) return FALSE;
  if (::mkdir(path.c_str(), 0777) != 0) {
    setError(errno == ENOENT ? ENOTDIR : errno);  // a missing parent is a missing path
    return FALSE;
  }
  return TRUE;
}

BOOL RemoveDirectory(LPCWSTR pathName) {
  std::string path;
  if (!PalMapDevicePath(pathName, path)) return FALSE;
  if (path == PalDeviceRoot() + "/" || path == PalDeviceRoot()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (::rmdir(path.c_str()) != 0) {
    setError(errno);
    return FALSE;
  }
  return TRUE;
}

DWORD GetFileAttributes(LPCWSTR fileName) {
  std::string path;
  if (!PalMapDevicePath(fileName, path)) return INVALID_FILE_ATTRIBUTES;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    setError(errno);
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
    std::string path;
    if (!PalMapDevicePath(fileName, path)) return INVALID_HANDLE_VALUE;
    WIN32_FIND_DATA fd;
    const size_t slash = path.rfind('/');
    if (path.back() != '/' && fillFindData(path, path.substr(slash + 1), fd)) search->entries.push_back(fd);
  } else {
    std::string dirPath;
    if (!PalMapDevicePath(folder.c_str(), dirPath)) return INVALID_HANDLE_VALUE;
    const std::u16string wildcard = last == u"*.*" ? u"*" : last;
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(dirPath.c_str())) {
      while (dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        if (wildcardMatch(wildcard.c_str(), WStrFromUtf8(name).c_str())) names.push_back(name);
      }
      ::closedir(dir);
    } else {
      setError(errno == ENOENT ? ENOTDIR : errno);
      return INVALID_HANDLE_VALUE;
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      WIN32_FIND_DATA fd;
      if (fillFindData(pal::JoinHost(dirPath, name), name, fd)) search->entries.push_back(fd);
    }
  }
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
  if (!pal::HandleGetAs<FindObject>(findFile)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return CloseHandle(findFile);
}

BOOL GetDiskFreeSpaceEx(LPCWSTR directoryName, PULARGE_INTEGER freeBytesAvailableToCaller,
                        PULARGE_INTEGER totalNumberOfBytes, PULARGE_INTEGER totalNumberOfFreeBytes) {
  std::string path = PalDeviceRoot();
  if (directoryName && !PalMapDevicePath(directoryName, path)) return FALSE;
  struct statvfs vfs;
  if (::statvfs(path.c_str(), &vfs) != 0) {
    setError(errno == ENOENT ? ENOTDIR : errno);
    return FALSE;
  }
  uint64_t avail = static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
  uint64_t total = static_cast<uint64_t>(vfs.f_blocks) * vfs.f_frsize;
  uint64_t free = static_cast<uint64_t>(vfs.f_bfree) * vfs.f_frsize;
  const int64_t forced = g_freeOverride.load();
  if (forced >= 0) {
    avail = free = static_cast<uint64_t>(forced);
    total = std::max(total, avail);
  }
  if (freeBytesAvailableToCaller) freeBytesAvailableToCaller->QuadPart = avail;
  if (totalNumberOfBytes) totalNumberOfBytes->QuadPart = total;
  if (totalNumberOfFreeBytes) totalNumberOfFreeBytes->QuadPart = free;
  return TRUE;
}
