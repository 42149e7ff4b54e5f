#include "pal/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_set>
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

// Splits a device path into its components after resolving "." and ".." lexically; `make` turns
// each component (a view of the path) into the form the caller keeps.
template <typename T, typename Make>
bool splitDevicePath(LPCWSTR path, std::vector<T>& out, bool& trailing, Make make) {
  out.clear();
  trailing = false;
  if (!path) return false;
  size_t i = 0;
  while (path[i]) {
    if (isSeparator(path[i])) {
      ++i;
      continue;
    }
    size_t j = i;
    while (path[j] && !isSeparator(path[j])) ++j;
    const std::u16string_view comp(path + i, j - i);
    if (comp == u"..") {
      if (out.empty()) return false;  // would leave the root
      out.pop_back();
    } else if (comp != u".") {
      out.push_back(make(comp));
    }
    i = j;
  }
  trailing = i > 0 && isSeparator(path[i - 1]) && !out.empty();
  return true;
}

bool deviceComponents(LPCWSTR path, std::vector<std::u16string>& out, bool& trailing) {
  return splitDevicePath(path, out, trailing, [](std::u16string_view comp) { return std::u16string(comp); });
}

// The components as host names (UTF-8), converted straight from the path.
bool deviceNames(LPCWSTR path, std::vector<std::string>& out, bool& trailing) {
  return splitDevicePath(path, out, trailing, [](std::u16string_view comp) { return WStrToUtf8(comp); });
}

// ---- files ----------------------------------------------------------------------------------

