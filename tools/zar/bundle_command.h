#pragma once

#include <string>
#include <vector>

namespace zar {

// zar bundle SETUP ARCHIVE OUTPUT: writes OUTPUT, one program that carries its package:
// the setup program's bytes, the archive's, and the trailer that finds the package again
// (formats/carried_package.h). The archive must be one the reader takes; the setup
// program must carry no package and no signature yet (a signature is made over the
// finished file). OUTPUT is written whole under a temporary name, executable. Throws
// zar::Exception naming the file that is refused or cannot be read or written.
int RunBundleCommand(const std::vector<std::string>& args);

}  // namespace zar
