#pragma once
// What the tests may expect of the system they run on: the Windows side. CMake puts this
// folder or tests/posix on the include path.

#include <string>

namespace zar::testing {

// No execute permission: the ending of a file's name decides what runs.
inline constexpr bool kExecutePermission = false;

// Something that opens like a file but is none: the null device.
inline std::string MakeNonRegularFile(const std::string& /*dir*/) { return "NUL"; }

}  // namespace zar::testing
