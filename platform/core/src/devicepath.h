// Device-path helpers shared inside the platform core.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pal/types.h"

namespace pal {

// Maps errno to the platform's error code.
DWORD ErrorFromErrno(int err);

// Sets the last error from errno's value.
void SetErrorFromErrno(int err);

// Joins the root and a relative host path.
std::string JoinHost(const std::string& folder, const std::string& name);

// Finds the entry of folder whose name equals name ignoring case (exact name first). Returns
// false when there is none.
bool ResolveEntryIgnoringCase(const std::string& folder, const std::string& name, std::string& found);
// Reads the folder `folder` (relative to the folder `dirfd`, or AT_FDCWD) once for the entry that
// equals `name`, exactly or else ignoring case (the smallest such spelling). False when there is
// none or the folder cannot be read.
bool FindEntryIn(int dirfd, const char* folder, const std::string& name, std::string& found);

bool IsAscii(std::string_view s);
char AsciiLower(char c);
// Whether a folder entry equals the wanted name ignoring case; `wideName` keeps the name's wide
// form once it was needed.
bool SameIgnoringCase(std::string_view entry, std::string_view name, std::u16string& wideName);

bool IsSeparator(WCHAR c);
// A device path's components after "." and ".." were resolved lexically (false when ".." would
// leave the root), as wide text or as host names (UTF-8); `trailing` tells whether it ended in a
// separator.
bool DeviceComponents(LPCWSTR path, std::vector<std::u16string>& out, bool& trailing);
bool DeviceNames(LPCWSTR path, std::vector<std::string>& out, bool& trailing);

// A device path resolved beneath the root: an open descriptor of the folder holding its last
// component (or of the root itself), and that component's name. Move-only; closes the folder.
struct BeneathPath {
  int dir = -1;
  bool ownsDir = true;  // false for the root's own descriptor, which stays open
  std::string name;
  bool isRoot = false;    // the path names the root
  bool trailing = false;  // the path ended in a separator
  BeneathPath() = default;
  BeneathPath(BeneathPath&& other) noexcept;
  BeneathPath& operator=(BeneathPath&& other) noexcept {
    std::swap(dir, other.dir);
    std::swap(ownsDir, other.ownsDir);
    std::swap(name, other.name);
    isRoot = other.isRoot;
    trailing = other.trailing;
    return *this;
  }
  ~BeneathPath();
};

// Opens the folders of `devicePath` beneath the root without following any symbolic link, each
// taken in its stored spelling. The last component is left as spelled. Sets the last error and
// returns false when the path is bad or a folder is missing or not a plain folder.
bool ResolveBeneath(LPCWSTR devicePath, BeneathPath& out);
// As ResolveBeneath, and the last component takes its stored spelling (exact name first, then a
// case variant); `exists` tells whether an entry of that name is there.
// `info`, when given, receives the entry's own status (a link is not followed) when it exists.
bool ResolveBeneathLast(LPCWSTR devicePath, BeneathPath& out, bool& exists, struct stat* info = nullptr);
// The stored spelling of `name` in the folder `dirFd` (see ResolveBeneathLast); `exactMissing`
// when the caller already knows the exact name is not there.
std::string StoredName(int dirFd, const std::string& name, bool& exists, struct stat* info = nullptr,
                       bool exactMissing = false);
// Whether a lookup batch (PalFolderLookupBatch) holds the folder `dirFd` and can tell whether
// `name` or a case variant of it is there (`exists`).
bool BatchKnows(int dirFd, const std::string& name, bool& exists);
// Keeps a lookup batch (PalFolderLookupBatch) in step with an entry made or removed in `dirFd`.
void NoteEntryAdded(int dirFd, const std::string& name);
void NoteEntryRemoved(int dirFd, const std::string& name);
// openat of the resolved entry (never following a link); the root itself for a root path.
int OpenBeneath(const BeneathPath& at, int flags);

}  // namespace pal
