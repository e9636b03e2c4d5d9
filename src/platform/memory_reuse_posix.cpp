#include "platform/memory_reuse.h"

#include <malloc.h>

namespace zar {

void KeepFreedMemory() {
  // Blocks up to the largest size the allocator takes from its heap, rather than mapped
  // and unmapped one by one; and the top of the heap is not trimmed below a generous size.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
}

}  // namespace zar
