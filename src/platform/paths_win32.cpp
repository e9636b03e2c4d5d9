#include "platform/paths.h"

namespace zar {

const char kPathDelim = '\\';

// Windows itself takes "/" for "\" in every path it is given, so a "/" in a package's
// name separates here too: treating it as part of a name would let the check of a path
// and the path the system opens disagree.
bool IsPathDelim(char c) { return c == '\\' || c == '/'; }

bool IsAbsolutePath(std::string_view path) {
  if (path.size() >= 3 && path[1] == ':' && IsPathDelim(path[2])) return true;
  return path.size() >= 2 && IsPathDelim(path[0]) && IsPathDelim(path[1]);
}

std::string ToNativeSeparators(std::string_view path) {
  std::string out(path);
  for (char& c : out) {
    if (c == '/') c = '\\';
  }
  return out;
}

}  // namespace zar
