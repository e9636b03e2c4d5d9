#pragma once

#include <string>
#include <vector>

namespace zar {

// zar create ARCHIVE [-C DIR] [--jobs N] [--strict] PATH...: one entry per file, folders
// walked recursively (see CollectPackSources), named by the file's base name, with its
// path relative to DIR (default: the current folder). Compressed on one thread per core;
// progress on a terminal. When the files carry setup data the package is checked as
// zar check does and its errors and warnings are printed on stderr; an error, or with
// --strict a warning, fails the command and no archive is written. Returns the exit
// code; throws EUsageError or zar::Exception.
int RunCreateCommand(const std::vector<std::string>& args);

}  // namespace zar
