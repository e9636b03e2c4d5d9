#pragma once

#include <string>
#include <vector>

namespace zar {

// zar create ARCHIVE FILE...: one entry per file, in the order given, named by the
// file's base name, with the operand as given as its path. Returns the exit code;
// throws EUsageError or zar::Exception.
int RunCreateCommand(const std::vector<std::string>& args);

}  // namespace zar
