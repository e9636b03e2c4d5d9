#include "platform/read_only_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/errors.h"

namespace zar {

TReadOnlyFile::TReadOnlyFile(std::string path) : path_(std::move(path)) {
  file_ = TFileHandle(::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!file_.Valid()) throw EInOutError::FromErrno(TFileAction::OpenFile, path_, errno);
  struct stat info {};
  if (::fstat(file_.Get(), &info) != 0) throw EInOutError::FromErrno(TFileAction::OpenFile, path_, errno);
  if (S_ISDIR(info.st_mode)) throw EInOutError::FromErrno(TFileAction::OpenFile, path_, EISDIR);
  if (!S_ISREG(info.st_mode)) throw EInOutError(TFileAction::OpenFile, path_, TOwnReason::NotRegularFile);
  // Reads of a regular file never block; the flag only kept the open from waiting.
  ::fcntl(file_.Get(), F_SETFL, 0);
  size_ = static_cast<int64_t>(info.st_size);
}

}  // namespace zar
