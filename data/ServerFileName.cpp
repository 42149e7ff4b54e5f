/*
 * Accepts a server-chosen name as a picture-folder file name only when it is short and uses
 * allowed characters.
 */
#include "ServerFileName.h"

namespace {
constexpr size_t kMaxServerFileName = 120;
}

bool IsSafeServerFileName(std::u16string_view name) {
  // A leading '.' is refused, so "." and ".." never pass.
  if (name.empty() || name.size() > kMaxServerFileName || name.front() == u'.') return false;
  for (char16_t c : name) {
    const bool ok =
        (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'.' || c == u'_' || c == u'-';
    if (!ok) return false;
  }
  return true;
}
