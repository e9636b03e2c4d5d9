#pragma once

#include <string>
#include <vector>

namespace zar {

// zar verify --dir DIR [--jobs N]: compares an installed tree with its install record.
// Each difference is one line on stdout, "changed: PATH", "missing: PATH" or "added: PATH"
// (relative, "/"-separated, recorded order, then name order), then a summary; 0 when all
// match, 1 otherwise. The digests are worked out on one thread per core.
int RunVerifyCommand(const std::vector<std::string>& args);

}  // namespace zar
