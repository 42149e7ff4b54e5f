#include "pal/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "devicepath.h"
#include "handles.h"
#include "pal/wstr.h"

namespace {

std::atomic<int64_t> g_freeOverride{-1};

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

}  // namespace

void PalSetFreeStorageOverride(int64_t bytes) { g_freeOverride.store(bytes < 0 ? -1 : bytes); }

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

namespace {

// Resolves the path of a file to create or open: its folder, its stored name and whether it is
// there (`exists`, with its status in `st`). False with the last error set.
bool resolveFileToOpen(LPCWSTR fileName, DWORD creationDisposition, pal::BeneathPath& at, bool& exists,
                       struct stat& st) {
  if (creationDisposition == CREATE_NEW) {
    // In a lookup batch the folder's reading tells whether the name (in any case) is taken, and
    // the exclusive create below catches one made since: nothing needs to be asked beforehand.
    if (!pal::ResolveBeneath(fileName, at)) return false;
    bool known = false;
    if (!at.trailing && !at.isRoot) known = pal::BatchKnows(at.dir, at.name, exists);
    if (known && exists) {
      SetLastError(ERROR_FILE_EXISTS);
      return false;
    }
    if (!known && !at.trailing && !at.isRoot) at.name = pal::StoredName(at.dir, at.name, exists, &st);
  } else if (!pal::ResolveBeneathLast(fileName, at, exists, &st)) {
    return false;
  }
  if (at.trailing || at.isRoot) {
    SetLastError(at.isRoot ? ERROR_ACCESS_DENIED : ERROR_INVALID_NAME);
    return false;
  }
  return true;
}

// Whether the entry found (or its absence) allows the disposition. False with the last error set.
bool entryAllows(bool exists, const struct stat& st, DWORD creationDisposition) {
  if (exists && !S_ISREG(st.st_mode)) {
    // A folder, a symbolic link or any other special file is not a file of the device.
    SetLastError(creationDisposition == CREATE_NEW ? ERROR_FILE_EXISTS : ERROR_ACCESS_DENIED);
    return false;
  }
  if (!exists && (creationDisposition == OPEN_EXISTING || creationDisposition == TRUNCATE_EXISTING)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return false;
  }
  if (exists && creationDisposition == CREATE_NEW) {
    SetLastError(ERROR_FILE_EXISTS);
    return false;
  }
  return true;
}

// Opens the resolved file with `access`, making it anew where the disposition asks for a new
// file. -1 with the last error set on failure.
int openResolvedFile(const pal::BeneathPath& at, bool exists, DWORD creationDisposition, int access,
                     bool wantWrite) {
  // A file written anew is a new file: the old entry goes first, so that nothing another name
  // shares (a hard link to a file elsewhere) is ever written. An existing file opened for
  // writing as it is must not be shared with another name either.
  bool makeNew = !exists;
  if (exists && creationDisposition == CREATE_ALWAYS) {
    if (::unlinkat(at.dir, at.name.c_str(), 0) != 0 && errno != ENOENT) {
      pal::SetErrorFromErrno(errno);
      return -1;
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
    else pal::SetErrorFromErrno(err);
    return -1;
  }
  struct stat st;
  if (!makeNew && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (wantWrite && st.st_nlink > 1))) {
    ::close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    return -1;
  }
  if (creationDisposition == TRUNCATE_EXISTING && ::ftruncate(fd, 0) != 0) {
    const int err = errno;
    ::close(fd);
    pal::SetErrorFromErrno(err);
    return -1;
  }
  return fd;
}

}  // namespace

HANDLE CreateFile(LPCWSTR fileName, DWORD desiredAccess, DWORD shareMode,
                  LPSECURITY_ATTRIBUTES security, DWORD creationDisposition,
                  DWORD flagsAndAttributes, HANDLE templateFile) {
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
  if (!resolveFileToOpen(fileName, creationDisposition, at, exists, st)) return INVALID_HANDLE_VALUE;
  const bool wantRead = desiredAccess & GENERIC_READ;
  const bool wantWrite = (desiredAccess & GENERIC_WRITE) || creationDisposition == CREATE_ALWAYS ||
                         creationDisposition == TRUNCATE_EXISTING;
  const int access = wantWrite ? (wantRead ? O_RDWR : O_WRONLY) : O_RDONLY;
  if (!entryAllows(exists, st, creationDisposition)) return INVALID_HANDLE_VALUE;
  const int fd = openResolvedFile(at, exists, creationDisposition, access, wantWrite);
  if (fd < 0) return INVALID_HANDLE_VALUE;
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
      pal::SetErrorFromErrno(err);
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
    pal::SetErrorFromErrno(errno);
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
  pal::SetErrorFromErrno(errno);
  return FALSE;
}

int PalEmptyFolder(LPCWSTR folderName) {
  pal::BeneathPath at;
  bool exists = false;
  if (!pal::ResolveBeneathLast(folderName, at, exists) || !exists) return -1;
  const int fd = pal::OpenBeneath(at, O_RDONLY | O_DIRECTORY);
  if (fd < 0) {
    pal::SetErrorFromErrno(errno);
    return -1;
  }
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    pal::SetErrorFromErrno(errno);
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
    pal::SetErrorFromErrno(errno);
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
    pal::SetErrorFromErrno(errno);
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
    pal::SetErrorFromErrno(errno == ENOENT ? ENOTDIR : errno);  // a missing parent is a missing path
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
    pal::SetErrorFromErrno(errno);
    return FALSE;
  }
  pal::NoteEntryRemoved(at.dir, at.name);
  return TRUE;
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
    pal::SetErrorFromErrno(err == ENOENT ? ENOTDIR : err);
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
