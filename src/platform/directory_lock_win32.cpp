#include "platform/directory_lock.h"

#include "platform/win32_text.h"
#include "platform/paths.h"

namespace zar {

namespace {

// Windows locks byte ranges of files, not folders: a file inside the folder carries the
// lock instead, opened for this process alone.

}  // namespace

TDirectoryLock::TDirectoryLock(const std::string& dir) {
  const DWORD attributes = ::GetFileAttributesW(win32::FilePath(dir).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) throw win32::Win32Error(TFileAction::OpenFolder, dir, ::GetLastError());
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) throw win32::Win32Error(TFileAction::OpenFolder, dir, ERROR_DIRECTORY);
  // No sharing: a second run's open fails with a sharing violation while this handle
  // lives. The system deletes the file when the handle closes, and closes it when the
  // process ends however it ends, so no stale lock is ever left behind.
  const std::wstring lockFile = win32::FilePath(JoinPath(WithoutTrailingDelim(dir), kDirectoryLockName));
  HANDLE handle = ::CreateFileW(lockFile.c_str(),
                                GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (handle != INVALID_HANDLE_VALUE) {
    handle_ = TFileHandle(reinterpret_cast<TFileHandle::TNative>(handle));
    held_ = true;
    return;
  }
  const DWORD error = ::GetLastError();
  if (error == ERROR_SHARING_VIOLATION) return;
  // Access is also denied to a lock file that its run has just let go of (its deletion
  // is pending); without one, the folder itself refuses.
  if (error == ERROR_ACCESS_DENIED &&
      (::GetFileAttributesW(lockFile.c_str()) != INVALID_FILE_ATTRIBUTES || ::GetLastError() == ERROR_ACCESS_DENIED))
    return;
  throw win32::Win32Error(TFileAction::LockFolder, dir, error);
}

}  // namespace zar
