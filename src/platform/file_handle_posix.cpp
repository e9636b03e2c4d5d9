#include "platform/file_handle.h"

#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/errors.h"

namespace zar {

TFileHandle::~TFileHandle() {
  if (native_ != kInvalid) ::close(native_);
}

TFileHandle& TFileHandle::operator=(TFileHandle&& other) noexcept {
  if (this != &other) {
    if (native_ != kInvalid) ::close(native_);
    native_ = other.Release();
  }
  return *this;
}

TFileHandle::TNative TFileHandle::Release() noexcept { return std::exchange(native_, kInvalid); }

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
    if (written == 0) throw EInOutError::FromErrno(TFileAction::WriteFile, path, EIO);
    bytes.remove_prefix(static_cast<size_t>(written));
  }
}

bool TFileHandle::ReadAt(int64_t offset, void* buffer, int64_t count, const std::string& path) const {
  auto* out = static_cast<char*>(buffer);
  while (count > 0) {
    const ssize_t got = ::pread(native_, out, static_cast<size_t>(count), static_cast<off_t>(offset));
    if (got < 0) {
      if (errno == EINTR) continue;
      throw EInOutError::FromErrno(TFileAction::ReadFile, path, errno);
    }
    if (got == 0) return false;
    out += got;
    offset += got;
    count -= got;
  }
  return true;
}

void TFileHandle::Sync(const std::string& path) {
  if (::fsync(native_) != 0) throw EInOutError::FromErrno(TFileAction::WriteFile, path, errno);
}

}  // namespace zar
