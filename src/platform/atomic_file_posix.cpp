#include "platform/atomic_file.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/errors.h"

namespace zar {

void MakeExecutable(const TFileHandle& file, const std::string& path) {
  // The archive carries no modes: execute where reading is allowed, which keeps the
  // umask's choice of who may use the file.
  struct stat info {};
  if (::fstat(static_cast<int>(file.Get()), &info) != 0) throw EInOutError::FromErrno(TFileAction::WriteFile, path, errno);
  const mode_t mode = info.st_mode & 07777;
  if (::fchmod(static_cast<int>(file.Get()), mode | ((mode & 0444) >> 2)) != 0)
    throw EInOutError::FromErrno(TFileAction::WriteFile, path, errno);
}

void TAtomicFile::Commit() {
  if (temp_.empty()) throw EInOutError(TFileAction::WriteFile, path_, TOwnReason::Discarded);
  Finish();
  TInOutReason reason(TOwnReason::CannotKeepAside);
  if (!folder_->Rename(temp_, name_, &reason)) {
    Discard();
    throw EInOutError(TFileAction::WriteFile, path_, reason);
  }
  temp_.clear();
}

}  // namespace zar
