/*
 * The POSIX side of TFileHandle: close, write, positioned read and fsync on a descriptor. Each
 * retries EINTR where that is sound and otherwise throws EInOutError with errno as the reason.
 */
#include "platform/file_handle.h"

#include <unistd.h>

#include <cerrno>

#include "platform/errors.h"

namespace zar {

void TFileHandle::CloseQuietly(TNative native) noexcept {
  if (native != kInvalid) ::close(static_cast<int>(native));
}

void TFileHandle::Close(const std::string& path) {
  const TNative native = Release();
  if (native == kInvalid) return;
  // After EINTR the descriptor is gone on Linux; retrying could close someone else's.
  if (::close(native) != 0 && errno != EINTR) throw EInOutError::FromErrno(TFileAction::WriteFile, path, errno);
}

void TFileHandle::WriteAll(std::string_view bytes, const std::string& path) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(native_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      throw EInOutError::FromErrno(TFileAction::WriteFile, path, errno);
    }
    // A zero-byte write with bytes still left would loop forever, so it is reported as EIO.
    if (written == 0) throw EInOutError::FromErrno(TFileAction::WriteFile, path, EIO);
    bytes.remove_prefix(static_cast<size_t>(written));
  }
}

int64_t TFileHandle::ReadSome(int64_t offset, void* buffer, int64_t count, const std::string& path) const {
  for (;;) {
    // pread takes the offset with the call and leaves the descriptor's position alone. A short
    // count is returned as it is, for ReadAt to continue from.
    const ssize_t got = ::pread(static_cast<int>(native_), buffer, static_cast<size_t>(count), static_cast<off_t>(offset));
    if (got >= 0) return static_cast<int64_t>(got);
    if (errno != EINTR) throw EInOutError::FromErrno(TFileAction::ReadFile, path, errno);
  }
}

void TFileHandle::Sync(const std::string& path) {
  // A failure here means written data may not be on the disk, so it is worded as a write failure.
  if (::fsync(native_) != 0) throw EInOutError::FromErrno(TFileAction::WriteFile, path, errno);
}

}  // namespace zar
