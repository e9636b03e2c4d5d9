#pragma once
// Where the running program's own file lies, for programs that work on the folder they
// were installed into or on files shipped beside them.

#include <string>

namespace zar {

// The full path of the running program's file; empty when the system does not say.
std::string OwnProgramPath();

}  // namespace zar
