#pragma once
// A command line that a sub-command cannot make sense of. main prints the usage line
// the error carries and exits with 2, which scripts can tell apart from a failed run.

#include <stdexcept>
#include <string>

namespace zar {

class EUsageError : public std::runtime_error {
 public:
  // usage: the whole line to print, e.g. "usage: zar list ARCHIVE".
  explicit EUsageError(const std::string& usage) : std::runtime_error(usage) {}
};

}  // namespace zar
