/*
 * Reads of a shared read-only file are served from a per-stream buffer that holds aheadFilled_
 * bytes starting at aheadStart_. A read that falls outside that buffer refills it from the current
 * position. A read at least as large as the buffer skips it and goes straight to the file.
 */
#include "formats/file_read_stream.h"

#include <algorithm>
#include <cstring>

#include "platform/errors.h"

namespace zar {

void TFileReadStream::SetSize(int64_t) { throw Exception("Stream write error"); }

void TFileReadStream::Write(const void*, int64_t) { throw Exception("Stream write error"); }

int64_t TFileReadStream::Read(void* buffer, int64_t count) {
  const int64_t n = std::min(count, Remaining());
  if (n <= 0) return 0;
  // With a read-ahead of 0, n >= readAhead always holds, so every read takes the direct path and
  // no buffer is allocated.
  if (position_ < aheadStart_ || position_ + n > aheadStart_ + aheadFilled_) {
    const auto readAhead = static_cast<int64_t>(readAhead_);
    if (n >= readAhead) {
      file_.ReadAt(position_, buffer, n);
      position_ += n;
      return n;
    }
    if (!ahead_) ahead_ = std::make_unique_for_overwrite<uint8_t[]>(readAhead_);
    aheadFilled_ = 0;
    const int64_t fill = std::min(readAhead, Size() - position_);
    try {
      file_.ReadAt(position_, ahead_.get(), fill);
    } catch (const EInOutError&) {
      // The file shrank: what was asked for decides, not the bytes read ahead of it.
      file_.ReadAt(position_, buffer, n);
      position_ += n;
      return n;
    }
    aheadStart_ = position_;
    aheadFilled_ = fill;
  }
  std::memcpy(buffer, ahead_.get() + (position_ - aheadStart_), static_cast<size_t>(n));
  position_ += n;
  return n;
}

}  // namespace zar
