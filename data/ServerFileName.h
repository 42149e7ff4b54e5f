// Names that the server chooses and the client uses as file names in its picture folder (content
// identifiers of attachments, picture and content names in page records).
#pragma once

#include <string_view>

#include "pal/types.h"

// The device folder the data manager saves a page's attachments in and the screens read its
// pictures and texts from.
constexpr const WCHAR* kPictureFolder = u"\\Application Data\\Zorv\\Image";

// True when `name` may name a file directly inside the picture folder: 1 to 120 characters, only
// lower-case letters, digits, '.', '_' and '-', and not starting with '.'. Anything else (a path
// separator, "..", a drive colon, a control character, an upper-case letter) is refused, and the
// caller treats the name as a file that cannot be opened.
bool IsSafeServerFileName(std::u16string_view name);
