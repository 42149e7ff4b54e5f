// Pictures that page records name (a news picture's imageId, a person's photo, a list cell's
// picture): the server chooses those names, so each one goes through here before it becomes a
// path. A name is looked up in lower case, as attachments are saved; it must pass the rule for
// server file names (data/ServerFileName.h) and name a regular file directly inside the picture
// folder. Anything else counts as a picture that is not there.
#pragma once

#include "ServerFileName.h"
#include "pal/types.h"

// Room for the folder, a separator, a name of at most 120 characters and the terminator.
constexpr size_t kPicturePathChars = 160;

// Writes the device path of the named picture to path and returns TRUE; FALSE, with path empty,
// when the name is refused or no regular file of that name is in the folder.
BOOL ServerPicturePath(LPCWSTR name, WCHAR (&path)[kPicturePathChars]);
// The named picture as a bitmap the caller owns, or null when it is refused, missing or damaged.
HBITMAP LoadServerPicture(LPCWSTR name);
