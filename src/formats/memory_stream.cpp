/*
 * Keeps a stream's bytes in a vector that grows as writes pass its end.
 */
#include "formats/memory_stream.h"

#include <algorithm>
#include <cstring>

#include "platform/errors.h"

namespace zar {

void TMemoryStream::SetSize(int64_t size) {
  // A negative size becomes 0, and a position past the new end is pulled back to it.
  bytes_.resize(static_cast<size_t>(std::max<int64_t>(size, 0)));
  if (position_ > Size()) position_ = Size();
}

int64_t TMemoryStream::Read(void* buffer, int64_t count) {
  const int64_t n = std::min(count, Remaining());
  if (n <= 0) return 0;
  std::memcpy(buffer, bytes_.data() + position_, static_cast<size_t>(n));
  position_ += n;
  return n;
}

void TMemoryStream::Write(const void* buffer, int64_t count) {
  if (count <= 0) return;
  if (position_ < 0) throw Exception("Stream write error");
  const int64_t end = position_ + count;
  // A position past the end leaves a gap that resize fills with zeros: writing 4 bytes at position
  // 10 of an empty stream gives 14 bytes, the first 10 of them zero.
  if (end > Size()) bytes_.resize(static_cast<size_t>(end));
  std::memcpy(bytes_.data() + position_, buffer, static_cast<size_t>(count));
  position_ = end;
}

}  // namespace zar
