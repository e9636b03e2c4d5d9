#include "desktop/replace_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "formats/errors.h"

namespace zar {

namespace {

// Owns one open descriptor.
class TFd {
 public:
  explicit TFd(int fd) : fd_(fd) {}
  ~TFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;

  int Get() const { return fd_; }
  // Closes now and reports whether the close succeeded.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

// Removes the temporary file unless it has been renamed into place.
class TTempName {
 public:
  explicit TTempName(std::string path) : path_(std::move(path)) {}
  ~TTempName() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  TTempName(const TTempName&) = delete;
  TTempName& operator=(const TTempName&) = delete;

  const std::string& Path() const { return path_; }
  void Release() { path_.clear(); }

 private:
  std::string path_;
};

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A short name, so that a long target name still leaves room for it; hidden and without
// the ".desktop" ending, so no menu picks it up before the rename.
std::string TempNameBeside(const std::string& path, std::mt19937& random) {
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, ".tmp-%08x", static_cast<unsigned>(random()));
  return FolderOf(path) + suffix;
}

}  // namespace

void ReplaceFileAtomic(const std::string& path, std::string_view bytes, mode_t mode) {
  std::mt19937 random{std::random_device{}()};
  int fd = -1;
  std::string temp;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = TempNameBeside(path, random);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) throw EInOutError::FromErrno("Cannot create file", path, errno);
  TFd file(fd);
  TTempName cleanup(temp);

  while (!bytes.empty()) {
    const ssize_t written = ::write(file.Get(), bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) throw EInOutError::FromErrno("Cannot write file", path, written < 0 ? errno : EIO);
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  if (::fsync(file.Get()) != 0) throw EInOutError::FromErrno("Cannot write file", path, errno);
  if (!file.Close()) throw EInOutError::FromErrno("Cannot write file", path, errno);
  if (::rename(temp.c_str(), path.c_str()) != 0) throw EInOutError::FromErrno("Cannot write file", path, errno);
  cleanup.Release();
}

}  // namespace zar
