#include "platform/folder_handle.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/atomic_file.h"
#include "platform/errors.h"

namespace zar {

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// Whether creating with 0777 leaves what MakeExecutable would: execute exactly where the
// umask lets read. The umask is read from the process's status, never set and put back:
// another thread creating a file in between would get it without the umask.
bool CreateModeMakesPrograms() {
  static const bool same = [] {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
      if (!line.starts_with("Umask:")) continue;
      const unsigned long mask = std::strtoul(line.c_str() + 6, nullptr, 8);
      return (mask & 0111) == ((mask & 0444) >> 2);
    }
    return false;
  }();
  return same;
}

}  // namespace

void TFolderHandle::Identify() {
  struct stat info {};
  if (::fstat(static_cast<int>(Native()), &info) != 0) throw EInOutError::FromErrno(TFileAction::OpenFolder, path_, errno);
  volume_ = static_cast<uint64_t>(info.st_dev);
  index_ = static_cast<uint64_t>(info.st_ino);
}

TFolderHandle TFolderHandle::Open(const std::string& path) {
  const int fd = ::open(path.empty() ? "." : path.c_str(), kFolderFlags);
  if (fd < 0) throw EInOutError::FromErrno(TFileAction::OpenFolder, path, errno);
  TFolderHandle folder(fd, path);
  folder.Identify();
  return folder;
}

TFolderHandle TFolderHandle::OpenChild(const std::string& name, bool make) const {
  const std::string path = PathOf(name);
  bool existed = false;
  if (make && ::mkdirat(static_cast<int>(Native()), name.c_str(), 0777) != 0) {
    if (errno != EEXIST) throw EInOutError::FromErrno(TFileAction::MakeFolder, path, errno);
    existed = true;
  }
  // O_NOFOLLOW refuses a link under the name; O_DIRECTORY anything but a folder.
  const int fd = ::openat(static_cast<int>(Native()), name.c_str(), kFolderFlags | O_NOFOLLOW);
  if (fd < 0) {
    const int err = errno == ELOOP ? ENOTDIR : errno;
    // Something else stands where the folder was to be made.
    if (existed && err == ENOTDIR) throw EInOutError::FromErrno(TFileAction::MakeFolder, path, EEXIST);
    throw EInOutError::FromErrno(TFileAction::OpenFolder, path, err);
  }
  TFolderHandle child(fd, path);
  child.Identify();
  return child;
}

bool TFolderHandle::Holds(const std::string& name, const TFolderHandle& child) const {
  struct stat info {};
  return ::fstatat(static_cast<int>(Native()), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode) &&
         static_cast<uint64_t>(info.st_dev) == child.volume_ && static_cast<uint64_t>(info.st_ino) == child.index_;
}

TFileHandle TFolderHandle::CreateNewFile(const std::string& name, bool* exists, bool program) const {
  // O_EXCL with O_CREAT never follows a link, nor opens anything that stands there.
  TFileHandle file(::openat(static_cast<int>(Native()), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                            program ? 0777 : 0666));
  if (file.Valid()) {
    if (program && !CreateModeMakesPrograms()) MakeExecutable(file, PathOf(name));
    return file;
  }
  const int err = errno;
  if (exists != nullptr && err == EEXIST) {
    *exists = true;
    return file;
  }
  throw EInOutError::FromErrno(TFileAction::MakeFile, PathOf(name), err);
}

TFileHandle TFolderHandle::CreatePrivateFile(const std::string& name) const {
  // The mode is given at creation: a file made wider and narrowed afterwards could be
  // opened for writing by someone else in between, and kept open.
  TFileHandle file(::openat(static_cast<int>(Native()), name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                            0600));
  if (!file.Valid()) throw EInOutError::FromErrno(TFileAction::MakeFile, PathOf(name), errno);
  return file;
}

bool TFolderHandle::Rename(const std::string& from, const std::string& to, TInOutReason* reason) const {
  const int fd = static_cast<int>(Native());
  if (::renameat(fd, from.c_str(), fd, to.c_str()) == 0) return true;
  if (reason != nullptr) *reason = TInOutReason::System(errno);
  return false;
}

bool TFolderHandle::RemoveFile(const std::string& name) const {
  return ::unlinkat(static_cast<int>(Native()), name.c_str(), 0) == 0;
}

bool TFolderHandle::RemoveFolder(const std::string& name) const {
  // AT_REMOVEDIR removes a link under the name never: rmdir refuses what is no folder.
  return ::unlinkat(static_cast<int>(Native()), name.c_str(), AT_REMOVEDIR) == 0;
}

TFileHandle TFolderHandle::OpenFile(const std::string& name, bool* missing) const {
  // O_NONBLOCK: a fifo put under the name must not hang the run; it is refused below.
  TFileHandle file(::openat(static_cast<int>(Native()), name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  if (!file.Valid()) {
    const int err = errno;
    if (missing != nullptr && err == ENOENT) {
      *missing = true;
      return file;
    }
    throw EInOutError::FromErrno(TFileAction::OpenFile, PathOf(name), err);
  }
  struct stat info {};
  if (::fstat(static_cast<int>(file.Get()), &info) != 0) throw EInOutError::FromErrno(TFileAction::OpenFile, PathOf(name), errno);
  if (!S_ISREG(info.st_mode)) throw EInOutError::FromErrno(TFileAction::OpenFile, PathOf(name), S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
  const int flags = ::fcntl(static_cast<int>(file.Get()), F_GETFL);
  if (flags >= 0) ::fcntl(static_cast<int>(file.Get()), F_SETFL, flags & ~O_NONBLOCK);
  return file;
}

TFolderHandle::TChildKind TFolderHandle::KindOf(const std::string& name) const {
  struct stat info {};
  if (::fstatat(static_cast<int>(Native()), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return TChildKind::Missing;
  if (S_ISREG(info.st_mode)) return TChildKind::File;
  if (S_ISDIR(info.st_mode)) return TChildKind::Folder;
  return TChildKind::Other;
}

size_t TFolderHandle::HoldLimit() {
  // Half of what may be open, the rest left to the files, the package and the threads.
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 4096;
  return std::clamp<size_t>(static_cast<size_t>(limit.rlim_cur) / 2, 16, 4096);
}

}  // namespace zar
