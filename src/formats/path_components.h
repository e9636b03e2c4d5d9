#pragma once
// The components of names and relative paths that come from a package, and whether such
// a path stays inside the folder it is joined to. "\" and "/" both separate components.

#include <string_view>
#include <vector>

namespace zar {

// Every component between separators, empty ones included: "a//b/" gives "a", "", "b",
// ""; "" gives one empty component. The views point into path.
std::vector<std::string_view> PathComponents(std::string_view path);
// True when the text is absolute ("/", "\"), carries a drive letter ("C:") or has a ".."
// component.
bool EscapesFolder(std::string_view relative);
// True when every component is empty or "." (blanks around them count as nothing): the
// text names the folder it is joined to itself.
bool LeadsNowhere(std::string_view relative);
// True when the text holds a path separator ("\" or "/").
bool HasPathSeparator(std::string_view name);

}  // namespace zar
