// Dynamic libraries and resources.
// LoadLibrary takes a device path ("\Application Data\Zorv\X.dll", mapped below the device root)
// or a bare file name, which is searched in the executable's folder and nowhere else. Libraries
// are ELF shared objects; they stay mapped after FreeLibrary, so code of a freed library that is
// still running cannot fault.
// Resources come from the module's exported data symbol ZorvResourceDirectory (see
// pal/resource_pack.h): it must be defined with C linkage and default visibility. The memory
// handed out stays the module's and is valid while the module is loaded.
#pragma once

#include <cstddef>

#include "pal/resource_pack.h"
#include "pal/types.h"

// void (*)() converts to any function pointer type without a cast-function-type warning.
typedef void (*FARPROC)();

HMODULE LoadLibrary(LPCWSTR fileName);
// Only symbols the module itself defines are found; a missing name gives null
// (ERROR_PROC_NOT_FOUND). Ordinals are not supported.
FARPROC GetProcAddress(HMODULE module, const char* procName);
BOOL FreeLibrary(HMODULE module);
// Null: the executable. A file name: a loaded library of that name (ignoring case), else null.
HMODULE GetModuleHandle(LPCWSTR moduleName);

// name: MAKEINTRESOURCE(id) or "#id"; type: a name such as u"GIF" (compared ignoring case) or
// MAKEINTRESOURCE(n), which stands for the name "#n". module null: the executable.
HRSRC FindResource(HMODULE module, LPCWSTR name, LPCWSTR type);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL resourceData);
DWORD SizeofResource(HMODULE module, HRSRC resource);

// The program's string table: registered once at start-up; the texts must stay valid.
struct PalStringEntry {
  UINT id;
  const WCHAR* text;
};
void PalRegisterStringTable(const PalStringEntry* entries, size_t count);

// Copies at most cchBufferMax - 1 characters of string id, always terminated. Returns the count
// copied, or 0 (with an empty buffer) for an unknown id. The instance is not consulted: the
// program is the only module with strings.
int LoadString(HINSTANCE instance, UINT id, LPWSTR buffer, int cchBufferMax);
