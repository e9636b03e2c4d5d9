#pragma once
// An open table of numbers found by a 32-bit hash, for a caller that keeps the keys itself
// (in a vector of nodes, in a text store): a slot is 8 bytes, not a node of a map with a
// copy of its key. Linear probing, at most half full.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zar {

class THashSlots {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;

  // The first value added under hash for which same(value) holds; kNone when none does.
  template <typename TSame>
  uint32_t Find(uint32_t hash, TSame same) const {
    if (slots_.empty()) return kNone;
    const size_t mask = slots_.size() - 1;
    for (size_t at = hash & mask; slots_[at].Value != kNone; at = (at + 1) & mask) {
      if (slots_[at].Hash == hash && same(slots_[at].Value)) return slots_[at].Value;
    }
    return kNone;
  }
  // value (never kNone) under hash.
  void Add(uint32_t hash, uint32_t value) {
    if (2 * (count_ + 1) > slots_.size()) Resize(std::max<size_t>(64, 2 * slots_.size()));
    Place({hash, value});
    ++count_;
  }
  // Room for count values at once, so that the table is not grown (and moved) step by step.
  void Reserve(size_t count) {
    size_t size = 64;
    while (size < 2 * count) size *= 2;
    if (size > slots_.size()) Resize(size);
  }
  void Clear() {
    slots_.clear();
    count_ = 0;
  }

 private:
  struct TSlot {
    uint32_t Hash = 0;
    uint32_t Value = kNone;
  };
  void Place(TSlot slot) {
    const size_t mask = slots_.size() - 1;
    size_t at = slot.Hash & mask;
    while (slots_[at].Value != kNone) at = (at + 1) & mask;
    slots_[at] = slot;
  }
  void Resize(size_t size) {
    std::vector<TSlot> old(size);
    old.swap(slots_);
    for (const TSlot& slot : old) {
      if (slot.Value != kNone) Place(slot);
    }
  }

  std::vector<TSlot> slots_;  // a power of two
  size_t count_ = 0;
};

}  // namespace zar
