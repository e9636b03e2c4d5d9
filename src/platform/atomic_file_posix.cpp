#include "platform/atomic_file.h"
#include "platform/detail/temp_file_name.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/errors.h"

namespace zar {

namespace {

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The leading dot keeps the temporary file out of listings.
std::string TempNameBeside(const std::string& path) { return FolderOf(path) + detail::TempFileName(); }

}  // namespace

TAtomicFile::TAtomicFile(std::string path, TWriteOptions options) : path_(std::move(path)), options_(options) {
  int err = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp_ = TempNameBeside(path_);
    // O_EXCL with O_CREAT never follows a link; the temporary name is ours alone.
    file_ = TFileHandle(::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (file_.Valid()) return;
    err = errno;
    if (err != EEXIST) break;
  }
  temp_.clear();
  throw EInOutError::FromErrno("Cannot create file", path_, err);
}

TAtomicFile::~TAtomicFile() { Discard(); }

void TAtomicFile::Discard() noexcept {
  file_ = TFileHandle();
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

void TAtomicFile::Write(std::string_view bytes) {
  file_.WriteAll(bytes, path_);
  written_ += static_cast<int64_t>(bytes.size());
}

void TAtomicFile::Finish() {
  if (!file_.Valid()) return;
  try {
    if (options_.Executable) {
      // The archive carries no modes: execute where reading is allowed, which keeps the
      // umask's choice of who may use the file.
      struct stat info {};
      if (::fstat(file_.Get(), &info) != 0) throw EInOutError::FromErrno("Cannot write file", path_, errno);
      const mode_t mode = info.st_mode & 07777;
      if (::fchmod(file_.Get(), mode | ((mode & 0444) >> 2)) != 0)
        throw EInOutError::FromErrno("Cannot write file", path_, errno);
    }
    if (options_.Durable) file_.Sync(path_);
    file_.Close(path_);
  } catch (...) {
    Discard();
    throw;
  }
}

void TAtomicFile::Commit() {
  if (temp_.empty()) throw EInOutError("Cannot write file", path_, "it was discarded");
  Finish();
  try {
    if (::rename(temp_.c_str(), path_.c_str()) != 0) throw EInOutError::FromErrno("Cannot write file", path_, errno);
  } catch (...) {
    Discard();
    throw;
  }
  temp_.clear();
}

}  // namespace zar
