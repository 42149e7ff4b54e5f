#include "BlockPool.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define ZORV_POOL_BLOCKS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZORV_POOL_BLOCKS 0
#endif
#endif
#ifndef ZORV_POOL_BLOCKS
#define ZORV_POOL_BLOCKS 1
#endif

namespace {

constexpr size_t kGranule = 64;
constexpr size_t kLargestPooled = 2048;
constexpr size_t kClasses = kLargestPooled / kGranule;
// Enough for the rows of a long page; a page beyond it costs only heap calls.
constexpr int kKeptPerClass = 256;

// Plain thread data (no destructor), so that a block freed while the thread's objects are being
// destroyed (a page record at exit) still finds valid lists: once `t_closed` is set, blocks go
// straight back to the heap.
thread_local void* t_free[kClasses];
thread_local int t_count[kClasses];
thread_local bool t_closed;

// Returns the kept blocks to the heap when the thread ends.
struct Closer {
  ~Closer() {
    t_closed = true;
    for (size_t c = 0; c < kClasses; ++c) {
      while (void* block = t_free[c]) {
        t_free[c] = *static_cast<void**>(block);
        ::operator delete(block);
      }
      t_count[c] = 0;
    }
  }
};
thread_local Closer t_closer;

size_t ClassOf(size_t size) { return (size + kGranule - 1) / kGranule - 1; }

}  // namespace

void* BlockPool::Take(size_t size) {
  if (ZORV_POOL_BLOCKS && size > 0 && size <= kLargestPooled && !t_closed) {
    (void)&t_closer;  // registers the thread's clean-up
    const size_t c = ClassOf(size);
    if (void* block = t_free[c]) {
      t_free[c] = *static_cast<void**>(block);
      --t_count[c];
      return block;
    }
    // Blocks of a class are all of the class's full size, so any of them fits any size in it.
    return ::operator new((c + 1) * kGranule);
  }
  return ::operator new(size);
}

void BlockPool::Give(void* block, size_t size) noexcept {
  if (block == nullptr) return;
  if (ZORV_POOL_BLOCKS && size > 0 && size <= kLargestPooled) {
    const size_t c = ClassOf(size);
    if (!t_closed && t_count[c] < kKeptPerClass) {
      *static_cast<void**>(block) = t_free[c];
      t_free[c] = block;
      ++t_count[c];
      return;
    }
  }
  ::operator delete(block);
}
