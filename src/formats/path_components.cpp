#include "formats/path_components.h"

namespace zar {

std::vector<std::string_view> PathComponents(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    const size_t end = path.find_first_of("\\/", start);
    if (end == std::string_view::npos) {
      parts.push_back(path.substr(start));
      return parts;
    }
    parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
}

bool HasPathSeparator(std::string_view name) { return name.find_first_of("\\/") != std::string_view::npos; }

bool EscapesFolder(std::string_view relative) {
  if (relative.empty()) return false;
  if (relative[0] == '/' || relative[0] == '\\') return true;
  if (relative.find(':') != std::string_view::npos) return true;  // drive letters and streams
  for (std::string_view part : PathComponents(relative)) {
    // Windows ignores trailing dots and blanks in a component: ".. " is "..".
    while (!part.empty() && (part.back() == ' ' || part.back() == '.') && part != "." && part != "..")
      part.remove_suffix(1);
    if (part == "..") return true;
  }
  return false;
}

}  // namespace zar
