#include "platform/memory_reuse.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace zar {

namespace {

constexpr size_t kLargePage = size_t{2} << 20;
// The heap the process starts with, laid out at once for large pages.
constexpr size_t kHeapReserve = size_t{64} << 20;

}  // namespace

void KeepFreedMemory() {
  // Blocks up to the largest size the allocator takes from its heap, rather than mapped
  // and unmapped one by one; and the top of the heap is not trimmed below a generous size.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  // Every thread takes from that one heap: the window runs an install on a thread of its
  // own, whose tables would otherwise go to a heap of small pages.
  mallopt(M_ARENA_MAX, 1);
  // One fault then brings a large page instead of 512 small ones: the heap grows once by
  // the reserve (address space only; pages come as they are written), and that part of it
  // is marked for large pages where the system offers them.
  mallopt(M_TOP_PAD, static_cast<int>(kHeapReserve));
  void* const probe = std::malloc(1 << 20);
  mallopt(M_TOP_PAD, 128 << 10);
  if (probe == nullptr) return;
  const auto first = reinterpret_cast<uintptr_t>(probe);
  const auto end = reinterpret_cast<uintptr_t>(sbrk(0));
  std::free(probe);
  // Only when the block came from the heap just grown (an allocator of another kind, as
  // under a memory checker, lays it out elsewhere).
  if (end <= first || end - first > kHeapReserve + (size_t{2} << 20)) return;
  const uintptr_t from = (first + kLargePage - 1) & ~(kLargePage - 1);
  const uintptr_t to = end & ~(kLargePage - 1);
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

}  // namespace zar