class FileObject : public pal::KernelObject {
 public:
  static constexpr Kind kKind = Kind::File;
  explicit FileObject(int fd) : KernelObject(kKind), fd_(fd) {}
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

bool PalDeviceRootWritable() {
  return ::access(PalDeviceRoot().c_str(), W_OK | X_OK) == 0;
}

namespace {

// The host path as spelled (used only to describe a path, never to open one).
bool lexicalHostPath(LPCWSTR devicePath, std::string& hostPath) {
  std::vector<std::string> names;
  bool trailing = false;
  if (!devicePath) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  if (!deviceNames(devicePath, names, trailing)) {
    SetLastError(ERROR_BAD_PATHNAME);
    return false;
  }
  std::string host = PalDeviceRoot();
  bool parentExists = true;
  for (const std::string& name : names) {
    std::string found;
    if (parentExists && pal::ResolveEntryIgnoringCase(host, name, found)) {
      host = pal::JoinHost(host, found);
    } else {
      parentExists = false;
      host = pal::JoinHost(host, name);
    }
  }
  if (trailing) host += '/';
  hostPath = std::move(host);
  return true;
}

}  // namespace

bool PalMapDevicePath(LPCWSTR devicePath, std::string& hostPath) { return lexicalHostPath(devicePath, hostPath); }

void PalSetFreeStorageOverride(int64_t bytes) { g_freeOverride.store(bytes < 0 ? -1 : bytes); }

// ---- resolving beneath the root -----------------------------------------------------------------
//
// Every device path is opened from a descriptor of the root, one component at a time, never
// following a symbolic link (one openat2 call does the same walk when the kernel offers it). A
// link planted anywhere below the root therefore cannot lead out of it: such a path fails as
// access denied.

namespace pal {

BeneathPath::~BeneathPath() {
  if (dir >= 0 && ownsDir) ::close(dir);
}

BeneathPath::BeneathPath(BeneathPath&& other) noexcept
    : dir(other.dir),
      ownsDir(other.ownsDir),
      name(std::move(other.name)),
      isRoot(other.isRoot),
      trailing(other.trailing) {
  other.dir = -1;
}

namespace {

// The root folder stays open while it is the root; `reopen` opens it again (a folder of that
// name may have replaced the one that was open).
// The descriptor is the cache's: callers do not close it.
std::mutex g_rootFdMutex;
std::string g_rootFdPath;
int g_rootFd = -1;

int rootFolder(bool reopen) {
  const std::string path = PalDeviceRoot();
  std::lock_guard<std::mutex> lock(g_rootFdMutex);
  if (g_rootFd >= 0 && path == g_rootFdPath && !reopen) return g_rootFd;
  if (g_rootFd >= 0) ::close(g_rootFd);
  int fd;
  do {
    fd = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  g_rootFd = fd;
  g_rootFdPath = fd >= 0 ? path : std::string();
  return fd;
}

// openat2 is tried once; where the kernel or a sandbox refuses it, the walk below stands in.
std::atomic<bool> g_noOpenat2{false};

// Opens `rel` (components joined by '/', spelled as stored) beneath `dirfd` without following
// any symbolic link. -1 with errno set on failure.
int openNoLinks(int dirfd, const std::string& rel, int flags) {
  if (!g_noOpenat2.load(std::memory_order_relaxed)) {
    open_how how{};
    how.flags = static_cast<uint64_t>(flags | O_CLOEXEC);
    how.mode = (flags & O_CREAT) ? 0666 : 0;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    long fd;
    do {
      fd = ::syscall(SYS_openat2, dirfd, rel.c_str(), &how, sizeof how);
    } while (fd < 0 && (errno == EINTR || errno == EAGAIN));
    if (fd >= 0 || (errno != ENOSYS && errno != EPERM)) return static_cast<int>(fd);
    g_noOpenat2.store(true, std::memory_order_relaxed);
  }
  // One component at a time, each folder opened without following a link.
  int current = dirfd;
  size_t start = 0;
  for (;;) {
    const size_t slash = rel.find('/', start);
    const bool last = slash == std::string::npos;
    const std::string comp = rel.substr(start, last ? std::string::npos : slash - start);
    int fd;
    do {
      fd = last ? ::openat(current, comp.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, 0666)
                : ::openat(current, comp.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    const int err = errno;
    if (current != dirfd) ::close(current);
    if (fd < 0 || last) {
      errno = err;
      return fd;
    }
    current = fd;
    start = slash + 1;
  }
}

// Reads the folder behind `dirfd` once for the entry that equals `name`, exactly or else
// ignoring case.
bool scanFolderAt(int dirfd, const std::string& name, std::string& found) {
  int fd;
  do {
    fd = ::openat(dirfd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  std::u16string wideName;
  bool any = false;
  alignas(dirent64) char buffer[8192];
  for (;;) {
    const ssize_t n = ::getdents64(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    for (ssize_t offset = 0; offset < n;) {
      const auto* e = reinterpret_cast<const dirent64*>(buffer + offset);
      offset += e->d_reclen;
      const std::string_view entry(e->d_name);
      if (entry == "." || entry == "..") continue;
      if (entry == name) {
        found = name;
        ::close(fd);
        return true;
      }
      if (SameIgnoringCase(entry, name, wideName) && (!any || entry < std::string_view(found))) {
        found = entry;
        any = true;
      }
    }
  }
  ::close(fd);
  return any;
}

// ---- lookup batches ----
// While a PalFolderLookupBatch is alive on this thread, the case variants of ASCII names in its
// folder come from one reading of that folder, kept up to date with the entries this thread
// creates, renames and removes there.

// ASCII names compared ignoring case, so that a name is found in any spelling without a lowered
// copy of it.
struct CaseFoldHash {
  using is_transparent = void;
  // Eight bytes at a time, each capital letter made small. A byte above 0x7F is folded the same
  // way on its low seven bits: only the hash sees that, and names equal ignoring case still hash
  // alike.
  static uint64_t folded(uint64_t w) {
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    const uint64_t low = w & (0x7F * kOnes);
    const uint64_t atLeastA = low + (0x80 - 'A') * kOnes;     // no byte carries into the next
    const uint64_t aboveZ = low + (0x80 - 'Z' - 1) * kOnes;
    return w | ((atLeastA & ~aboveZ & (0x80 * kOnes)) >> 2);  // 0x80 >> 2 is the case bit
  }
  size_t operator()(std::string_view s) const {
    uint64_t h = s.size() * 0x9E3779B97F4A7C15ull;
    const auto mix = [&h](uint64_t w) {
      h = (h ^ folded(w)) * 0xFF51AFD7ED558CCDull;
      h ^= h >> 32;
    };
    size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
      uint64_t w;
      std::memcpy(&w, s.data() + i, 8);
      mix(w);
    }
    if (i < s.size()) {
      uint64_t w = 0;
      std::memcpy(&w, s.data() + i, s.size() - i);
      mix(w);
    }
    return static_cast<size_t>(h);
  }
};
struct CaseFoldEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const {
    if (a.size() != b.size()) return false;
    if (a == b) return true;  // mostly a name is asked for as it is stored
    for (size_t i = 0; i < a.size(); ++i) {
      if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    }
    return true;
  }
};
// The folder's names, one stored spelling for each name ignoring case.
using FolderNames = std::unordered_set<std::string, CaseFoldHash, CaseFoldEqual>;

// Notes `entry` as a spelling of its name: the smallest one stands, as a reading of the folder
// would choose.
void keepSmallest(FolderNames& names, std::string_view entry) {
  const auto [it, added] = names.emplace(entry);
  if (!added && entry < std::string_view(*it)) {
    auto node = names.extract(it);
    node.value() = entry;  // equal ignoring case: the same hash
    names.insert(std::move(node));
  }
}

struct LookupBatch {
  int depth = 0;
  std::u16string folderGiven;            // the folder as the outermost batch was given it
  std::vector<std::string> folderNames;  // its components (taken apart again only for another folder)
  std::string folderRel;                 // the same joined by '/', as opened beneath the root
  std::u16string folderPath;             // the same as a device path ("\\A\\B"), for a quick match
  int folderFd = -1;    // the folder, once a path in it was resolved; kept open (readable) for the batch
  bool haveId = false;  // dev and ino hold the folder's identity (asked for when first needed)
  dev_t dev = 0;
  ino_t ino = 0;
  bool read = false;  // the folder was read once
  FolderNames names;
};
// The batch alive on this thread, else null. Every file call looks at it: a plain pointer in
// initial-exec storage is reached without a call into the dynamic linker or a check that it was
// constructed.
__attribute__((tls_model("initial-exec"))) thread_local LookupBatch* t_batch = nullptr;
// The thread's batch record, kept for its next batch (the folder is mostly the same one).
thread_local std::unique_ptr<LookupBatch> t_batchRecord;

// The batch's folder names when `dirfd` is the batch's folder and `name` is ASCII, else null.
FolderNames* batchFor(int dirfd, std::string_view name) {
  LookupBatch* const b = t_batch;
  if (b == nullptr || b->folderFd < 0 || !IsAscii(name)) return nullptr;
  if (dirfd != b->folderFd) {
    struct stat st;
    if (!b->haveId) {
      if (::fstat(b->folderFd, &st) != 0) return nullptr;
      b->dev = st.st_dev;
      b->ino = st.st_ino;
      b->haveId = true;
    }
    if (::fstat(dirfd, &st) != 0 || st.st_dev != b->dev || st.st_ino != b->ino) return nullptr;
  }
  if (!b->read) {
    // First use: the folder's entries are read once, through the batch's own descriptor when it
    // was opened for reading (it was not when a folder on the way differs in case).
    int fd = b->folderFd;
    alignas(dirent64) char probe[8192];
    ssize_t first = ::getdents64(fd, probe, sizeof probe);
    if (first < 0) {
      fd = ::openat(b->folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (fd < 0) return nullptr;
      first = ::getdents64(fd, probe, sizeof probe);
    }
    for (ssize_t n = first; n > 0; n = ::getdents64(fd, probe, sizeof probe)) {
      for (ssize_t offset = 0; offset < n;) {
        const auto* e = reinterpret_cast<const dirent64*>(probe + offset);
        offset += e->d_reclen;
        const std::string_view entry(e->d_name);
        if (entry == "." || entry == ".." || !IsAscii(entry)) continue;
        keepSmallest(b->names, entry);
      }
    }
    if (fd != b->folderFd) ::close(fd);
    b->read = true;
  }
  return &b->names;
}

// A path whose folder is the batch's, spelled as the batch names it.
bool inBatchFolder(const std::vector<std::string>& names) {
  const LookupBatch* const b = t_batch;
  if (b == nullptr || names.size() != b->folderNames.size() + 1) return false;
  return std::equal(b->folderNames.begin(), b->folderNames.end(), names.begin());
}

}  // namespace

}  // namespace pal

PalFolderLookupBatch::PalFolderLookupBatch(LPCWSTR deviceFolder) {
  if (pal::t_batch != nullptr) {
    ++pal::t_batch->depth;  // the outermost batch names the folder
    return;
  }
  if (!pal::t_batchRecord) pal::t_batchRecord = std::make_unique<pal::LookupBatch>();
  pal::LookupBatch& b = *pal::t_batchRecord;
  // The same folder text as the last batch's takes the same components (a null folder and an
  // empty one have none, as a fresh record has).
  const WCHAR* const given = deviceFolder ? deviceFolder : u"";
  size_t same = 0;
  while (same < b.folderGiven.size() && given[same] == b.folderGiven[same]) ++same;
  if (same != b.folderGiven.size() || given[same] != 0) {
    b.folderGiven.assign(given);
    b.folderNames.clear();
    b.folderRel.clear();
    b.folderPath.clear();
    std::vector<std::u16string> comps;
    bool trailing = false;
    if (deviceFolder && deviceComponents(deviceFolder, comps, trailing)) {
      for (const std::u16string& comp : comps) {
        b.folderNames.push_back(WStrToUtf8(comp));
        if (!b.folderRel.empty()) b.folderRel += '/';
        b.folderRel += b.folderNames.back();
        b.folderPath += u'\\';
        b.folderPath += comp;
      }
    }
  }
  b.depth = 1;
  b.folderFd = -1;
  b.haveId = false;
  b.read = false;
  b.names.clear();
  pal::t_batch = &b;
}

PalFolderLookupBatch::~PalFolderLookupBatch() {
  pal::LookupBatch* const b = pal::t_batch;
  if (b == nullptr || --b->depth > 0) return;
  if (b->folderFd >= 0) ::close(b->folderFd);
  b->folderFd = -1;
  b->haveId = false;
  b->read = false;
  b->names.clear();
  pal::t_batch = nullptr;
}

namespace pal {

void NoteEntryAdded(int dirfd, const std::string& name) {
  if (t_batch == nullptr || !t_batch->read) return;  // nothing read yet, nothing to keep in step
  if (FolderNames* names = batchFor(dirfd, name)) keepSmallest(*names, name);
}

void NoteEntryRemoved(int dirfd, const std::string& name) {
  if (t_batch == nullptr || !t_batch->read) return;
  if (FolderNames* names = batchFor(dirfd, name)) {
    const auto it = names->find(name);
    if (it != names->end() && *it == name) names->erase(it);
  }
}

bool BatchKnows(int dirfd, const std::string& name, bool& exists) {
  FolderNames* names = batchFor(dirfd, name);
  if (names == nullptr) return false;
  exists = names->find(name) != names->end();
  return true;
}

// The stored spelling of `name` inside `dirfd`: the exact name when it exists, else a case
// variant, else the name as given (`exists` false).
std::string StoredName(int dirfd, const std::string& name, bool& exists, struct stat* info, bool exactMissing) {
  struct stat st;
  if (!info) info = &st;
  if (!exactMissing && ::fstatat(dirfd, name.c_str(), info, AT_SYMLINK_NOFOLLOW) == 0) {
    exists = true;
    return name;
  }
  if (FolderNames* names = batchFor(dirfd, name)) {
    const auto it = names->find(name);
    exists = it != names->end() && ::fstatat(dirfd, it->c_str(), info, AT_SYMLINK_NOFOLLOW) == 0;
    return exists ? *it : name;
  }
  std::string found;
  exists = scanFolderAt(dirfd, name, found) && ::fstatat(dirfd, found.c_str(), info, AT_SYMLINK_NOFOLLOW) == 0;
  return exists ? found : name;
}

namespace {

// Opens the folder that holds the last of `names` (the first `folders` of them, `rel` joined by
// '/') beneath `root`: the folders as spelled first, one call for the usual path; a folder
// spelled in another case is then found by walking. -1 with the last error set on failure.
int openFolderBeneath(int root, const std::vector<std::string>& names, size_t folders, const std::string& rel,
                      bool batchFolder) {
  // A batch's folder is opened readable, so that its one reading needs no descriptor of its own.
  const int folderFlags = batchFolder ? O_RDONLY | O_DIRECTORY : O_PATH | O_DIRECTORY;
  int dir = openNoLinks(root, rel, folderFlags);
  if (dir < 0 && errno == EACCES && batchFolder) dir = openNoLinks(root, rel, O_PATH | O_DIRECTORY);
  struct stat st;
  if (dir < 0 && errno == ENOENT && ::fstat(root, &st) == 0 && st.st_nlink == 0) {
    root = rootFolder(true);
    dir = root < 0 ? -1 : openNoLinks(root, rel, folderFlags);
  }
  if (dir < 0 && errno == ENOENT && root >= 0) {
    // Some folder is spelled in another case: walk it, taking each folder's stored spelling.
    dir = ::fcntl(root, F_DUPFD_CLOEXEC, 0);
    for (size_t k = 0; dir >= 0 && k < folders; ++k) {
      bool exists = false;
      const std::string stored = StoredName(dir, names[k], exists);
      const int next = exists ? openNoLinks(dir, stored, O_PATH | O_DIRECTORY) : (errno = ENOENT, -1);
      const int err = errno;
      ::close(dir);
      dir = next;
      errno = err;
    }
  }
  if (dir < 0) {
    // A missing folder is a missing path; a link or a file in the way is access denied.
    const int err = errno;
    SetLastError(err == ENOENT || err == ENOTDIR ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(err));
  }
  return dir;
}

enum class InBatch { No, Resolved, Failed };

// A path spelled as the batch's folder, one separator and a plain name (the usual path of a file
// in the batch's folder) names its entry in the folder the batch holds open, without taking the
// whole path apart. The first such path opens the folder for the batch.
InBatch resolveInBatchFolder(LPCWSTR devicePath, BeneathPath& out) {
  LookupBatch* const b = t_batch;
  if (b == nullptr || b->folderPath.empty()) return InBatch::No;
  const std::u16string& folder = b->folderPath;
  const size_t f = folder.size();
  // A shorter path ends at its NUL, which no character of the folder equals.
  for (size_t i = 0; i < f; ++i) {
    if (devicePath[i] != folder[i]) return InBatch::No;
  }
  if (!isSeparator(devicePath[f])) return InBatch::No;
  const WCHAR* const name = devicePath + f + 1;
  size_t n = 0;
  for (; name[n]; ++n) {
    if (isSeparator(name[n])) return InBatch::No;
  }
  const std::u16string_view plain(name, n);
  if (plain.empty() || plain == u"." || plain == u"..") return InBatch::No;
  if (b->folderFd < 0) {
    const int root = rootFolder(false);
    if (root < 0) {
      SetLastError(ERROR_PATH_NOT_FOUND);
      return InBatch::Failed;
    }
    const int dir = openFolderBeneath(root, b->folderNames, b->folderNames.size(), b->folderRel, true);
    if (dir < 0) return InBatch::Failed;
    // The batch keeps this folder open for the paths in it that follow.
    b->folderFd = dir;
    b->haveId = false;
  }
  out.dir = b->folderFd;
  out.ownsDir = false;
  out.name = WStrToUtf8(plain);
  return InBatch::Resolved;
}

}  // namespace

bool ResolveBeneath(LPCWSTR devicePath, BeneathPath& out) {
  out = BeneathPath();
  if (!devicePath) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  switch (resolveInBatchFolder(devicePath, out)) {
    case InBatch::Resolved: return true;
    case InBatch::Failed: return false;
    case InBatch::No: break;
  }
  std::vector<std::string> names;
  if (!deviceNames(devicePath, names, out.trailing)) {
    SetLastError(ERROR_BAD_PATHNAME);
    return false;
  }
  for (const std::string& name : names) {
    // A name the host cannot hold as one component is no device name either.
    if (name.find('\0') != std::string::npos) {
      SetLastError(ERROR_INVALID_NAME);
      return false;
    }
  }
  int root = rootFolder(false);
  if (root >= 0) {
    // A root folder removed (and perhaps made again under its name) is opened anew.
    struct stat st;
    if (names.size() <= 1 && ::fstat(root, &st) == 0 && st.st_nlink == 0) root = rootFolder(true);
  }
  if (root < 0) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  if (names.size() <= 1) {
    out.dir = root;
    out.ownsDir = false;
    out.isRoot = names.empty();
    if (!names.empty()) out.name = names.back();
    return true;
  }
  const bool batchFolder = inBatchFolder(names);
  if (batchFolder && t_batch->folderFd >= 0) {
    out.dir = t_batch->folderFd;
    out.ownsDir = false;
    out.name = names.back();
    return true;
  }
  std::string rel;
  for (size_t k = 0; k + 1 < names.size(); ++k) {
    if (k) rel += '/';
    rel += names[k];
  }
  const int dir = openFolderBeneath(root, names, names.size() - 1, rel, batchFolder);
  if (dir < 0) return false;
  out.dir = dir;
  out.name = names.back();
  if (batchFolder) {
    // The batch keeps this folder open for the paths in it that follow.
    t_batch->folderFd = dir;
    t_batch->haveId = false;
    out.ownsDir = false;
  }
  return true;
}

bool ResolveBeneathLast(LPCWSTR devicePath, BeneathPath& out, bool& exists, struct stat* info) {
  exists = false;
  if (!ResolveBeneath(devicePath, out)) return false;
  if (out.isRoot) {
    exists = true;
    if (info) ::fstat(out.dir, info);
    return true;
  }
  out.name = StoredName(out.dir, out.name, exists, info);
  return true;
}

int OpenBeneath(const BeneathPath& at, int flags) {
  if (at.isRoot) return ::openat(at.dir, ".", (flags & ~O_CREAT) | O_DIRECTORY | O_CLOEXEC);
  return openNoLinks(at.dir, at.name, flags);
}

}  // namespace pal

namespace {

// ---- files ------------------------------------------------------------------------------------

int retryOpen(const pal::BeneathPath& at, int flags) {
  int fd;
  do {
    fd = pal::OpenBeneath(at, flags);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

HANDLE CreateFile(LPCWSTR fileName, DWORD desiredAccess, DWORD shareMode,
                  LPSECURITY_ATTRIBUTES security, DWORD creationDisposition,
                  DWORD flagsAndAttributes, HANDLE templateFile) {
  const bool wantRead = desiredAccess & GENERIC_READ;
  bool wantWrite = desiredAccess & GENERIC_WRITE;
  switch (creationDisposition) {
    case CREATE_NEW:
    case CREATE_ALWAYS:
    case OPEN_EXISTING:
    case OPEN_ALWAYS:
    case TRUNCATE_EXISTING: break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return INVALID_HANDLE_VALUE;
  }
  pal::BeneathPath at;
  bool exists = false;
  struct stat st;
  if (creationDisposition == CREATE_NEW) {
    // In a lookup batch the folder's reading tells whether the name (in any case) is taken, and
    // the exclusive create below catches one made since: nothing needs to be asked beforehand.
    if (!pal::ResolveBeneath(fileName, at)) return INVALID_HANDLE_VALUE;
    bool known = false;
    if (!at.trailing && !at.isRoot) known = pal::BatchKnows(at.dir, at.name, exists);
    if (known && exists) {
      SetLastError(ERROR_FILE_EXISTS);
      return INVALID_HANDLE_VALUE;
    }
    if (!known && !at.trailing && !at.isRoot) at.name = pal::StoredName(at.dir, at.name, exists, &st);
  } else if (!pal::ResolveBeneathLast(fileName, at, exists, &st)) {
    return INVALID_HANDLE_VALUE;
  }
  if (at.trailing || at.isRoot) {
    SetLastError(at.isRoot ? ERROR_ACCESS_DENIED : ERROR_INVALID_NAME);
    return INVALID_HANDLE_VALUE;
  }
  if (creationDisposition == CREATE_ALWAYS || creationDisposition == TRUNCATE_EXISTING) wantWrite = true;
  const int access = wantWrite ? (wantRead ? O_RDWR : O_WRONLY) : O_RDONLY;

  if (exists && !S_ISREG(st.st_mode)) {
    // A folder, a symbolic link or any other special file is not a file of the device.
    SetLastError(creationDisposition == CREATE_NEW ? ERROR_FILE_EXISTS : ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  if (!exists && (creationDisposition == OPEN_EXISTING || creationDisposition == TRUNCATE_EXISTING)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  if (exists && creationDisposition == CREATE_NEW) {
    SetLastError(ERROR_FILE_EXISTS);
    return INVALID_HANDLE_VALUE;
  }
  // A file written anew is a new file: the old entry goes first, so that nothing another name
  // shares (a hard link to a file elsewhere) is ever written. An existing file opened for
  // writing as it is must not be shared with another name either.
  bool makeNew = !exists;
  if (exists && creationDisposition == CREATE_ALWAYS) {
    if (::unlinkat(at.dir, at.name.c_str(), 0) != 0 && errno != ENOENT) {
      setError(errno);
      return INVALID_HANDLE_VALUE;
    }
    makeNew = true;
  }
  int fd;
  if (makeNew) {
    if (exists) pal::NoteEntryRemoved(at.dir, at.name);
    fd = retryOpen(at, access | O_CREAT | O_EXCL);
    if (fd >= 0) pal::NoteEntryAdded(at.dir, at.name);
  } else {
    // Truncated only once it is known to be a file of its own.
    fd = retryOpen(at, access);
  }
  if (fd < 0) {
    const int err = errno;
    if (err == EEXIST) SetLastError(ERROR_FILE_EXISTS);
    else if (err == ENOENT) SetLastError(makeNew ? ERROR_PATH_NOT_FOUND : ERROR_FILE_NOT_FOUND);
    else setError(err);
    return INVALID_HANDLE_VALUE;
  }
  if (!makeNew && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (wantWrite && st.st_nlink > 1))) {
    ::close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  if (creationDisposition == TRUNCATE_EXISTING && ::ftruncate(fd, 0) != 0) {
    const int err = errno;
    ::close(fd);
    setError(err);
    return INVALID_HANDLE_VALUE;
  }
  HANDLE h = pal::HandleInsert(std::make_shared<FileObject>(fd));
  const bool reportExisting =
      exists && (creationDisposition == CREATE_ALWAYS || creationDisposition == OPEN_ALWAYS);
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

namespace {

// The entry a delete call names: a name in a folder, never the root or a path ending in a
// separator (the last error says which).
bool resolveEntryToRemove(LPCWSTR fileName, pal::BeneathPath& at) {
  if (!pal::ResolveBeneath(fileName, at)) return false;
  if (at.isRoot || at.trailing) {
    SetLastError(at.isRoot ? ERROR_ACCESS_DENIED : ERROR_INVALID_NAME);
    return false;
  }
  return true;
}

}  // namespace

BOOL DeleteFile(LPCWSTR fileName) {
  pal::BeneathPath at;
  if (!resolveEntryToRemove(fileName, at)) return FALSE;
  // A name spelled as stored is removed in one call; only when that finds nothing is the folder
  // read for a case variant. A folder is not a file: unlinkat refuses it (EISDIR), which reads as
  // access denied. A symbolic link is removed itself, never what it points to.
  if (::unlinkat(at.dir, at.name.c_str(), 0) == 0) {
    pal::NoteEntryRemoved(at.dir, at.name);
    return TRUE;
  }
  if (errno == ENOENT) {
    bool exists = false;
    at.name = pal::StoredName(at.dir, at.name, exists, nullptr, true);
    if (exists && ::unlinkat(at.dir, at.name.c_str(), 0) == 0) {
      pal::NoteEntryRemoved(at.dir, at.name);
      return TRUE;
    }
    if (!exists) errno = ENOENT;
  }
  setError(errno);
  return FALSE;
}

int PalEmptyFolder(LPCWSTR folderName) {
  pal::BeneathPath at;
  bool exists = false;
  if (!pal::ResolveBeneathLast(folderName, at, exists) || !exists) return -1;
  const int fd = pal::OpenBeneath(at, O_RDONLY | O_DIRECTORY);
  if (fd < 0) {
    setError(errno);
    return -1;
  }
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    setError(errno);
    ::close(fd);
    return -1;
  }
  std::vector<std::string> names;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  int removed = 0;
  for (const std::string& name : names) {
    struct stat st;
    if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(st.st_mode)) continue;
    if (::unlinkat(fd, name.c_str(), 0) == 0) {
      pal::NoteEntryRemoved(fd, name);
      ++removed;
    }
  }
  ::closedir(dir);
  return removed;
}

BOOL PalDeleteFileAsSpelled(LPCWSTR fileName) {
  pal::BeneathPath at;
  if (!resolveEntryToRemove(fileName, at)) return FALSE;
  // A lookup batch that saw this thread remove the name already knows it is gone: whatever has
  // that name now is not this program's file.
  bool exists = true;
  if (pal::BatchKnows(at.dir, at.name, exists) && !exists) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  if (::unlinkat(at.dir, at.name.c_str(), 0) != 0) {
    setError(errno);
    return FALSE;
  }
  pal::NoteEntryRemoved(at.dir, at.name);
  return TRUE;
}

BOOL MoveFileEx(LPCWSTR existingName, LPCWSTR newName, DWORD flags) {
  pal::BeneathPath from;
  pal::BeneathPath to;
  bool fromExists = false;
  bool toExists = false;
  if (!pal::ResolveBeneathLast(existingName, from, fromExists) || !pal::ResolveBeneathLast(newName, to, toExists))
    return FALSE;
  if (from.isRoot || to.isRoot || from.trailing || to.trailing) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (!fromExists) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  // The entry is moved as it is: a link stays a link and is never followed.
  const unsigned mode = (flags & MOVEFILE_REPLACE_EXISTING) ? 0 : RENAME_NOREPLACE;
  if (::renameat2(from.dir, from.name.c_str(), to.dir, to.name.c_str(), mode) != 0) {
    setError(errno);
    return FALSE;
  }
  pal::NoteEntryRemoved(from.dir, from.name);
  pal::NoteEntryAdded(to.dir, to.name);
  return TRUE;
}

BOOL CreateDirectory(LPCWSTR pathName, LPSECURITY_ATTRIBUTES security) {
  pal::BeneathPath at;
  bool exists = false;
  if (!pal::ResolveBeneathLast(pathName, at, exists)) return FALSE;
  if (exists) {
    SetLastError(ERROR_ALREADY_EXISTS);
    return FALSE;
  }
  if (::mkdirat(at.dir, at.name.c_str(), 0777) != 0) {
    setError(errno == ENOENT ? ENOTDIR : errno);  // a missing parent is a missing path
    return FALSE;
  }
  pal::NoteEntryAdded(at.dir, at.name);
  return TRUE;
}

BOOL RemoveDirectory(LPCWSTR pathName) {
  pal::BeneathPath at;
  bool exists = false;
  if (!pal::ResolveBeneathLast(pathName, at, exists)) return FALSE;
  if (at.isRoot) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (!exists) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  struct stat st;
  if (::fstatat(at.dir, at.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode)) {
    // A link to a folder is not a folder of the device.
    SetLastError(S_ISLNK(st.st_mode) ? ERROR_ACCESS_DENIED : ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  if (::unlinkat(at.dir, at.name.c_str(), AT_REMOVEDIR) != 0) {
    setError(errno);
    return FALSE;
  }
  pal::NoteEntryRemoved(at.dir, at.name);
  return TRUE;
}

DWORD GetFileAttributes(LPCWSTR fileName) {
  pal::BeneathPath at;
  bool exists = false;
  if (!pal::ResolveBeneathLast(fileName, at, exists)) return INVALID_FILE_ATTRIBUTES;
  struct stat st;
  const int r = at.isRoot ? ::fstat(at.dir, &st) : ::fstatat(at.dir, at.name.c_str(), &st, AT_SYMLINK_NOFOLLOW);
  if (r != 0) {
    setError(errno);
    return INVALID_FILE_ATTRIBUTES;
  }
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
    if (!pal::ResolveBeneathLast(fileName, at, exists)) return INVALID_HANDLE_VALUE;
    WIN32_FIND_DATA fd;
    if (exists && !at.isRoot && !at.trailing && fillFindData(at.dir, at.name, fd)) search->entries.push_back(fd);
  } else {
    pal::BeneathPath at;
    if (!pal::ResolveBeneath((folder + u".").c_str(), at)) return INVALID_HANDLE_VALUE;
    const int dirFd = pal::OpenBeneath(at, O_RDONLY | O_DIRECTORY);
    DIR* dir = dirFd >= 0 ? ::fdopendir(dirFd) : nullptr;
    if (!dir) {
      const int err = errno;
      if (dirFd >= 0) ::close(dirFd);
      setError(err == ENOENT ? ENOTDIR : err);
      return INVALID_HANDLE_VALUE;
    }
    const std::u16string wildcard = last == u"*.*" ? u"*" : last;
    std::vector<std::string> names;
    while (dirent* e = ::readdir(dir)) {
      const std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      if (wildcardMatch(wildcard.c_str(), WStrFromUtf8(name).c_str())) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      WIN32_FIND_DATA fd;
      if (fillFindData(::dirfd(dir), name, fd)) search->entries.push_back(fd);
    }
    ::closedir(dir);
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
  pal::BeneathPath at;
  if (!pal::ResolveBeneath(directoryName ? directoryName : u"\\", at)) return FALSE;
  const int dirFd = pal::OpenBeneath(at, O_PATH | O_DIRECTORY);
  struct statvfs vfs;
  const int r = dirFd >= 0 ? ::fstatvfs(dirFd, &vfs) : -1;
  const int err = errno;
  if (dirFd >= 0) ::close(dirFd);
  if (r != 0) {
    setError(err == ENOENT ? ENOTDIR : err);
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
