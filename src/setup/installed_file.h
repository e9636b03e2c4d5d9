#pragma once
// Writing one unpacked file of the package into the install directory.

#include <string>
#include <string_view>

#include "formats/archive_extractor.h"

namespace zar {

// Creates path or replaces it whole, atomically (a link at path is replaced, never
// followed); a failure raises EInOutError naming path. Outside Windows a file that
// LooksExecutable gets the executable bits the umask allows, since the archive carries
// no file modes.
void WriteInstalledFile(const std::string& path, std::string_view bytes);

}  // namespace zar
