// Replaces every form of the global operator new and delete with malloc and free plus a
// count of live bytes, so that tests can hold code to a memory budget. The sanitizers
// still see every allocation (through malloc); only their check that delete matches new
// is given up in the programs that link this.

#include "allocation_budget.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace zar::testing {

namespace {

std::atomic<bool> gActive{false};
std::atomic<int64_t> gLive{0};
std::atomic<int64_t> gPeak{0};
std::atomic<int64_t> gBudget{0};

void* Allocate(std::size_t size, std::size_t alignment) noexcept {
  if (size == 0) size = 1;
  const bool active = gActive.load(std::memory_order_relaxed);
  // Refused before malloc sees it, so that a huge request costs nothing.
  if (active && static_cast<int64_t>(std::min<std::size_t>(size, INT64_MAX / 2)) >
                    gBudget.load(std::memory_order_relaxed) - gLive.load(std::memory_order_relaxed)) {
    return nullptr;
  }
  void* p = alignment <= alignof(std::max_align_t)
                ? std::malloc(size)
                : std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
  if (p != nullptr && active) {
    const auto bytes = static_cast<int64_t>(malloc_usable_size(p));
    const int64_t live = gLive.fetch_add(bytes) + bytes;
    int64_t peak = gPeak.load(std::memory_order_relaxed);
    while (live > peak && !gPeak.compare_exchange_weak(peak, live)) {
    }
  }
  return p;
}

void* AllocateOrThrow(std::size_t size, std::size_t alignment) {
  void* p = Allocate(size, alignment);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void Release(void* p) noexcept {
  if (p == nullptr) return;
  if (gActive.load(std::memory_order_relaxed)) gLive.fetch_sub(static_cast<int64_t>(malloc_usable_size(p)));
  std::free(p);
}

constexpr std::size_t kPlain = alignof(std::max_align_t);

}  // namespace

TAllocationBudget::TAllocationBudget(int64_t budget) {
  gLive = 0;
  gPeak = 0;
  gBudget = budget;
  gActive = true;
}

TAllocationBudget::~TAllocationBudget() { gActive = false; }

int64_t TAllocationBudget::Peak() const { return gPeak.load(); }

}  // namespace zar::testing

using zar::testing::AllocateOrThrow;
using zar::testing::Release;

void* operator new(std::size_t size) { return AllocateOrThrow(size, zar::testing::kPlain); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size, zar::testing::kPlain); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return zar::testing::Allocate(size, zar::testing::kPlain);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return zar::testing::Allocate(size, zar::testing::kPlain);
}
void* operator new(std::size_t size, std::align_val_t al) { return AllocateOrThrow(size, static_cast<std::size_t>(al)); }
void* operator new[](std::size_t size, std::align_val_t al) {
  return AllocateOrThrow(size, static_cast<std::size_t>(al));
}
void* operator new(std::size_t size, std::align_val_t al, const std::nothrow_t&) noexcept {
  return zar::testing::Allocate(size, static_cast<std::size_t>(al));
}
void* operator new[](std::size_t size, std::align_val_t al, const std::nothrow_t&) noexcept {
  return zar::testing::Allocate(size, static_cast<std::size_t>(al));
}

void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { Release(p); }
