#include "pal/sync.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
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

// Takes the lock without waiting; returns the fd holding it, or -1 (errno EWOULDBLOCK when
// someone else holds it).
int tryLock(const std::string& path) {
  const int fd = openLockFile(path);
  if (fd < 0) return -1;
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
