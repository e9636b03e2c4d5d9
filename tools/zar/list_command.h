#pragma once

#include <string>
#include <vector>

namespace zar {

// zar list [-v] ARCHIVE: one line per entry in table order, tab-separated: index, name,
// path, compressed size, MD5 digest in lowercase hex. With -v a table instead: each
// entry's size (every entry is inflated and verified for it), compressed size, saving,
// digest, name and path under a heading, then a totals line. Returns the exit code;
// throws EUsageError or zar::Exception.
int RunListCommand(const std::vector<std::string>& args);

}  // namespace zar
