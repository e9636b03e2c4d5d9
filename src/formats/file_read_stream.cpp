#include "formats/file_read_stream.h"

#include <algorithm>

#include "platform/errors.h"

namespace zar {

void TFileReadStream::SetSize(int64_t) { throw Exception("Stream write error"); }

void TFileReadStream::Write(const void*, int64_t) { throw Exception("Stream write error"); }

int64_t TFileReadStream::Read(void* buffer, int64_t count) {
  const int64_t n = std::min(count, Remaining());
  if (n <= 0) return 0;
  file_.ReadAt(position_, buffer, n);
  position_ += n;
  return n;
}

}  // namespace zar
