// Device paths: the error codes of the host, the device root, and a device path taken apart
// into its components.
#include "devicepath.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <vector>

#include "pal/files.h"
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

bool FindEntryIn(int dirfd, const char* folder, const std::string& name, std::string& found) {
  int fd;
  do {
    fd = ::openat(dirfd, folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  std::u16string wideName;
  bool any = false;
  alignas(dirent64) char buffer[8192];
  for (;;) {
    const ssize_t n = ::getdents64(fd, buffer, sizeof buffer);
    if (n <= 0) break;  // the end, or an error: what was read stands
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
      // Directory order is arbitrary: take the smallest spelling so the choice is stable.
      if (SameIgnoringCase(entry, name, wideName) && (!any || entry < std::string_view(found))) {
        found = entry;
        any = true;
      }
    }
  }
  ::close(fd);
  return any;
}

bool ResolveEntryIgnoringCase(const std::string& folder, const std::string& name, std::string& found) {
  struct stat st;
  if (::lstat(JoinHost(folder, name).c_str(), &st) == 0) {
    found = name;
    return true;
  }
  return FindEntryIn(AT_FDCWD, folder.c_str(), name, found);
}

bool IsSeparator(WCHAR c) { return c == u'\\' || c == u'/'; }

void SetErrorFromErrno(int err) { SetLastError(ErrorFromErrno(err)); }

namespace {

// Splits a device path into its components after resolving "." and ".." lexically; `make` turns
// each component (a view of the path) into the form the caller keeps.
template <typename T, typename Make>
bool splitDevicePath(LPCWSTR path, std::vector<T>& out, bool& trailing, Make make) {
  out.clear();
  trailing = false;
  if (!path) return false;
  size_t i = 0;
  while (path[i]) {
    if (IsSeparator(path[i])) {
      ++i;
      continue;
    }
    size_t j = i;
    while (path[j] && !IsSeparator(path[j])) ++j;
    const std::u16string_view comp(path + i, j - i);
    if (comp == u"..") {
      if (out.empty()) return false;  // would leave the root
      out.pop_back();
    } else if (comp != u".") {
      out.push_back(make(comp));
    }
    i = j;
  }
  trailing = i > 0 && IsSeparator(path[i - 1]) && !out.empty();
  return true;
}

}  // namespace

bool DeviceComponents(LPCWSTR path, std::vector<std::u16string>& out, bool& trailing) {
  return splitDevicePath(path, out, trailing, [](std::u16string_view comp) { return std::u16string(comp); });
}

// The components as host names (UTF-8), converted straight from the path.
bool DeviceNames(LPCWSTR path, std::vector<std::string>& out, bool& trailing) {
  return splitDevicePath(path, out, trailing, [](std::u16string_view comp) { return WStrToUtf8(comp); });
}

}  // namespace pal

namespace {

std::mutex g_rootMutex;
std::string g_rootOverride;
bool g_rootOverridden = false;

std::string stripTrailingSlashes(std::string s) {
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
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
  if (!pal::DeviceNames(devicePath, names, trailing)) {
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
