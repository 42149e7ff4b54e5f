// How the C library's allocator hands memory back, set once when the platform is loaded, before
// any thread of the process allocates.
//
// - One arena for every thread. The program does its work on one thread; a second arena for a
//   helper thread would keep its own free pages resident beside the first one's.
// - Blocks of 128 kB and more (window surfaces, back buffers, decoded pictures, page bodies) are
//   mapped on their own and unmapped when freed. Left to itself the allocator raises that limit to
//   the largest block freed so far, and a screen's 1.5 MB surfaces then come from the heap, where
//   the holes they leave behind stay resident.
// - Free memory at the top of the heap above 128 kB goes back to the system at once.
#include <malloc.h>

namespace {

constexpr int kOwnMappingFrom = 128 * 1024;
constexpr int kTrimAbove = 128 * 1024;

[[maybe_unused]] const bool gAllocatorSet = [] {
  mallopt(M_ARENA_MAX, 1);
  mallopt(M_MMAP_THRESHOLD, kOwnMappingFrom);
  mallopt(M_TRIM_THRESHOLD, kTrimAbove);
  return true;
}();

}  // namespace
