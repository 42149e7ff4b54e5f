#include "pal/sync.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "devicepath.h"
#include "handles.h"
#include "pal/files.h"
#include "pal/wstr.h"

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point deadlineAfter(DWORD ms) {
  return ms == INFINITE ? Clock::time_point::max() : Clock::now() + std::chrono::milliseconds(ms);
}

class MutexObject : public pal::KernelObject {
 public:
  // fd: the lock file this process holds (named mutexes), or -1.
  static constexpr Kind kKind = Kind::Mutex;
  MutexObject(std::string key, int lockFd) : KernelObject(kKind), key_(std::move(key)), lockFd_(lockFd) {}
  ~MutexObject() override;

  bool holdsLock() const { return lockFd_ >= 0; }
  void own() {
    std::lock_guard<std::mutex> lock(m_);
    owner_ = std::this_thread::get_id();
    count_ = 1;
  }

  DWORD wait(DWORD ms) override {
    const auto deadline = deadlineAfter(ms);
    if (!key_.empty() && !acquireLock(deadline)) return WAIT_TIMEOUT;
    std::unique_lock<std::mutex> lock(m_);
    const auto self = std::this_thread::get_id();
    auto free = [&] { return count_ == 0 || owner_ == self; };
    if (deadline == Clock::time_point::max()) cv_.wait(lock, free);
    else if (!cv_.wait_until(lock, deadline, free)) return WAIT_TIMEOUT;
    owner_ = self;
    ++count_;
    return WAIT_OBJECT_0;
  }

  BOOL release() {
    std::lock_guard<std::mutex> lock(m_);
    if (count_ == 0 || owner_ != std::this_thread::get_id()) {
      SetLastError(ERROR_NOT_OWNER);
      return FALSE;
    }
    if (--count_ == 0) cv_.notify_one();
    return TRUE;
  }

 private:
  // A named mutex that another process holds: wait for its lock file.
  bool acquireLock(Clock::time_point deadline);

  std::string key_;
  int lockFd_;
  std::mutex m_;
  std::condition_variable cv_;
  std::thread::id owner_;
  int count_ = 0;
};

// Named mutexes of this process, by lock-file path: a second CreateMutex shares the object.
std::mutex g_namedMutex;
std::map<std::string, std::weak_ptr<MutexObject>> g_named;

MutexObject::~MutexObject() {
  if (lockFd_ >= 0) ::close(lockFd_);  // drops the lock
}

int openLockFile(const std::string& path) {
  return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
}

// The same lock held without a file, for a device root where the lock file cannot be made (a
// read-only or full store): a socket bound to an abstract name made from the lock file's path.
// The system frees the name when its holder ends, as it drops a dead holder's file lock. Two
// starts over one root agree on the name, since the root is taken as the system resolves it.
int tryAbstractLock(const std::string& path) {
  std::string name = "zorv-kobj:";
  char resolved[PATH_MAX];
  const std::string root = PalDeviceRoot();
  if (path.compare(0, root.size(), root) == 0 && ::realpath(root.c_str(), resolved) != nullptr)
    name += std::string(resolved) + path.substr(root.size());
  else
    name += path;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const size_t room = sizeof(address.sun_path) - 1;  // the leading NUL makes the name abstract
  if (name.size() > room) {
    // Too long for the address: the path's hash stands for it, the tail kept readable.
    uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : name) hash = (hash ^ c) * 1099511628211ull;
    char head[32];
    std::snprintf(head, sizeof head, "zorv-kobj#%016llx:", static_cast<unsigned long long>(hash));
    name = head + name.substr(name.size() - (room - std::strlen(head)));
  }
  std::memcpy(address.sun_path + 1, name.data(), name.size());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
    const int err = errno;
    ::close(fd);
    errno = err == EADDRINUSE ? EWOULDBLOCK : err;
    return -1;
  }
  return fd;
}

// Takes the lock without waiting; returns the fd holding it, or -1 (errno EWOULDBLOCK when
// someone else holds it). Without a lock file the lock is held by name (tryAbstractLock).
int tryLock(const std::string& path) {
  const int fd = openLockFile(path);
  if (fd < 0) return tryAbstractLock(path);
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    ::close(fd);
    errno = err;
    return -1;
  }
  return fd;
}

