#include "platform/system_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/errors.h"

namespace zar {

std::string HomeDirectory() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  // Without $HOME the account database still knows where the user lives.
  const long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr)
    return found->pw_dir;
  return {};
}

std::string CurrentDirectory() {
  std::vector<char> buffer(4096);
  for (;;) {
    if (::getcwd(buffer.data(), buffer.size()) != nullptr) return buffer.data();
    if (errno != ERANGE) throw EInOutError::FromErrno(TFileAction::ReadCurrentFolder, "", errno);
    buffer.resize(buffer.size() * 2);
  }
}

std::string UserTempDirectory() {
  if (const char* tmp = std::getenv("TMPDIR"); tmp != nullptr && *tmp != '\0') {
    std::string dir = tmp;
    if (dir.back() != '/') dir += '/';
    return dir;
  }
  // /tmp is shared by every user: one who ran the wizard first must not own the names
  // that the next one needs, so each user gets a folder of their own.
  const std::string dir = "/tmp/zarsetup-" + std::to_string(::geteuid());
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) throw EInOutError::FromErrno(TFileAction::MakeFolder, dir, errno);
  struct stat info {};
  if (::lstat(dir.c_str(), &info) != 0) throw EInOutError::FromErrno(TFileAction::MakeFolder, dir, errno);
  if (!S_ISDIR(info.st_mode)) throw EInOutError(TFileAction::MakeFolder, dir, TOwnReason::NotOwnFolder);
  if (info.st_uid != ::geteuid()) throw EInOutError(TFileAction::MakeFolder, dir, TOwnReason::OwnedByAnotherUser);
  if ((info.st_mode & 077) != 0 && ::chmod(dir.c_str(), 0700) != 0)
    throw EInOutError::FromErrno(TFileAction::MakeFolder, dir, errno);
  return dir + "/";
}

}  // namespace zar
