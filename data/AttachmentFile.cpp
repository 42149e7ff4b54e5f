/*
 * Creates the file unshared, writes the data in pieces, and deletes the file again when any write
 * falls short, fails, or closing fails.
 */
#include "AttachmentFile.h"

#include <algorithm>

#include "pal/files.h"

bool WriteAttachmentFile(const std::u16string& devicePath, const char* data, size_t size, bool onlyNew) {
  HANDLE file = CreateFile(devicePath.c_str(), GENERIC_WRITE, 0, nullptr, onlyNew ? CREATE_NEW : CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool complete = true;
  size_t done = 0;
  while (done < size && complete) {
    // Caps each write at 2^30 bytes so the count fits a DWORD; a 3 GiB buffer takes three writes.
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(size - done, 1u << 30));
    DWORD written = 0;
    complete = WriteFile(file, data + done, chunk, &written, nullptr) && written == chunk;
    done += written;
  }
  complete = CloseHandle(file) && complete;
  if (!complete) DeleteFile(devicePath.c_str());
  return complete;
}
