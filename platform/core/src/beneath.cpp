// Device paths resolved beneath the root without following a link, and the lookup batches that
// read a folder once for many names in it.
#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "devicepath.h"
#include "pal/files.h"
#include "pal/wstr.h"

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
    if (deviceFolder && pal::DeviceComponents(deviceFolder, comps, trailing)) {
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
  exists = FindEntryIn(dirfd, ".", name, found) && ::fstatat(dirfd, found.c_str(), info, AT_SYMLINK_NOFOLLOW) == 0;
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
  if (!IsSeparator(devicePath[f])) return InBatch::No;
  const WCHAR* const name = devicePath + f + 1;
  size_t n = 0;
  for (; name[n]; ++n) {
    if (IsSeparator(name[n])) return InBatch::No;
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

// The components of a device path as host names; false with the last error set for a path that
// leaves the root or a name the host cannot hold as one component.
bool HostNames(LPCWSTR devicePath, std::vector<std::string>& names, bool& trailing) {
  if (!DeviceNames(devicePath, names, trailing)) {
    SetLastError(ERROR_BAD_PATHNAME);
    return false;
  }
  for (const std::string& name : names) {
    if (name.find('\0') != std::string::npos) {
      SetLastError(ERROR_INVALID_NAME);
      return false;
    }
  }
  return true;
}

// The root's descriptor for a path of `components`; a root folder removed (and perhaps made
// again under its name) is opened anew when the path names the root or an entry in it.
int rootFor(size_t components) {
  const int root = rootFolder(false);
  struct stat st;
  if (root >= 0 && components <= 1 && ::fstat(root, &st) == 0 && st.st_nlink == 0) return rootFolder(true);
  return root;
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
  if (!HostNames(devicePath, names, out.trailing)) return false;
  const int root = rootFor(names.size());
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
