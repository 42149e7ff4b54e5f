// Writing one attachment into the picture folder.
#pragma once

#include <cstddef>
#include <string>

// Creates or truncates the device file `devicePath` (never through a symbolic link) and writes
// `size` bytes into it. Returns true only when every byte was written; a file that was opened
// but not written completely is removed again.
bool WriteAttachmentFile(const std::u16string& devicePath, const char* data, size_t size);
