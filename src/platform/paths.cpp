#include "platform/paths.h"

namespace zar {

namespace {

size_t LastDelim(std::string_view path) {
  for (size_t i = path.size(); i > 0; --i) {
    if (IsPathDelim(path[i - 1])) return i - 1;
  }
  return std::string_view::npos;
}

}  // namespace

// Both separators on every system. Windows itself takes "/" for "\" in every path it is
// given, so a "/" in a package's name separates there too: treating it as part of a name
// would let the check of a path and the path the system opens disagree.
bool IsPathDelim(char c) { return c == '\\' || c == '/'; }

std::string ToNativeSeparators(std::string_view path) {
  std::string out(path);
  for (char& c : out) {
    if (IsPathDelim(c)) c = kPathDelim;
  }
  return out;
}

std::string JoinPath(std::string_view dir, std::string_view name) {
  std::string path(dir);
  path += kPathDelim;
  path += name;
  return path;
}

std::string WithoutTrailingDelim(std::string_view path) {
  if (!path.empty() && IsPathDelim(path.back())) path.remove_suffix(1);
  return std::string(path);
}

std::string ParentFolder(std::string_view path) {
  const size_t at = LastDelim(path);
  return at == std::string_view::npos ? std::string() : std::string(path.substr(0, at));
}

std::string BaseName(std::string_view path) {
  const size_t at = LastDelim(path);
  return std::string(at == std::string_view::npos ? path : path.substr(at + 1));
}

}  // namespace zar
