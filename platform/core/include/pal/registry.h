// The registry: a store kept in one text file under the device root, "\Registry\registry.reg",
// read once and written through on every change (a new file renamed over the old one, so an
// interrupted write leaves the previous store whole). Until the store has been written the first
// time, "\Registry\seed.reg" (same format) supplies its first contents. A store file that
// cannot be read or yields no key at all counts as absent: the seed supplies the contents and
// the damaged file is renamed "registry.reg.damaged" (then "-2", "-3", ...) rather than
// overwritten; while it cannot be moved, changes are not written.
// Key paths and value names compare ignoring case and keep the spelling they were created with.
// Values keep their type and exact bytes (no NUL is added to a REG_SZ).
//
// Store format, one item per line:
//   ; comment
//   [HKEY_LOCAL_MACHINE\System\State\Hardware]     key (HKLM / HKCU accepted as well)
//   "WiFi"=dword:00000010                          REG_DWORD, 4 bytes
//   "OrigName"=sz:"ZT-H480"                        REG_SZ, UTF-16LE text without NUL
//   "Blob"=hex(3):01,02,ff                         any type, raw bytes
// Inside quotes: \\ \" and \uHHHH (one UTF-16 code unit). Lines that do not parse are skipped.
#pragma once

#include <cstddef>

#include "pal/types.h"

typedef HKEY* PHKEY;
typedef DWORD REGSAM;

#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)0x80000000u)
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)0x80000001u)
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)0x80000002u)

#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_MULTI_SZ 7

#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_READ 0x20019
#define KEY_WRITE 0x20006
#define KEY_ALL_ACCESS 0xF003F

#define REG_OPTION_NON_VOLATILE 0
#define REG_CREATED_NEW_KEY 1
#define REG_OPENED_EXISTING_KEY 2

#define ERROR_KEY_DELETED 1018L

// Largest value the store accepts (bytes).
#define PAL_REG_MAX_VALUE_BYTES (64u * 1024u)

// All return ERROR_SUCCESS or an error code (they do not set the last error).
// A missing key gives ERROR_FILE_NOT_FOUND.
LONG RegOpenKeyEx(HKEY key, LPCWSTR subKey, DWORD options, REGSAM desired, PHKEY result);
// Creates the key and every missing key above it; *disposition tells created from opened.
LONG RegCreateKeyEx(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options,
                    REGSAM desired, LPSECURITY_ATTRIBUTES security, PHKEY result,
                    LPDWORD disposition);
// Copies exactly the stored bytes and reports type and size. With data null only the size is
// reported. A buffer that is too small fails with ERROR_MORE_DATA, reports the needed size and
// leaves the buffer untouched.
LONG RegQueryValueEx(HKEY key, LPCWSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                     LPDWORD cbData);
LONG RegSetValueEx(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                   DWORD cbData);
LONG RegDeleteValue(HKEY key, LPCWSTR valueName);
LONG RegCloseKey(HKEY key);

// Drops what is in memory and reads the store again (open keys stay valid by path).
void PalRegistryReload();

// Test seam: the next write of the store stops after this many bytes of the new file, as if the
// process had died there (the new file is left behind unrenamed); the change fails.
void PalRegistrySimulateCrashOnNextWrite(size_t bytesWritten);
