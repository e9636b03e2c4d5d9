/*
 * Provides TStream helpers built only on the virtual Position, Size, Read, Write and Data.
 * Remaining clamps to the stream's extent, and ReadByte and CopyFrom turn short reads into
 * EReadError. CopyFrom writes straight from the source's memory when Data is available, and
 * otherwise copies through a bounded buffer.
 */
#include "formats/stream.h"

#include <algorithm>
#include <vector>

#include "platform/errors.h"

namespace zar {

int64_t TStream::Remaining() const {
  const int64_t pos = Position();
  const int64_t size = Size();
  // For example, position 10 in a stream of size 8 gives 0, and so does position -1.
  return (pos < 0 || pos >= size) ? 0 : size - pos;
}

uint8_t TStream::ReadByte() {
  uint8_t b = 0;
  if (Read(&b, 1) != 1) throw EReadError();
  return b;
}

void TStream::CopyFrom(TStream& source, int64_t count) {
  if (count <= 0) return;
  // Checked up front so that a hostile size never makes us allocate or copy first.
  if (source.Remaining() < count) throw EReadError();
  // An in-memory source is written in one Write straight from its bytes, and then its position is
  // advanced by hand.
  if (const uint8_t* data = source.Data()) {
    Write(data + source.Position(), count);
    source.SetPosition(source.Position() + count);
    return;
  }
  // The buffer is at most 64 KiB and never larger than count: a count of 100 allocates 100 bytes.
  std::vector<uint8_t> chunk(static_cast<size_t>(std::min<int64_t>(count, 1 << 16)));
  while (count > 0) {
    const int64_t want = std::min<int64_t>(count, static_cast<int64_t>(chunk.size()));
    const int64_t got = source.Read(chunk.data(), want);
    // A source that yields less than Remaining promised ends the copy with EReadError, after the
    // earlier chunks were already written.
    if (got <= 0) throw EReadError();
    Write(chunk.data(), got);
    count -= got;
  }
}

}  // namespace zar
