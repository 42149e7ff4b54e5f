// Device files. One host folder stands for the device root "\": the environment variable
// ZORV_DEVICE_ROOT, else the folder "device" beside the executable (PalSetDeviceRoot overrides
// both). Device paths use '\' or '/', always start at the root, and are looked up ignoring case
// per component (the exact name first, then the first entry equal ignoring case); creating a
// file reuses an entry that differs only in case. Every path is resolved beneath the root
// without following a symbolic link in any component, so a path that would leave the root,
// directly or through a link, fails. A file created anew replaces the old entry with a new file
// and never writes through a link, symbolic or hard; an existing file that shares its contents
// with another name is not opened for writing.
#pragma once

#include <cstdint>
#include <string>

#include "pal/handle.h"
#include "pal/types.h"

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define FILE_SHARE_READ 0x00000001u
#define FILE_SHARE_WRITE 0x00000002u

#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5

#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_HIDDEN 0x00000002u
#define FILE_ATTRIBUTE_SYSTEM 0x00000004u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020u
#define FILE_ATTRIBUTE_DEVICE 0x00000040u  // neither a regular file nor a folder (pipe, device, socket)
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu
#define INVALID_FILE_SIZE 0xFFFFFFFFu
#define INVALID_SET_FILE_POINTER 0xFFFFFFFFu

#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2

struct OVERLAPPED;  // asynchronous file I/O is not offered: always pass null
typedef OVERLAPPED* LPOVERLAPPED;

struct WIN32_FIND_DATA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwOID;
  WCHAR cFileName[MAX_PATH];
};
typedef WIN32_FIND_DATA* LPWIN32_FIND_DATA;
static_assert(sizeof(WIN32_FIND_DATA) == 560, "find-data record keeps the device's layout");

// Opening a folder, or a path ending in a separator, as a file fails (ERROR_ACCESS_DENIED or
// ERROR_INVALID_NAME). Share modes, attributes and the template are accepted and ignored.
HANDLE CreateFile(LPCWSTR fileName, DWORD desiredAccess, DWORD shareMode,
                  LPSECURITY_ATTRIBUTES security, DWORD creationDisposition,
                  DWORD flagsAndAttributes, HANDLE templateFile);
// Both loop until the whole count is done (or end of file / an error): a short transfer of the
// host is never handed on.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead,
              LPOVERLAPPED overlapped);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
               LPOVERLAPPED overlapped);
DWORD GetFileSize(HANDLE file, LPDWORD fileSizeHigh);
DWORD SetFilePointer(HANDLE file, LONG distance, LPLONG distanceHigh, DWORD moveMethod);
BOOL DeleteFile(LPCWSTR fileName);
// DeleteFile for a file this program made under exactly this spelling: only that name is
// removed; a name that differs from it in case belongs to someone else and is not looked for.
// In a lookup batch of its folder, a name the folder's reading no longer holds (this thread
// removed it) is not removed again.
BOOL PalDeleteFileAsSpelled(LPCWSTR fileName);
// Removes every entry of the folder that is not a folder itself: files, symbolic links (the link,
// never what it points to) and anything else. Returns how many went, or -1 (last error set) when
// the folder cannot be read.
int PalEmptyFolder(LPCWSTR folderName);
// Renames an entry (never following a link). Without MOVEFILE_REPLACE_EXISTING an existing
// target fails (ERROR_ALREADY_EXISTS); with it the target entry is replaced, not written.
#define MOVEFILE_REPLACE_EXISTING 0x00000001u
BOOL MoveFileEx(LPCWSTR existingFileName, LPCWSTR newFileName, DWORD flags);
// One level; an existing folder fails with ERROR_ALREADY_EXISTS.
BOOL CreateDirectory(LPCWSTR pathName, LPSECURITY_ATTRIBUTES security);
BOOL RemoveDirectory(LPCWSTR pathName);
DWORD GetFileAttributes(LPCWSTR fileName);

// A last component without '*' or '?' finds that one entry; otherwise entries matching the
// wildcard ignoring case ("*.*" matches every name, with or without a dot), in name order.
// "." and ".." are not reported. Nothing found: INVALID_HANDLE_VALUE, ERROR_FILE_NOT_FOUND.
HANDLE FindFirstFile(LPCWSTR fileName, LPWIN32_FIND_DATA findData);
BOOL FindNextFile(HANDLE findFile, LPWIN32_FIND_DATA findData);
BOOL FindClose(HANDLE findFile);

// Bytes of the store holding the folder (null: the root).
BOOL GetDiskFreeSpaceEx(LPCWSTR directoryName, PULARGE_INTEGER freeBytesAvailableToCaller,
                        PULARGE_INTEGER totalNumberOfBytes, PULARGE_INTEGER totalNumberOfFreeBytes);

// ---- device root ------------------------------------------------------------------------------
// Points the device root at a host folder (null: back to the environment / executable default).
void PalSetDeviceRoot(const char* hostFolder);
// The host folder standing for "\" (without a trailing '/').
std::string PalDeviceRoot();
// Whether entries can be made in the device root now (a read-only mount, an unchangeable folder
// or missing rights say no). A missing root counts as not writable.
bool PalDeviceRootWritable();
// The folder holding the running executable.
std::string PalExecutableFolder();
// Maps a device path to a host path below the root, resolving each existing component ignoring
// case. False (ERROR_INVALID_NAME / ERROR_BAD_PATHNAME) for a null path or one leaving the root.
// A trailing separator is kept. The result names a path (for messages and tests); the file calls
// never open a file through it, since a link planted on the way would be followed.
bool PalMapDevicePath(LPCWSTR devicePath, std::string& hostPath);
// While one is alive on this thread, finding the stored spelling of a missing ASCII name in
// `deviceFolder` does not read the folder each time: it is read once, at the first such lookup,
// and kept in step with the entries this thread makes, renames and removes there. For many
// files written into one folder at once (the attachments of one answer); changes another
// program makes to the folder meanwhile are not seen. Batches nest (the outermost one counts).
class PalFolderLookupBatch {
 public:
  explicit PalFolderLookupBatch(LPCWSTR deviceFolder);
  ~PalFolderLookupBatch();
  PalFolderLookupBatch(const PalFolderLookupBatch&) = delete;
  PalFolderLookupBatch& operator=(const PalFolderLookupBatch&) = delete;
};
// Test seam: GetDiskFreeSpaceEx reports this many free bytes (-1: the real figures).
void PalSetFreeStorageOverride(int64_t bytes);
