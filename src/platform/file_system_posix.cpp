/*
 * Answers questions about the file tree with stat or lstat, changes it with mkdir, remove and
 * rename, and opens files by path. The tests and changes report failure as false instead of
 * throwing, so a missing path and a system error look alike to the caller. stat follows links,
 * which lets FileExists and DirectoryExists see a link's target, while lstat stops at the link
 * itself.
 */
#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <cstdio>
#include <vector>

#include "platform/errors.h"
#include "platform/name_rules.h"
#include "platform/read_only_file.h"

namespace zar {

bool FileExists(const std::string& path) {
  struct stat info {};
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool DirectoryExists(const std::string& path) {
  struct stat info {};
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsSymbolicLink(const std::string& path) {
  struct stat info {};
  return !path.empty() && ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool CreateDir(const std::string& path) { return !path.empty() && ::mkdir(path.c_str(), 0777) == 0; }

bool ForceDirectories(const std::string& path) {
  if (path.empty() || !PathFitsSystem(path)) return false;
  if (DirectoryExists(path)) return true;
  // Climbs to the deepest folder that exists, then makes the rest downwards, in a loop:
  // a path of any depth costs no stack. A component that exists as something else
  // fails at its mkdir.
  size_t end = path.size();
  while (end > 1 && path[end - 1] == '/') --end;
  std::vector<size_t> missing{end};
  // Walks the slashes right to left: for "a/b/c/" where only "a" exists, end is 5, "a/b" (stop 3)
  // is pushed, "a" exists and ends the walk, so mkdir makes "a/b" and then "a/b/c".
  for (size_t at = path.rfind('/', end - 1); at != std::string::npos && at > 0; at = path.rfind('/', at - 1)) {
    size_t stop = at;
    while (stop > 1 && path[stop - 1] == '/') --stop;
    if (stop == 0 || DirectoryExists(path.substr(0, stop))) break;
    missing.push_back(stop);
    // Going on from stop skips the whole run of doubled slashes before the component just pushed.
    at = stop;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    const std::string level = path.substr(0, *it);
    // EEXIST is let pass, as the level may have been made meanwhile; a file standing under the
    // last name is caught by the check below.
    if (::mkdir(level.c_str(), 0777) != 0 && errno != EEXIST) return false;
  }
  return DirectoryExists(path);
}

bool RemovePath(const std::string& path) { return !path.empty() && ::remove(path.c_str()) == 0; }

bool PathExists(const std::string& path) {
  struct stat info {};
  return !path.empty() && ::lstat(path.c_str(), &info) == 0;
}

bool HasExecuteBit(const std::string& path) {
  struct stat info {};
  // lstat, so a link never counts, whatever its target's mode.
  return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & S_IXUSR) != 0;
}

bool RenamePath(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()) == 0; }

std::vector<std::string> FolderNames(const std::string& path) {
  std::vector<std::string> names;
  DIR* folder = ::opendir(path.c_str());
  if (folder == nullptr) return names;
  while (const dirent* entry = ::readdir(folder)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(folder);
  return names;
}

TFileHandle OpenForAppend(const std::string& path) {
  // O_NOFOLLOW refuses a link as the last component of path.
  TFileHandle file(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0666));
  if (!file.Valid()) throw EInOutError::FromErrno(TFileAction::MakeFile, path, errno);
  return file;
}

std::string ReadFileBytes(const std::string& path) { return TReadOnlyFile(path).ReadAll(); }

}  // namespace zar
