#include "platform/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>

#include "platform/errors.h"

namespace zar {

TDirectoryLock::TDirectoryLock(const std::string& dir) {
  // The directory itself carries the lock: no lock file is left behind in it, and the
  // system drops the lock when the process ends, however it ends.
  handle_ = TFileHandle(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!handle_.Valid()) throw EInOutError::FromErrno(TFileAction::OpenFolder, dir, errno);
  int rc = 0;
  do {
    rc = ::flock(handle_.Get(), LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc == 0) {
    held_ = true;
  } else if (errno != EWOULDBLOCK) {
    throw EInOutError::FromErrno(TFileAction::LockFolder, dir, errno);
  }
}

}  // namespace zar
