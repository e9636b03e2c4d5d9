#pragma once

#include <string>
#include <vector>

namespace zar {

// zar check [--strict] ARCHIVE: prints every finding of the package check, one line each
// ("<level>: <where>: <text>"), then the tally. 1 when the package would not install
// (an error), or with --strict has a warning; else 0. Throws EUsageError or
// zar::Exception (an archive that cannot be read).
int RunCheckCommand(const std::vector<std::string>& args);

}  // namespace zar
