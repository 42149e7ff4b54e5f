#include "DumpFolder.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "pal/files.h"

namespace {

const WCHAR kDumpFolder[] = u"\\Application Data\\Zorv";
const char kDumpFolderHost[] = "Application Data/Zorv";

int OpenBeneath(int rootFd, const char* relative) {
  open_how how{};
  how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  long fd;
  do {
    fd = syscall(SYS_openat2, rootFd, relative, &how, sizeof how);
  } while (fd < 0 && errno == EINTR);
  if (fd >= 0 || errno != ENOSYS) return int(fd);
  // No openat2 here: walk the folders one by one, following no link at all.
  int at = rootFd;
  std::string rest = relative;
  int result = -1;
  for (size_t b = 0; b <= rest.size();) {
    size_t e = rest.find('/', b);
    if (e == std::string::npos) e = rest.size();
    const std::string part = rest.substr(b, e - b);
    b = e + 1;
    if (part.empty() || part == "." || part == "..") {
      result = -1;
      break;
    }
    int next = openat(at, part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (at != rootFd) close(at);
    at = next;
    result = next;
    if (next < 0) break;
  }
  return result;
}

}  // namespace

DumpFolder::~DumpFolder() {
  Close();
  if (m_rootFd >= 0) close(m_rootFd);
}

void DumpFolder::Close() {
  if (m_fd >= 0) close(m_fd);
  m_fd = -1;
}

void DumpFolder::Begin() {
  Close();
  const std::string root = PalDeviceRoot();
  if (m_rootFd < 0 || root != m_root) {
    if (m_rootFd >= 0) close(m_rootFd);
    m_root = root;
    m_rootFd = open(m_root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (m_rootFd < 0) return;
  }
  m_fd = OpenBeneath(m_rootFd, kDumpFolderHost);
  if (m_fd < 0 && errno == ENOENT) {
    // The folder spelled in another case: the platform's look-up finds it, and it is opened
    // beneath the root all the same.
    std::string host;
    if (PalMapDevicePath(kDumpFolder, host) && host.size() > m_root.size() + 1 &&
        host.compare(0, m_root.size() + 1, m_root + "/") == 0) {
      m_fd = OpenBeneath(m_rootFd, host.c_str() + m_root.size() + 1);
    }
  }
}

void DumpFolder::Write(const char* name, const char* data, uint32_t length) {
  if (m_fd < 0) return;
  // The old dump is rewritten in place when it is a plain file known by this name alone: no
  // new file has to be found room for, and it is not truncated first (some file systems flush
  // a file truncated to nothing when it is closed). Anything else under the name (a link of
  // either kind, a folder, a pipe) is replaced by a new file, so nothing is written through it.
  int fd = openat(m_fd, name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  struct stat st;
  if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1)) {
    close(fd);
    fd = -1;
  }
  off_t oldSize = 0;
  if (fd >= 0) {
    oldSize = st.st_size;
  } else {
    unlinkat(m_fd, name, 0);
    fd = openat(m_fd, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return;  // a dump that cannot be written is skipped
  }
  const off_t newSize = off_t(length);
  while (length > 0) {
    const ssize_t k = write(fd, data, length);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) break;
    data += k;
    length -= uint32_t(k);
  }
  if (oldSize > newSize) {
    while (ftruncate(fd, newSize) != 0 && errno == EINTR) {
    }
  }
  close(fd);
}
