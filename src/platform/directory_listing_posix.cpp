/*
 * Lists one folder with opendir and readdir, skipping "." and "..". Each entry is described with
 * lstat for itself and stat for a link's target. Every system failure becomes a folder-reading
 * EInOutError naming the folder or the entry's path.
 */
#include "platform/directory_listing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>

#include "platform/errors.h"

namespace zar {

namespace {

struct TDirCloser {
  void operator()(DIR* dir) const noexcept { ::closedir(dir); }
};

[[noreturn]] void Fail(const std::string& folder, int code) {
  throw EInOutError::FromErrno(TFileAction::ReadFolder, folder, code);
}

}  // namespace

std::vector<TDirectoryEntry> ListDirectory(const std::string& folder) {
  const std::unique_ptr<DIR, TDirCloser> dir(::opendir(folder.c_str()));
  if (!dir) Fail(folder, errno);
  std::vector<TDirectoryEntry> entries;
  for (;;) {
    // readdir returns null both at the end and on failure; only errno, cleared first, tells the
    // two apart.
    errno = 0;
    const dirent* item = ::readdir(dir.get());
    if (item == nullptr) {
      if (errno != 0) Fail(folder, errno);
      break;
    }
    const std::string name = item->d_name;
    if (name == "." || name == "..") continue;
    // No slash is added after a folder that already ends in one: "a/" and "x" give "a/x".
    const std::string path = folder + (folder.ends_with('/') ? "" : "/") + name;
    struct stat own {};
    if (::lstat(path.c_str(), &own) != 0) Fail(path, errno);
    struct stat target = own;
    // A link that leads nowhere stays a link to no folder, of no size.
    if (S_ISLNK(own.st_mode) && ::stat(path.c_str(), &target) != 0) target = {};
    entries.push_back({name, S_ISDIR(target.st_mode), S_ISLNK(own.st_mode),
                       S_ISREG(target.st_mode) ? static_cast<int64_t>(target.st_size) : 0});
  }
  return entries;
}

}  // namespace zar