bool MutexObject::acquireLock(Clock::time_point deadline) {
  {
    std::lock_guard<std::mutex> lock(m_);
    if (lockFd_ >= 0) return true;
  }
  for (;;) {
    const int fd = tryLock(key_);
    if (fd >= 0) {
      std::lock_guard<std::mutex> lock(m_);
      if (lockFd_ >= 0) ::close(fd);
      else lockFd_ = fd;
      return true;
    }
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// The lock file of a name: one per device root, the name kept readable where it is safe.
std::string lockPath(LPCWSTR name) {
  std::string file;
  for (const WCHAR* p = name; *p; ++p) {
    const WCHAR c = *p;
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'-') {
      file += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "%%%04X", static_cast<unsigned>(c));
      file += buf;
    }
  }
  const std::string folder = pal::JoinHost(PalDeviceRoot(), ".kobj");
  ::mkdir(folder.c_str(), 0777);
  return pal::JoinHost(folder, file + ".lock");
}

class EventObject : public pal::KernelObject {
 public:
  static constexpr Kind kKind = Kind::Event;
  EventObject(bool manual, bool state) : KernelObject(kKind), manual_(manual), state_(state) {}
  DWORD wait(DWORD ms) override {
    const auto deadline = deadlineAfter(ms);
    std::unique_lock<std::mutex> lock(m_);
    auto set = [&] { return state_; };
    if (deadline == Clock::time_point::max()) cv_.wait(lock, set);
    else if (!cv_.wait_until(lock, deadline, set)) return WAIT_TIMEOUT;
    if (!manual_) state_ = false;
    return WAIT_OBJECT_0;
  }
  void set(bool on) {
    std::lock_guard<std::mutex> lock(m_);
    state_ = on;
    if (on) {
      if (manual_) cv_.notify_all();
      else cv_.notify_one();
    }
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  const bool manual_;
  bool state_;
};

}  // namespace

HANDLE CreateMutex(LPSECURITY_ATTRIBUTES security, BOOL initialOwner, LPCWSTR name) {
  if (!name || !*name) {
    auto m = std::make_shared<MutexObject>(std::string(), -1);
    if (initialOwner) m->own();
    SetLastError(ERROR_SUCCESS);
    return pal::HandleInsert(m);
  }
  if (WStrLen(name) > MAX_PATH) {
    SetLastError(ERROR_INVALID_NAME);
    return nullptr;
  }
  const std::string path = lockPath(name);
  std::lock_guard<std::mutex> lock(g_namedMutex);
  if (auto existing = g_named[path].lock()) {
    SetLastError(ERROR_ALREADY_EXISTS);
    return pal::HandleInsert(existing);
  }
  const int fd = tryLock(path);
  if (fd < 0 && errno != EWOULDBLOCK) {
    SetLastError(pal::ErrorFromErrno(errno));
    return nullptr;
  }
  auto m = std::make_shared<MutexObject>(path, fd);
  g_named[path] = m;
  if (fd < 0) {
    // Another process has it: this handle can wait for it, but does not own it.
    SetLastError(ERROR_ALREADY_EXISTS);
    return pal::HandleInsert(m);
  }
  if (initialOwner) m->own();
  SetLastError(ERROR_SUCCESS);
  return pal::HandleInsert(m);
}

BOOL ReleaseMutex(HANDLE mutex) {
  auto m = pal::HandleGetAs<MutexObject>(mutex);
  if (!m) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return m->release();
}

HANDLE CreateEvent(LPSECURITY_ATTRIBUTES security, BOOL manualReset, BOOL initialState, LPCWSTR name) {
  SetLastError(ERROR_SUCCESS);
  return pal::HandleInsert(std::make_shared<EventObject>(manualReset != FALSE, initialState != FALSE));
}

BOOL SetEvent(HANDLE event) {
  auto e = pal::HandleGetAs<EventObject>(event);
  if (!e) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  e->set(true);
  return TRUE;
}

BOOL ResetEvent(HANDLE event) {
  auto e = pal::HandleGetAs<EventObject>(event);
  if (!e) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  e->set(false);
  return TRUE;
}
