#pragma once
// Where installs go when the package proposes a folder: the system's own convention.

#include <string>

namespace zar {

// What the install directory proposal starts with, ending in the separator:
// "C:\MyProgram\" on Windows, the user's home directory + "/MyProgram/" elsewhere.
std::string InstallDirPrefix();

}  // namespace zar
