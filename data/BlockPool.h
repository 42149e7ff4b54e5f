// Pooled allocation for the objects every answer makes and drops again: the document model's
// element objects and the page records' items. An answer makes a few hundred of them and the
// next one frees them; most are too large for the C library's per-thread caches, so each would
// go through the heap's full bookkeeping. Freed blocks are kept per size class by the thread that
// freed them and handed out again. A class keeps a bounded number of blocks; the rest, and every
// block when the thread ends, go back to the heap. Under AddressSanitizer every block comes from
// the heap, so a use after free is still caught.
#pragma once

#include <cstddef>

class BlockPool {
 public:
  static void* Take(size_t size);
  static void Give(void* block, size_t size) noexcept;
};

// A base that gives a type (and every type derived from it) pooled allocation.
struct PooledBlock {
  static void* operator new(size_t size) { return BlockPool::Take(size); }
  static void operator delete(void* block, size_t size) noexcept { BlockPool::Give(block, size); }
};
