/*
 * Splits relative paths and checks them, taking both slash and backslash as separators.
 */
#include "formats/path_components.h"

namespace zar {

std::vector<std::string_view> PathComponents(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    const size_t end = path.find_first_of("\\/", start);
    if (end == std::string_view::npos) {
      // Empty parts are kept: "a//b" gives "a", "" and "b", and an empty path gives one empty
      // part.
      parts.push_back(path.substr(start));
      return parts;
    }
    parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
}

bool HasPathSeparator(std::string_view name) { return name.find_first_of("\\/") != std::string_view::npos; }

bool LeadsNowhere(std::string_view relative) {
  // This first pass turns down any path that holds a character other than dots, blanks and
  // separators.
  for (const char c : relative)
    if (c != '.' && c != ' ' && c != '\t' && c != '\\' && c != '/') return false;
  // Dots alone may still be ".." or "...": only single dots between separators lead nowhere.
  size_t start = 0;
  // The bound includes the end, so a trailing separator yields a last empty part that is checked
  // too.
  while (start <= relative.size()) {
    size_t end = relative.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = relative.size();
    std::string_view part = relative.substr(start, end - start);
    while (!part.empty() && (part.front() == ' ' || part.front() == '\t')) part.remove_prefix(1);
    while (!part.empty() && (part.back() == ' ' || part.back() == '\t')) part.remove_suffix(1);
    if (!part.empty() && part != ".") return false;
    start = end + 1;
  }
  return true;
}

bool EscapesFolder(std::string_view relative) {
  if (relative.empty()) return false;
  if (relative[0] == '/' || relative[0] == '\\') return true;
  if (relative.find(':') != std::string_view::npos) return true;  // drive letters and streams
  // A part such as "... " trims down to ".." and escapes, while "a. " trims to "a".
  for (std::string_view part : PathComponents(relative)) {
    // Windows ignores trailing dots and blanks in a component: ".. " is "..".
    while (!part.empty() && (part.back() == ' ' || part.back() == '.') && part != "." && part != "..")
      part.remove_suffix(1);
    if (part == "..") return true;
  }
  return false;
}

}  // namespace zar
