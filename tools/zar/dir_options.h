#pragma once
// The command line of the commands that work on an installed tree: --dir DIR [--jobs N].

#include <string>
#include <vector>

namespace zar {

struct TDirOptions {
  std::string Dir;
  int Jobs = 0;
};

// EUsageError carrying usage without exactly one non-empty --dir, or for anything else.
TDirOptions ParseDirOptions(const std::vector<std::string>& args, const char* usage);

}  // namespace zar
