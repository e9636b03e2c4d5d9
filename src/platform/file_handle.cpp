/*
 * The system-neutral part of TFileHandle: move assignment, and turning ReadSome's partial reads
 * into one exact read.
 */
#include "platform/file_handle.h"

namespace zar {

TFileHandle& TFileHandle::operator=(TFileHandle&& other) noexcept {
  if (this != &other) {
    // The self-check keeps a handle from closing the very file it is about to keep.
    CloseQuietly(native_);
    native_ = other.Release();
  }
  return *this;
}

bool TFileHandle::ReadAt(int64_t offset, void* buffer, int64_t count, const std::string& path) const {
  auto* out = static_cast<char*>(buffer);
  while (count > 0) {
    const int64_t got = ReadSome(offset, out, count, path);
    // Zero means the file ended early. For example, 10 bytes asked may come as 6, then 0, giving
    // false.
    if (got == 0) return false;
    out += got;
    offset += got;
    count -= got;
  }
  return true;
}

}  // namespace zar
