#pragma once

#include <string>
#include <vector>

namespace zar {

// zar list ARCHIVE: one line per entry in table order, tab-separated: index, name, path,
// compressed size, MD5 digest in lowercase hex. Returns the exit code; throws
// EUsageError or zar::Exception.
int RunListCommand(const std::vector<std::string>& args);

}  // namespace zar
