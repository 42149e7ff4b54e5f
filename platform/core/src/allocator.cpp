// How the C library's allocator is set, once, when the platform is loaded and before any thread
// of the process allocates: one arena for every thread. The program does its work on one thread;
// a second arena for a helper thread would keep its own free pages resident beside the first
// one's. The allocator's own limits for mapping large blocks and trimming the heap stay as they
// are: fixing them so that every window surface is mapped afresh costs more in page faults on
// each new screen than the memory it gives back.
#include <malloc.h>

namespace {

[[maybe_unused]] const bool gAllocatorSet = [] {
  mallopt(M_ARENA_MAX, 1);
  return true;
}();

}  // namespace
