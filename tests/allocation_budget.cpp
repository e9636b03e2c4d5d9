// Replaces every form of the global operator new and delete with malloc and free plus a
// count of live bytes, so that tests can hold code to a memory budget. The sanitizers
// still see every allocation (through malloc); only their check that delete matches new
// is given up in the programs that link this. Each block carries its size and its start
// in a header of its own, so that nothing but the standard malloc and free is needed,
// on every system alike.

#include "allocation_budget.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace zar::testing {

namespace {

std::atomic<bool> gActive{false};
std::atomic<int64_t> gLive{0};
std::atomic<int64_t> gPeak{0};
std::atomic<int64_t> gBudget{0};

// What sits right before the address handed out; its size keeps malloc's alignment.
struct alignas(std::max_align_t) TBlockHeader {
  void* Start;        // what malloc returned
  std::size_t Bytes;  // everything taken from malloc for the block
};

void* Allocate(std::size_t size, std::size_t alignment) noexcept {
  if (size == 0) size = 1;
  // Room for the header, and for moving the address up to an alignment beyond malloc's.
  const bool plain = alignment <= alignof(std::max_align_t);
  if (plain) alignment = alignof(std::max_align_t);
  const std::size_t extra = sizeof(TBlockHeader) + (plain ? 0 : alignment);
  if (size > SIZE_MAX - extra) return nullptr;
  const std::size_t bytes = size + extra;
  const bool active = gActive.load(std::memory_order_relaxed);
  // Refused before malloc sees it, so that a huge request costs nothing.
  if (active && static_cast<int64_t>(std::min<std::size_t>(bytes, INT64_MAX / 2)) >
                    gBudget.load(std::memory_order_relaxed) - gLive.load(std::memory_order_relaxed)) {
    return nullptr;
  }
  void* start = std::malloc(bytes);
  if (start == nullptr) return nullptr;
  const auto first = reinterpret_cast<std::uintptr_t>(start) + sizeof(TBlockHeader);
  void* p = reinterpret_cast<void*>((first + alignment - 1) / alignment * alignment);
  static_cast<TBlockHeader*>(p)[-1] = TBlockHeader{start, bytes};
  if (active) {
    const int64_t live = gLive.fetch_add(static_cast<int64_t>(bytes)) + static_cast<int64_t>(bytes);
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
  const TBlockHeader header = static_cast<TBlockHeader*>(p)[-1];
  if (gActive.load(std::memory_order_relaxed)) gLive.fetch_sub(static_cast<int64_t>(header.Bytes));
  std::free(header.Start);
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
