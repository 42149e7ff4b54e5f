// The process clock: real monotonic, or virtual for tests.
#include "pal/clock.h"

#include <time.h>

#include <atomic>
#include <mutex>

#include "loop_private.h"

namespace {
std::atomic<bool> g_virtual{false};
std::atomic<uint64_t> g_virtualNow{0};
std::atomic<int> g_idleGraceMs{50};
std::mutex g_checkLock;
pal::IdleCheck g_idleCheck;

uint64_t RealNowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // Whole milliseconds only, so part of a millisecond is dropped: 2 s and 999999 ns give 2000.
  return uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
}
}  // namespace

void PalUseVirtualClock(uint64_t startMs) {
  // The time is stored before the flag. A thread that sees the flag set therefore also sees the
  // new start time. Every loop is woken so that it notices the switch.
  g_virtualNow.store(startMs);
  g_virtual.store(true);
  pal::WakeAllLoops();
}

void PalUseRealClock() {
  g_virtual.store(false);
  pal::WakeAllLoops();
}

bool PalIsVirtualClock() { return g_virtual.load(); }

uint64_t PalNowMs() { return g_virtual.load() ? g_virtualNow.load() : RealNowMs(); }

void PalAdvanceClock(uint64_t ms) {
  // Under the real clock, advancing does nothing.
  if (!g_virtual.load()) return;
  g_virtualNow.fetch_add(ms);
  pal::WakeAllLoops();
}

// A negative grace is stored as 0.
void PalSetVirtualIdleGrace(int realMs) { g_idleGraceMs.store(realMs < 0 ? 0 : realMs); }

void PalSetVirtualIdleCheck(bool (*quiet)(void* context), void* context) {
  std::lock_guard<std::mutex> lock(g_checkLock);
  g_idleCheck = pal::IdleCheck{quiet, context};
}

namespace pal {
// An idle loop under the virtual clock moves it to its next due time (never backwards).
void VirtualJumpTo(uint64_t dueMs) {
  uint64_t cur = g_virtualNow.load();
  // The time only rises. On failure, `cur` is reloaded, and the loop stops once it reaches dueMs.
  // At 500, a jump to 300 leaves 500, and a concurrent advance past dueMs is kept.
  while (cur < dueMs && !g_virtualNow.compare_exchange_weak(cur, dueMs)) {
  }
}
int VirtualIdleGraceMs() { return g_idleGraceMs.load(); }
IdleCheck VirtualIdleCheck() {
  // The function and its context are copied together under the lock, so a reader never pairs an
  // old function with a new context.
  std::lock_guard<std::mutex> lock(g_checkLock);
  return g_idleCheck;
}
}  // namespace pal
