#pragma once
// A stream with a capacity, put in front of another stream: inflating data of unknown
// size into it stops at the first write that would pass the capacity, before any memory
// is spent on the surplus.

#include <cstdint>

#include "platform/errors.h"
#include "formats/stream.h"

namespace zar {

// A write or size beyond a TBoundedStream's capacity: "Stream larger than <n> bytes".
// Callers that know what the stream holds catch it and name that instead.
class ECapacityError : public Exception {
 public:
  explicit ECapacityError(int64_t capacity);
  int64_t Capacity() const noexcept { return capacity_; }

 private:
  int64_t capacity_;
};

class TBoundedStream final : public TStream {
 public:
  // target stays the caller's and must outlive this stream.
  TBoundedStream(TStream& target, int64_t capacity) : target_(target), capacity_(capacity) {}

  int64_t Position() const override { return target_.Position(); }
  void SetPosition(int64_t position) override { target_.SetPosition(position); }
  int64_t Size() const override { return target_.Size(); }
  // ECapacityError, changing nothing, for a size beyond the capacity.
  void SetSize(int64_t size) override;
  int64_t Read(void* buffer, int64_t count) override { return target_.Read(buffer, count); }
  // ECapacityError, writing nothing, when the write would end beyond the capacity.
  void Write(const void* buffer, int64_t count) override;
  const uint8_t* Data() const override { return target_.Data(); }

 private:
  TStream& target_;
  int64_t capacity_;
};

}  // namespace zar
