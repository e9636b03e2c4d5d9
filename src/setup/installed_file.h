#pragma once
// Writing one unpacked file of the package into the install directory.

#include <string>
#include <string_view>

namespace zar {

// Whether content looks like a program: an ELF header ("\x7F" "ELF") or a script ("#!").
bool LooksExecutable(std::string_view content);

// Creates path or replaces it whole, atomically (a link at path is replaced, never
// followed); a failure raises EInOutError naming path. Outside Windows a file that
// LooksExecutable gets the executable bits the umask allows, since the archive carries
// no file modes.
void WriteInstalledFile(const std::string& path, std::string_view bytes);

}  // namespace zar
