#pragma once

#include <string>
#include <vector>

namespace zar {

// zar extract ARCHIVE [-C DIR] [NAME...]: writes every entry, or those named, into DIR
// (default: the current folder), "\" and "/" in names making subfolders. Every selected
// name is checked before anything is written: absolute names, drive letters and ".."
// components are refused. Prints each entry's name as it is written. Throws
// EUsageError or zar::Exception.
int RunExtractCommand(const std::vector<std::string>& args);

}  // namespace zar
