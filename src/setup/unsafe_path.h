#pragma once
// Refusing what a package may not do to the file tree: leave the install directory, or
// write through a link that someone placed inside it.

#include <string>

namespace zar {

// Exception "Unsafe path in the package: \"path\"".
[[noreturn]] void RefuseUnsafePath(const std::string& path);

// Refuses, with Exception "The install directory holds a link: \"path\"", when a folder
// of relative (a path below installDir, "/"-separated) exists as a symbolic link. The
// install directory itself and the folders above it may be links: the user chose them.
void RefuseLinkedFolders(const std::string& installDir, const std::string& relative);

}  // namespace zar
