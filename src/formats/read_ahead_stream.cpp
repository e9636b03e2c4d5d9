/*
 * Reads a TReadOnlyFile through a window buffer. A read that does not lie wholly inside the
 * current window fills the window with one positioned read starting at the position and then
 * copies from it. Reads at least as large as the window go straight to the caller's buffer, and
 * the buffer is allocated only on the first miss that needs it. Writes and resizing always throw.
 */
#include "formats/read_ahead_stream.h"

#include <algorithm>
#include <cstring>

#include "platform/errors.h"

namespace zar {

TReadAheadStream::TReadAheadStream(const TReadOnlyFile& file, size_t window)
    : file_(file), window_(std::max<size_t>(window, 1)) {}

void TReadAheadStream::SetSize(int64_t) { throw Exception("Stream write error"); }

void TReadAheadStream::Write(const void*, int64_t) { throw Exception("Stream write error"); }

int64_t TReadAheadStream::Read(void* buffer, int64_t count) {
  // Remaining is 0 when the position lies outside [0, Size), so such reads return 0.
  const int64_t n = std::min(count, Remaining());
  if (n <= 0) return 0;
  const int64_t window = static_cast<int64_t>(window_);
  // A miss is any request not wholly inside [start_, start_ + filled_).
  if (position_ < start_ || position_ + n > start_ + filled_) {
    if (n >= window) {
      file_.ReadAt(position_, buffer, n);
      position_ += n;
      return n;
    }
    if (!bytes_) bytes_ = std::make_unique_for_overwrite<uint8_t[]>(window_);
    // This is cleared before the read, so a ReadAt that throws leaves no half-overwritten window
    // to be served later.
    filled_ = 0;
    // Because n < window and n <= Size - position_, fill is always at least n.
    const int64_t fill = std::min(window, Size() - position_);
    try {
      file_.ReadAt(position_, bytes_.get(), fill);
    } catch (const EInOutError&) {
      // The file shrank: what was asked for decides, not the bytes read ahead of it.
      file_.ReadAt(position_, buffer, n);
      position_ += n;
      return n;
    }
    start_ = position_;
    filled_ = fill;
  }
  // Serves the bytes from the window at their distance from start_.
  std::memcpy(buffer, bytes_.get() + (position_ - start_), static_cast<size_t>(n));
  position_ += n;
  return n;
}

}  // namespace zar
