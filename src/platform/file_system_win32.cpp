#include "platform/file_system.h"

#include "platform/win32_text.h"

#include <vector>

#include "platform/name_rules.h"
#include "platform/paths.h"
#include "platform/read_only_file.h"

namespace zar {

namespace {

// The attributes of what path leads to: through a link or junction to its target, as
// the POSIX stat() does; INVALID_FILE_ATTRIBUTES when nothing is there.
DWORD TargetAttributes(const std::string& path) {
  if (path.empty()) return INVALID_FILE_ATTRIBUTES;
  const std::wstring wide = win32::FilePath(path);
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return attributes;
  HANDLE handle = ::CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return INVALID_FILE_ATTRIBUTES;  // a dangling link
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = ::GetFileInformationByHandle(handle, &info) != 0;
  ::CloseHandle(handle);
  return known ? info.dwFileAttributes : INVALID_FILE_ATTRIBUTES;
}

// "C:", "C:\" and "\\server\share" end the climb to the parents: they are no folders to make.
bool IsRoot(const std::string& path) {
  if (path.size() == 2 && path[1] == ':') return true;
  if (path.size() == 3 && path[1] == ':' && IsPathDelim(path[2])) return true;
  if (path.size() > 2 && IsPathDelim(path[0]) && IsPathDelim(path[1])) {
    const size_t server = path.find_first_of("\\/", 2);
    return server == std::string::npos || path.find_first_of("\\/", server + 1) == std::string::npos;
  }
  return false;
}

}  // namespace

bool FileExists(const std::string& path) {
  const DWORD attributes = TargetAttributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool DirectoryExists(const std::string& path) {
  const DWORD attributes = TargetAttributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsSymbolicLink(const std::string& path) {
  if (path.empty()) return false;
  WIN32_FIND_DATAW found{};
  HANDLE search = ::FindFirstFileW(win32::FilePath(WithoutTrailingDelim(path)).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  ::FindClose(search);
  // Symbolic links and junctions alike: each leads somewhere else under its own name.
  return (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && IsReparseTagNameSurrogate(found.dwReserved0);
}

bool CreateDir(const std::string& path) {
  return !path.empty() && ::CreateDirectoryW(win32::FilePath(path).c_str(), nullptr) != 0;
}

bool ForceDirectories(const std::string& path) {
  if (path.empty() || !PathFitsSystem(path)) return false;
  if (DirectoryExists(path)) return true;
  // Climbs to the deepest folder that exists, then makes the rest downwards, in a loop:
  // a path of any depth costs no stack. A component that exists as something else
  // fails at its creation.
  std::vector<std::string> missing{WithoutTrailingDelim(path)};
  while (true) {
    const std::string parent = WithoutTrailingDelim(ParentFolder(missing.back()));
    if (parent.empty() || IsRoot(parent) || DirectoryExists(parent)) break;
    missing.push_back(parent);
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (::CreateDirectoryW(win32::FilePath(*it).c_str(), nullptr) == 0 && ::GetLastError() != ERROR_ALREADY_EXISTS)
      return false;
  }
  return DirectoryExists(path);
}

bool RemovePath(const std::string& path) {
  if (path.empty()) return false;
  const std::wstring wide = win32::FilePath(path);
  return ::DeleteFileW(wide.c_str()) != 0 || ::RemoveDirectoryW(wide.c_str()) != 0;
}

bool PathExists(const std::string& path) {
  return !path.empty() && ::GetFileAttributesW(win32::FilePath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool HasExecuteBit(const std::string& /*path*/) { return false; }

bool RenamePath(const std::string& from, const std::string& to) {
  return ::MoveFileExW(win32::FilePath(from).c_str(), win32::FilePath(to).c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

std::vector<std::string> FolderNames(const std::string& path) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found{};
  HANDLE search = ::FindFirstFileW(win32::FilePath(JoinPath(WithoutTrailingDelim(path), "*")).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = win32::Utf8(found.cFileName);
    if (name != "." && name != "..") names.push_back(name);
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  return names;
}

TFileHandle OpenForAppend(const std::string& path) {
  // GENERIC_WRITE rather than FILE_APPEND_DATA: flushing the file to the disk needs it.
  HANDLE handle = ::CreateFileW(win32::FilePath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) throw win32::Win32Error(TFileAction::MakeFile, path, ::GetLastError());
  TFileHandle file(reinterpret_cast<TFileHandle::TNative>(handle));
  if (!::SetFilePointerEx(handle, LARGE_INTEGER{}, nullptr, FILE_END))
    throw win32::Win32Error(TFileAction::MakeFile, path, ::GetLastError());
  return file;
}

std::string ReadFileBytes(const std::string& path) { return TReadOnlyFile(path).ReadAll(); }

}  // namespace zar
