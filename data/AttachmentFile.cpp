#include "AttachmentFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "pal/files.h"

bool WriteAttachmentFile(const std::u16string& devicePath, const char* data, size_t size) {
  std::string hostPath;
  if (!PalMapDevicePath(devicePath.c_str(), hostPath)) return false;
  // The folder's content comes from the server: a link or a special file placed there under an
  // attachment's name must never redirect the write. O_NOFOLLOW refuses a link as the last
  // component, O_NONBLOCK keeps a FIFO from blocking the open, and the type is checked after.
  const int fd = open(hostPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return false;
  }
  size_t done = 0;
  while (done < size) {
    const ssize_t n = write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  const bool closed = close(fd) == 0;
  if (done == size && closed) return true;
  unlink(hostPath.c_str());
  return false;
}
