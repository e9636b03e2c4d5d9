#pragma once
// A command line that a sub-command cannot make sense of. main prints the usage line
// the error carries and exits with 2, which scripts can tell apart from a failed run.

#include <stdexcept>
#include <string>
#include <vector>

namespace zar {

class EUsageError : public std::runtime_error {
 public:
  // usage: the whole line to print, e.g. "usage: zar list ARCHIVE".
  explicit EUsageError(const std::string& usage) : std::runtime_error(usage) {}
};

// An option the command does not know, named on a line before the usage line.
inline EUsageError UnknownOption(const std::string& option, const std::string& usage) {
  return EUsageError("unknown option \"" + option + "\"\n" + usage);
}

// Whether the command line asks for the command's usage: "--help" or "-h" before any "--".
inline bool AsksForHelp(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (arg == "--") return false;
    if (arg == "--help" || arg == "-h") return true;
  }
  return false;
}

}  // namespace zar
