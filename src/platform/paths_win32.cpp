/*
 * Windows paths join with "\".
 */
#include "platform/paths.h"

namespace zar {

const char kPathDelim = '\\';

// Drive and separator ("C:\") or two leading separators ("\\server"); "C:x" does not count.
bool IsAbsolutePath(std::string_view path) {
  if (path.size() >= 3 && path[1] == ':' && IsPathDelim(path[2])) return true;
  return path.size() >= 2 && IsPathDelim(path[0]) && IsPathDelim(path[1]);
}

}  // namespace zar
