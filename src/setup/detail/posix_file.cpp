/*
 * Closes an owned descriptor and writes a whole buffer through a descriptor, turning failures into
 * EInOutError "Cannot write file" naming the path.
 */
#ifndef _WIN32

#include "setup/detail/posix_file.h"

#include <unistd.h>

#include <cerrno>

#include "formats/errors.h"

namespace zar::detail {

TUniqueFd::~TUniqueFd() {
  if (fd_ >= 0) ::close(fd_);
}

void TUniqueFd::Close(const std::string& path) {
  const int fd = fd_;
  // The member is cleared before close, so the destructor never closes this descriptor again, even
  // when Close throws.
  fd_ = -1;
  // An interrupted close is not reported, and the close is not retried.
  if (::close(fd) != 0 && errno != EINTR) throw EInOutError::FromErrno("Cannot write file", path, errno);
}

void WriteAll(int fd, std::string_view bytes, const std::string& path) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      throw EInOutError::FromErrno("Cannot write file", path, errno);
    }
    // A write of zero bytes would loop forever, so it is reported as EIO.
    if (written == 0) throw EInOutError::FromErrno("Cannot write file", path, EIO);
    bytes.remove_prefix(static_cast<size_t>(written));
  }
}

}  // namespace zar::detail

#endif
