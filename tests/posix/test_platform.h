#pragma once
// What the tests may expect of the system they run on: the POSIX side. CMake puts this
// folder or tests/win32 on the include path.

#include <sys/stat.h>

#include <string>

namespace zar::testing {

// Files carry an execute permission, which the install sets on programs.
inline constexpr bool kExecutePermission = true;

// Something in dir that opens like a file but is none, and would block a plain open: a FIFO.
inline std::string MakeNonRegularFile(const std::string& dir) {
  const std::string path = dir + "/fifo";
  return ::mkfifo(path.c_str(), 0600) == 0 ? path : std::string();
}

}  // namespace zar::testing
