// State shared by the loop, the timers and the window records (one process-wide lock).
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "pal/internal/winsys.h"
#include "pal/loop.h"

namespace pal {

struct SentRecord {
  HWND hwnd = nullptr;
  UINT msg = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  LRESULT result = 0;
  bool done = false;
  std::shared_ptr<ThreadQueue> sender;
};

struct TimerRecord {
  enum class Kind { Window, Thread, Event } kind = Kind::Window;
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  TIMERPROC proc = nullptr;
  LPTIMECALLBACK eventProc = nullptr;
  DWORD_PTR user = 0;
  uint64_t due = 0;
  uint32_t period = 0;
  bool periodic = true;
  bool inFlight = false;  // a one-shot handed out and not yet dispatched
  DWORD serial = 0;       // stamps the generated message; a replaced or killed timer's is gone
};

struct FdWatch {
  UINT id = 0;
  int fd = -1;
  short events = 0;
  PalFdCallback cb = nullptr;
  void* ctx = nullptr;
  bool pending = false;  // a notification waits in the posted queue
};

struct ThreadQueue {
  ~ThreadQueue();
  DWORD threadId = 0;
  int wakeFd = -1;
  bool dead = false;
  std::deque<MSG> posted;
  std::deque<std::shared_ptr<SentRecord>> incoming;
  bool quit = false;
  int exitCode = 0;
  std::vector<TimerRecord> timers;
  std::vector<FdWatch> watches;
  DWORD lastMessageTime = 0;
};

struct ClassRecord {
  std::u16string name;
  WNDCLASS wc{};
  ATOM atom = 0;
};

struct Globals {
  std::mutex lock;
  std::unordered_map<DWORD, std::shared_ptr<ThreadQueue>> queues;
  std::unordered_map<uintptr_t, std::shared_ptr<WindowRecord>> windows;
  std::vector<std::shared_ptr<ClassRecord>> classes;
  std::shared_ptr<WindowRecord> desktop;
  uintptr_t nextHandle = 0x1000;
  DWORD nextSerial = 0;
  UINT nextEventId = 0;
  UINT nextWatchId = 0;
  UINT_PTR nextThreadTimerId = 0x7F00;
  ATOM nextAtom = 0xC000;
  LoopHooks hooks;
};

Globals& G();
// The calling thread's queue, created on first use.
std::shared_ptr<ThreadQueue> CurrentQueue();
void Wake(ThreadQueue& q);
void WakeAllLoops();
DWORD NextSerialLocked();
void KillWindowTimersLocked(HWND hwnd);
void DropWindowMessagesLocked(ThreadQueue& q, HWND hwnd);
// Windows of a thread that ended: forgotten without messages (nothing can run their procedures).
void ForgetThreadWindowsLocked(DWORD threadId);

// clock.cpp
void VirtualJumpTo(uint64_t dueMs);
int VirtualIdleGraceMs();
struct IdleCheck {
  bool (*quiet)(void*) = nullptr;
  void* context = nullptr;
};
IdleCheck VirtualIdleCheck();

}  // namespace pal
