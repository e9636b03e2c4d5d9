#pragma once
// A lock that one install run holds on its install directory, so that two runs into one
// folder never mix their files. It lasts as long as the object (or the process) lives.
// POSIX systems lock the folder itself; Windows, which cannot, holds a hidden
// ".zar-install.lock" inside it open for itself alone and lets the system delete it
// when the handle closes.

#include <string>

#include "platform/file_handle.h"

namespace zar {

// The lock file's name inside the folder, where the system needs one.
inline constexpr char kDirectoryLockName[] = ".zar-install.lock";

class TDirectoryLock {
 public:
  // Takes the lock without waiting; Held() tells whether it was free. EInOutError naming
  // dir when the directory cannot be opened.
  explicit TDirectoryLock(const std::string& dir);
  bool Held() const { return held_; }

 private:
  TFileHandle handle_;  // the folder itself (POSIX), or a lock file inside it (Windows)
  bool held_ = false;
};

}  // namespace zar
