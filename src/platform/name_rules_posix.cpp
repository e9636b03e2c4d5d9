/*
 * POSIX limits on names and paths, where names compare byte for byte.
 */
#include "platform/name_rules.h"

#include <climits>

namespace zar {

bool NameFitsSystem(std::string_view name) {
  // Only "/" and the zero byte cannot stand in a POSIX name.
  return !name.empty() && name != "." && name != ".." && name.size() <= NAME_MAX &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

// PATH_MAX counts the terminating zero.
bool PathFitsSystem(std::string_view path) { return path.size() < PATH_MAX; }

std::string NameKey(std::string_view name) { return std::string(name); }

}  // namespace zar
