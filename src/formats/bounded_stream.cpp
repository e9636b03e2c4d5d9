#include "formats/bounded_stream.h"

#include <string>

namespace zar {

ECapacityError::ECapacityError(int64_t capacity)
    : Exception("Stream larger than " + std::to_string(capacity) + " bytes"), capacity_(capacity) {}

void TBoundedStream::SetSize(int64_t size) {
  if (size > capacity_) throw ECapacityError(capacity_);
  target_.SetSize(size);
}

void TBoundedStream::Write(const void* buffer, int64_t count) {
  // A position before 0 is the target's to refuse; an end past the capacity is ours.
  const int64_t position = Position();
  if (count > 0 && position >= 0 && (position > capacity_ || count > capacity_ - position))
    throw ECapacityError(capacity_);
  target_.Write(buffer, count);
}

}  // namespace zar
