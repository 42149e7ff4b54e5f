// Writing one attachment into the picture folder.
#pragma once

#include <cstddef>
#include <string>

// Writes `size` bytes into the device file `devicePath` as a new file: an existing entry of that
// name is replaced (never written through), or, with `onlyNew`, left alone and the call fails
// with ERROR_FILE_EXISTS. Returns true only when every byte was written; a file that was opened
// but not written completely is removed again.
bool WriteAttachmentFile(const std::u16string& devicePath, const char* data, size_t size, bool onlyNew = false);
