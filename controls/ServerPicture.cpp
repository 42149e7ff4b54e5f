#include "ServerPicture.h"

#include <string>

#include "ServerFileName.h"
#include "pal/files.h"
#include "pal/shellops.h"
#include "pal/wstr.h"

BOOL ServerPicturePath(LPCWSTR name, WCHAR (&path)[kPicturePathChars]) {
  path[0] = 0;
  if (name == nullptr) return FALSE;
  std::u16string lower;
  for (const WCHAR* p = name; *p != 0; ++p) {
    if (lower.size() > 120) return FALSE;  // longer than any name the rule lets through
    lower += WCharLower(*p);
  }
  if (!IsSafeServerFileName(lower)) return FALSE;
  const std::u16string full = std::u16string(kPictureFolder) + u"\\" + lower;
  // A folder, a pipe or a device of that name is not a picture, and reading a pipe would block.
  const DWORD attributes = GetFileAttributes(full.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0)
    return FALSE;
  WStrCpyN(path, kPicturePathChars, full.c_str());
  return TRUE;
}

HBITMAP LoadServerPicture(LPCWSTR name) {
  WCHAR path[kPicturePathChars];
  return ServerPicturePath(name, path) ? Shell_LoadImageFile(path) : nullptr;
}
